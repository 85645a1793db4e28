#pragma once
#include <string>

// One chapter line; number 0 is the line of the whole media.
struct VEChapterInfo {
    int m_number = -1;
    unsigned long long m_start = 0;
    unsigned long long m_duration = 0;
    unsigned long long m_end = 0;
    std::string m_title;
    std::string m_text;
};
