// Plays a 1080p30 clip in the preview area's Adjust layout twice, once untouched and once
// while 300 mouse moves drag the crop frame's bottom-right handle, and prints for each run
// the longest gap between two turns of the user-interface thread's event loop and the
// frames the two surfaces did not take (decoded frames minus frames queued for drawing).
// Goal: no more lost frames with the drag, and no stall over two frame intervals (66.7 ms).
// Run under X (xvfb-run): bench_preview_drag [--work DIR]
#include "../common/BenchUtil.h"
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTextStream>
#include <QTimer>
#include <QtTest>

#include <atomic>

#include "QMediaBorderFrame.h"
#include "QMediaElementWindow.h"
#include "QMediaForm.h"
#include "QVideoEditingSettings.h"
#include "QZQVideoShowWidget.h"
#include "ZQPlayerManager.h"

namespace
{

// One playback's figures. Both queued and expected are totals over the two surfaces, so lost
// frames are their difference. When a run gives up early, ok stays false and the goals in main get
// that flag along with the numbers.
struct Result {
    qint64 longestStallMs = 0;
    int queued = 0;
    int expected = 0;
    bool ok = false; // opened, shown and played to its end
};

// Builds its own window, player, model and form on each call, so the dragged run starts from the
// same state as the untouched one.
Result run(const QString& clip, bool drag)
{
    QWidget host;
    host.resize(1300, 420);
    ZQPlayerManager player;
    QVideoEditingSettings model;
    model.setPlayerManager(&player);
    auto* form = new QMediaForm(&player, &host);
    form->setGeometry(0, 0, 1300, 420);
    VEEditConfig config;
    config.m_outputWidth = 1920;
    config.m_outputHeight = 1080;
    Result r;
    if (!player.setPlayFile(clip, config, 3, 0))
        return r;
    model.setEditConfig(config);
    form->setOperationType(1);
    host.show();
    if (!QTest::qWaitForWindowExposed(&host))
        return r;

    // The slots below are lambdas without a receiver object, so Qt runs them in whichever thread
    // emits the signal. That is why the counter is atomic.
    std::atomic<int> queued{0};
    // Both kinds of draw signal from both surfaces feed one total, which is why expected is
    // doubled further down.
    for (QMediaElementWindow* w : {form->originalWindow(), form->previewWindow()}) {
        auto* surface = w->findChild<QZQVideoShowWidget*>();
        QObject::connect(surface, &QZQVideoShowWidget::emitDrawYUVImageData, [&] { ++queued; });
        QObject::connect(surface, &QZQVideoShowWidget::emitDrawImageData, [&] { ++queued; });
    }

    // A zero-interval timer runs once per turn of the event loop: the gaps between its runs
    // are the stalls.
    QElapsedTimer clock;
    QTimer ticker;
    qint64 last = 0;
    ticker.setInterval(0);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        // Since last starts at 0, the first gap runs from clock.start() and so includes the
        // onPlay() call.
        r.longestStallMs = qMax(r.longestStallMs, now - last);
        last = now;
    });

    const QRect video = form->originalWindow()->getVideoElementRect();
    // The mouse events are given to host, so the points are mapped into its coordinates. The
    // rectangle comes from the original window but is mapped through the crop frame, which relies
    // on the two sharing an origin. The press lands two pixels inside the corner.
    const QPoint handle = form->cropFrame()->mapTo(&host, video.bottomRight() - QPoint(2, 2));
    const QPoint centre = form->cropFrame()->mapTo(&host, video.center());
    bool finished = false;
    QObject::connect(&player, &ZQPlayerManager::emitPlayFinish, [&] { finished = true; });
    clock.start();
    ticker.start();
    player.onPlay();
    const qint64 length = qint64(player.getDuration() / 1000);
    if (drag) {
        QTest::mousePress(&host, Qt::LeftButton, Qt::NoModifier, handle);
        for (int i = 0; i < 300; ++i) {
            const double t = (i % 100) / 100.0;
            // Three sweeps of 100 moves: handle to centre, back, and to the centre again. At i =
            // 150, t is 0.5 and i / 100 % 2 is 1, so the point is halfway on the return sweep. The
            // last sweep ends near the centre, where the button is released.
            const QPoint at = handle + (centre - handle) * (i / 100 % 2 ? 1 - t : t);
            QTest::mouseMove(&host, at);
            // Waiting here runs the event loop, so the ticker and the playback go on between
            // moves. The 300 waits spread the drag over at least 3 s of the clip.
            QTest::qWait(10);
        }
        QTest::mouseRelease(&host, Qt::LeftButton, Qt::NoModifier, centre);
    }
    // Gives up 20 s after the clip should have ended, about 30 s for a 10 s clip. In that case
    // finished stays false and so does ok.
    while (!finished && clock.elapsed() < length + 20000)
        QTest::qWait(20);
    ticker.stop();
    player.onStop();
    r.queued = queued;
    // length is in milliseconds: 10000 * 30 / 1000 is 300 frames, and two surfaces make 600.
    r.expected = int(length * 30 / 1000) * 2;
    r.ok = finished && r.expected > 0;
    return r;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QString work = bench::Options().text("--work", QDir::tempPath() + "/bench_preview_drag");
    QDir().mkpath(work);
    const QString clip =
        bench::makeSource(work + "/bench-1080p30.mp4",
                          {"-f", "lavfi", "-i", "testsrc2=s=1920x1080:r=30:d=10", "-f", "lavfi",
                           "-i", "sine=duration=10", "-c:v", "libx264", "-preset", "veryfast",
                           "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest"});
    QTextStream out(stdout);
    if (!QFileInfo::exists(clip)) {
        out << "cannot make the 1080p30 clip\n";
        return 1;
    }
    const Result still = run(clip, false);
    const Result dragged = run(clip, true);
    const auto line = [&](const char* name, const Result& r) {
        out << name << ": longest stall " << r.longestStallMs << " ms ("
            << QString::number(r.longestStallMs / 33.3, 'f', 2)
            << " frame intervals), frames queued " << r.queued << " of " << r.expected << ", lost "
            << qMax(0, r.expected - r.queued) << "\n";
    };
    line("playing", still);
    line("playing, crop handle dragged 300 moves", dragged);
    // The divisor is at least 1 because the clock counts whole milliseconds and an undisturbed run
    // may show 0.
    out << "stall ratio dragged/undragged "
        << QString::number(double(dragged.longestStallMs) / qMax<qint64>(1, still.longestStallMs),
                           'f', 2)
        << "; lost frames dragged minus undragged "
        << (qMax(0, dragged.expected - dragged.queued) - qMax(0, still.expected - still.queued))
        << "\n";
    out.flush();
    // Each run's loss is cut off at zero before the subtraction: 585 and 590 queued of 600 give 15
    // - 10 = 5. The result is negative when the untouched run lost more.
    const int lost =
        qMax(0, dragged.expected - dragged.queued) - qMax(0, still.expected - still.queued);
    out.flush();
    bench::peer("the same preview area playing the same clip without the drag: its lost frames "
                "are what the machine loses anyway, so only the drag's extra ones count");
    bench::goal("preview drag extra lost frames (count)", lost, 0, true,
                QString("lost %1 of %2 dragged, %3 of %4 undragged")
                    .arg(qMax(0, dragged.expected - dragged.queued))
                    .arg(dragged.expected)
                    .arg(qMax(0, still.expected - still.queued))
                    .arg(still.expected),
                still.ok && dragged.ok);
    // A 50 ms stall gives 0.75 and stays under the limit; 100 ms gives 1.5 and misses it.
    bench::goal("preview drag UI stall (ms / 66.7 ms)", dragged.longestStallMs / 66.7, 1.0, true,
                QString("%1 ms dragged, %2 ms undragged")
                    .arg(dragged.longestStallMs)
                    .arg(still.longestStallMs),
                still.ok && dragged.ok);
    return bench::exitCode();
}
