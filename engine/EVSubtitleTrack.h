/*
 * Pairs a subtitle track with a selection flag, initially off.
 */
#pragma once
#include "SubtitleTrackInfo.h"

struct EVSubtitleTrack {
    bool m_selected = false;
    SubtitleTrackInfo m_track;
};
