#pragma once
#include <string>

// The text layer of one watermark slot; no text layer while the text is empty.
struct VEWatermarkTextPart {
    VEWatermarkTextPart();
    VEWatermarkTextPart(const VEWatermarkTextPart&) = default;
    VEWatermarkTextPart& operator=(const VEWatermarkTextPart&) = default;

    std::string m_text;
    unsigned int m_alpha;
    int m_angle;
    unsigned int m_scaleX, m_scaleY;
    double m_posX, m_posY;
    unsigned int m_border;
    unsigned int m_topmost;
    std::string m_font; // a leading "@" is dropped when applied
    unsigned int m_size;
    unsigned int m_bold, m_italic, m_underline, m_strikeout;
    unsigned int m_textColor, m_shadowColor, m_outlineColor;
    double m_shadowOffset, m_outlineSize;
    unsigned long long m_showStart, m_showEnd;
    long long m_reserved[2];
    double m_drawnWidth, m_drawnHeight; // as the editing player last drew the text
    double m_spacingH, m_spacingV;
    unsigned char m_reserved2[16];
};
