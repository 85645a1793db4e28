// A conversion through the codec library's own job API, as the benchmarks run it.
#pragma once
#include <QString>

#include <unistd.h>

#include <cstdio>

#include "wycodec.h"

namespace bench
{

// Open, range, start, then a polling loop that sleeps between looks; true when the job
// completed.
inline bool runJob(bool lossless, const QString& src, const QString& out, const char* format,
                   void* cfg)
{
    void* job = lossless ? wyc_conv_create_lossless(-1) : wyc_conv_create(-1);
    bool ok =
        wyc_conv_open(job, src.toUtf8().constData(), out.toUtf8().constData(), format, cfg) == 1 &&
        wyc_conv_set_range(job, 0, 0) == 1 && wyc_conv_start(job) == 1;
    while (ok && !wyc_conv_is_completed(job)) {
        if (wyc_conv_is_stopped(job))
            ok = false;
        else
            usleep(10000);
    }
    if (!ok)
        std::fprintf(stderr, "library job failed: %s\n", wyc_conv_get_error(job));
    wyc_conv_close(job);
    wyc_conv_destroy(job);
    return ok;
}

// The transcodes' settings: H.264 at `videoBps` in a `w` x `h` picture, AAC 128 kb/s stereo at
// 48 kHz. The caller releases it (wyc_cfg_release); null when it could not be made.
inline void* h264AacCfg(int w, int h, int videoBps)
{
    void* cfg = wyc_cfg_create();
    if (!cfg) {
        std::fprintf(stderr, "no memory for a conversion's settings\n");
        return nullptr;
    }
    wyc_cfg_set_video_codec(cfg, WYC_CODEC_H264);
    wyc_cfg_set_audio_codec(cfg, WYC_CODEC_AAC);
    wyc_cfg_set_video_size(cfg, w, h);
    wyc_cfg_set_video_bitrate(cfg, videoBps);
    wyc_cfg_set_audio_bitrate(cfg, 128000);
    wyc_cfg_set_audio_channels(cfg, 2);
    wyc_cfg_set_audio_sample_rate(cfg, 48000);
    return cfg;
}

} // namespace bench
