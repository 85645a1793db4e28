/*
 * Pairs an audio track with a selection flag, initially off.
 */
#pragma once
#include "AudioTrackInfo.h"

struct EVAudioTrack {
    bool m_selected = false;
    AudioTrackInfo m_track;
};
