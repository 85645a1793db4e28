#pragma once
#include "SubtitleTrackInfo.h"

#include <string>

// Program and track choice used by the conversion.
struct VEProgramValueInfo {
    int m_programIndex = 0;
    int audioType = 0; // 0 with audio, -1 without
    int m_audioTrackPos = 0;
    int m_subtitleTrackPos = 0;
    int m_subtitleCount = 0;
    int subtlType = -1;         // 0 embedded, -1 none, -2 closed captions, -3 external file
    std::string m_subtitleFile; // external file for subtlType -3

    // Track `pos` as the subtitle to convert: embedded, or the file it was read from.
    void chooseSubtitle(int pos, const SubtitleTrackInfo& track)
    {
        if (track.m_kind == 1) {
            subtlType = -3;
            m_subtitleFile = track.m_filePath;
        } else {
            subtlType = 0;
        }
        m_subtitleTrackPos = pos;
    }
};
