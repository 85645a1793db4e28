/*
 * Patches the edit lists of a closed MP4 or MOV file while its media data stays where it is. The
 * entry point walks the top-level boxes to the movie box, reads that box whole, has rebuildMoov
 * compose a new one in memory and writes the result back. rebuildMoov copies child boxes byte for
 * byte, apart from the tracks the caller names and the durations in the headers; editBox makes the
 * new list for a named track. Composing comes before the first write, so a movie box that cannot
 * be parsed leaves the file as it was.
 */
#include "Mp4EditList.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <unistd.h>

#include "mp4_boxes.h"

namespace wyc
{
namespace
{

using Bytes = std::vector<uint8_t>;
using mp4::Box;
using mp4::childBoxes;
using mp4::fourcc;
using mp4::readBe;

// A movie box larger than this is no file of ours.
constexpr uint64_t kMostMoov = uint64_t(512) << 20;

// Fills from the last byte backwards with the low byte of v, so 0x01020304 in 4 bytes is stored as
// 01 02 03 04. Bits above the given width are dropped, so the callers clamp or widen first.
void writeBe(uint8_t* p, int bytes, uint64_t v)
{
    for (int i = bytes - 1; i >= 0; --i, v >>= 8)
        p[i] = uint8_t(v);
}

void appendBe(Bytes* b, int bytes, uint64_t v)
{
    // The resize may move the buffer, so the write position is worked out from data() afterwards.
    b->resize(b->size() + size_t(bytes));
    writeBe(b->data() + b->size() - size_t(bytes), bytes, v);
}

// Where a full box's duration is (mvhd, tkhd), and its width; 0 when the box is too short.
size_t durationField(const Bytes& b, const Box& box, bool track, int* width)
{
    // The first payload byte is the version; version 1 has 8-byte times and an 8-byte duration. In
    // a version 0 box with an 8-byte header the duration is 24 bytes in for mvhd and 28 for tkhd.
    const size_t v = box.size > box.header ? b[box.body()] : 0;
    // version and flags, two times, then the time scale (movie) or id and reserved (track)
    const size_t at = box.body() + 4 + (v == 1 ? 16 : 8) + (track ? 8 : 4);
    *width = v == 1 ? 8 : 4;
    return at + size_t(*width) <= box.at + box.size ? at : 0;
}

// Returns a whole edts box and sets *shown to the sum of the durations written, in the movie's
// time scale. Empty edits count in that sum too, as they take up time on the movie's timeline.
Bytes editBox(const Mp4TrackEdits& t, uint32_t movieScale, uint64_t* shown)
{
    std::vector<std::pair<uint64_t, int64_t>> entries; // duration (movie scale), media time
    bool wide = false;
    *shown = 0;
    for (const Mp4Edit& e : t.edits) {
        // Rounded down: an edit that ran past its stretch would show the next one's first
        // hidden picture.
        const uint64_t d = uint64_t(std::max<int64_t>(e.duration, 0)) * movieScale /
                           uint64_t(std::max<int64_t>(t.timeScale, 1));
        // An edit shorter than one movie tick gets no entry. With a track scale of 90000 and a
        // movie scale of 1000, 3003 ticks become 33 and 80 ticks become 0.
        if (d == 0)
            continue;
        entries.emplace_back(d, e.mediaTime);
        *shown += d;
        // The version covers the whole list, so one value too large for 32 bits widens each entry.
        // The media time is signed, hence its smaller limit.
        wide = wide || d > std::numeric_limits<uint32_t>::max() ||
               e.mediaTime > std::numeric_limits<int32_t>::max();
    }
    const int w = wide ? 8 : 4;
    Bytes elst;
    appendBe(&elst, 4, 0);
    appendBe(&elst, 4, fourcc("elst"));
    appendBe(&elst, 4, wide ? 0x01000000u : 0u);
    appendBe(&elst, 4, entries.size());
    for (const auto& e : entries) {
        appendBe(&elst, w, e.first);
        appendBe(&elst, w, uint64_t(e.second)); // -1 stays all ones in either width
        appendBe(&elst, 4, 0x00010000u);        // rate 1.0
    }
    // The size was written as 0 at first and is filled in now that the length is known: two narrow
    // entries give 16 + 2 * 12 = 40 bytes.
    writeBe(elst.data(), 4, elst.size());
    Bytes edts;
    appendBe(&edts, 4, 8 + elst.size());
    appendBe(&edts, 4, fourcc("edts"));
    edts.insert(edts.end(), elst.begin(), elst.end());
    return edts;
}

// The movie box with the tracks' edit lists and durations replaced.
bool rebuildMoov(const Bytes& moov, const Box& top, const std::vector<Mp4TrackEdits>& tracks,
                 Bytes* out, std::string* error)
{
    std::vector<Box> kids;
    bool ok = childBoxes(moov.data(), top.body(), top.at + top.size, &kids);
    // A pass of its own: the tracks' durations need the movie's scale, and this way mvhd may come
    // after them. The scale is the 4 bytes before the duration in both versions.
    uint32_t movieScale = 0;
    for (const Box& k : kids)
        if (ok && k.type == fourcc("mvhd")) {
            int w = 0;
            const size_t at = durationField(moov, k, false, &w);
            movieScale = at ? uint32_t(AV_RB32(&moov[at - 4])) : 0;
        }
    if (!ok || movieScale == 0) {
        *error = "edit lists: the movie box cannot be read";
        return false;
    }
    uint64_t movieDuration = 0;
    Bytes body;
    Box mvhd;
    for (const Box& k : kids) {
        if (k.type != fourcc("trak")) {
            if (k.type == fourcc("mvhd")) {
                mvhd = k;
                // From here on the position is the one in the new box, whose 8-byte header comes
                // before the body.
                mvhd.at = body.size() + 8;
            }
            body.insert(body.end(), moov.begin() + long(k.at), moov.begin() + long(k.at + k.size));
            continue;
        }
        std::vector<Box> parts;
        const Box* tkhd = nullptr;
        ok = ok && childBoxes(moov.data(), k.body(), k.at + k.size, &parts);
        for (const Box& p : parts)
            tkhd = p.type == fourcc("tkhd") ? &p : tkhd;
        int w = 0;
        const size_t durAt = tkhd ? durationField(moov, *tkhd, true, &w) : 0;
        if (!ok || !durAt) {
            *error = "edit lists: a track box cannot be read";
            return false;
        }
        // The track id and a reserved field, 4 bytes each, precede the duration.
        const uint32_t id = uint32_t(AV_RB32(&moov[durAt - 8]));
        const auto t = std::find_if(tracks.begin(), tracks.end(),
                                    [id](const Mp4TrackEdits& e) { return e.trackId == id; });
        Bytes trak;
        // A track the caller does not name keeps its own duration, which still counts towards the
        // movie's.
        uint64_t shown = readBe(&moov[durAt], w);
        if (t == tracks.end()) {
            trak.assign(moov.begin() + long(k.at), moov.begin() + long(k.at + k.size));
        } else {
            const Bytes edts = editBox(*t, movieScale, &shown);
            appendBe(&trak, 4, 0);
            appendBe(&trak, 4, fourcc("trak"));
            // The new edit list takes the old one's place, or follows the track header.
            const bool hadEdits = std::any_of(
                parts.begin(), parts.end(), [](const Box& b) { return b.type == fourcc("edts"); });
            bool placed = false;
            for (const Box& p : parts) {
                if (p.type == fourcc("edts")) {
                    if (!placed)
                        trak.insert(trak.end(), edts.begin(), edts.end());
                    placed = true;
                    continue;
                }
                const size_t at = trak.size();
                trak.insert(trak.end(), moov.begin() + long(p.at),
                            moov.begin() + long(p.at + p.size));
                if (&p != tkhd)
                    continue;
                // durAt is an offset in the old movie box; less the start of tkhd it is the offset
                // within the copied header. A duration too long for a 4-byte field is stored as
                // all ones.
                writeBe(&trak[at + (durAt - p.at)], w,
                        std::min<uint64_t>(shown, w == 4 ? 0xffffffffu : UINT64_MAX));
                if (!hadEdits)
                    trak.insert(trak.end(), edts.begin(), edts.end());
            }
            writeBe(trak.data(), 4, trak.size());
        }
        movieDuration = std::max(movieDuration, shown);
        body.insert(body.end(), trak.begin(), trak.end());
    }
    out->clear();
    appendBe(out, 4, 8 + body.size());
    appendBe(out, 4, fourcc("moov"));
    out->insert(out->end(), body.begin(), body.end());
    if (mvhd.type) {
        int w = 0;
        const size_t at = durationField(*out, mvhd, false, &w);
        if (at)
            writeBe(&(*out)[at], w,
                    std::min<uint64_t>(movieDuration, w == 4 ? 0xffffffffu : UINT64_MAX));
    }
    return true;
}

} // namespace

bool rewriteMp4EditLists(const std::string& path, const std::vector<Mp4TrackEdits>& tracks,
                         std::string* errorOut)
{
    std::string why;
    std::string* error = &why;
    // "r+b" keeps the content and fails when the file does not exist.
    FILE* f = std::fopen(path.c_str(), "r+b");
    bool ok = f != nullptr;
    if (!ok)
        *error = "edit lists: the output cannot be opened again";
    // The top-level boxes, up to the movie box.
    off_t fileSize = 0, at = 0, moovAt = -1;
    uint64_t moovSize = 0;
    if (ok) {
        ok = fseeko(f, 0, SEEK_END) == 0;
        fileSize = ok ? ftello(f) : 0;
    }
    while (ok && moovAt < 0 && at + 8 <= fileSize) {
        uint8_t h[16];
        ok = fseeko(f, at, SEEK_SET) == 0 && std::fread(h, 1, 8, f) == 8;
        uint64_t size = ok ? AV_RB32(h) : 0;
        uint64_t header = 8;
        // A size of 1 means that a 64-bit size follows the type; 0 means that the box runs to the
        // end of the file.
        if (ok && size == 1) {
            ok = std::fread(h + 8, 1, 8, f) == 8;
            size = AV_RB64(h + 8);
            header = 16;
        } else if (size == 0) {
            size = uint64_t(fileSize - at);
        }
        // A size below the header's would keep the walk from moving on properly, and one past the
        // end of the file cannot be read.
        ok = ok && size >= header && size <= uint64_t(fileSize - at);
        if (ok && AV_RB32(h + 4) == fourcc("moov")) {
            moovAt = at;
            moovSize = size;
        }
        at += off_t(size);
    }
    ok = ok && moovAt >= 0 && moovSize <= kMostMoov;
    if (f && !ok && error->empty())
        *error = "edit lists: the output has no movie box";
    Bytes moov(ok ? size_t(moovSize) : 0), rebuilt;
    if (ok && (fseeko(f, moovAt, SEEK_SET) != 0 ||
               std::fread(moov.data(), 1, moov.size(), f) != moov.size())) {
        ok = false;
        *error = "edit lists: the movie box cannot be read";
    }
    if (ok) {
        std::vector<Box> top;
        ok = childBoxes(moov.data(), 0, moov.size(), &top) && top.size() == 1 &&
             rebuildMoov(moov, top[0], tracks, &rebuilt, error);
        if (!ok && error->empty())
            *error = "edit lists: the movie box cannot be read";
    }
    if (ok) {
        // The movie box ends the file (the muxer writes it last): written again in its
        // place. Else the old one becomes free space and the new one follows the file.
        const bool last = moovAt + off_t(moovSize) == fileSize;
        static const uint8_t kFree[4] = {'f', 'r', 'e', 'e'};
        // Only the type changes, so the size still leads a reader past the old box. The media data
        // does not move in either case, which keeps the chunk offsets in the copied tracks valid.
        if (!last)
            ok = fseeko(f, moovAt + 4, SEEK_SET) == 0 && std::fwrite(kFree, 1, 4, f) == 4;
        const off_t to = last ? moovAt : fileSize;
        // The flush comes before ftruncate, which works on the descriptor and knows nothing of
        // buffered bytes. The cut removes the old box's tail when the new box is shorter.
        ok = ok && fseeko(f, to, SEEK_SET) == 0 &&
             std::fwrite(rebuilt.data(), 1, rebuilt.size(), f) == rebuilt.size() &&
             std::fflush(f) == 0 &&
             (!last || ftruncate(fileno(f), to + off_t(rebuilt.size())) == 0);
        if (!ok)
            *error = "edit lists: the output cannot be written";
    }
    // Closing can still report a failed write; an earlier error keeps its own text.
    if (f && std::fclose(f) != 0 && ok) {
        ok = false;
        *error = "edit lists: the output cannot be written";
    }
    if (!ok && errorOut)
        *errorOut = why;
    return ok;
}

} // namespace wyc
