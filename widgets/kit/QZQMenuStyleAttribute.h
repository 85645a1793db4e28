/*
 * Holds the values QZQMenuStyle reads when it measures and paints; where an image is null, a
 * colour fill, a dot or the base style's check box is drawn instead.
 */
#pragma once

#include <QColor>
#include <QImage>

// Colours, images and sizes of a skinned menu.
struct QZQMenuStyleAttribute {
    QImage m_bgImage;
    int m_frameWidth = 3;
    QColor m_frameColor = QColor(225, 225, 225);
    QColor m_areaColor = QColor(225, 225, 225);
    QColor m_itemColor = QColor(225, 225, 225);
    QColor m_itemTextColor = QColor(0, 0, 0);
    QColor m_itemSelectColor = QColor(144, 200, 246);
    QColor m_itemTextSelectColor = QColor(255, 255, 255);
    QColor m_itemEabledColor = QColor(225, 225, 225);
    QColor m_itemTextEabledColor = QColor(109, 109, 109);
    QColor m_separatorColor = QColor(0, 223, 223);
    QImage m_radioImage;
    QImage m_uncheckedImage;
    QImage m_checkedImage;
    int m_iconSize = 15;
    // Zero or less means the size is not fixed.
    int m_itemWidth = 0;
    int m_itemHeight = -1;
};
