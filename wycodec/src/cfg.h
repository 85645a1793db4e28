// Conversion settings: a plain value object copied whole by every job, merger and
// merge task when it receives it.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "render/EditSettings.h"

namespace wyc
{

struct Settings {
    static constexpr int kUnset = -99;

    // Encoding
    int transcodeVideo = kUnset; // 1 transcode, 0 copy, unset = the job's kind decides
    int transcodeAudio = kUnset;
    int profileMode = 0;        // 2 = enforce the profile
    std::string encoderOptions; // "key=value:key=value"
    int videoCodec = 0;         // library id; -1 none; 0 source's / muxer's default
    int audioCodec = 0;
    int profile = kUnset;
    int width = 0, height = 0;                   // 0 = fitted source size
    unsigned frameRateNum = 0, frameRateDen = 0; // 0 = source's
    int videoBitrate = 0;
    int channels = 2;
    int sampleRate = 44100;
    int audioBitrate = 0;
    int videoQuality = 50;
    int audioQuality = 50;

    struct Chapter {
        unsigned long long start = 0, duration = 0;
        std::string title;
    };
    std::vector<Chapter> chapters;
    std::vector<std::pair<std::string, std::string>> metadata;
    std::vector<uint8_t> cover; // "cover_image" bytes
    bool chaptersGiven = false; // an object exists: the source's chapters are not copied

    // Program and tracks
    int programIndex = 0;
    int audioIndex = 0;
    bool audioMaskSet = false;
    unsigned long long audioMask = 0;
    std::string audioLanguages;
    int overlayPlacement = 0;

    render::EditSettings edits;

    // Which slot the slot setters address.
    int watermarkSlot = 0;
    int backgroundSlot = 0;
};

// Index arguments: anything negative (also 0x80000000 and above passed unsigned) is -1.
inline int normaliseIndex(int index)
{
    return index < 0 ? -1 : index;
}

} // namespace wyc

namespace wyc
{
// A copy of the settings behind a handle; library defaults for null or a dead handle
// (*valid tells which).
Settings copySettings(void* cfg, bool* valid = nullptr);
} // namespace wyc
