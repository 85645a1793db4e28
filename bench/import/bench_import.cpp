// Times the real import worker (folder walk, probe, item per file) over a tree of distinct
// 1080p clips (each its own file and pictures, kept in the work folder between runs) in nested
// folders plus other files, and libavformat reading the same files one after
// the other in this process; prints both, their ratio, and the longest gap between ticks of a
// 5 ms timer on the user-interface thread while the worker runs.
//   bench_import [clips] [others] [--work DIR]
//                                     (defaults 1000 and 50; goals: < 10 s, no gap > 100 ms)
#include "../../tests/common/DistinctClips.h"
#include "../common/BenchProbe.h"
#include "../common/BenchUtil.h"
#include "LoadingData.h"
#include "QDropWidget.h"
#include "ZqVideoConvertItem.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    bench::Options options;
    const QString work = options.text("--work", QDir::tempPath() + "/bench_import");
    const QStringList positional = options.rest();
    const int clips = positional.size() > 0 ? std::max(1, positional[0].toInt()) : 1000;
    const int others = positional.size() > 1 ? std::max(0, positional[1].toInt()) : 50;

    QTemporaryDir scratch;
    if (!scratch.isValid())
        return 1;
    const QStringList sources =
        TestMedia::distinctClips(work + QString("/clips_%1").arg(clips), clips);
    if (sources.isEmpty()) {
        std::fprintf(stderr, "ffmpeg could not make the clips\n");
        return 1;
    }
    // Ten folders of ten folders, clips spread over the leaves; the other files beside them.
    const QString root = scratch.path() + "/tree";
    QStringList files;
    for (int i = 0; i < clips; ++i) {
        const QString dir = QString("%1/d%2/e%3").arg(root).arg(i % 10).arg((i / 10) % 10);
        QDir().mkpath(dir);
        const QString path = QString("%1/clip%2.mp4").arg(dir).arg(i);
        // A hard link to a clip of its own: a real file to a walk that follows no symbolic link.
        const QByteArray from = QFile::encodeName(sources[i]);
        if (::link(from.constData(), QFile::encodeName(path).constData()) != 0 &&
            !QFile::copy(sources[i], path))
            return 1;
        files << path;
    }
    for (int i = 0; i < others; ++i) {
        const QString path = QString("%1/d%2/note%3.txt").arg(root).arg(i % 10).arg(i);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        f.write("not media\n");
        files << path;
    }
    QDropWidget drop;
    int items = 0;
    QStringList failures;
    bool done = false;
    // Queued to this thread, as the main list receives them.
    QObject::connect(&drop, &QDropWidget::emitConvertItem, &app, [&](ZqVideoConvertItem* item) {
        if (item)
            ++items;
        delete item;
    });
    QObject::connect(&drop, &QDropWidget::emitExecuteFinished, &app, [&](QStringList f) {
        failures = f;
        done = true;
    });
    QObject::connect(
        &drop, &QDropWidget::emitRecheckFileFinished, &drop,
        [&](bool, bool) { drop.answerRecheckFile(); }, Qt::QueuedConnection);

    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    QTimer ui;
    ui.setInterval(5);
    QObject::connect(&ui, &QTimer::timeout, &app,
                     [&] { longestGap = std::max(longestGap, sinceTick.restart()); });

    QElapsedTimer clock;
    clock.start();
    sinceTick.start();
    ui.start();
    drop.StartTraversalThread({root});
    while (!done)
        app.processEvents(QEventLoop::WaitForMoreEvents);
    const double worker = clock.elapsed() / 1000.0;
    ui.stop();
    std::printf("import worker: %.2f s for %d items, %d failures; longest gap of the 5 ms UI "
                "timer: %lld ms\n",
                worker, items, int(failures.size()), static_cast<long long>(longestGap));
    std::fflush(stdout);

    clock.restart();
    const int probed = bench::probeAllInProcess(files);
    const double peer = clock.elapsed() / 1000.0;

    std::printf("files: %d 1080p clips + %d others; libavformat read %d\n", clips, others, probed);
    std::printf("import worker: %.2f s   libavformat in one process: %.2f s   ratio %.2f (goals: "
                "< 10 s, gap <= 100 ms)\n",
                worker, peer, peer > 0 ? worker / peer : 0.0);
    // The goals are for 1,000 files: a smaller run is held to its share of the 10 s.
    bench::peer(QString("libavformat opening and reading the stream parameters of the same %1 "
                        "files in this process, one after the other (as ffprobe does without its "
                        "start); the goals themselves are absolute")
                    .arg(files.size()));
    // A clip the worker failed on, or an item it never made, is work not timed; the other
    // files are not media and fail by design.
    const bool ran = items == clips && failures.filter(".mp4").isEmpty();
    bench::goal("import worker (s per 1000 files / 10 s)", worker * 1000.0 / clips / 10.0, 1.0,
                true,
                QString("worker %1 s for %2 clips, libavformat %3 s")
                    .arg(worker, 0, 'f', 2)
                    .arg(clips)
                    .arg(peer, 0, 'f', 2),
                ran);
    bench::goal("import worker UI gap (ms / 100 ms)", longestGap / 100.0, 1.0, true,
                QString("%1 ms").arg(longestGap), ran);
    return bench::exitCode();
}
