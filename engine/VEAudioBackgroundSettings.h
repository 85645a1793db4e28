#pragma once
#include <string>

// One added audio file mixed under the source audio; none while the file is empty.
struct VEAudioBackgroundSettings {
    std::string m_file;
    unsigned int m_mixMode = 0;
    unsigned int m_loop = 1;
    unsigned int m_volume = 100;
    unsigned int m_weight = 50;
    unsigned long long m_showStart = 0, m_showEnd = 0;
    unsigned long long m_splitStart = 0, m_splitEnd = 0;
};
