// Helpers shared by the pipeline's parts (output, tasks, stream copy).
#pragma once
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

} // namespace pipeline
} // namespace wyc
