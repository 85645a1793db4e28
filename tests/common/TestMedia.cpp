#include "TestMedia.h"

#include <cerrno>
#include <climits>
#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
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

bool startWindowManager(QProcess& wm)
{
    // Openbox says it manages the display by running its start-up command.
    const QString ready = QDir::temp().filePath("openbox-ready");
    QFile::remove(ready);
    wm.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    wm.start("openbox", {"--sm-disable", "--startup", "touch " + ready});
    return wm.waitForStarted(childWaitMs(30000)) &&
           QTest::qWaitFor([&ready] { return QFile::exists(ready); }, childWaitMs(60000));
}

RunResult run(const QString& program, const QStringList& args, int timeoutMs)
{
    RunResult r;
    QProcess p;
    // Independent tools must not inherit the sanitizer runtime settings of the test.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("LD_PRELOAD");
    p.setProcessEnvironment(env);
    // The system's interpreter: a version manager's shim found first in PATH costs more than a
    // second of processor time per start, and the scripts need nothing beyond the standard library.
    static const bool systemPython = QFileInfo::exists("/usr/bin/python3");
    p.start(program == "python3" && systemPython ? QString("/usr/bin/python3") : program, args);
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

namespace
{

// Held while one suite makes a fixture of the shared cache: suites started together that need
// the same one wait for it instead of each making a copy of their own.
class FixtureLock
{
public:
    explicit FixtureLock(const QFileInfo& info)
    {
        if (!info.absoluteFilePath().startsWith(QStringLiteral(VC_FIXTURE_DIR "/")))
            return;
        const QByteArray name =
            QFile::encodeName(info.absolutePath() + "/." + info.fileName() + ".lock");
        m_fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        while (m_fd >= 0 && ::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~FixtureLock()
    {
        if (m_fd >= 0)
            ::close(m_fd); // and the lock with it
    }
    FixtureLock(const FixtureLock&) = delete;
    FixtureLock& operator=(const FixtureLock&) = delete;

private:
    int m_fd = -1;
};

} // namespace

QString placeAside(const QString& path, const std::function<bool(const QString& aside)>& build)
{
    if (QFileInfo::exists(path))
        return path;
    const QFileInfo info(path);
    QDir().mkpath(info.absolutePath());
    const FixtureLock locked(info);
    if (QFileInfo::exists(path))
        return path; // made by another suite while this one waited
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

QString frontCover()
{
    return fixture("pics_front.jpg",
                   {"-f", "lavfi", "-i", "testsrc2=size=160x120", "-frames:v", "1", "-q:v", "10"});
}

QString backCover()
{
    return fixture("pics_back.png",
                   {"-f", "lavfi", "-i", "smptebars=size=96x64", "-frames:v", "1"});
}

QString withCovers(const QString& name, const QStringList& audio, bool backTitle)
{
    // ffmpeg writes an attached picture as a cover of the type its comment names.
    QStringList args{"-f", "lavfi", "-i", "sine=duration=2", "-i", frontCover(), "-i", backCover()};
    args += QString("-map 0 -map 1 -map 2 -c:v copy -disposition:v attached_pic").split(' ');
    args += QStringList{"-metadata:s:v:0", "comment=Cover (front)", "-metadata:s:v:1",
                        "comment=Cover (back)"};
    if (backTitle)
        args += QStringList{"-metadata:s:v:1", "title=Back"};
    return fixture(name, args + QStringList{"-metadata", "title=Old"} + audio);
}

QString soundCutOff()
{
    const QString whole =
        fixture("late_sound.flv", {"-f",         "lavfi",
                                   "-i",         "testsrc=size=160x120:rate=25:duration=4",
                                   "-itsoffset", "3",
                                   "-f",         "lavfi",
                                   "-i",         "sine=duration=1",
                                   "-map",       "0",
                                   "-map",       "1",
                                   "-c:v",       "libx264",
                                   "-preset",    "ultrafast",
                                   "-c:a",       "aac"});
    QFile in(whole);
    if (whole.isEmpty() || !in.open(QIODevice::ReadOnly))
        return {};
    return placeFile(QStringLiteral(VC_FIXTURE_DIR) + "/late_sound_cut.flv",
                     in.read(in.size() / 2));
}

QString frameIndexBoxes(int block)
{
    const QString b = QString::number(block);
    QString chain = QString("drawbox=x=0:y=0:w=%1:h=%2:color=black:t=fill").arg(8 * block).arg(b);
    for (int bit = 0; bit < 8; ++bit)
        chain +=
            QString(",drawbox=x=%1:y=0:w=%2:h=%2:color=white:t=fill:enable='mod(floor(n/%3),2)'")
                .arg(bit * block)
                .arg(b)
                .arg(1 << bit);
    return chain;
}

namespace
{

// What identifies one version of a file: a rewrite gets a new change time (or a new inode).
QByteArray versionOf(const QString& path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    return QByteArray::number(qulonglong(st.st_dev)) + ':' +
           QByteArray::number(qulonglong(st.st_ino)) + ':' +
           QByteArray::number(qlonglong(st.st_size)) + ':' +
           QByteArray::number(qlonglong(st.st_mtim.tv_sec)) + '.' +
           QByteArray::number(qlonglong(st.st_mtim.tv_nsec)) + ':' +
           QByteArray::number(qlonglong(st.st_ctim.tv_sec)) + '.' +
           QByteArray::number(qlonglong(st.st_ctim.tv_nsec));
}

} // namespace

QByteArray ffprobeJson(const QString& path)
{
    // Tests read one output several times (its streams, then its length...): ffprobe reads each
    // version of a file once, as its start costs far more than the reply.
    static QMutex lock;
    static QHash<QString, QPair<QByteArray, QByteArray>> seen; // path -> version, reply
    const QByteArray version = versionOf(path);
    {
        QMutexLocker locked(&lock);
        const auto it = seen.constFind(path);
        if (!version.isEmpty() && it != seen.constEnd() && it->first == version)
            return it->second;
    }
    const RunResult r = run("ffprobe", {"-v", "error", "-print_format", "json", "-show_format",
                                        "-show_streams", "-show_chapters", path});
    if (r.exitCode != 0)
        return QByteArray();
    // Kept only when the file did not change while ffprobe read it.
    if (!version.isEmpty() && versionOf(path) == version) {
        QMutexLocker locked(&lock);
        seen.insert(path, {version, r.out});
    }
    return r.out;
}

QStringList packetHashes(const QString& path, const QString& kind)
{
    // Tests compare both kinds of one file: one ffmpeg run copies out the first video and the
    // first audio stream, and each version of a file is read once.
    static QMutex lock;
    static QHash<QString, QPair<QByteArray, QHash<QString, QStringList>>> seen;
    const QByteArray version = versionOf(path);
    {
        QMutexLocker locked(&lock);
        const auto it = seen.constFind(path);
        if (!version.isEmpty() && it != seen.constEnd() && it->first == version)
            return it->second.value(kind);
    }
    const RunResult r = run("ffmpeg", {"-nostdin", "-v", "error", "-i", path, "-map", "0:v:0?",
                                       "-map", "0:a:0?", "-c", "copy", "-f", "framemd5", "-"});
    QHash<QString, QStringList> hashes;
    QHash<QByteArray, QString> kindOf; // the output's stream index -> "v" or "a"
    for (const QByteArray& line : r.out.split('\n')) {
        if (r.exitCode != 0)
            break;
        // "#media_type 1: audio" names each stream in the header.
        if (line.startsWith("#media_type ")) {
            const int colon = line.indexOf(':');
            kindOf.insert(line.mid(12, colon - 12).trimmed(),
                          line.mid(colon + 1).trimmed() == "video" ? "v" : "a");
            continue;
        }
        // stream, dts, pts, duration, size, hash[, side data count, side data hashes]
        const QList<QByteArray> fields = line.split(',');
        if (!line.startsWith('#') && fields.size() >= 6)
            hashes[kindOf.value(fields[0].trimmed())] << QString::fromLatin1(fields[5].trimmed());
    }
    if (r.exitCode == 0 && !version.isEmpty() && versionOf(path) == version) {
        QMutexLocker locked(&lock);
        seen.insert(path, {version, hashes});
    }
    return hashes.value(kind);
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
