/*
 * Turns mouse input into a state, a fill colour and signals for a list item. Each press stores the
 * new state before it emits, so a directly connected slot already reads the result through
 * getMouseState. Presses write the field directly and do not pass through the virtual
 * setMouseState.
 */
#include "QBaseItem.h"

#include <QMouseEvent>
#include <QPainter>

QBaseItem::QBaseItem(QWidget* parent) : QWidget(parent) {}

void QBaseItem::setBackgroundColor(QColor normal, QColor hover, QColor selected, QColor other)
{
    m_colors[0] = normal;
    m_colors[1] = hover;
    m_colors[2] = selected;
    m_colors[3] = other;
    update();
}

void QBaseItem::setBackgroundColor(QColor color)
{
    setBackgroundColor(color, color, color, color);
}

void QBaseItem::setMouseState(QBaseItem::QMouseState state)
{
    m_mouseState = state;
    update();
}

QColor QBaseItem::stateColor() const
{
    switch (m_mouseState) {
    case Normal:
        return m_colors[0];
    case Hover:
        return m_colors[1];
    case Selected:
        return m_colors[2];
    }
    // Reached only for a value outside the enum, which setMouseState would accept through a cast.
    return m_colors[3];
}

void QBaseItem::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), stateColor());
}

void QBaseItem::mousePressEvent(QMouseEvent* event)
{
    // The modifiers are compared as a whole: Shift with anything else is a plain click.
    // Qt reports the Command key of a Mac keyboard as Control, so Control is the toggle key.
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool right = event->button() == Qt::RightButton;
    if (event->button() != Qt::LeftButton && !right)
        return;
    const bool wasSelected = m_mouseState == Selected;
    if (mods == Qt::ShiftModifier) {
        if (!right) {
            // Shift with the left button leaves the state alone; any change of selection is up to
            // the receiver.
            emit emitMouseShiftPress();
            return;
        }
        if (!wasSelected) {
            m_mouseState = Selected;
            update();
            emit emitMousePress();
        }
        emit emitShowTreeMenu();
    } else if (mods == Qt::ControlModifier) {
        if (!right) {
            m_mouseState = wasSelected ? Normal : Selected;
            emit emitMouseCtrlPress();
            update();
            return;
        }
        // A right click on a selected item keeps the selection as it is and only asks for the
        // menu.
        if (!wasSelected) {
            m_mouseState = Selected;
            emit emitMousePress();
        }
        emit emitShowTreeMenu();
        update();
    } else if (!right) {
        m_mouseState = Selected;
        emit emitMousePress();
        update();
    } else {
        if (!wasSelected) {
            m_mouseState = Selected;
            emit emitMousePress();
            // Paints at once, because a menu run by the next signal's receiver could hold back a
            // queued update.
            repaint();
        }
        emit emitShowTreeMenu();
    }
}

// QWidget would treat a double click as another press; the empty body stops a second round of
// press signals.
void QBaseItem::mouseDoubleClickEvent(QMouseEvent*) {}

void QBaseItem::enterEvent(QEvent*)
{
    if (m_mouseState != Hover && m_mouseState != Selected) {
        m_mouseState = Hover;
        update();
    }
}

void QBaseItem::leaveEvent(QEvent*)
{
    if (m_mouseState == Hover) {
        m_mouseState = Normal;
        update();
    }
}
