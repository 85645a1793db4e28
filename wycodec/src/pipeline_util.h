// Helpers shared by the pipeline's parts (output, tasks, stream copy).
#pragma once
#include <deque>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace wyc
{
namespace pipeline
{

inline constexpr AVRational kMicro{1, 1000000};

// A decoded frame's time in microseconds, AV_NOPTS_VALUE when it has none.
inline int64_t frameTimeUs(const AVFrame* f, const AVStream* st)
{
    int64_t ts = f->best_effort_timestamp != AV_NOPTS_VALUE ? f->best_effort_timestamp : f->pts;
    return ts == AV_NOPTS_VALUE ? AV_NOPTS_VALUE : av_rescale_q(ts, st->time_base, kMicro);
}

// Sets *error (when given) and returns false.
bool setError(std::string* error, const std::string& text);
bool setAvError(std::string* error, const char* stage, int err);
AVRational guessFrameRate(AVFormatContext* ctx, AVStream* st);
// Opens the stream's decoder into *out; the caller frees *out, opened or not.
// charset: of a text subtitle that is not UTF-8, empty otherwise.
bool openDecoder(const AVStream* st, AVCodecContext** out, std::string* error,
                 const std::string& charset = std::string());

// Packets read to see where a seek landed, handed out before the demuxer's next ones.
class ReadAhead
{
public:
    ReadAhead() = default;
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;
    ~ReadAhead() { clear(); }
    // As av_read_frame.
    int read(AVFormatContext* ctx, AVPacket* pkt);
    void clear();
    // Reads on until a key frame of stream `index`: its time (µs), else AV_NOPTS_VALUE;
    // *known false when reading stopped before one could be found (an error, too much).
    int64_t findKey(AVFormatContext* ctx, int index, bool* known);

private:
    // One more packet to the end of the queue: 0, else the reading's error (*known false
    // when it is not the end, or too much is read).
    int readOn(AVFormatContext* ctx, bool* known);

public:
    // The packets read after a seek to `landedUs` read again after one to `earlierUs`
    // (stream `index`), where the demuxer has found its footing: a program stream's first
    // pictures after a seek come with the times of the pictures after them. As they were
    // where that reading fails.
    void readAgain(AVFormatContext* ctx, int index, int64_t landedUs, int64_t earlierUs);

private:
    std::deque<AVPacket*> m_packets;
    size_t m_bytes = 0;
};

// Whether stream `index` has times to seek by; a bare elementary stream (raw H.264) has
// none and is read from its start.
inline bool streamHasTimes(const AVFormatContext* ctx, int index)
{
    return index >= 0 && ctx->streams[index]->start_time != AV_NOPTS_VALUE &&
           !(ctx->iformat->flags & AVFMT_NOTIMESTAMPS);
}

// Seeks stream `index` (< 0: by time alone) backwards to the key frame at or before `us`
// (µs on the file's timeline); with a stream, av_seek_frame where the search fails.
int seekStreamBackward(AVFormatContext* ctx, int index, int64_t us);

// How far before its target a seek that landed too late tries again: the target itself
// first, then 0.5 s before it, twice as far each time. The next distance after `back`, or
// -1 when there is no going further: `back` reached `mostUs`, or the last try `at` lay a
// second or more before the file's start `firstUs` (it found the file's first key frame).
inline int64_t nextSeekBack(int64_t back, int64_t at, int64_t firstUs, int64_t mostUs)
{
    constexpr int64_t kFirstBackUs = 500000;
    constexpr int64_t kBeforeStartUs = 1000000;
    if (back >= mostUs || at <= firstUs - kBeforeStartUs)
        return -1;
    return back ? back * 2 : kFirstBackUs;
}

// Seeks so that reading starts at or before the key frame the picture at `target` (µs on
// the file's timeline) is decoded from. Demuxers that search by decoding time (MPEG
// transport and program streams) land after it, past the group of pictures that holds the
// target or inside it past its key frame: then it seeks again from further back, as long
// as the key frame found comes after the target. What was read to check stays in `ahead`.
// `video` < 0: by time alone. Where no seek works, reading goes on from where it is.
void seekToKeyBefore(AVFormatContext* ctx, int video, int64_t target, ReadAhead& ahead);

} // namespace pipeline
} // namespace wyc
