#pragma once

// Picture adjustments; percentages are 100 for unchanged.
struct VEVideoEffectSettings {
    int brightness = 0;
    int m_reserved = 0;
    unsigned int saturation = 100;
    unsigned int contrast = 100;
    unsigned int hue = 0;
};
