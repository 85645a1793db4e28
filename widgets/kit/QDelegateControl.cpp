/*
 * Keeps the list of buttons for one column together with plain drawing settings. The total width
 * is a cached sum: addButton extends it, and refreshAllWidgetWidth rebuilds it after a button has
 * been resized. Spacing is not part of that sum, so a layout has to add it separately.
 */
#include "QDelegateControl.h"

#include "QZQStyleButton.h"

QDelegateControl::QDelegateControl(int column) : m_nColumn(column) {}

// Returns false for null and leaves the list unchanged. Duplicates are not filtered: the same
// button added twice is listed twice and its width counted twice.
bool QDelegateControl::addButton(QZQStyleButton* button)
{
    if (!button)
        return false;
    m_buttons.append(button);
    m_nAllWidth += button->width();
    return true;
}

int QDelegateControl::column() const
{
    return m_nColumn;
}
QList<QZQStyleButton*> QDelegateControl::getDrawWidgetList() const
{
    return m_buttons;
}
int QDelegateControl::count() const
{
    return m_buttons.size();
}
QZQStyleButton* QDelegateControl::widgetFromIndex(int index) const
{
    // An index outside the list gives nullptr instead of an assertion.
    return m_buttons.value(index, nullptr);
}
void QDelegateControl::setDrawAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
}
Qt::Alignment QDelegateControl::drawAlignment() const
{
    return m_alignment;
}
void QDelegateControl::setDrawSpacing(int spacing)
{
    m_nSpacing = spacing;
}
int QDelegateControl::drawSpacing() const
{
    return m_nSpacing;
}
void QDelegateControl::setDrawWidth(int width)
{
    m_nDrawWidth = width;
}
int QDelegateControl::drawWidth() const
{
    return m_nDrawWidth;
}
void QDelegateControl::setDrawHeight(int height)
{
    m_nDrawHeight = height;
}
int QDelegateControl::drawHeight() const
{
    return m_nDrawHeight;
}
int QDelegateControl::allWidgetWidth() const
{
    return m_nAllWidth;
}

// Reads each button through its stored pointer, so all of them must still exist when this is
// called.
void QDelegateControl::refreshAllWidgetWidth()
{
    m_nAllWidth = 0;
    for (QZQStyleButton* button : m_buttons)
        m_nAllWidth += button->width();
}

void QDelegateControl::setHoverShow(bool hoverOnly)
{
    m_bHoverShow = hoverOnly;
}
bool QDelegateControl::hoverShow() const
{
    return m_bHoverShow;
}
void QDelegateControl::setCustomDraw(bool custom)
{
    m_bCustomDraw = custom;
}
bool QDelegateControl::customDraw() const
{
    return m_bCustomDraw;
}
