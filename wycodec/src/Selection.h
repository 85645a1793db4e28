#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "cfg.h"
#include "media_io.h"

namespace wyc
{

using Time = unsigned long long;

// Streams of the source that a task reads, positions in the program's lists resolved.
struct Selection {
    int video = -1; // stream index
    int audio = -1;
    int subtitle = -1;          // transcoding: burnt in
    std::vector<int> copyAudio; // lossless: every kept audio stream
    std::vector<int> copySubtitle;
    // Lossless: attachments, cover pictures and data tracks, kept where the output holds
    // them; of these, the data tracks it holds (copied with the range) and the attachments
    // and cover pictures it holds.
    std::vector<int> extras;
    std::vector<int> copyData;
    std::vector<int> attach;
    std::vector<std::string> leftOut; // lossless: tracks left out, as the user is told
    std::string subtitleFile;         // lossless: an external subtitle file added as a track
    bool missingSubtitle = false;     // a subtitle index the program does not have
    int64_t programStartUs = 0;
    int64_t programDurationUs = 0;

    // Lossless: the source streams copied, in output order (video, audios, subtitles, data).
    std::vector<int> copiedStreams() const;
};

// A source track as its user knows it: "attachment "font.ttf"", "data track 3 (tmcd)".
std::string trackName(const AVStream* st);

// Resolves the settings' program and track choices against an opened source.
// False (with *error) when the program does not exist.
bool selectStreams(const Input& in, const Settings& s, bool lossless, Selection* sel,
                   std::string* error);

// Length converted for a range of a program (0 = to the end).
int64_t rangeLength(const Selection& sel, Time start, Time duration);

} // namespace wyc
