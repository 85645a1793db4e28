#pragma once
#include <string>

// The History player's track choice for the open file.
struct SubtitleValue_Info {
    int m_reserved = 0;
    int m_audioIndex = 0;       // 0-based audio track
    int m_subtitleChoice = 0;   // 0 none, 1..N embedded track, above N the external file
    int m_subtitleCount = 0;    // N, the embedded subtitle tracks
    std::string m_subtitleFile; // UTF-8 path of the external file
};
