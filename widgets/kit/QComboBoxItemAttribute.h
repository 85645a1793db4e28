#pragma once
#include <QColor>
#include <QPoint>
#include <Qt>

// Colours and layout shared by all rows of a skinned combo box's popup; every row
// keeps its own copy.
struct QComboBoxItemAttribute {
    QColor m_bgColor{255, 255, 255};
    QColor m_hoverColor{229, 243, 255};
    QColor m_selectedColor{205, 232, 255};
    int m_spacing = 0;
    QColor m_spacingColor{0, 0, 0};
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool m_bHoverColorSet = false;
    QPoint m_widgetPos{-1, -1};
    QColor m_separatorColor{0, 0, 0};
};
