#pragma once

#include <QColor>
#include <QFont>
#include <QMargins>
#include <QPalette>
#include <QPoint>
#include <QSize>
#include <QString>

// Texts, fonts, colours, sizes and the picture folder of one message box. Every box
// starts from the defaults below; the product's callback then fills in its look.
struct QZQMessageBoxOption {
    QZQMessageBoxOption();

    QString m_okText;
    QString m_cancelText;
    QString m_yesText;
    QString m_noText;
    QFont m_buttonFont;
    QColor m_buttonTextColor;
    QColor m_buttonHoverTextColor;
    QColor m_buttonPressedTextColor;
    QColor m_buttonDisabledTextColor;
    int m_buttonMargin;
    int m_buttonSpacing;
    QPalette m_palette;
    QFont m_titleFont;
    QFont m_messageFont;
    int m_dlgTop;
    int m_dlgBottom;
    QMargins m_transparentMargins;
    QPoint m_closeButtonOffset;
    bool m_closeButtonEnabled;
    QSize m_fixedSize;
    int m_iconOffsetY;
    QString m_picturePath;
};
