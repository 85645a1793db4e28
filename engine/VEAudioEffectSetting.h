#pragma once

// Volume, speed and rate in percent (100 unchanged), as the editing player applies them together.
struct VEAudioEffectSetting {
    unsigned int volume = 100;
    unsigned int speed = 100;
    unsigned int rate = 100;
};
