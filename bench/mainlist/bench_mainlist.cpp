// The main list with many items: N copies of one small clip imported through the real
// worker (timed, with its ratio against ffprobe run over the same files), then a scroll
// through the list, Ctrl+A, a band from top to bottom with auto-scroll, a reorder of the
// first row to the last and Delete ALL, each timed. A 5 ms timer on the user-interface
// thread measures the longest stall while each step runs.
//
//   bench_mainlist [items] [folder]     (QT_QPA_PLATFORM=offscreen works)

#include "../common/BenchUtil.h"
#include "QConvertBarManager.h"
#include "QMainDlg.h"
#include "QScrollAreaFrameSelection.h"
#include "VideoConvertBar.h"
#include "ZqVideoConvertManager.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScrollBar>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace
{

class List : public QMainDlg
{
protected:
    int runModal(QDialog*) override { return 0; }
    int showMessage(const QString&, int) override { return 0; }
};

// The longest gap between ticks of a 5 ms timer while `work` runs its own event loop.
struct StallMeter {
    QTimer timer;
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    StallMeter()
    {
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, [this] { tick(); });
    }
    void tick()
    {
        const qint64 now = clock.elapsed();
        longest = qMax(longest, now - last);
        last = now;
    }
    void start()
    {
        longest = 0;
        clock.start();
        last = 0;
        timer.start(5);
    }
    qint64 stop()
    {
        tick();
        timer.stop();
        return longest;
    }
};

bool run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(120000) && p.exitCode() == 0;
}

qint64 g_longestStall = 0;

void report(const char* step, qint64 ms, qint64 stall)
{
    g_longestStall = qMax(g_longestStall, stall);
    std::printf("%-34s %8lld ms   longest stall %5lld ms\n", step, (long long)ms, (long long)stall);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const int count = argc > 1 ? qMax(1, atoi(argv[1])) : 1000;
    const QString folder = argc > 2 ? argv[2] : QDir::tempPath() + "/bench_mainlist";
    QDir().mkpath(folder);
    const QString clip = folder + "/clip.mp4";
    if (!QFile::exists(clip) &&
        !run("ffmpeg",
             {"-y", "-v", "error", "-f", "lavfi", "-i", "testsrc2=size=160x120:rate=10:duration=1",
              "-f", "lavfi", "-i", "sine=duration=1", "-c:v", "libx264", "-preset", "ultrafast",
              "-c:a", "aac", "-shortest", clip})) {
        std::fprintf(stderr, "ffmpeg failed\n");
        return 1;
    }
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        const QString p = folder + QString("/copy_%1.mp4").arg(i, 5, 10, QChar('0'));
        if (!QFile::exists(p))
            QFile::copy(clip, p);
        paths << p;
    }

    QElapsedTimer t;
    List list;
    list.resize(820, 600);
    list.show();
    StallMeter meter;
    QEventLoop loop;
    int failures = 0;
    QObject::connect(&list, &QDropWidget::emitExecuteFinished, &loop,
                     [&](const QStringList& failed) { failures = failed.size(); });
    // The end of the import is taken once the last row exists (the list holds the worker's
    // end until then).
    QTimer endCheck;
    QObject::connect(&endCheck, &QTimer::timeout, &loop, [&] {
        if (!list.isImportRunning())
            loop.quit();
    });
    meter.start();
    t.restart();
    list.addImportFile(paths);
    endCheck.start(20);
    loop.exec();
    endCheck.stop();
    QCoreApplication::processEvents();
    const qint64 importMs = t.elapsed();
    report("import", importMs, meter.stop());
    const int rows = list.barManager()->bars().size();
    std::printf("rows: %d, failures: %d\n", rows, failures);
    std::fflush(stdout);

    const auto step = [&](const char* name, const std::function<void()>& work) {
        meter.start();
        t.restart();
        work();
        QCoreApplication::processEvents();
        report(name, t.elapsed(), meter.stop());
    };
    QScrollBar* bar = list.scrollArea->verticalScrollBar();
    step("scroll top to bottom", [&] {
        for (int v = 0; v <= bar->maximum(); v += 71 * 5) {
            bar->setValue(v);
            QCoreApplication::processEvents();
        }
    });
    bar->setValue(0);
    step("Ctrl+A", [&] { emit list.sendSelectAllItem(); });
    step("band top to bottom, auto-scroll", [&] {
        list.scrollArea->itemPressStart();
        while (bar->value() < bar->maximum()) {
            list.barManager()->selectPtChange(QPoint(10, 5), QPoint(10, bar->value() + 590));
            list.scrollArea->mouseChangeSliderTimer();
            QCoreApplication::processEvents();
        }
        list.scrollArea->itemRelease();
    });
    step("reorder first to last",
         [&] { list.barManager()->respondFromInsertTo(0, rows - 1, DRAG_LOWER); });
    step("Delete ALL", [&] { list.barManager()->deleteAllBar(); });
    // The goals are for 1,000 items: a smaller run is held to its share of the 10 s.
    // The reference last, so that the list's own figures come out first.
    t.restart();
    for (const QString& p : paths)
        run("ffprobe", {"-v", "quiet", "-show_format", "-show_streams", p});
    const qint64 probeMs = t.elapsed();
    std::printf("%-34s %8lld ms   ratio import / ffprobe %.2f\n", "ffprobe over the same files",
                (long long)probeMs, probeMs ? double(importMs) / double(probeMs) : 0.0);
    std::printf("goal: import of 1000 < 10 s, no stall > 100 ms\n");
    bench::goal("list import (s per 1000 items / 10 s)", importMs / 1000.0 * 1000.0 / count / 10.0,
                1.0);
    bench::goal("list longest UI stall (ms / 100 ms)", g_longestStall / 100.0, 1.0);
    return 0;
}
