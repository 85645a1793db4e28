// The History player measured by hand under xvfb-run (SDL's dummy audio driver unless
// one is set):
//  1. 20 s of 1080p30 played in the dialog: CPU time against the library alone playing
//     the same pictures into a bare surface of the size the dialog shows them at, in a
//     window of its own (goal <= 1.5), and the pictures the surface's 8-picture queue
//     dropped (goal 0 on 8 cores);
//  2. next file: setPlayFile to the first picture on the surface, against the library's
//     own open to first frame (goal <= 2x);
//  3. seeks while playing, four a second: the longest stall of the UI thread (goal <= 50 ms),
//     with the longest seek call and the UI thread's own CPU time in that stall (a stall far
//     longer than both is the thread waiting for a core on a busy machine);
//  4. the position slider dragged over a 1080p clip at 30 seeks a second: the longest
//     stall of the UI thread against one frame interval (goal <= 3 intervals).
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" bench_history_player [--work DIR]
#include "../common/BenchSurface.h"
#include "../common/BenchUtil.h"
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <functional>
#include <thread>

#include "PlayBtnWidget.h"
#include "QPlayDlg.h"
#include "QPlayerWidget.h"
#include "QZQVideoShowWidget.h"
#include "VideoImageWindow.h"
#include "ZQQPlayObject.h"
#include "wycodec.h"

namespace
{

QString makeClip(const QString& dir)
{
    const QString path = dir + "/history_1080p30_20s.mp4";
    if (QFileInfo::exists(path))
        return path;
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start("ffmpeg",
            {"-nostdin", "-loglevel", "error",     "-y",
             "-f",       "lavfi",     "-i",        "testsrc2=size=1920x1080:rate=30:duration=20",
             "-f",       "lavfi",     "-i",        "sine=frequency=440:duration=20",
             "-c:v",     "libx264",   "-preset",   "veryfast",
             "-g",       "60",        "-pix_fmt",  "yuv420p",
             "-c:a",     "aac",       "-shortest", path});
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        return {};
    return path;
}

std::atomic<int> g_frames{0};
std::atomic<qint64> g_firstFrameNs{-1};
QElapsedTimer g_clock;

// Hands each picture to the bare surface the way the player does, and counts it.
unsigned countFrame(void* user, void* frame)
{
    qint64 expected = -1;
    g_firstFrameNs.compare_exchange_strong(expected, g_clock.nsecsElapsed());
    ++g_frames;
    bench::handOver(static_cast<QZQVideoShowWidget*>(user), frame);
    return 1;
}

// The library alone: open to first frame, and CPU for a whole play drawn into a bare
// surface of `shown` size (the events are served, so the surface draws every picture). False
// when the clip did not open.
bool libraryAlone(const QString& clip, QSize shown, double& cpu, double& firstFrameMs)
{
    QWidget window;
    window.resize(shown);
    auto* surface = new QZQVideoShowWidget(&window);
    surface->setGeometry(0, 0, shown.width(), shown.height());
    window.show();
    wyc_player* p = wyc_player_create(-1);
    g_frames = 0;
    g_firstFrameNs = -1;
    g_clock.start();
    if (wyc_player_open(p, clip.toUtf8().constData(), 0, 0, 0, 0) != 1) {
        std::fprintf(stderr, "the library cannot open %s\n", qPrintable(clip));
        wyc_player_destroy(p);
        return false;
    }
    wyc_player_set_video_frame_callback(p, &countFrame, surface);
    wyc_player_show_video_frame(p);
    while (g_firstFrameNs.load() < 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    firstFrameMs = g_firstFrameNs.load() / 1e6;
    bench::waitUntil([&] { return surface->pendingFrames() == 0; });
    const double c0 = bench::cpuSeconds(RUSAGE_SELF);
    wyc_player_play(p);
    bench::waitUntil([&] { return wyc_player_is_completed(p) != 0; });
    bench::waitUntil([&] { return surface->pendingFrames() == 0; });
    cpu = bench::cpuSeconds(RUSAGE_SELF) - c0;
    std::printf("library alone: %d frames, %.2f s CPU, open to first frame %.1f ms\n",
                g_frames.load(), cpu, firstFrameMs);
    wyc_player_close(p);
    wyc_player_destroy(p);
    return true;
}

// Lines the surface printed while `run` ran: each is a dropped picture.
int droppedWhile(const std::function<void()>& run)
{
    std::fflush(stdout);
    const int saved = dup(1);
    FILE* sink = std::tmpfile();
    dup2(fileno(sink), 1);
    run();
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
    std::rewind(sink);
    int lines = 0;
    char buf[256];
    while (std::fgets(buf, sizeof buf, sink))
        if (std::strstr(buf, "too slow"))
            ++lines;
    std::fclose(sink);
    return lines;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER"))
        qputenv("SDL_AUDIODRIVER", "dummy");
    QApplication app(argc, argv);
    bench::printLoad();
    const QString work =
        bench::Options().text("--work", QDir::tempPath() + "/bench_history_player");
    QDir().mkpath(work);
    wyc_global_init(1, 0);
    const int formats[] = {WYC_PIXFMT_YUV420P, WYC_PIXFMT_BGRA};
    wyc_global_set_frame_formats(formats, 2);
    const QString clip = makeClip(work);
    if (clip.isEmpty()) {
        std::fprintf(stderr, "no clip\n");
        return 1;
    }

    QPlayDlg dlg;
    dlg.show();
    // The reference draws at the size the dialog shows a 16:9 picture at.
    const QSize area = dlg.playerWidget()->videoWindow()->size();
    QSize shown = VideoImageWindow::fitRect(1920, 1080, area.width(), area.height()).size();
    if (shown.isEmpty())
        shown = QSize(596, 335);
    double libCpu = 0, libFirst = 0;
    const bool libRan = libraryAlone(clip, shown, libCpu, libFirst);

    QZQVideoShowWidget* surface = nullptr;

    // 1. Whole playback in the dialog.
    double dlgCpu = 0;
    const int dropped = droppedWhile([&] {
        const double c0 = bench::cpuSeconds(RUSAGE_SELF);
        dlg.setPlayFile(clip);
        ZQQPlayObject* engine = dlg.playerWidget()->getPlay();
        bench::waitUntil([&] { return engine->state() == 3; });
        dlgCpu = bench::cpuSeconds(RUSAGE_SELF) - c0;
    });
    // Played to its end with at least one picture uploaded to the dialog's surface.
    const bool dlgRan = !dlg.playerWidget()->videoWindow()->surface()->frameSize().isEmpty();
    std::printf("history player: %.2f s CPU, ratio %.2f (goal <= 1.5), pictures dropped by the "
                "queue: %d (goal 0)\n",
                dlgCpu, dlgCpu / libCpu, dropped);
    bench::peer(QString("history playback: the codec library's player alone, same clip, same "
                        "frame formats, handing every picture to a bare video surface of %1x%2 "
                        "(the size the dialog shows it at) in a window of its own; CPU of this "
                        "process for the whole play in both")
                    .arg(shown.width())
                    .arg(shown.height()));
    bench::goal("history player CPU (dialog / library alone)", dlgCpu / libCpu, 1.5, true,
                bench::sides(dlgCpu, libCpu, "s CPU", 2, "dialog", "library"), libRan && dlgRan);
    bench::goal("history player pictures dropped (count)", dropped, 0, true,
                QString("%1 dropped").arg(dropped), dlgRan);

    // 2. Next file: setPlayFile to the first picture drawn.
    QElapsedTimer t;
    t.start();
    dlg.setPlayFile(clip);
    surface = dlg.playerWidget()->videoWindow()->surface();
    // The new surface's size is 0 x 0 (a valid QSize) until its first picture is uploaded; the
    // pictures after it keep the queue filled while the clip plays.
    bench::waitUntil([&] { return !surface->frameSize().isEmpty(); }, 1);
    const double nextMs = t.nsecsElapsed() / 1e6;
    std::printf("next file to first picture: %.1f ms against %.1f ms, ratio %.2f (goal <= 2)\n",
                nextMs, libFirst, nextMs / libFirst);
    bench::peer("next file: the library's own open to its first picture in the frame callback "
                "(the dialog is timed to the picture uploaded to its surface, a step later)");
    bench::goal("history next file (first picture / library open)", nextMs / libFirst, 2.0, true,
                bench::sides(nextMs, libFirst, "ms", 1, "dialog", "library"), libRan);

    // 3. Seeks while playing: four a second for 3 s, each a click on the position slider; the
    // longest stall of the UI thread (the time label must keep moving; goal <= 50 ms).
    PlayBtnWidget* bar = dlg.playerWidget()->controlBar();
    {
        qint64 longest = 0, longestCall = 0;
        double longestCpu = 0;
        QElapsedTimer beat;
        QTimer tick;
        int seeks = 0;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            QElapsedTimer call;
            call.start();
            emit bar->m_videoProSlider->sendProgressValue(0.1 + (seeks % 8) / 10.0);
            longestCall = qMax(longestCall, call.nsecsElapsed());
            ++seeks;
        });
        tick.start(250);
        beat.start();
        QElapsedTimer total;
        total.start();
        while (total.elapsed() < 3000) {
            const double cpu0 = bench::cpuSeconds(RUSAGE_THREAD);
            app.processEvents(QEventLoop::AllEvents, 5);
            if (beat.nsecsElapsed() > longest) {
                longest = beat.nsecsElapsed();
                longestCpu = (bench::cpuSeconds(RUSAGE_THREAD) - cpu0) * 1e3;
            }
            beat.restart();
        }
        tick.stop();
        std::printf("seeks while playing: %d, longest UI stall %.1f ms (goal <= 50; UI thread CPU "
                    "in it %.1f ms), longest seek call %.1f ms\n",
                    seeks, longest / 1e6, longestCpu, longestCall / 1e6);
        bench::goal("history seek while playing UI stall (ms / 50 ms)", longest / 1e6 / 50.0, 1.0,
                    true, QString("%1 ms").arg(longest / 1e6, 0, 'f', 1));
    }

    // 4. Dragging: 30 seeks a second for 3 s while the UI thread's stalls are measured.
    bar->m_btnPause->click();
    qint64 longest = 0;
    QElapsedTimer beat;
    QTimer tick;
    int seeks = 0;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        emit bar->m_videoProSlider->sendProgressValue((seeks % 90) / 90.0);
        ++seeks;
    });
    tick.start(33);
    beat.start();
    QElapsedTimer total;
    total.start();
    while (total.elapsed() < 3000) {
        app.processEvents(QEventLoop::AllEvents, 5);
        longest = qMax(longest, beat.nsecsElapsed());
        beat.restart();
    }
    tick.stop();
    const double interval = 1000.0 / 30;
    std::printf("drag: %d seeks, longest UI stall %.1f ms = %.2f frame intervals (goal <= 3)\n",
                seeks, longest / 1e6, longest / 1e6 / interval);
    bench::goal(
        "history slider drag UI stall (frame intervals)", longest / 1e6 / interval, 3.0, true,
        QString("%1 ms, interval %2 ms").arg(longest / 1e6, 0, 'f', 1).arg(interval, 0, 'f', 1));
    dlg.OnBtnClose();
    return bench::exitCode();
}
