// The "Video Edit" dialog over a 1080p30 item, in real windows (run it under xvfb-run):
//  1. loading: from the list's calls on its edit face (the dialog made, given the item and
//     run) to the first edited picture drawn on the preview surface, against the codec
//     library's own open, the same edit and play to its first picture drawn on a bare surface
//     of the same size, plus the dialog's 100 ms start delay, printed apart (goal:
//     median ratio <= 1.5); the longest gap of a 1 ms timer on the user-interface
//     thread from the dialog's first show until it is loaded (goal < 50 ms);
//  2. 300 drag moves each of the brightness slider and the trim start knob on a paused
//     picture: the time from the mouse event to the next picture drawn on the preview surface
//     (its frame swapped), median and worst, against the library's own apply (brightness; a
//     seek in the fast-seek mode a held knob uses) and show of the picture drawn on the bare
//     surface (goal: median ratio <= 1.5, worst < 33 ms; a move of the dialog's that brings no
//     picture within 2 s misses both, and fails the run);
//  3. switches between the Trim, Adjust, Effect, Watermark, Subtitle and Audio tabs: the
//     longest gap of the same timer (goal < 50 ms).
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" bench_editdlg [--work DIR] [--rounds N] [--moves N]
#include "../common/BenchSurface.h"
#include "../common/BenchUtil.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTest>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include <wycodec.h>

#include "QEffectOperationForm.h"
#include "QMediaElementWindow.h"
#include "QMediaForm.h"
#include "QTrimOperationForm.h"
#include "QVEDualSlider.h"
#include "QVESliderCtrlBtn.h"
#include "QVideoEditTag.h"
#include "QVideoEditingDlg.h"
#include "QZQBaseButton.h"
#include "QZQBaseSlider.h"
#include "QZQVideoShowWidget.h"
#include "VideoEditingDlgFace.h"
#include "ZQPlayerManager.h"

namespace
{

QTextStream& out()
{
    static QTextStream s(stdout);
    return s;
}

QElapsedTimer g_clock;
const int kBrightness = 60; // the item's edit: a brighter picture (y offset)

qint64 now()
{
    return g_clock.nsecsElapsed();
}

// The longest gap between the ticks of a 1 ms timer on the user-interface thread while armed.
class StallMeter : public QObject
{
public:
    StallMeter()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            const qint64 t = now();
            if (m_armed && m_last)
                m_worst = std::max(m_worst, t - m_last);
            m_last = t;
            if (m_onTick) {
                const std::function<void()> f = m_onTick; // it may replace itself
                f();
            }
        });
        m_timer.start();
    }
    void arm()
    {
        m_armed = true;
        m_worst = 0;
        m_last = now();
    }
    double disarm()
    {
        m_armed = false;
        return m_worst / 1e6;
    }
    double worstMs() const { return m_worst / 1e6; }
    void onTick(std::function<void()> f) { m_onTick = std::move(f); }

private:
    QTimer m_timer;
    bool m_armed = false;
    qint64 m_last = 0;
    qint64 m_worst = 0;
    std::function<void()> m_onTick;
};

// Time of the last picture handed to a surface or a callback (any thread).
struct FrameClock {
    std::atomic<qint64> last{0};
    std::atomic<int> count{0};
    void mark()
    {
        last.store(now());
        count.fetch_add(1);
    }
};

FrameClock g_library;

// The library's side: its pictures drawn on a bare surface of the preview's size.
struct BareSurface {
    QWidget host;
    QZQVideoShowWidget* surface;
    std::unique_ptr<bench::DrawClock> drawn;

    BareSurface()
    {
        host.resize(640, 360);
        surface = new QZQVideoShowWidget(&host);
        surface->setGeometry(0, 0, 640, 360);
        drawn = std::make_unique<bench::DrawClock>(surface, &g_clock);
        host.show();
        if (!QTest::qWaitForWindowExposed(&host))
            out() << "the bare surface was not shown\n";
    }
};

unsigned counting(void* user, void* frame)
{
    if (wyc_frame_get_video_data(static_cast<wyc_frame*>(frame), 0)) {
        g_library.mark();
        bench::handOver(static_cast<QZQVideoShowWidget*>(user), frame);
    }
    return 1;
}

QZQVideoShowWidget* previewSurface(QVideoEditingDlg* dlg)
{
    return dlg->mediaForm()->previewWindow()->findChild<QZQVideoShowWidget*>();
}

const double kWaitMs = 2000; // a step's wait for its picture

// Serves events until a picture is drawn later than `since`; ms from `since`, -1 after the wait.
double waitDrawn(const bench::DrawClock& drawn, qint64 since)
{
    while (drawn.lastNs() <= since) {
        if (now() - since > qint64(kWaitMs * 1e6))
            return -1;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return (drawn.lastNs() - since) / 1e6;
}

using Stats = bench::Latency;

Stats stats(const std::vector<double>& v, double waitMs = kWaitMs)
{
    return bench::latency(v, waitMs);
}

VEEditConfig editedConfig()
{
    VEEditConfig c;
    c.setDefaults();
    c.m_videoEffect.brightness = kBrightness;
    return c;
}

// ---- 1. loading ----------------------------------------------------------------------------

// The library's own: open, the same edit, play, first picture drawn; ms.
double libraryFirstFrame(const QString& clip, const BareSurface& bare)
{
    const qint64 start = now();
    wyc_player* p = wyc_player_create(-1);
    wyc_player_set_video_frame_callback(p, counting, bare.surface);
    double ms = -1;
    if (wyc_player_open(p, clip.toUtf8().constData(), 1920, 1080, 0, 0) == 1) {
        wyc_player_set_video_y_offset(p, unsigned(kBrightness));
        wyc_player_play(p);
        ms = waitDrawn(*bare.drawn, start);
    }
    wyc_player_destroy(p);
    return ms;
}

const double kLoadWaitMs = 60000; // the dialog's wait for its first edited picture

struct LoadFigures {
    double firstFrameMs = -1;
    double stallMs = 0;
};

// The list's calls on its edit face, as the row's edit button makes them; the dialog runs
// modally until its first edited picture, then is closed.
LoadFigures dialogFirstFrame(const QString& clip, StallMeter& meter)
{
    LoadFigures f;
    qint64 loadedAt = 0;
    const qint64 start = now();
    IVideoEditingDlg* face = VideoEditingDlgFace::make();
    QVideoEditingDlg* dlg = static_cast<VideoEditingDlgFace*>(face)->dialog();
    const bench::DrawClock preview(previewSurface(dlg), &g_clock);
    // Queued after the dialog's own completion slot: the model has the edits from here on.
    QObject::connect(
        dlg, &QVideoEditingDlg::emitThreadComplete, dlg, [&] { loadedAt = now(); },
        Qt::QueuedConnection);
    VEEditConfig config = editedConfig();
    face->setVideoFile(clip, 1920, 1080);
    face->setEditConfig(config);
    face->isHaveVideo(true);
    face->setIsWatermarkAudioStartTime(true);
    bool shown = false;
    meter.onTick([&] {
        if (!shown && dlg->isVisible()) {
            shown = true;
            meter.arm();
        }
        if (loadedAt && dlg->isLoaded() && preview.lastNs() > loadedAt) {
            f.firstFrameMs = (preview.lastNs() - start) / 1e6;
            f.stallMs = meter.disarm();
            meter.onTick(nullptr);
            dlg->reject();
        }
        if (f.firstFrameMs < 0 && now() - start > qint64(kLoadWaitMs * 1e6)) {
            // Never loaded, or no edited picture in a minute: no figure to give.
            out() << "the dialog showed no edited picture within 60 s\n";
            out().flush();
            std::exit(1);
        }
    });
    face->exec();
    meter.onTick(nullptr);
    delete face;
    return f;
}

void loading(const QString& clip, int rounds, StallMeter& meter)
{
    std::vector<double> ours, library, stalls;
    {
        const BareSurface bare;
        libraryFirstFrame(clip, bare); // warm-up of each side
    }
    dialogFirstFrame(clip, meter);
    for (int i = 0; i < rounds; ++i) {
        {
            const BareSurface bare;
            library.push_back(libraryFirstFrame(clip, bare));
        }
        const LoadFigures f = dialogFirstFrame(clip, meter);
        ours.push_back(f.firstFrameMs);
        stalls.push_back(f.stallMs);
    }
    const Stats o = stats(ours, kLoadWaitMs), l = stats(library);
    const double reference = l.median + 100;
    const double worstStall = *std::max_element(stalls.begin(), stalls.end());
    out() << QString("loading 1080p30 (%1 rounds): edit face to first edited picture median %2 ms "
                     "(worst %3 ms, %4 "
                     "never); library's open to first picture median %5 ms, plus 100 ms = %6 ms; "
                     "ratio %7 (goal <= "
                     "1.5); longest user-interface stall while loading %8 ms (goal < 50 ms)\n")
                 .arg(rounds)
                 .arg(o.median, 0, 'f', 1)
                 .arg(o.worst, 0, 'f', 1)
                 .arg(o.missed)
                 .arg(l.median, 0, 'f', 1)
                 .arg(reference, 0, 'f', 1)
                 .arg(o.median / reference, 0, 'f', 2)
                 .arg(worstStall, 0, 'f', 1);
    out().flush();
    bench::peer("loading: the codec library's player opening the same clip at 1920x1080 with the "
                "same brightness edit and playing, its first picture drawn on a bare surface of "
                "640x360 in a window of its own; the dialog's 100 ms start delay is its own "
                "behaviour, so it is added to the library's side and stated, not charged");
    out() << QString("  raw: dialog %1 ms; library %2 ms; the dialog's 100 ms start delay; "
                     "dialog / library alone %3\n")
                 .arg(o.median, 0, 'f', 1)
                 .arg(l.median, 0, 'f', 1)
                 .arg(l.median > 0 ? o.median / l.median : 0, 0, 'f', 2);
    out().flush();
    // A library round that drew no picture leaves the reference on fewer rounds.
    const bool ran = l.missed == 0 && o.missed == 0;
    bench::goal("edit dialog load to first edited frame (dialog / library + 100 ms)",
                o.missed ? 99 : o.median / reference, 1.5, true,
                QString("dialog %1 ms, library %2 ms + 100 ms start delay")
                    .arg(o.median, 0, 'f', 1)
                    .arg(l.median, 0, 'f', 1),
                ran);
    bench::goal("edit dialog load UI stall (ms / 50 ms)", worstStall / 50.0, 1.0, true,
                QString("%1 ms").arg(worstStall, 0, 'f', 1), ran);
}

// ---- 2. drags ------------------------------------------------------------------------------

void send(QWidget* w, QEvent::Type type, QPoint at)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, at, w->window()->mapFromGlobal(w->mapToGlobal(at)), w->mapToGlobal(at),
                  button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

void printDrag(const char* what, int moves, const Stats& ours, const Stats& lib,
               const char* reference)
{
    const double ratio = lib.median > 0 ? ours.median / lib.median : 0;
    // The library's moves are the reference: one without a picture leaves its median on fewer
    // moves, a failed run. The dialog's own without a picture are misses of both goals.
    const bool ran = lib.missed == 0;
    out() << QString("%1, %2 drag moves on a paused 1080p picture: median %3 ms, worst %4 ms "
                     "(a move without a picture counts as its %10 ms wait), %5 without a "
                     "picture; library's own %6: median %7 ms, worst %8 ms; median ratio %9 (goal "
                     "<= 1.5, worst < 33 ms)\n")
                 .arg(what)
                 .arg(moves)
                 .arg(ours.median, 0, 'f', 2)
                 .arg(ours.worst, 0, 'f', 2)
                 .arg(ours.missed)
                 .arg(reference)
                 .arg(lib.median, 0, 'f', 2)
                 .arg(lib.worst, 0, 'f', 2)
                 .arg(ratio, 0, 'f', 2)
                 .arg(kWaitMs, 0, 'f', 0);
    out().flush();
    bench::stepsGoal(qPrintable(QString("%1 drag median (dialog / library)").arg(what)),
                     ours.missed ? 99 : ratio, 1.5,
                     bench::sides(ours.median, lib.median, "ms", 2, "dialog", "library"), ran,
                     ours.missed, moves);
    bench::stepsGoal(
        qPrintable(QString("%1 drag worst (ms / 33 ms)").arg(what)), ours.worst / 33.0, 1.0,
        QString("%1 ms, %2 moves without a picture").arg(ours.worst, 0, 'f', 2).arg(ours.missed),
        ran, ours.missed, moves);
}

void dragging(const QString& clip, int moves, StallMeter& meter)
{
    // The library's own rounds on a paused picture: apply, show, wait for the picture drawn.
    auto bare = std::make_unique<BareSurface>();
    wyc_player* p = wyc_player_create(-1);
    wyc_player_set_video_frame_callback(p, counting, bare->surface);
    if (wyc_player_open(p, clip.toUtf8().constData(), 1920, 1080, 0, 0) != 1) {
        out() << "the library cannot open the clip\n";
        wyc_player_destroy(p);
        bench::failedRuns() = true;
        return;
    }
    wyc_player_set_video_y_offset(p, unsigned(kBrightness));
    const long long duration = wyc_player_get_duration(p);
    wyc_player_seek(p, duration / 2);
    wyc_player_show_video_frame(p);
    waitDrawn(*bare->drawn, now());
    std::vector<double> libBright, libSeek;
    for (int i = 0; i < moves; ++i) {
        const qint64 start = now();
        wyc_player_set_video_y_offset(p, unsigned(int((i % 100) * 2.55 - 127)));
        wyc_player_show_video_frame(p);
        libBright.push_back(waitDrawn(*bare->drawn, start));
    }
    // The knob's moves below step about a frame each, back and forth, in the fast-seek mode
    // the editing player enters while a knob is held.
    wyc_player_begin_async_seek(p, 2000000);
    for (int i = 0; i < moves; ++i) {
        const qint64 start = now();
        wyc_player_seek(p, duration / 10 + (i % 60) * duration / 700);
        wyc_player_show_video_frame(p);
        libSeek.push_back(waitDrawn(*bare->drawn, start));
    }
    wyc_player_end_async_seek(p);
    wyc_player_destroy(p);
    bare.reset();

    // The dialog, loaded and paused in the middle, driven by mouse events.
    QVideoEditingDlg dlg;
    const bench::DrawClock preview(previewSurface(&dlg), &g_clock);
    VEEditConfig config = editedConfig();
    dlg.setVideoFile(clip, 1920, 1080);
    dlg.setEditConfig(config);
    dlg.show();
    if (!QTest::qWaitForWindowExposed(&dlg)) {
        out() << "the dialog was not shown\n";
        bench::failedRuns() = true;
        return;
    }
    dlg.loadingTimer(); // the 100 ms timer's slot: returns once loaded
    dlg.playerManager()->onPause();
    dlg.playerManager()->progressValueChange(0.5);
    QTest::qWait(300);

    // The brightness slider, dragged across its track.
    const QList<QZQBaseButton*> tabs = dlg.editTag()->buttons();
    QTest::mouseClick(tabs[2], Qt::LeftButton, Qt::NoModifier, tabs[2]->rect().center());
    QTest::qWait(100);
    QZQBaseSlider* slider = dlg.effectForm()->m_sliderBrightness;
    const int y = slider->height() / 2;
    const int span = std::max(10, slider->width() - 8);
    std::vector<double> ourBright, ourSeek;
    send(slider, QEvent::MouseButtonPress, QPoint(4 + span / 2, y));
    for (int i = 0; i < moves; ++i) {
        const qint64 start = now();
        send(slider, QEvent::MouseMove, QPoint(4 + (i * 7) % span, y));
        ourBright.push_back(waitDrawn(preview, start));
    }
    send(slider, QEvent::MouseButtonRelease, QPoint(4 + span / 2, y));

    // The trim start knob, dragged a pixel at a time back and forth.
    QTest::mouseClick(tabs[0], Qt::LeftButton, Qt::NoModifier, tabs[0]->rect().center());
    QTest::qWait(100);
    QVEDualSlider* track = dlg.trimForm()->m_TrimDSlider;
    QVESliderCtrlBtn* knob = track->startBtn();
    const QPoint grab(3, knob->height() / 2);
    const QPoint origin = knob->mapTo(track, grab);
    send(knob, QEvent::MouseButtonPress, grab);
    for (int i = 0; i < moves; ++i) {
        const int dx = 20 + (i % 60);
        const QPoint at = knob->mapFrom(track, origin + QPoint(dx, 0));
        const qint64 start = now();
        send(knob, QEvent::MouseMove, at);
        ourSeek.push_back(waitDrawn(preview, start));
    }
    send(knob, QEvent::MouseButtonRelease, knob->mapFrom(track, origin));

    bench::peer("drags: the codec library's player on the same paused 1080p picture, its own "
                "call for each step (y offset; or a seek in the fast-seek mode a held knob uses) "
                "then show, drawn on a bare 640x360 surface; both timed from the step to the "
                "surface's next frame swap after the new picture's upload");
    printDrag("brightness slider", moves, stats(ourBright), stats(libBright), "y offset and show");
    printDrag("trim start knob", moves, stats(ourSeek), stats(libSeek), "seek and show");

    // ---- 3. tab switches ----------------------------------------------------------------
    double worst = 0;
    for (int i = 0; i < 60; ++i) {
        QZQBaseButton* tab = tabs[i % 6];
        meter.arm();
        QTest::mouseClick(tab, Qt::LeftButton, Qt::NoModifier, tab->rect().center());
        QTest::qWait(40); // its painting and the first pictures of the new layout
        worst = std::max(worst, meter.disarm());
    }
    out() << QString("60 tab switches over a paused 1080p picture: longest user-interface stall %1 "
                     "ms (goal < 50 ms)\n")
                 .arg(worst, 0, 'f', 1);
    out().flush();
    bench::goal("edit dialog tab switch UI stall (ms / 50 ms)", worst / 50.0, 1.0, true,
                QString("%1 ms").arg(worst, 0, 'f', 1));
    // Let go of the dialog as OK would: loaded, so closing is allowed.
    dlg.reject();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER"))
        qputenv("SDL_AUDIODRIVER", "dummy");
    QApplication app(argc, argv);
    g_clock.start();
    bench::Options options;
    const QString work = options.text("--work", QDir::tempPath() + "/bench_editdlg");
    const int rounds = options.number("--rounds", 5, 1);
    const int moves = options.number("--moves", 300, 1);
    QDir().mkpath(work);
    wyc_global_init(1, 1);
    bench::printLoad();
    const QString clip = bench::testCardSource(work + "/edit_1080p30.mp4", 10);
    if (!QFileInfo::exists(clip)) {
        out() << "cannot make the clip\n";
        return 1;
    }
    StallMeter meter;
    loading(clip, rounds, meter);
    dragging(clip, moves, meter);
    bench::printLoad();
    return bench::exitCode();
}
