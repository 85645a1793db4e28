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

} // namespace bench
