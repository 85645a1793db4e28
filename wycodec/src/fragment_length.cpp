#include "fragment_length.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <vector>

#include "mp4_boxes.h"

extern "C" {
#include <libavutil/mem.h>
}

namespace wyc
{
namespace
{

constexpr int64_t kAllOnes = 0xFFFFFFFFLL;
// Movie header time scales a file duration of all ones is checked against, besides the
// tracks' own.
constexpr int kMovieScales[] = {1000, 600, 90000};
// A header box larger than this is not read: real fragment headers are far smaller.
constexpr int64_t kMaxHeaderBox = 16LL << 20;
constexpr int kMaxTopBoxes = 1 << 22;
// Times beyond this (either way) are not summed: no real media lasts that long.
constexpr int64_t kTimeLimit = INT64_MAX / 4;

// One track's fragments, in its own time scale.
struct TrackSpan {
    bool seen = false;
    int64_t first = 0, next = 0, end = 0;
    uint32_t defaultDuration = 0; // from the movie's track defaults
};
using Tracks = std::map<uint32_t, TrackSpan>;

// Calls fn(type, body, bodySize) for each box laid end to end in [p, p + n).
template <typename Fn> void eachBox(const uint8_t* p, size_t n, Fn fn)
{
    std::vector<mp4::Box> boxes;
    mp4::childBoxes(p, 0, n, &boxes);
    for (const mp4::Box& b : boxes)
        fn(b.type, p + b.body(), b.size - b.header);
}

void readTrackDefaults(const uint8_t* moov, size_t n, Tracks& tracks)
{
    eachBox(moov, n, [&](uint32_t type, const uint8_t* b, size_t bn) {
        if (type != mp4::fourcc("mvex"))
            return;
        eachBox(b, bn, [&](uint32_t t, const uint8_t* x, size_t xn) {
            const bool trex = t == mp4::fourcc("trex") && xn >= 16;
            const auto track = trex ? tracks.find(AV_RB32(x + 4)) : tracks.end();
            if (track != tracks.end())
                track->second.defaultDuration = AV_RB32(x + 12);
        });
    });
}

// One track fragment: where it starts (its decode time, else where the track's last one
// ended) and how long its samples last.
void readTrackFragment(const uint8_t* traf, size_t n, Tracks& tracks)
{
    TrackSpan* track = nullptr;
    uint32_t defaultDuration = 0;
    bool based = false;
    uint64_t base = 0, length = 0;
    constexpr uint64_t kCap = uint64_t(kTimeLimit);
    eachBox(traf, n, [&](uint32_t type, const uint8_t* b, size_t bn) {
        if (type == mp4::fourcc("tfhd") && bn >= 8) {
            const uint32_t flags = AV_RB32(b) & 0xFFFFFF;
            const auto found = tracks.find(AV_RB32(b + 4));
            track = found != tracks.end() ? &found->second : nullptr;
            defaultDuration = track ? track->defaultDuration : 0;
            size_t at = 8 + (flags & 0x1 ? 8 : 0) + (flags & 0x2 ? 4 : 0);
            if ((flags & 0x8) && bn >= at + 4)
                defaultDuration = AV_RB32(b + at);
        } else if (type == mp4::fourcc("tfdt") && bn >= 8) {
            based = b[0] != 1 || bn >= 12;
            base = b[0] == 1 ? (bn >= 12 ? AV_RB64(b + 4) : 0) : AV_RB32(b + 4);
        } else if (type == mp4::fourcc("trun") && bn >= 8 && track) {
            const uint32_t flags = AV_RB32(b) & 0xFFFFFF;
            const uint32_t count = AV_RB32(b + 4);
            size_t at = 8 + (flags & 0x1 ? 4 : 0) + (flags & 0x4 ? 4 : 0);
            const size_t each = 4 * ((flags & 0x100 ? 1 : 0) + (flags & 0x200 ? 1 : 0) +
                                     (flags & 0x400 ? 1 : 0) + (flags & 0x800 ? 1 : 0));
            if (!(flags & 0x100))
                length += std::min(uint64_t(count) * defaultDuration, kCap);
            for (uint32_t i = 0; (flags & 0x100) && i < count && at + each <= bn; ++i, at += each)
                length += AV_RB32(b + at);
            length = std::min(length, kCap);
        }
    });
    const int64_t start = !track || base > kCap ? -1 : based ? int64_t(base) : track->next;
    if (start < 0 || start > kTimeLimit)
        return;
    if (!track->seen || start < track->first)
        track->first = start;
    track->seen = true;
    track->next = start + int64_t(length);
    track->end = std::max(track->end, track->next);
}

// Walks the file's top-level boxes, reading the movie and fragment headers of the tracks
// in `tracks`; true when the file has fragments.
bool readFragments(AVFormatContext* ctx, Tracks& tracks)
{
    AVIOContext* pb = ctx->pb;
    const int64_t size = avio_size(pb);
    const AVIOInterruptCB& cb = ctx->interrupt_callback;
    bool fragmented = false;
    int64_t pos = 0;
    for (int boxes = 0; size > 0 && pos <= size - 8 && boxes < kMaxTopBoxes; ++boxes) {
        if ((boxes & 1023) == 1023 && cb.callback && cb.callback(cb.opaque))
            return false;
        uint8_t h[16];
        if (avio_seek(pb, pos, SEEK_SET) != pos || avio_read(pb, h, 8) != 8)
            break;
        uint64_t boxSize = AV_RB32(h);
        const uint32_t type = AV_RB32(h + 4);
        int64_t head = 8;
        if (boxSize == 1) {
            if (avio_read(pb, h + 8, 8) != 8)
                break;
            boxSize = AV_RB64(h + 8);
            head = 16;
        } else if (boxSize == 0) {
            boxSize = uint64_t(size - pos);
        }
        if (boxSize < uint64_t(head) || boxSize > uint64_t(size - pos))
            break;
        const int64_t body = int64_t(boxSize) - head;
        const bool moov = type == mp4::fourcc("moov"), moof = type == mp4::fourcc("moof");
        if ((moov || moof) && body <= kMaxHeaderBox) {
            auto* bytes = static_cast<uint8_t*>(av_malloc(size_t(std::max<int64_t>(body, 1))));
            const bool read = bytes && avio_read(pb, bytes, int(body)) == int(body);
            if (read && moov)
                readTrackDefaults(bytes, size_t(body), tracks);
            if (read && moof)
                eachBox(bytes, size_t(body), [&](uint32_t t, const uint8_t* b, size_t bn) {
                    if (t == mp4::fourcc("traf"))
                        readTrackFragment(b, bn, tracks);
                });
            fragmented = fragmented || (read && moof);
            av_free(bytes);
            if (!read)
                break;
        }
        pos += int64_t(boxSize);
    }
    return fragmented;
}

// A duration of all ones in a 32-bit header field, read as a length.
bool unknownLength(const AVFormatContext* ctx)
{
    // The file's duration in µs is all ones rescaled from `scale` (positive: not overflowed).
    const auto fromAllOnes = [&](int64_t us) {
        return us > 0 && ctx->duration > 0 && std::llabs(ctx->duration - us) <= 1;
    };
    bool unknown = false;
    for (int scale : kMovieScales)
        unknown = unknown || fromAllOnes(av_rescale(kAllOnes, AV_TIME_BASE, scale));
    for (unsigned i = 0; i < ctx->nb_streams; ++i) {
        const AVStream* st = ctx->streams[i];
        unknown = unknown || st->duration == kAllOnes ||
                  (st->time_base.num > 0 && st->time_base.den > 0 &&
                   fromAllOnes(av_rescale_q(kAllOnes, st->time_base, AV_TIME_BASE_Q)));
    }
    return unknown;
}

} // namespace

void mendUnknownMp4Length(AVFormatContext* ctx)
{
    if (!ctx || !ctx->iformat || !ctx->pb || !(ctx->pb->seekable & AVIO_SEEKABLE_NORMAL) ||
        !av_match_name("mp4", ctx->iformat->name) || !unknownLength(ctx))
        return;
    const int64_t kept = avio_tell(ctx->pb);
    Tracks tracks; // the demuxer's streams, by track number
    for (unsigned i = 0; i < ctx->nb_streams; ++i)
        tracks[uint32_t(ctx->streams[i]->id)];
    const bool fragmented = readFragments(ctx, tracks);
    avio_seek(ctx->pb, kept, SEEK_SET);
    if (!fragmented)
        return;
    int64_t end = AV_NOPTS_VALUE;
    for (unsigned i = 0; i < ctx->nb_streams; ++i) {
        AVStream* st = ctx->streams[i];
        const auto t = tracks.find(uint32_t(st->id));
        if (t == tracks.end() || !t->second.seen || t->second.end <= t->second.first)
            continue;
        // The demuxer times a track in its own time scale, as its fragments are.
        st->duration = t->second.end - t->second.first;
        const int64_t from = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
        const int64_t e = from > -kTimeLimit && from < kTimeLimit
                              ? av_rescale_q(from + st->duration, st->time_base, AV_TIME_BASE_Q)
                              : AV_NOPTS_VALUE;
        if (e != AV_NOPTS_VALUE)
            end = end == AV_NOPTS_VALUE ? e : std::max(end, e);
    }
    const int64_t start = ctx->start_time != AV_NOPTS_VALUE ? ctx->start_time : 0;
    if (end == AV_NOPTS_VALUE || start <= -kTimeLimit || end >= kTimeLimit || end <= start)
        return;
    ctx->duration = end - start;
    const int64_t bytes = avio_size(ctx->pb);
    if (ctx->duration > 0 && bytes > 0)
        ctx->bit_rate = av_rescale(bytes, 8 * AV_TIME_BASE, ctx->duration);
}

} // namespace wyc
