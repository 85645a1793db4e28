#pragma once
// Runs a conversion or lossless copy job of the codec library to its end, for the suites that
// drive one by hand.
#include <QElapsedTimer>
#include <QString>

#include "wycodec.h"

namespace WycFixtures
{

struct JobEnd {
    bool completed = false;
    QString error, notice;
};

// The job over [start, start + length) µs of `src` (0, 0: all), with `cfg` (may be null).
inline JobEnd runJobToEnd(bool lossless, const QString& src, const QString& out,
                          const QString& format, void* cfg = nullptr, quint64 start = 0,
                          quint64 length = 0)
{
    void* job = lossless ? wyc_conv_create_lossless(-1) : wyc_conv_create(-1);
    JobEnd end;
    bool running = wyc_conv_open(job, src.toUtf8().constData(), out.toUtf8().constData(),
                                 format.toUtf8().constData(), cfg) == 1 &&
                   wyc_conv_set_range(job, start, length) == 1 && wyc_conv_start(job) == 1;
    QElapsedTimer t;
    t.start();
    while (running && t.elapsed() < 240000) {
        end.completed = wyc_conv_is_completed(job);
        running = !end.completed && !wyc_conv_is_stopped(job);
    }
    end.error = QString::fromUtf8(wyc_conv_get_error(job));
    if (const char* notice = wyc_conv_get_notice(job))
        end.notice = QString::fromUtf8(notice);
    wyc_conv_close(job);
    wyc_conv_destroy(job);
    return end;
}

} // namespace WycFixtures
