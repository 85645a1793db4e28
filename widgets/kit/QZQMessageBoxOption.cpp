/*
 * Gives a message box's option record its starting look: fixed English texts and black button
 * text, then fonts, heights and margins from the project configuration.
 */
#include "QZQMessageBoxOption.h"

#include <QProjectConfig.h>
#include <QVeAnyUtiliy.h>

QZQMessageBoxOption::QZQMessageBoxOption()
    : m_okText(QStringLiteral("OK")), m_cancelText(QStringLiteral("Cancel")),
      m_yesText(QStringLiteral("Yes")), m_noText(QStringLiteral("No")),
      m_buttonTextColor(Qt::black), m_buttonHoverTextColor(Qt::black),
      m_buttonPressedTextColor(Qt::black), m_buttonDisabledTextColor(Qt::black), m_buttonMargin(20),
      m_buttonSpacing(15), m_closeButtonOffset(0, 0), m_closeButtonEnabled(true),
      m_fixedSize(-1, -1), m_iconOffsetY(0)
{
    // The configuration is read at once, so it must be available before the first record is built.
    const QProjectConfig* config = QProjectConfig::getProjectConfig();
    m_titleFont = config->font();
    m_messageFont = config->font();
    m_dlgTop = config->dlgTop();
    m_dlgBottom = config->dlgBottom();
    m_transparentMargins = config->getTransparentMargins();
    // The trailing slash lets a file name be appended directly.
    m_picturePath = QVeAnyUtiliy::getResourcePath() + QStringLiteral("/pic/");
}
