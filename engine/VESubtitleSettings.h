/*
 * Holds an item's subtitle style as a plain value that can be copied freely; its defaults form a
 * complete set of drawing options, which ZQConfigManager passes to the codec library.
 */
#pragma once
#include <string>

// How subtitles are drawn.
struct VESubtitleSettings {
    VESubtitleSettings() = default;
    VESubtitleSettings(const VESubtitleSettings&) = default;
    VESubtitleSettings& operator=(const VESubtitleSettings&) = default;

    unsigned int m_alpha = 255;
    unsigned int m_scaleX = 100, m_scaleY = 100;
    long long m_delay = 0;
    std::string m_font; // a leading "@" is dropped when applied
    unsigned int m_size = 18;
    unsigned int m_bold = 0, m_italic = 0, m_underline = 0, m_strikeout = 0;
    unsigned int m_textColor = 0xFFFFFFFFu, m_shadowColor = 0x80000000u,
                 m_outlineColor = 0xFF000000u;
    double m_shadowOffset = 0.5, m_outlineSize = 1.0;
    int m_align = 0; // 0 bottom, 16 top, 32 middle
    double m_spacingH = 0, m_spacingV = 0;
    double m_marginH = 0.05, m_marginV = 0.05;
    // Not passed on by setConfigSubtitleSettings.
    long long m_reserved[2] = {0, 0};
};
