/*
 * Keeps the styling values for table rows and derives each row's colours from them. The setters
 * only store, so a changed hover row shows once the view repaints. rowBackground() and rowText()
 * read that shared state and compare the row with the hovered one first or after the deleted test.
 */
#include "QZQViewModelDrawAttribute.h"

QZQViewModelDrawAttribute::QZQViewModelDrawAttribute()
{
    m_textFont.setFamily(QStringLiteral("Tahoma"));
    m_textFont.setPixelSize(12);
    m_textFont.setWeight(QFont::Normal);
}

void QZQViewModelDrawAttribute::setHoverRow(int row)
{
    m_nHoverRow = row;
}
int QZQViewModelDrawAttribute::hoverRow() const
{
    return m_nHoverRow;
}
void QZQViewModelDrawAttribute::setTextFont(QFont font)
{
    m_textFont = font;
}
QFont QZQViewModelDrawAttribute::textFont() const
{
    return m_textFont;
}

void QZQViewModelDrawAttribute::setHoverBgColor(QColor background, QColor text)
{
    m_hoverBgColor = background;
    m_hoverTextColor = text;
}

void QZQViewModelDrawAttribute::setItemBgColor(QColor first, QColor second)
{
    m_firstBgColor = first;
    m_secondBgColor = second;
}

void QZQViewModelDrawAttribute::setItemTextColor(QColor first, QColor second)
{
    m_firstTextColor = first;
    m_secondTextColor = second;
}

void QZQViewModelDrawAttribute::setItemDeleteTextColor(QColor color)
{
    m_deleteTextColor = color;
}
void QZQViewModelDrawAttribute::setItemSize(QSize size)
{
    m_itemSize = size;
}
QSize QZQViewModelDrawAttribute::itemSize() const
{
    return m_itemSize;
}

QColor QZQViewModelDrawAttribute::rowBackground(int row) const
{
    // Hover overrides the striping. The initial hover row of -1 matches no row from 0 up;
    // unhovered row 3 gives 3 % 2 = 1, the second background.
    if (row == m_nHoverRow)
        return m_hoverBgColor;
    return (row % 2) ? m_secondBgColor : m_firstBgColor;
}

QColor QZQViewModelDrawAttribute::rowText(int row, bool deleted) const
{
    // Tested before hover, so a deleted row keeps its text colour under the pointer.
    if (deleted)
        return m_deleteTextColor;
    if (row == m_nHoverRow)
        return m_hoverTextColor;
    return (row % 2) ? m_firstTextColor : m_secondTextColor;
}
