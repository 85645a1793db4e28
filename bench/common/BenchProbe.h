// The peer for the benchmarks that read many files: libavformat opening each file and
// reading its stream parameters in this one process, as ffprobe does without its start-up.
// Header only; the benchmark links FFmpeg.
#pragma once

extern "C" {
#include <libavformat/avformat.h>
}

#include <QString>
#include <QStringList>

namespace bench
{

inline bool probeInProcess(const QString& file)
{
    AVFormatContext* ctx = nullptr;
    const bool ok = avformat_open_input(&ctx, file.toUtf8().constData(), nullptr, nullptr) == 0 &&
                    avformat_find_stream_info(ctx, nullptr) >= 0;
    avformat_close_input(&ctx);
    return ok;
}

// How many of `files` libavformat read.
inline int probeAllInProcess(const QStringList& files)
{
    int read = 0;
    for (const QString& f : files)
        read += probeInProcess(f) ? 1 : 0;
    return read;
}

} // namespace bench
