// Run by hand: bench_engine [seconds]. Prints wall-time and CPU-time ratios of one
// conversion through CAVConverter against `ffmpeg` doing the same transcode, the converter
// thread's own share of the job's CPU, and the throughput gain of the two-worker driver.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>
#include <ctime>
#include <cstdio>
#include <mutex>
#include <condition_variable>

#include <wycodec.h>

#include "AttributeSetting.h"
#include "CAVEncodeParam.h"
#include "IAVConverter.h"
#include "QConverterOperate.h"
#include "QMultiConvertController.h"
#include "QNewConvertObject.h"
#include "QSettingDlg.h"
#include "ZqVideoConvertItem.h"
#include "ZqVideoConvertManager.h"

namespace {

double cpuSeconds(int who)
{
    rusage u{};
    getrusage(who, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

bool runFfmpeg(const QStringList& args)
{
    QProcess p;
    p.start("ffmpeg", QStringList{"-nostdin", "-hide_banner", "-loglevel", "error", "-y"} + args);
    return p.waitForStarted() && p.waitForFinished(-1) && p.exitCode() == 0;
}

struct Done {
    std::mutex lock;
    std::condition_variable cv;
    bool finished = false;
    int state = 0;
    double threadCpu = 0;
    static void callback(unsigned int, void* user, convertState state)
    {
        if (state != CONVERT_STATE_FINISHED && state != CONVERT_STATE_FAILED && state != CONVERT_STATE_STOPPED)
            return;
        auto* d = static_cast<Done*>(user);
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        std::lock_guard<std::mutex> l(d->lock);
        d->threadCpu = double(t.tv_sec) + double(t.tv_nsec) / 1e9;
        d->state = state;
        d->finished = true;
        d->cv.notify_all();
    }
};

ZqVideoConvertItem* probe(const QString& path)
{
    QString p = path;
    void* info = wyc_info_create(-1);
    ZqVideoConvertItem* item = nullptr;
    if (wyc_info_open(info, path.toUtf8().constData()) == 1)
        item = ZqVideoConvertManager::getConvertManagerObject(nullptr)->CreateConvertItemInfoEx(&p, info, 0, false);
    wyc_info_close(info);
    wyc_info_destroy(info);
    if (item) {
        item->setEditConfigFormat();
        item->resetTrackData();
    }
    return item;
}

template <typename Start, typename Signal, typename Sender>
double timeRun(Sender* sender, Signal finished, Start start)
{
    QEventLoop loop;
    QObject::connect(sender, finished, &loop, &QEventLoop::quit);
    QElapsedTimer t;
    t.start();
    start();
    loop.exec();
    return t.elapsed() / 1000.0;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? atoi(argv[1]) : 20;
    QTemporaryDir dir;
    const QString src = dir.path() + "/source.mp4";
    std::printf("making a %d s 1280x720 source...\n", seconds);
    if (!runFfmpeg({"-f", "lavfi", "-i", QString("testsrc2=size=1280x720:rate=25:duration=%1").arg(seconds), "-f",
                    "lavfi", "-i", QString("sine=frequency=440:duration=%1").arg(seconds), "-c:v", "libx264",
                    "-preset", "veryfast", "-c:a", "aac", "-shortest", src})) {
        std::printf("ffmpeg could not make the source\n");
        return 1;
    }
    wyc_global_init(1, 0);
    wyc_global_set_temp_dir(dir.path().toUtf8().constData());

    AttributeSetting s;
    s.fileFormat = "mp4";
    s.fileExtend = "mp4";
    s.VCodecsId = 28;
    s.VWidth = 640;
    s.VHeight = 360;
    s.VBitRate = 1000;
    s.ACodecsId = 0x15002;
    s.ABitRate = 128;
    s.ASampleRate = 44100;
    s.AChannel = 2;
    s.nQuality = 50;
    QSettingDlg::m_attributeSetting = &s;
    QConverterOperate::setConverterPath(dir.path() + "/out/");

    // The same transcode on the command line: x264 baseline at 1000 kbit/s, 640x360, AAC 128k.
    double c0 = cpuSeconds(RUSAGE_CHILDREN);
    QElapsedTimer t;
    t.start();
    if (!runFfmpeg({"-i", src, "-c:v", "libx264", "-profile:v", "baseline", "-b:v", "1000k", "-s", "640x360", "-c:a",
                    "aac", "-b:a", "128k", "-ar", "44100", "-ac", "2", dir.path() + "/cli.mp4"})) {
        std::printf("ffmpeg transcode failed\n");
        return 1;
    }
    const double cliWall = t.elapsed() / 1000.0;
    const double cliCpu = cpuSeconds(RUSAGE_CHILDREN) - c0;

    ZqVideoConvertItem* item = probe(src);
    if (!item) {
        std::printf("probe failed\n");
        return 1;
    }
    CAVEncodeParam param;
    item->getEncodeParam(&param);
    Done done;
    IAVConverter* conv = CreateAVConverter();
    const QByteArray out = (dir.path() + "/ours.mp4").toUtf8();
    const double s0 = cpuSeconds(RUSAGE_SELF);
    t.restart();
    if (!conv->StartConvert(src.toUtf8().constData(), out.constData(), &param, &done, &Done::callback, true)) {
        std::printf("StartConvert failed\n");
        return 1;
    }
    {
        std::unique_lock<std::mutex> l(done.lock);
        done.cv.wait(l, [&] { return done.finished; });
    }
    const double ourWall = t.elapsed() / 1000.0;
    const double ourCpu = cpuSeconds(RUSAGE_SELF) - s0;
    DestroyAVConverter(conv);
    if (done.state != CONVERT_STATE_FINISHED) {
        std::printf("conversion failed\n");
        return 1;
    }
    std::printf("one conversion: command line %.2f s wall, %.2f s CPU; converter %.2f s wall, %.2f s CPU\n", cliWall,
                cliCpu, ourWall, ourCpu);
    std::printf("wall-time ratio %.3f, CPU-time ratio %.3f (goal: within 5 %%)\n", ourWall / cliWall, ourCpu / cliCpu);
    std::printf("converter thread CPU %.4f s = %.3f %% of the job (goal: under 1 %%)\n", done.threadCpu,
                100.0 * done.threadCpu / ourCpu);

    // Three items: two workers against one after another.
    QList<ZqVideoConvertItem*> items;
    for (int i = 0; i < 3; ++i)
        items << probe(src);
    QNewConvertObject sequential;
    const double seqTime = timeRun(&sequential, &QNewConvertObject::emitConvertTotalFinished, [&] {
        sequential.AddConvertItem(items);
        sequential.OnStartToConvert();
    });
    QMultiConvertController parallel;
    const double parTime = timeRun(&parallel, &QMultiConvertController::emitConverterFinishedAll,
                                   [&] { parallel.startConvertList(items); });
    std::printf("three items: one after another %.2f s, two workers %.2f s, throughput gain %.2fx\n", seqTime, parTime,
                seqTime / parTime);
    ZqVideoConvertManager::getConvertManagerObject(nullptr)->ClearItems();
    return 0;
}
