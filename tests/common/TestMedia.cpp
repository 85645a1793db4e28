#include "TestMedia.h"

#include <climits>
#include <dlfcn.h>
#include <link.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QUuid>

namespace TestMedia
{

int childWaitMs(int ms)
{
    // A little under the entry's limit, so the wait still ends before the runner's kill and
    // the test reports which child did not end.
    const qint64 entryMs = qEnvironmentVariableIntValue("VC_TEST_TIMEOUT") * qint64(900);
    return int(qMin<qint64>(qMax<qint64>(ms, entryMs), INT_MAX));
}

RunResult run(const QString& program, const QStringList& args, int timeoutMs)
{
    RunResult r;
    QProcess p;
    // Independent tools must not inherit the sanitizer runtime settings of the test.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("LD_PRELOAD");
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForStarted(childWaitMs(10000)))
        return r;
    if (!p.waitForFinished(childWaitMs(timeoutMs))) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

QString placeAside(const QString& path, const std::function<bool(const QString& aside)>& build)
{
    if (QFileInfo::exists(path))
        return path;
    const QFileInfo info(path);
    QDir().mkpath(info.absolutePath());
    const QString aside = info.absolutePath() + "/." + QUuid::createUuid().toString(QUuid::Id128) +
                          "-" + info.fileName();
    if (build(aside) && QDir().rename(aside, path))
        return path;
    if (QFileInfo(aside).isDir())
        QDir(aside).removeRecursively();
    else
        QFile::remove(aside);
    return QFileInfo::exists(path) ? path : QString();
}

QString fixture(const QString& name, const QStringList& ffmpegArgs)
{
    return placeAside(QStringLiteral(VC_FIXTURE_DIR) + "/" + name, [&](const QString& aside) {
        QStringList args{"-nostdin", "-hide_banner", "-loglevel", "error", "-y"};
        args << ffmpegArgs << aside;
        const RunResult r = run("ffmpeg", args);
        if (r.exitCode != 0)
            qWarning("ffmpeg failed for %s: %s", qPrintable(name), r.err.constData());
        return r.exitCode == 0;
    });
}

QString placeFile(const QString& path, const QByteArray& bytes)
{
    return placeAside(path, [&](const QString& aside) {
        QFile f(aside);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
    });
}

QString videoWithAudio(const QString& ext, int seconds)
{
    const QString d = QString::number(seconds);
    return fixture(QString("av_%1s.%2").arg(d, ext),
                   {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=" + d, "-f",
                    "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=" + d,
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
    const RunResult r = run("ffmpeg", {"-nostdin", "-v", "error", "-i", path, "-map",
                                       "0:" + kind + ":0", "-c", "copy", "-f", "framemd5", "-"});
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
    return placeAside(QStringLiteral(VC_FIXTURE_DIR) + "/disc-" + kind, [&](const QString& aside) {
        const QString script = QString::fromLocal8Bit(qgetenv("VC_SOURCE_DIR")) +
                               "/tests/common/make_disc_fixtures.py";
        const RunResult r = run("python3", {script, kind, aside}, 300000);
        if (r.exitCode != 0)
            qWarning("disc fixtures %s failed: %s", qPrintable(kind), r.err.constData());
        return r.exitCode == 0;
    });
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

} // namespace TestMedia
