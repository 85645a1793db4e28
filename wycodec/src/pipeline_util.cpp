#include "pipeline_util.h"

#include "global.h"
#include "media_io.h"

namespace wyc
{
namespace pipeline
{

bool setError(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
    return false;
}

bool setAvError(std::string* error, const char* stage, int err)
{
    return setError(error, std::string(stage) + ": " + errorText(err));
}

AVRational guessFrameRate(AVFormatContext* ctx, AVStream* st)
{
    AVRational r = av_guess_frame_rate(ctx, st, nullptr);
    if (r.num <= 0 || r.den <= 0 || av_q2d(r) > 240)
        r = {25, 1};
    return r;
}

bool openDecoder(const AVStream* st, AVCodecContext** out, std::string* error,
                 const std::string& charset)
{
    const AVCodec* dec = avcodec_find_decoder(st->codecpar->codec_id);
    AVCodecContext* c = dec ? avcodec_alloc_context3(dec) : nullptr;
    bool ok = dec ? c || setError(error, "decode: out of memory")
                  : setError(error, std::string("decode: no decoder for ") +
                                        avcodec_get_name(st->codecpar->codec_id));
    int r = ok ? avcodec_parameters_to_context(c, st->codecpar) : 0;
    if (ok && r >= 0) {
        c->pkt_timebase = st->time_base;
        c->thread_count = codecThreads();
        c->max_pixels = maxPicturePixels(st->codecpar->codec_id);
        AVDictionary* opts = nullptr;
        if (!charset.empty())
            r = av_dict_set(&opts, "sub_charenc", charset.c_str(), 0);
        if (r >= 0)
            r = avcodec_open2(c, dec, &opts);
        av_dict_free(&opts);
    }
    if (ok && r < 0)
        ok = setAvError(error, "decode", r);
    *out = c; // the caller frees it, opened or not
    return ok;
}

} // namespace pipeline
} // namespace wyc
