#pragma once

#include <QColor>
#include <QFont>
#include <QSize>

// Row colours, font and hovered row shared by the table's models. Even rows use the
// first background and the second text colour, odd rows the second background and
// the first text colour.
class QZQViewModelDrawAttribute
{
public:
    QZQViewModelDrawAttribute();
    virtual ~QZQViewModelDrawAttribute() = default;

    void setHoverRow(int row);
    int hoverRow() const;
    void setTextFont(QFont font);
    QFont textFont() const;
    void setHoverBgColor(QColor background, QColor text);
    void setItemBgColor(QColor first, QColor second);
    void setItemTextColor(QColor first, QColor second);
    void setItemDeleteTextColor(QColor color);
    void setItemSize(QSize size);
    QSize itemSize() const;

protected:
    // The brushes of row `row` by the rules above.
    QColor rowBackground(int row) const;
    QColor rowText(int row, bool deleted) const;

    int m_nHoverRow = -1;
    QColor m_hoverBgColor{51, 51, 51};
    QColor m_hoverTextColor{255, 255, 255};
    QColor m_firstBgColor{35, 35, 35};
    QColor m_secondBgColor{35, 35, 35};
    QColor m_firstTextColor{205, 196, 180};
    QColor m_secondTextColor{205, 196, 180};
    QColor m_deleteTextColor{255, 140, 71};
    QFont m_textFont;
    QSize m_itemSize{50, 50};
};
