#pragma once
// Many distinct short clips made by ffmpeg, shared by the tests and the benchmarks that read
// many files (header only, Qt Core).
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstdio>

namespace TestMedia
{

// `count` distinct one-second clips of `size` (test card and tone, H.264 + AAC) in `dir`:
// one encode of `count` seconds of a moving test card cut at its key frames (one a second),
// so that every file has its own bytes on disk and its own first picture. Kept between runs;
// empty when ffmpeg could not make them within `waitMs` (-1: no limit).
inline QStringList distinctClips(const QString& dir, int count, const QString& size = "1920x1080",
                                 int waitMs = -1)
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
    if (!p.waitForFinished(waitMs) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    for (const QString& path : paths)
        if (!QFileInfo::exists(path))
            return {};
    if (!mark.open(QIODevice::WriteOnly))
        return {};
    mark.write(QByteArray::number(count));
    return paths;
}

} // namespace TestMedia
