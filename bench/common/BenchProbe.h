// The peer for the benchmarks that read many files: libavformat opening each file and
// reading its stream parameters in this one process, as ffprobe does without its start-up.
// Header only; the benchmark links FFmpeg.
#pragma once

extern "C" {
#include <libavformat/avformat.h>
}

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstdio>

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

// `count` distinct one-second clips of `size` (test card and tone, H.264 + AAC) in `dir`:
// one encode of `count` seconds of a moving test card cut at its key frames (one a second),
// so that every file has its own bytes on disk and its own first picture. Kept between runs;
// empty when ffmpeg could not make them.
inline QStringList distinctClips(const QString& dir, int count, const QString& size = "1920x1080")
{
    QStringList paths;
    for (int i = 0; i < count; ++i)
        paths << QString("%1/clip_%2.mp4").arg(dir).arg(i, 5, 10, QChar('0'));
    const QString done = dir + "/.complete";
    QFile mark(done);
    if (mark.open(QIODevice::ReadOnly) && mark.readAll().toInt() >= count)
        return paths;
    mark.close();
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    std::printf("making %d distinct %s clips in %s ...\n", count, qPrintable(size),
                qPrintable(dir));
    std::fflush(stdout);
    const QString seconds = QString::number(count);
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start("ffmpeg", {"-nostdin",
                       "-hide_banner",
                       "-loglevel",
                       "error",
                       "-y",
                       "-f",
                       "lavfi",
                       "-i",
                       "testsrc2=size=" + size + ":rate=25:duration=" + seconds,
                       "-f",
                       "lavfi",
                       "-i",
                       "sine=frequency=440:duration=" + seconds,
                       "-c:v",
                       "libx264",
                       "-preset",
                       "ultrafast",
                       "-g",
                       "25",
                       "-keyint_min",
                       "25",
                       "-sc_threshold",
                       "0",
                       "-c:a",
                       "aac",
                       "-f",
                       "segment",
                       "-segment_time",
                       "1",
                       "-reset_timestamps",
                       "1",
                       dir + "/clip_%05d.mp4"});
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    for (const QString& path : paths)
        if (!QFileInfo::exists(path))
            return {};
    if (!mark.open(QIODevice::WriteOnly))
        return {};
    mark.write(QByteArray::number(count));
    return paths;
}

} // namespace bench
