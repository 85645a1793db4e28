#include "TestMedia.h"

#include <dlfcn.h>
#include <link.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QUuid>

namespace TestMedia {

RunResult run(const QString& program, const QStringList& args, int timeoutMs)
{
    RunResult r;
    QProcess p;
    // Independent tools must not inherit the sanitizer runtime settings of the test.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("LD_PRELOAD");
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForStarted(10000))
        return r;
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

QString fixture(const QString& name, const QStringList& ffmpegArgs)
{
    const QString dir = QStringLiteral(VC_FIXTURE_DIR);
    QDir().mkpath(dir);
    const QString path = dir + "/" + name;
    if (QFileInfo::exists(path))
        return path;
    // Several suites run at once: build under a unique name, then rename into place.
    const QString tmp = dir + "/." + QUuid::createUuid().toString(QUuid::Id128) + "-" + name;
    QStringList args{"-nostdin", "-hide_banner", "-loglevel", "error", "-y"};
    args << ffmpegArgs << tmp;
    const RunResult r = run("ffmpeg", args);
    if (r.exitCode != 0) {
        QFile::remove(tmp);
        qWarning("ffmpeg failed for %s: %s", qPrintable(name), r.err.constData());
        return {};
    }
    if (!QFile::rename(tmp, path)) {
        QFile::remove(tmp);
        if (!QFileInfo::exists(path))
            return {};
    }
    return path;
}

QString placeFile(const QString& path, const QByteArray& bytes)
{
    if (QFileInfo::exists(path))
        return path;
    const QFileInfo info(path);
    QDir().mkpath(info.absolutePath());
    const QString tmp = info.absolutePath() + "/." + QUuid::createUuid().toString(QUuid::Id128) + "-" + info.fileName();
    QFile f(tmp);
    const bool written = f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
    f.close();
    // Another suite may have placed it first: theirs is the same.
    if (!written || !QFile::rename(tmp, path)) {
        QFile::remove(tmp);
        if (!QFileInfo::exists(path))
            return {};
    }
    return path;
}

QString videoWithAudio(const QString& ext, int seconds)
{
    const QString d = QString::number(seconds);
    return fixture(QString("av_%1s.%2").arg(d, ext),
                   {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=" + d,
                    "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=" + d,
                    "-shortest"});
}

QString audioOnly(const QString& ext, int seconds)
{
    const QString d = QString::number(seconds);
    return fixture(QString("a_%1s.%2").arg(d, ext),
                   {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=" + d});
}

QByteArray ffprobeJson(const QString& path)
{
    const RunResult r = run("ffprobe", {"-v", "error", "-print_format", "json", "-show_format",
                                        "-show_streams", "-show_chapters", path});
    return r.exitCode == 0 ? r.out : QByteArray();
}

QStringList packetHashes(const QString& path, const QString& kind)
{
    const RunResult r = run("ffmpeg", {"-nostdin", "-v", "error", "-i", path, "-map", "0:" + kind + ":0", "-c",
                                       "copy", "-f", "framemd5", "-"});
    QStringList hashes;
    for (const QByteArray& line : r.out.split('\n')) {
        // stream, dts, pts, duration, size, hash[, side data count, side data hashes]
        const QList<QByteArray> fields = line.split(',');
        if (r.exitCode == 0 && !line.startsWith('#') && fields.size() >= 6)
            hashes << QString::fromLatin1(fields[5].trimmed());
    }
    return hashes;
}

QString discFixtures(const QString& kind)
{
    const QString dir = QStringLiteral(VC_FIXTURE_DIR);
    QDir().mkpath(dir);
    const QString path = dir + "/disc-" + kind;
    if (QFileInfo::exists(path))
        return path;
    // Built aside, then renamed into place, since several suites run at once.
    const QString tmp = dir + "/." + QUuid::createUuid().toString(QUuid::Id128) + "-disc-" + kind;
    const QString script = QString::fromLocal8Bit(qgetenv("VC_SOURCE_DIR")) + "/tests/common/make_disc_fixtures.py";
    const RunResult r = run("python3", {script, kind, tmp}, 300000);
    if (r.exitCode != 0) {
        QDir(tmp).removeRecursively();
        qWarning("disc fixtures %s failed: %s", qPrintable(kind), r.err.constData());
        return {};
    }
    if (!QDir().rename(tmp, path)) {
        QDir(tmp).removeRecursively();
        if (!QFileInfo::exists(path))
            return {};
    }
    return path;
}

QString scratchDir(const QString& sub)
{
    QString dir = QDir::homePath() + "/scratch";
    if (!sub.isEmpty())
        dir += "/" + sub;
    QDir().mkpath(dir);
    return dir;
}

void pinLoadedLibraries()
{
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name && *info->dlpi_name)
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

}  // namespace TestMedia
