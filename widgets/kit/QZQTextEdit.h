#pragma once
#include "QZQBaseRectImageDraw.h"

#include <QMargins>
#include <QWidget>

class QTextEdit;
class QZQBaseTextEdit;
struct QZQTextEditPrivate;

// Skinned multi-line field: a nine-grid face with a real text editor inset by
// four margins. Callers reach the editor through textEdit().
class QZQTextEdit : public QWidget, public QZQBaseRectImageDraw
{
    Q_OBJECT
public:
    explicit QZQTextEdit(QWidget* parent = nullptr);
    ~QZQTextEdit() override;

    void setBackgroundImage(QString path);
    void setEditMargins(int left, int top, int right, int bottom);
    void setEditMargins(const QMargins& margins);
    QMargins editMargins() const;

    QTextEdit* textEdit() const;
    QZQBaseTextEdit* baseTextEdit() const;
    // Replaces the inner editor (created by the caller as a child of this widget);
    // null leaves the widget without one.
    void setBaseTextEdit(QZQBaseTextEdit* edit);

signals:
    void textChanged(QString text);

protected slots:
    void textEditChange();

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void adoptEditor();
    void layoutEditor();

    QZQTextEditPrivate* d;
};
