// Run by hand: bench_engine [--work DIR] [--seconds N] [--rounds N]. The converter's own
// drivers against the ffmpeg command line doing the same transcode with the same settings
// (1080p30 H.264 + AAC to 1280x720 H.264 baseline 2.5 Mb/s + AAC 128 kb/s), interleaved
// after a warm-up, medians and spreads:
//  - one conversion through CAVConverter against one command line (wall and CPU);
//  - two conversions at once through the two-worker driver against two command lines at
//    once, and against the same two one after another through the sequential driver.
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>

#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <mutex>

#include <wycodec.h>

#include "../common/BenchUtil.h"
#include "AttributeSetting.h"
#include "CAVEncodeParam.h"
#include "IAVConverter.h"
#include "QConverterOperate.h"
#include "QMultiConvertController.h"
#include "QNewConvertObject.h"
#include "QSettingDlg.h"
#include "ZqVideoConvertItem.h"
#include "ZqVideoConvertManager.h"

using namespace bench;

namespace
{

// Carries the end of one conversion from the converter's callback to the thread waiting in
// convertOne. The lock guards the fields, and finished is the wait's condition, so an end that
// comes before the wait starts is still seen.
struct Done {
    std::mutex lock;
    std::condition_variable cv;
    bool finished = false;
    int state = 0;
    double threadCpu = 0;
    static void callback(unsigned int, void* user, convertState state)
    {
        // Other states are passed over; only these three end the wait.
        if (state != CONVERT_STATE_FINISHED && state != CONVERT_STATE_FAILED &&
            state != CONVERT_STATE_STOPPED)
            return;
        auto* d = static_cast<Done*>(user);
        timespec t{};
        // This clock counts the CPU time of the calling thread since that thread began, so the
        // figure belongs to whichever thread delivers the final state.
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        std::lock_guard<std::mutex> l(d->lock);
        d->threadCpu = double(t.tv_sec) + double(t.tv_nsec) / 1e9;
        d->state = state;
        d->finished = true;
        // Notifying under the lock keeps the waiter, whose stack holds this object, from leaving
        // its wait before notify_all has returned.
        d->cv.notify_all();
    }
};

// Makes a conversion item for a file, or returns null when the file can't be opened or no item
// comes back. The info handle lives only for this call and is released on both paths. Callers
// don't delete the item; main clears the manager's items at the end.
ZqVideoConvertItem* probe(const QString& path)
{
    // The call below wants a pointer to a non-const string, so it gets a copy of the path.
    QString p = path;
    void* info = wyc_info_create(-1);
    ZqVideoConvertItem* item = nullptr;
    if (wyc_info_open(info, path.toUtf8().constData()) == 1)
        item = ZqVideoConvertManager::getConvertManagerObject(nullptr)->CreateConvertItemInfoEx(
            &p, info, 0, false);
    wyc_info_close(info);
    wyc_info_destroy(info);
    if (item) {
        item->setEditConfigFormat();
        item->resetTrackData();
    }
    return item;
}

// Runs `start` and the event loop until `finished` comes.
template <typename Start, typename Signal, typename Sender>
Cost timeDriver(Sender* sender, Signal finished, Start start)
{
    return timeHere([&] {
        QEventLoop loop;
        // Connected before start so that an early end is not missed. The signal must still come
        // from another thread or after exec has begun, because a quit before exec has no effect.
        QObject::connect(sender, finished, &loop, &QEventLoop::quit);
        start();
        loop.exec();
        return true;
    });
}

// Two command lines at once.
Cost timeTwoFfmpeg(const QStringList& a, const QStringList& b)
{
    // RUSAGE_CHILDREN covers only children that have ended and been waited for, so the difference
    // is taken after both waits.
    const double cpu0 = cpuSeconds(RUSAGE_CHILDREN);
    QElapsedTimer t;
    t.start();
    QProcess p1, p2;
    p1.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p2.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Both processes start before either wait, so they overlap: runs of 8 s and 10 s give about 10
    // s of wall time, not 18 s.
    p1.start("ffmpeg", ffmpegArgs(a));
    p2.start("ffmpeg", ffmpegArgs(b));
    Cost c;
    c.ok = p1.waitForFinished(-1) && p1.exitCode() == 0;
    // c.ok comes last in the condition so that the second process is waited for even when the
    // first one failed.
    c.ok = p2.waitForFinished(-1) && p2.exitCode() == 0 && c.ok;
    c.wall = t.nsecsElapsed() / 1e9;
    c.cpu = cpuSeconds(RUSAGE_CHILDREN) - cpu0;
    return c;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Options options;
    const QString work = options.text("--work", QDir::temp().filePath("bench_engine"));
    const int seconds = options.number("--seconds", 20);
    const int rounds = options.number("--rounds", 3, 1);
    QDir().mkpath(work + "/out");
    printLoad();
    const QString src = mandelbrotSource(work, seconds);
    if (!QFileInfo::exists(src)) {
        std::printf("ffmpeg could not make the source\n");
        return 1;
    }
    wyc_global_init(1, 0);
    wyc_global_set_temp_dir(work.toUtf8().constData());

    // These values and the cli arguments below describe the same output. Change both together, or
    // the two sides no longer do the same work.
    AttributeSetting s;
    s.fileFormat = "mp4";
    s.fileExtend = "mp4";
    s.VCodecsId = 28;
    s.VWidth = 1280;
    s.VHeight = 720;
    s.VBitRate = 2500;
    s.ACodecsId = 0x15002;
    s.ABitRate = 128;
    s.ASampleRate = 48000;
    s.AChannel = 2;
    s.nQuality = 50;
    // The static member points at this local object, which stays alive until main returns and so
    // outlasts every conversion here.
    QSettingDlg::m_attributeSetting = &s;
    QConverterOperate::setConverterPath(work + "/out/");

    // The converter's settings on the command line: x264 baseline, rate cap 1.5x and
    // buffer 2x the bit rate, the bicubic scaler, AAC.
    auto cli = [&](const QString& out) {
        return QStringList{"-i",       src,       "-vf",        "scale=1280:720:flags=bicubic",
                           "-c:v",     "libx264", "-profile:v", "baseline",
                           "-b:v",     "2500k",   "-maxrate",   "3750k",
                           "-bufsize", "5000k",   "-c:a",       "aac",
                           "-b:a",     "128k",    "-ar",        "48000",
                           "-ac",      "2",       out};
    };

    ZqVideoConvertItem* item = probe(src);
    if (!item) {
        std::printf("probe failed\n");
        return 1;
    }
    peer("ffmpeg " + cli("OUT").join(' ') +
         ": the converter's output settings (x264 baseline, rate cap 1.5x and buffer 2x the bit "
         "rate, bicubic scaler, AAC 128 kb/s 48 kHz stereo) on the same source, one process per "
         "conversion, its start included; the converter runs in this process");
    peer("two conversions: two such ffmpeg processes at once against the two-worker driver, "
         "and the sequential driver doing the same two items one after the other");
    // Filled once from the probed item and handed to the converter again in every round.
    CAVEncodeParam param;
    item->getEncodeParam(&param);
    const QByteArray ours = (work + "/ours.mp4").toUtf8();
    double threadCpu = 0;
    auto convertOne = [&] {
        return timeHere([&] {
            Done done;
            IAVConverter* conv = CreateAVConverter();
            bool ok = conv->StartConvert(src.toUtf8().constData(), ours.constData(), &param, &done,
                                         &Done::callback, true);
            // Waits only when the start was accepted; after a refused start there may be no
            // callback to end the wait.
            if (ok) {
                std::unique_lock<std::mutex> l(done.lock);
                done.cv.wait(l, [&] { return done.finished; });
            }
            // The converter holds a pointer to done, so it is destroyed while done still exists.
            DestroyAVConverter(conv);
            // Overwritten by each run, so the figure printed later is that of the last conversion,
            // set against the median CPU time of all rounds.
            threadCpu = done.threadCpu;
            return ok && done.state == CONVERT_STATE_FINISHED;
        });
    };
    Series one, oneCli;
    interleave(
        rounds, convertOne, [&] { return timeFfmpeg(cli(work + "/cli.mp4")); }, &one, &oneCli);
    printSides("one conversion 1080p30 -> 720p", "converter", one, "ffmpeg", oneCli);
    // Both outputs are compared with the source at 1280x720, which shows whether a difference in
    // speed came with a difference in picture quality. Each round writes to the same two names, so
    // the last round's files are measured.
    std::printf("  PSNR against the source: converter %.2f dB, ffmpeg %.2f dB\n",
                psnr(QString::fromUtf8(ours), src, 1280, 720),
                psnr(work + "/cli.mp4", src, 1280, 720));
    std::printf("  converter thread CPU %.4f s = %.3f %% of the job\n", threadCpu,
                100.0 * threadCpu / qMax(one.medianCpu(), 1e-9));
    // Here true makes the number a ceiling: 9 s against 10 s gives 0.90 and meets 0.95.
    goal("one conversion wall (converter / ffmpeg)", one.medianWall() / oneCli.medianWall(), 0.95,
         true, sides(one.medianWall(), oneCli.medianWall(), "s", 2, "converter", "ffmpeg"),
         one.ok && oneCli.ok);
    goal("one conversion CPU (converter / ffmpeg)", one.medianCpu() / oneCli.medianCpu(), 1.05,
         true, sides(one.medianCpu(), oneCli.medianCpu(), "s", 2, "converter", "ffmpeg"),
         one.ok && oneCli.ok);

    // Two items: the two-worker driver, two command lines at once, the sequential driver.
    // Fresh items each time, into an empty output folder.
    auto freshItems = [&] {
        QDir(work + "/out").removeRecursively();
        QDir().mkpath(work + "/out");
        QList<ZqVideoConvertItem*> items;
        for (int i = 0; i < 2; ++i)
            items << probe(src);
        return items;
    };
    auto twoWorkers = [&] {
        const QList<ZqVideoConvertItem*> items = freshItems();
        // A new driver for each run, built outside the timed part and kept alive until its finish
        // signal has ended the loop.
        QMultiConvertController parallel;
        return timeDriver(&parallel, &QMultiConvertController::emitConverterFinishedAll,
                          [&] { parallel.startConvertList(items); });
    };
    auto oneAfterAnother = [&] {
        const QList<ZqVideoConvertItem*> items = freshItems();
        QNewConvertObject sequential;
        return timeDriver(&sequential, &QNewConvertObject::emitConvertTotalFinished, [&] {
            sequential.AddConvertItem(items);
            sequential.OnStartToConvert();
        });
    };
    Series two, twoCli, seq;
    // One unrecorded pass of each kind warms up the caches before the counted rounds.
    twoWorkers();
    timeTwoFfmpeg(cli(work + "/cli_a.mp4"), cli(work + "/cli_b.mp4"));
    oneAfterAnother();
    // Taking the three kinds in turn spreads a slow change in the machine's load over all of them
    // instead of loading it onto one.
    for (int i = 0; i < rounds; ++i) {
        two.add(twoWorkers());
        twoCli.add(timeTwoFfmpeg(cli(work + "/cli_a.mp4"), cli(work + "/cli_b.mp4")));
        seq.add(oneAfterAnother());
    }
    printSides("two conversions at once", "two workers", two, "two ffmpeg", twoCli);
    std::printf("  %-14s median %7.2f s wall (spread %4.1f %%), %7.2f s CPU\n", "one by one",
                seq.medianWall(), 100 * seq.spread(), seq.medianCpu());
    goal("two at once wall (two workers / two ffmpeg)", two.medianWall() / twoCli.medianWall(), 1.0,
         true, sides(two.medianWall(), twoCli.medianWall(), "s", 2, "workers", "ffmpeg"),
         two.ok && twoCli.ok);
    // Here false makes the number a floor, as a larger gain is better: 24 s one by one against 16
    // s with two workers gives 1.5, above 1.2.
    goal("two workers gain (one by one / two workers)", seq.medianWall() / two.medianWall(), 1.2,
         false, sides(seq.medianWall(), two.medianWall(), "s", 2, "one by one", "workers"),
         seq.ok && two.ok);
    // Comes after the last use of any item. With the default three rounds, probe has run 17 times
    // by now: once for the single conversion, 4 times in the warm-up and 12 times in the rounds.
    ZqVideoConvertManager::getConvertManagerObject(nullptr)->ClearItems();
    printLoad();
    return exitCode();
}
