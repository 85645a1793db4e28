#pragma once
#include <string>

// Subtitle and audio choice as the list row and the editing player use them.
struct VESubtitleValue_Info {
    int m_reserved1 = 0;
    int m_reserved2 = 0;
    int m_audioChoice = 0;    // position in the audio list
    int m_subtitleChoice = 0; // 0 none, 1..n embedded, n+1 captions, above: external file
    int m_subtitleCount = 0;  // embedded subtitle tracks n
    int m_reserved3 = -1;
    std::string m_file; // chosen external subtitle file
};
