/*
 * A push button that sends its events both to Qt's handling and to QZQBaseButtonDraw, which keeps
 * the visual state and paints the sprite. The drawing half's return value decides whether the
 * press, move and release signals go out, with the offset stored at the last left press.
 */
#include "QZQBaseButton.h"

#include "KitAccess.h"

#include <QMouseEvent>

// QPushButton is the first base, so it is already built when QZQBaseButtonDraw reads the button's
// size.
QZQBaseButton::QZQBaseButton(QWidget* parent) : QPushButton(parent), QZQBaseButtonDraw(this) {}

void QZQBaseButton::seedClick()
{
    QAbstractButton::click();
}

void QZQBaseButton::addItemCount()
{
    QZQBaseButtonDraw::addItemCount();
}

void QZQBaseButton::timerEvent(QTimerEvent* e)
{
    QAbstractButton::timerEvent(e);
    QZQBaseButtonDraw::timerEvent(e);
}

void QZQBaseButton::mousePressEvent(QMouseEvent* e)
{
    if (QZQBaseButtonDraw::mousePressEvent(e))
        emit mouseDown(e, getMouseMapValue());
    QAbstractButton::mousePressEvent(e);
}

void QZQBaseButton::mouseReleaseEvent(QMouseEvent* e)
{
    // Runs before Qt's handling, so mouseRelease is emitted ahead of released and clicked.
    if (QZQBaseButtonDraw::mouseReleaseEvent(e))
        emit mouseRelease(e, getMouseMapValue());
    QAbstractButton::mouseReleaseEvent(e);
}

void QZQBaseButton::mouseMoveEvent(QMouseEvent* e)
{
    QAbstractButton::mouseMoveEvent(e);
    if (QZQBaseButtonDraw::mouseMoveEvent(e))
        emit mouseMove(e, getMouseMapValue());
}

void QZQBaseButton::focusInEvent(QFocusEvent* e)
{
    QPushButton::focusInEvent(e);
    QZQBaseButtonDraw::focusInEvent(e);
}

void QZQBaseButton::focusOutEvent(QFocusEvent* e)
{
    QPushButton::focusOutEvent(e);
    QZQBaseButtonDraw::focusOutEvent(e);
}

void QZQBaseButton::enterEvent(QEvent* e)
{
    // The state changes first, so receivers of mouseEnter already see the new one.
    QZQBaseButtonDraw::enterEvent(e);
    emit mouseEnter(e);
    QWidget::enterEvent(e);
    if (getEnterIsChangeMouse())
        setCursor(Qt::ArrowCursor);
}

void QZQBaseButton::leaveEvent(QEvent* e)
{
    QZQBaseButtonDraw::leaveEvent(e);
    emit mouseLeave(e);
    QWidget::leaveEvent(e);
}

void QZQBaseButton::paintEvent(QPaintEvent* e)
{
    if (isCustomDraw())
        QZQBaseButtonDraw::paintEvent(e);
    else
        QPushButton::paintEvent(e);
}

void QZQBaseButton::changeEvent(QEvent* e)
{
    QZQBaseButtonDraw::changeEvent(e);
    QAbstractButton::changeEvent(e);
}

bool QZQBaseButton::event(QEvent* e)
{
    KitAccess::nameFromToolTip(this, e);
    return QPushButton::event(e);
}
