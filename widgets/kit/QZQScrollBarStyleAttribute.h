#pragma once

#include <QColor>
#include <QImage>

// Colours and sizes of a thin skinned scroll bar. The reserved fields are kept and
// copied with the record but not drawn.
struct QZQScrollBarStyleAttribute {
    QColor m_grooveColor = QColor(240, 240, 240);
    QColor m_grooveHoverColor = QColor(149, 149, 153);
    QImage m_reservedImage;
    int m_extent = 11;
    bool m_bAlwaysExpanded = false;
    QColor m_lineButtonColor = QColor(240, 240, 240);
    QColor m_reservedColor1 = QColor(111, 115, 123);
    QColor m_reservedColor2 = QColor(89, 90, 93);
    QColor m_reservedColor3 = QColor(124, 125, 128);
    QColor m_reservedColor4 = QColor(240, 240, 240);
    bool m_bReservedFlag = true;
    QColor m_handleColor = QColor(96, 96, 96);
    QColor m_handlePressedColor = QColor(96, 96, 96);
    QColor m_handleHoverColor = QColor(96, 96, 96);
    int m_handleInset = 0;
    int m_radius = -1;
};
