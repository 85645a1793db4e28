// The edit lists of a finished MP4 or MOV file, written again. FFmpeg's muxer writes one
// edit per track (what comes before time zero is hidden); sources copied one after another
// need one edit per shown stretch, so that what each source's own edit list hid stays
// hidden in the middle of the file too.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace wyc
{

struct Mp4Edit {
    int64_t mediaTime = -1; // in the track's time scale; -1: an empty edit (nothing shown)
    int64_t duration = 0;   // in the track's time scale
};

struct Mp4TrackEdits {
    uint32_t trackId = 0;
    int64_t timeScale = 0; // the track's (its media header's)
    std::vector<Mp4Edit> edits;
};

// Replaces the edit list of each named track of the file at `path` (its movie box in place
// when it ends the file, else a new one after a "free" box) and sets the tracks' and the
// movie's durations to what the edits show. False, with *error set, when the file cannot
// be read or written or has no movie box; the file is unchanged then.
bool rewriteMp4EditLists(const std::string& path, const std::vector<Mp4TrackEdits>& tracks,
                         std::string* error);

} // namespace wyc
