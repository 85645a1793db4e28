/*
 * Sets up a scroll bar with a private style object, whose attribute record holds its colours and
 * sizes.
 */
#include "QZQScrollBar.h"

#include "QZQScrollBarStyle.h"

QZQScrollBar::QZQScrollBar(QWidget* parent) : QScrollBar(parent)
{
    InitScrollBar();
}

QZQScrollBar::QZQScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent)
{
    // The base constructor stores only the orientation; this call also pins the thickness to 10
    // pixels.
    setOrientation(orientation);
    InitScrollBar();
}

QZQScrollBar::~QZQScrollBar()
{
    // QWidget::setStyle does not take ownership, so the bar deletes its style itself.
    delete m_pStyle;
}

void QZQScrollBar::setOrientation(Qt::Orientation orientation)
{
    QScrollBar::setOrientation(orientation);
    if (orientation == Qt::Horizontal) {
        setMinimumHeight(10);
        setMaximumHeight(10);
    } else {
        setMinimumWidth(10);
        setMaximumWidth(10);
    }
}

void QZQScrollBar::InitScrollBar()
{
    setWindowFlags(Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground, true);
    QZQScrollBarStyle* previous = m_pStyle;
    m_pStyle = new QZQScrollBarStyle;
    // The new style is installed before the old one is deleted, so the widget never points at a
    // dead style.
    setStyle(m_pStyle);
    // The replaced style is no longer used by anyone.
    delete previous;
}

void QZQScrollBar::setStyleAttribute(QZQScrollBarStyleAttribute attribute)
{
    *m_pStyle->attribute() = attribute;
}

QZQScrollBarStyleAttribute QZQScrollBar::styleAttribute() const
{
    // Returns a copy; editing it changes nothing until it is passed to setStyleAttribute.
    return *m_pStyle->attribute();
}
