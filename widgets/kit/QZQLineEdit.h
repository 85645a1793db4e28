#pragma once

#include "QZQBaseRectImageDraw.h"

#include <QLineEdit>

struct QZQLineEditPrivate;

// The kit's single-line edit: a skinned face behind a transparent QLineEdit, an
// optional numbers-only mode and a placeholder colour swapped with the focus.
class QZQLineEdit : public QLineEdit, public QZQBaseRectImageDraw
{
    Q_OBJECT
public:
    explicit QZQLineEdit(QWidget* parent = nullptr);
    ~QZQLineEdit() override;

    void setBackgroundImage(QString path);
    // Accepts only digits with at least one that is not 0.
    void onlyInputNumber();
    void setAlignment(Qt::Alignment alignment);
    void setPalette(const QPalette& palette);
    void setPlaceholderText(const QString& text);
    void setPlaceholderTextColor(QColor color, bool swap);

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void setTextBrush(const QColor& color);

    QZQLineEditPrivate* d;
};
