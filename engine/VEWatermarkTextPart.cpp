/*
 * Gives the text layer its defaults; the text itself starts empty, so a new record has no text
 * layer.
 */
#include "VEWatermarkTextPart.h"

#include <cstring>

VEWatermarkTextPart::VEWatermarkTextPart()
    : m_alpha(255), m_angle(0), m_scaleX(100), m_scaleY(100), m_posX(0), m_posY(0), m_border(1),
      m_topmost(1), m_size(28), m_bold(0), m_italic(0), m_underline(0), m_strikeout(0),
      m_textColor(0xFFFFFFFFu), m_shadowColor(0x80000000u), m_outlineColor(0xFF000000u),
      m_shadowOffset(0.5), m_outlineSize(1.0), m_showStart(0), m_showEnd(0), m_drawnWidth(0),
      m_drawnHeight(0), m_spacingH(0), m_spacingV(0)
{
    // The arrays have no initializer of their own and would otherwise hold indeterminate values.
    std::memset(m_reserved, 0, sizeof m_reserved);
    std::memset(m_reserved2, 0, sizeof m_reserved2);
}
