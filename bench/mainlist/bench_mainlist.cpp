// The main list with many items: N distinct one-second clips (1080p, or 160x120 with --small;
// each its own file with its own first picture, kept in the folder between runs) imported,
// with an empty thumbnail cache (a fresh home inside the folder each run), through the real
// worker (timed, with its ratio against libavformat reading the same files in this process,
// the memory the list keeps per item, the process's peak, and how often the progress dialog
// showed the end before the last row was there), then a scroll through the list, Ctrl+A, a
// band over every row, auto-scroll to the bottom, a reorder of the first row to the last and
// Delete ALL, each timed. A 5 ms timer on the user-interface thread measures the longest stall
// while each step runs.
//
//   bench_mainlist [items] [folder] [--small] [--seconds S] [--stall MS] [--memory MB]
//   bench_mainlist --rows N     (only the CPU cost of making a row, over 5 rounds of N rows)
//
// The goals of the import: the whole of it in S seconds (default 10 s per 1000 items), no
// stall over MS (default 100 ms) and, when given, a peak resident memory under MB.
// QT_QPA_PLATFORM=offscreen works.

#include "../../tests/common/DistinctClips.h"
#include "../common/BenchProbe.h"
#include "../common/BenchUtil.h"
#include "QConvertBarManager.h"
#include "QLoadingDlg.h"
#include "QMainDlg.h"
#include "QScrollAreaFrameSelection.h"
#include "VideoConvertBar.h"
#include "ZqVideoConvertManager.h"
#include "qSliderCtrl.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMouseEvent>
#include <QPointer>
#include <QProcessEnvironment>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <unistd.h>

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
    qint64 longestEnd = 0;         // when the longest stall ended, from the start
    std::function<int()> progress; // what was done by then (rows made)
    int longestProgress = 0;
    StallMeter()
    {
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, [this] { tick(); });
    }
    void tick()
    {
        const qint64 now = clock.elapsed();
        if (now - last > longest) {
            longest = now - last;
            longestEnd = now;
            longestProgress = progress ? progress() : 0;
        }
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

// The resident memory now, in MB.
double residentMb()
{
    QFile f("/proc/self/statm");
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / 1048576.0
                             : 0.0;
}

// The peak resident memory of the process so far, in MB.
double peakResidentMb()
{
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// The longest stall of the steps after the import.
qint64 g_longestStall = 0;

void report(const char* step, qint64 ms, qint64 stall)
{
    g_longestStall = qMax(g_longestStall, stall);
    std::printf("%-34s %8lld ms   longest stall %5lld ms\n", step, (long long)ms, (long long)stall);
}

} // namespace

// A fresh home inside `folder` for this run: the thumbnail cache and the settings start empty.
void freshHome(const QString& folder)
{
    const QString home = folder + "/home";
    QDir(home).removeRecursively();
    const QProcessEnvironment env = HomeEnvironment::withHome(home);
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME",
                             "XDG_RUNTIME_DIR", "XDG_DOCUMENTS_DIR"})
        qputenv(name, env.value(name).toLocal8Bit());
}

int main(int argc, char* argv[])
{
    {
        // The folder is known before the application exists, so that Qt's paths see the home.
        QStringList args;
        for (int i = 1; i < argc; ++i)
            args << QString::fromLocal8Bit(argv[i]);
        bench::Options early(args);
        early.flag("--small");
        early.text("--seconds");
        early.text("--stall");
        early.text("--memory");
        const QStringList positional = early.rest();
        if (early.text("--rows").isNull()) {
            const QString folder =
                positional.size() > 1 ? positional[1] : QDir::tempPath() + "/bench_mainlist";
            QDir().mkpath(folder);
            freshHome(folder);
        }
    }
    QApplication app(argc, argv);
    bench::Options options;
    const bool small = options.flag("--small");
    double goalSeconds = options.real("--seconds", -1);
    const double goalStallMs = options.real("--stall", 100);
    const double goalMemoryMb = options.real("--memory", -1);
    const int rowsOnly = options.number("--rows", 0);
    const QStringList positional = options.rest();
    const int count = positional.size() > 0 ? qMax(1, positional[0].toInt()) : 1000;
    const QString folder =
        positional.size() > 1 ? positional[1] : QDir::tempPath() + "/bench_mainlist";
    if (goalSeconds <= 0)
        goalSeconds = 10.0 * count / 1000.0;
    if (rowsOnly > 0) {
        // The cost of making a row alone, in CPU time of this thread: the least of five rounds,
        // which a busy machine inflates least, and their median; each round's rows in a parent
        // of their own, then staying in one parent as in a list that grows.
        List list;
        for (const bool grows : {false, true}) {
            QWidget shared;
            std::vector<double> perRow;
            for (int round = 0; round < 5; ++round) {
                QWidget own;
                QWidget* parent = grows ? &shared : &own;
                const double cpu0 = bench::cpuSeconds(RUSAGE_THREAD);
                for (int i = 0; i < rowsOnly; ++i)
                    new VideoConvertBar(parent);
                perRow.push_back((bench::cpuSeconds(RUSAGE_THREAD) - cpu0) * 1000.0 / rowsOnly);
            }
            std::printf("making a row (%s): %.2f ms CPU at least, %.2f ms median (5 rounds of "
                        "%d)\n",
                        grows ? "the list grows" : "a fresh parent each round",
                        *std::min_element(perRow.begin(), perRow.end()), bench::median(perRow),
                        rowsOnly);
        }
        return 0;
    }
    QDir().mkpath(folder);
    const QString kind = small ? "160x120" : "1080p";
    const QStringList paths =
        TestMedia::distinctClips(folder + QString("/clips_%1_%2").arg(kind).arg(count), count,
                                 small ? "160x120" : "1920x1080");
    if (paths.isEmpty()) {
        std::fprintf(stderr, "ffmpeg failed\n");
        return 1;
    }
    std::printf("home (thumbnail cache, settings) made empty: %s/home\n", qPrintable(folder));
    bench::peer(QString("libavformat opening and reading the stream parameters of the same %1 "
                        "files in this process, one after the other, after the list (as ffprobe "
                        "does without its start); the list's own goals are absolute")
                    .arg(count));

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
    // What the progress dialog shows at each report of the worker and after each row: `early`
    // counts the looks at which the count or the bar showed the end while rows were missing.
    int looks = 0, early = 0;
    const QString end = QString("%1/%1").arg(count);
    auto looking = std::make_unique<QObject>();
    const auto look = [&] {
        QLoadingDlg* d = list.loadingDlg();
        if (!d)
            return;
        ++looks;
        const int made = int(list.barManager()->bars().size());
        if (made < count && (d->m_progressBar->getValue() >= 100 || d->m_labAdded_2->text() == end))
            ++early;
    };
    QObject::connect(&list, &QDropWidget::emitExecuteState, looking.get(), look);
    QObject::connect(&list, &QMainDlg::sendConvertItem, looking.get(), look, Qt::QueuedConnection);
    QCoreApplication::processEvents();
    const double memoryBefore = residentMb();
    meter.progress = [&list] { return int(list.barManager()->bars().size()); };
    const double uiCpu0 = bench::cpuSeconds(RUSAGE_THREAD);
    const double allCpu0 = bench::cpuSeconds(RUSAGE_SELF);
    meter.start();
    t.restart();
    list.addImportFile(paths);
    endCheck.start(20);
    loop.exec();
    endCheck.stop();
    QCoreApplication::processEvents();
    const qint64 importMs = t.elapsed();
    const qint64 importStall = meter.stop();
    looking.reset();
    // CPU times say what the work costs whatever else the machine runs.
    const double uiCpu = bench::cpuSeconds(RUSAGE_THREAD) - uiCpu0;
    const double otherCpu = bench::cpuSeconds(RUSAGE_SELF) - allCpu0 - uiCpu;
    report("import", importMs, importStall);
    std::printf("  CPU: user-interface thread %.2f s (%.2f ms per item), other threads %.2f s "
                "(%.2f ms per item)\n",
                uiCpu, uiCpu * 1000.0 / count, otherCpu, otherCpu * 1000.0 / count);
    std::printf("  its longest stall ended at %lld ms, with %d rows made\n",
                (long long)meter.longestEnd, meter.longestProgress);
    meter.progress = nullptr;
    g_longestStall = 0; // the import has goals of its own
    const int rows = list.barManager()->bars().size();
    const double memoryPerItem = (residentMb() - memoryBefore) / qMax(1, rows);
    const double peakMb = peakResidentMb();
    std::printf("rows: %d, failures: %d, memory kept: %.2f MB per item, peak resident %.0f MB\n",
                rows, failures, memoryPerItem, peakMb);
    std::printf("  progress showing the end before the last row: %d of %d looks\n", early, looks);
    std::fflush(stdout);

    // Each step starts from inside an event loop, as a click does, so that what it leaves to
    // later turns of the loop (deleting rows, slices of work) is measured with it; `done` says
    // when that is over.
    const auto step = [&](const char* name, const std::function<void()>& work,
                          const std::function<bool()>& done = nullptr) {
        QEventLoop stepLoop;
        bool ran = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (ran && (!done || done()))
                stepLoop.quit();
        });
        QTimer::singleShot(0, &stepLoop, [&] {
            meter.start();
            t.restart();
            work();
            ran = true;
            poll.start(1);
        });
        stepLoop.exec();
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
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(list.scrollArea->viewport(), &press);
    // After Ctrl+A a band over the first row leaves every other row; then its end moves to the
    // last row, as a move there reports it, and every row changes again.
    step("band over the first row",
         [&] { list.barManager()->selectPtChange(QPoint(10, 5), QPoint(10, 6)); });
    meter.start();
    t.restart();
    list.barManager()->selectPtChange(QPoint(10, 5), QPoint(10, rows * 71 - 5));
    QCoreApplication::processEvents();
    const qint64 bandMs = t.elapsed();
    report("band over every row", bandMs, meter.stop());
    step("band auto-scroll to the bottom", [&] {
        while (bar->value() < bar->maximum()) {
            list.scrollArea->mouseChangeSliderTimer();
            QCoreApplication::processEvents();
        }
    });
    list.scrollArea->itemRelease();
    step("reorder first to last",
         [&] { list.barManager()->respondFromInsertTo(0, rows - 1, DRAG_LOWER); });
    QList<QPointer<VideoConvertBar>> rowWidgets;
    for (VideoConvertBar* bar : list.barManager()->bars())
        rowWidgets << bar;
    step(
        "Delete ALL", [&] { list.barManager()->deleteAllBar(); },
        [&] {
            return std::all_of(rowWidgets.cbegin(), rowWidgets.cend(),
                               [](const QPointer<VideoConvertBar>& w) { return w.isNull(); });
        });

    // The peer last, so that the list's own figures come out first.
    t.restart();
    const int probed = bench::probeAllInProcess(paths);
    const qint64 probeMs = t.elapsed();
    std::printf("%-34s %8lld ms   (%d read)   ratio import / libavformat %.2f\n",
                "libavformat over the same files", (long long)probeMs, probed,
                probeMs ? double(importMs) / double(probeMs) : 0.0);
    std::printf("goals: import of %d %s clips < %.1f s, no stall > %.0f ms while adding, band "
                "over 1000 rows < 0.2 s, under 1 MB kept per item%s\n",
                count, qPrintable(kind), goalSeconds, goalStallMs,
                goalMemoryMb > 0 ? qPrintable(QString(", peak under %1 MB").arg(goalMemoryMb))
                                 : "");
    const QString what = QString("add %1 %2 clips").arg(count).arg(kind);
    // Every figure is of the list the import made: a clip that failed or a row missing is a
    // list not measured.
    const bool ran = rows == count && failures == 0;
    const QByteArray importGoal = QString("%1 (s / %2 s)").arg(what).arg(goalSeconds).toUtf8();
    bench::goal(importGoal.constData(), importMs / 1000.0 / goalSeconds, 1.0, true,
                QString("%1 s").arg(importMs / 1000.0, 0, 'f', 2), ran);
    const QByteArray stallGoal =
        QString("%1, longest UI stall (ms / %2 ms)").arg(what).arg(goalStallMs).toUtf8();
    bench::goal(stallGoal.constData(), importStall / goalStallMs, 1.0, true,
                QString("%1 ms").arg(importStall), ran);
    if (goalMemoryMb > 0) {
        const QByteArray memoryGoal =
            QString("%1, peak memory (MB / %2 MB)").arg(what).arg(goalMemoryMb).toUtf8();
        bench::goal(memoryGoal.constData(), peakMb / goalMemoryMb, 1.0, true,
                    QString("%1 MB").arg(peakMb, 0, 'f', 0), ran);
    }
    bench::goal("list, longest stall of the later steps (ms / 100 ms)", g_longestStall / 100.0, 1.0,
                true, QString("%1 ms").arg(g_longestStall), ran);
    bench::goal("band over the rows (s per 1000 rows / 0.2 s)",
                bandMs / 1000.0 * 1000.0 / qMax(1, rows) / 0.2, 1.0, true,
                QString("%1 ms for %2 rows").arg(bandMs).arg(rows), ran);
    bench::goal("list memory (MB kept per item / 1 MB)", memoryPerItem, 1.0, true,
                QString("%1 MB").arg(memoryPerItem, 0, 'f', 2), ran);
    return bench::exitCode();
}
