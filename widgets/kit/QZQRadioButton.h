/*
 * Declares a radio button that inherits two drawing mixins and switches between them. QRadioButton
 * has to stay the first base, because moc expects the QObject branch there.
 */
#pragma once

#include "QZQBaseBoxDraw.h"
#include "QZQBaseButtonDraw.h"

#include <QRadioButton>

// The kit's radio button: drawn from check pictures, or in button mode like a
// skinned push button from a four-frame sprite.
class QZQRadioButton : public QRadioButton, public QZQBaseBoxDraw, public QZQBaseButtonDraw
{
    Q_OBJECT
public:
    explicit QZQRadioButton(QWidget* parent = nullptr);

    void setCheckImage(QString checked, QString unchecked, bool buttonMode, bool withDisabledFrame);
    void setBtnIcon(QString path);
    void setIconRect(QRect rect);
    void setAlignment(Qt::Alignment alignment);
    Qt::Alignment alignment() const;
    void setTextRect(QRect rect);
    // Hides the non-virtual QWidget::adjustSize, so a call through a QWidget pointer skips the
    // mode handling.
    void adjustSize();
    void seedClick();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void enterEvent(QEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    // Written only by setCheckImage; until that call the box mixin gets the settings.
    bool m_bButtonMode = false;
};
