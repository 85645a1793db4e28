/*
 * Fills a message box option with the kit's button labels, colours, spacing and fonts, overwriting
 * what those fields held; a null option is ignored.
 */
#include "MessageBoxOptionCallback.h"

#include "QZQMessageBoxOption.h"

#include <QObject>

void MessageBoxOptionCallback(QZQMessageBoxOption* option)
{
    if (!option)
        return;
    // Translated at the time of the call, so a later language change does not reach an option
    // already filled.
    option->m_okText = QObject::tr("OK");
    option->m_cancelText = QObject::tr("Cancel");
    option->m_yesText = QObject::tr("Yes");
    option->m_noText = QObject::tr("No");
    const QColor text(214, 214, 214);
    option->m_buttonTextColor = text;
    option->m_buttonHoverTextColor = text;
    option->m_buttonPressedTextColor = text;
    option->m_buttonDisabledTextColor = QColor(105, 104, 119);
    option->m_dlgTop = 22;
    option->m_dlgBottom = 50;
    option->m_closeButtonOffset = QPoint(1, 1);
    // Designed in points at 72 dpi: the same number as a pixel size keeps the look.
    option->m_titleFont.setFamily(QStringLiteral("Tahoma"));
    // At 96 dpi, 12 points would come out as 16 pixels.
    option->m_titleFont.setPixelSize(12);
    option->m_messageFont.setFamily(QStringLiteral("Tahoma"));
    option->m_messageFont.setPixelSize(12);
    option->m_palette.setColor(QPalette::All, QPalette::WindowText, QColor(255, 255, 255));
    option->m_palette.setColor(QPalette::All, QPalette::Text, text);
    option->m_iconOffsetY = -7;
}
