#pragma once
#include "VEEqualizeSettings.h"

// Volume, speed, rate (percent, 100 unchanged), equalizer and sound effect.
struct VEAudioSettings {
    unsigned int m_volume = 100;
    unsigned int m_speed = 100;
    unsigned int m_rate = 100;
    VEEqualizeSettings m_equalize;
    unsigned int m_soundEffect = 0;
};
