// Shared by the benchmarks that compare the product with the ffmpeg command line: runs
// the two sides interleaved (A B A B ...) after one warm-up each, and prints medians,
// spreads and one line per goal. Header only; Qt Core and POSIX.
#pragma once
#include "../../tests/common/HomeEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <vector>

namespace bench
{

// A benchmark's command line: "--name value" options and bare "--flag" words, each looked
// up by name; a name given more than once counts with its last value, one with no value
// after it as not given. rest() is what no lookup took: the positional words.
class Options
{
public:
    // The running application's arguments.
    Options() : Options(QCoreApplication::arguments().mid(1)) {}
    // The arguments after the program's name.
    explicit Options(const QStringList& args) : m_args(args), m_taken(size_t(args.size()), false) {}
    Options(int argc, char** argv) : Options(fromArgv(argc, argv)) {}

    bool flag(const char* name)
    {
        bool found = false;
        for (int i = 0; i < m_args.size(); ++i)
            if (m_args[i] == QLatin1String(name))
                found = m_taken[size_t(i)] = true;
        return found;
    }
    QString text(const char* name, const QString& fallback = QString())
    {
        QString value = fallback;
        for (int i = 0; i + 1 < m_args.size(); ++i)
            if (m_args[i] == QLatin1String(name)) {
                m_taken[size_t(i)] = m_taken[size_t(i) + 1] = true;
                value = m_args[++i];
            }
        return value;
    }
    // A number as QString::toInt and toDouble read it (0 for a word that is none), raised
    // to `least`.
    int number(const char* name, int fallback, int least = std::numeric_limits<int>::min())
    {
        const QString value = text(name);
        return value.isNull() ? fallback : std::max(least, value.toInt());
    }
    double real(const char* name, double fallback)
    {
        const QString value = text(name);
        return value.isNull() ? fallback : value.toDouble();
    }
    QStringList rest() const
    {
        QStringList words;
        for (int i = 0; i < m_args.size(); ++i)
            if (!m_taken[size_t(i)])
                words << m_args[i];
        return words;
    }

private:
    static QStringList fromArgv(int argc, char** argv)
    {
        QStringList args;
        for (int i = 1; i < argc; ++i)
            args << QString::fromLocal8Bit(argv[i]);
        return args;
    }

    QStringList m_args;
    std::vector<bool> m_taken;
};

struct Cost {
    double wall = 0;
    double cpu = 0;
    bool ok = true;
};

inline double cpuSeconds(int who)
{
    rusage u{};
    getrusage(who, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Runs a program with an argument vector (no shell); false unless it exits with 0.
inline bool run(const QString& program, const QStringList& args, QByteArray* errOut = nullptr)
{
    QProcess p;
    p.setProcessChannelMode(errOut ? QProcess::SeparateChannels : QProcess::ForwardedErrorChannel);
    p.start(program, args);
    const bool ok = p.waitForStarted(-1) && p.waitForFinished(-1) &&
                    p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (errOut)
        *errOut = p.readAllStandardError();
    if (!ok)
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), qPrintable(args.join(' ')));
    return ok;
}

inline QStringList ffmpegArgs(const QStringList& args)
{
    return QStringList{"-nostdin", "-hide_banner", "-loglevel", "error", "-y"} + args;
}

// A source made once by ffmpeg (args without the output) and kept for later runs.
inline QString makeSource(const QString& path, const QStringList& args)
{
    if (!QFileInfo::exists(path)) {
        std::printf("making %s ...\n", qPrintable(QFileInfo(path).fileName()));
        std::fflush(stdout);
        const QString part = path + ".part." + QFileInfo(path).suffix();
        if (run("ffmpeg", ffmpegArgs(args + QStringList{part})))
            QFile::rename(part, path);
    }
    return path;
}

// The natural 1080p30 source with sound the conversion benchmarks share: lavfi
// mandelbrot (a zoom, smooth gradients) and a beeping tone, H.264 + AAC.
inline QString mandelbrotSource(const QString& dir, int seconds)
{
    return makeSource(
        dir + QString("/mandelbrot_1080p_%1s.mp4").arg(seconds),
        {"-f",      "lavfi",
         "-i",      "mandelbrot=s=640x360:r=30,scale=1920:1080:flags=bicubic,format=yuv420p",
         "-f",      "lavfi",
         "-i",      "sine=frequency=330:beep_factor=4:sample_rate=48000",
         "-t",      QString::number(seconds),
         "-c:v",    "libx264",
         "-preset", "veryfast",
         "-crf",    "16",
         "-c:a",    "aac",
         "-b:a",    "192k",
         "-ac",     "2"});
}

// The 1080p30 test card with a 440 Hz tone the editing benchmarks play, H.264 (a key frame a
// second) + AAC.
inline QString testCardSource(const QString& path, int seconds)
{
    const QString d = QString::number(seconds);
    return makeSource(path,
                      {"-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=30:duration=" + d, "-f",
                       "lavfi", "-i", "sine=frequency=440:duration=" + d, "-c:v", "libx264",
                       "-preset", "veryfast", "-g", "30", "-pix_fmt", "yuv420p", "-c:a", "aac"});
}

// A program run to its end, timed with the CPU time of its process.
inline Cost timeProcess(const QString& program, const QStringList& args)
{
    const double cpu0 = cpuSeconds(RUSAGE_CHILDREN);
    QElapsedTimer t;
    t.start();
    Cost c;
    c.ok = run(program, args);
    c.wall = t.nsecsElapsed() / 1e9;
    c.cpu = cpuSeconds(RUSAGE_CHILDREN) - cpu0;
    return c;
}

// The ffmpeg command line, timed with the CPU time of its process.
inline Cost timeFfmpeg(const QStringList& args)
{
    return timeProcess("ffmpeg", ffmpegArgs(args));
}

// Work inside this process, timed with the process's CPU time.
inline Cost timeHere(const std::function<bool()>& work)
{
    const double cpu0 = cpuSeconds(RUSAGE_SELF);
    QElapsedTimer t;
    t.start();
    Cost c;
    c.ok = work();
    c.wall = t.nsecsElapsed() / 1e9;
    c.cpu = cpuSeconds(RUSAGE_SELF) - cpu0;
    return c;
}

inline double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Series {
    std::vector<double> wall, cpu;
    bool ok = true;
    void add(const Cost& c)
    {
        wall.push_back(c.wall);
        cpu.push_back(c.cpu);
        ok = ok && c.ok;
    }
    double medianWall() const { return median(wall); }
    double medianCpu() const { return median(cpu); }
    double spread() const // (max - min) / median of the wall times
    {
        if (wall.empty())
            return 0;
        const auto mm = std::minmax_element(wall.begin(), wall.end());
        return (*mm.second - *mm.first) / std::max(median(wall), 1e-9);
    }
};

// One warm-up of each side, then `rounds` of A then B.
inline void interleave(int rounds, const std::function<Cost()>& a, const std::function<Cost()>& b,
                       Series* sa, Series* sb)
{
    a();
    b();
    for (int i = 0; i < rounds; ++i) {
        sa->add(a());
        sb->add(b());
    }
}

inline void printSides(const char* what, const char* nameA, const Series& a, const char* nameB,
                       const Series& b)
{
    std::printf("%s\n  %-14s median %7.2f s wall (spread %4.1f %%), %7.2f s CPU%s\n", what, nameA,
                a.medianWall(), 100 * a.spread(), a.medianCpu(), a.ok ? "" : "  [FAILED RUNS]");
    std::printf("  %-14s median %7.2f s wall (spread %4.1f %%), %7.2f s CPU%s\n", nameB,
                b.medianWall(), 100 * b.spread(), b.medianCpu(), b.ok ? "" : "  [FAILED RUNS]");
    // Each round's own ratio: how far one pair alone can stray from the medians' ratio on
    // this machine, so a ratio near its goal is read with its noise.
    if (!a.wall.empty() && a.wall.size() == b.wall.size()) {
        std::vector<double> wall, cpu;
        for (size_t i = 0; i < a.wall.size(); ++i) {
            wall.push_back(a.wall[i] / std::max(b.wall[i], 1e-9));
            cpu.push_back(a.cpu[i] / std::max(b.cpu[i], 1e-9));
        }
        const auto w = std::minmax_element(wall.begin(), wall.end());
        const auto c = std::minmax_element(cpu.begin(), cpu.end());
        std::printf("  %s / %s pair by pair: wall %.3f to %.3f, CPU %.3f to %.3f\n", nameA, nameB,
                    *w.first, *w.second, *c.first, *c.second);
    }
}

// Serves events until done() holds, looking every pollMs. The thread sleeps in the event loop
// meanwhile, so waiting costs no CPU of its own (a loop around processEvents spins a core).
inline void waitUntil(const std::function<bool()>& done, int pollMs = 20)
{
    if (done())
        return;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(pollMs);
    loop.exec();
}

// Times (ms) of single actions, each waited for up to `waitMs`; -1 stands for one that brought
// nothing within its wait. The median is of the actions that brought something; a miss counts
// as the whole wait in the worst, so that misses never leave the worst looking better.
struct Latency {
    double median = 0, worst = 0;
    int missed = 0;
};

inline Latency latency(std::vector<double> v, double waitMs)
{
    Latency l;
    l.missed = int(std::count(v.begin(), v.end(), -1.0));
    v.erase(std::remove(v.begin(), v.end(), -1.0), v.end());
    if (l.missed)
        l.worst = waitMs;
    if (v.empty())
        return l;
    l.median = median(v);
    l.worst = std::max(l.worst, *std::max_element(v.begin(), v.end()));
    return l;
}

// "PEER <text>": what the other side of a comparison does, with its settings, and why it is
// the same work; bench/run-all lists these lines under its table.
inline void peer(const QString& text)
{
    std::printf("PEER %s\n", qPrintable(text));
    std::fflush(stdout);
}

// The raw figures behind a ratio, "ours 204 ms, peer 41 ms", for a goal's figure.
inline QString sides(double ours, double theirs, const char* unit, int decimals = 2,
                     const char* oursName = "ours", const char* theirsName = "peer")
{
    return QString("%1 %2 %3, %4 %5 %3")
        .arg(oursName)
        .arg(ours, 0, 'f', decimals)
        .arg(unit)
        .arg(theirsName)
        .arg(theirs, 0, 'f', decimals);
}

// Whether a goal was judged on figures of which a run failed, or on steps of the program's side
// of which some brought nothing: the benchmark then ends with a failure (exitCode()) whatever
// its ratios, which bench/run-all counts as a failed benchmark.
inline bool& failedRuns()
{
    static bool failed = false;
    return failed;
}

inline int exitCode()
{
    return failedRuns() ? 1 : 0;
}

// A goal's verdict. ran false: a run behind its figures failed, so the figures measure work
// that was not done: "MISSED (failed runs)" whatever they say, and the benchmark fails.
inline const char* verdict(bool holds, bool ran)
{
    if (!ran) {
        failedRuns() = true;
        return "MISSED (failed runs)";
    }
    return holds ? "holds" : "MISSED";
}

// The same for a goal over `steps` actions of the program's side of which `missed` brought
// nothing within their wait: a missed step is a fault of the program, so any is
// "MISSED (3 of 300 without a picture)" whatever the figures, and the benchmark fails.
inline QString verdict(bool holds, bool ran, int missed, int steps, const char* without)
{
    if (ran && missed > 0) {
        failedRuns() = true;
        return QString("MISSED (%1 of %2 %3)").arg(missed).arg(steps).arg(without);
    }
    return verdict(holds, ran);
}

// One "GOAL" line with its verdict already given; whether the goal holds.
inline bool goalLine(const char* name, double ratio, double limit, bool atMost,
                     const QString& figure, const QString& said)
{
    std::printf("GOAL %-46s ratio %6.3f (goal %s %.2f) %s%s\n", name, ratio,
                atMost ? "<=" : ">=", limit, qPrintable(said),
                figure.isEmpty() ? "" : qPrintable(" [" + figure + "]"));
    std::fflush(stdout);
    return said == QLatin1String("holds");
}

// "GOAL <name>: ratio 0.912 (goal <= 0.95) holds", and with a figure (what was measured, in
// its own unit) "GOAL <name>: ratio 0.471 (goal <= 1.00) holds [4.71 s]". ran: every run
// behind the ratio succeeded (see verdict()).
inline bool goal(const char* name, double ratio, double limit, bool atMost = true,
                 const QString& figure = QString(), bool ran = true)
{
    const bool holds = atMost ? ratio <= limit : ratio >= limit;
    return goalLine(name, ratio, limit, atMost, figure, verdict(holds, ran));
}

// A goal (at most `limit`) over `steps` actions of the program's side, `missed` of which
// brought nothing within their wait ("without a picture" by default): see verdict().
inline bool stepsGoal(const char* name, double ratio, double limit, const QString& figure, bool ran,
                      int missed, int steps, const char* without = "without a picture")
{
    return goalLine(name, ratio, limit, true, figure,
                    verdict(ratio <= limit, ran, missed, steps, without));
}

inline void printLoad()
{
    QFile f("/proc/loadavg");
    if (f.open(QIODevice::ReadOnly))
        std::printf("load average (1, 5, 15 min): %s", f.readLine().constData());
    std::printf("cores: %ld\n", sysconf(_SC_NPROCESSORS_ONLN));
}

// Average PSNR (dB) of a video against a reference, the reference scaled to the video's
// size first; -1 when it cannot be measured.
inline double psnr(const QString& video, const QString& reference, int width, int height,
                   const QString& refFilter = {})
{
    QByteArray err;
    const QString ref =
        QString(
            "[1:v]%1scale=%2:%3:flags=bicubic,format=yuv420p[r];[0:v]format=yuv420p[d];[d][r]psnr")
            .arg(refFilter.isEmpty() ? QString() : refFilter + ",")
            .arg(width)
            .arg(height);
    if (!run("ffmpeg",
             {"-nostdin", "-hide_banner", "-loglevel", "info", "-i", video, "-i", reference,
              "-filter_complex", ref, "-f", "null", "-"},
             &err))
        return -1;
    const QRegularExpressionMatch m =
        QRegularExpression("average:([0-9.]+|inf)").match(QString::fromUtf8(err));
    return m.hasMatch() ? (m.captured(1) == "inf" ? 99.0 : m.captured(1).toDouble()) : -1;
}

// A stream's bit rate in bit/s as ffprobe reports it (0 when unknown).
inline double bitRate(const QString& file, const char* stream = "v:0")
{
    QProcess p;
    p.start("ffprobe", {"-v", "error", "-select_streams", stream, "-show_entries",
                        "stream=bit_rate", "-of", "default=nw=1:nk=1", file});
    p.waitForFinished(-1);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed().toDouble();
}

} // namespace bench
