// The editing player measured by hand, in real windows (run it under xvfb-run; SDL's dummy
// audio driver is used unless one is set):
//  1. 20 s of 1080p30 with a crop, a quarter turn, a text watermark and subtitles played
//     into both video element windows: CPU time against the codec library playing the same
//     edits into its two callbacks, each handing its pictures to a bare surface of the same
//     size (goal <= 1.3), and the frames each window drew;
//  2. 300 drag moves of the crop frame and of the watermark on a paused 1080p picture: the
//     time from the mouse event to the next edited picture drawn on the preview window (its
//     frame swapped), median and worst, against the library's own apply and show into the
//     same two bare surfaces, timed alike (goal: median ratio <= 1.5, worst < 33 ms; a move
//     of the player's that brings no picture within 2 s misses both, and fails the run).
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" bench_editplayer [--work DIR] [--drag-only]
#include "../common/BenchSurface.h"
#include "../common/BenchUtil.h"
#include <sys/resource.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QProcess>
#include <QTest>
#include <QTextStream>
#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

#include <wycodec.h>

#include "QMediaElementWindow.h"
#include "QVideoEditingSettings.h"
#include "QZQVideoShowWidget.h"
#include "ZQPlayerClass.h"
#include "ZQPlayerManager.h"

namespace
{

QTextStream& out()
{
    static QTextStream s(stdout);
    return s;
}

double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The edits both sides apply: a crop, a quarter turn, a text watermark and a subtitle file.
struct Edits {
    QString subtitles;
    double cropX = 0.1, cropY = 0.1, cropW = 0.8, cropH = 0.8;
    double textX = 0.1, textY = 0.1;
};

void applyToModel(QVideoEditingSettings& model, const Edits& e)
{
    VECropSettings crop;
    model.getCropSettings(crop);
    crop.m_cropX = e.cropX;
    crop.m_cropY = e.cropY;
    crop.m_cropW = e.cropW;
    crop.m_cropH = e.cropH;
    crop.m_rotation = 90;
    model.setCropSettings(crop);
    VEWatermarkSettings mark;
    model.getWatermarkSettings(mark);
    mark.m_textPart.m_text = "Quorvel Video Converter";
    mark.m_textPart.m_size = 48;
    mark.m_textPart.m_posX = e.textX;
    mark.m_textPart.m_posY = e.textY;
    mark.m_textPart.m_border = 1;
    model.setWatermarkSettings(mark, true, true);
    VEProgramValueInfo program;
    model.getProgramValueInfo(program);
    program.subtlType = -3;
    program.m_subtitleFile = e.subtitles.toStdString();
    model.setProgramValueInfo(program);
}

// The same through the library's own calls, in the order the editing player ends on.
void applyToLibrary(void* p, const Edits& e, int outW, int outH)
{
    wyc_player_set_video_rotate(p, 90);
    wyc_player_set_video_mirror(p, 0);
    wyc_player_set_video_pad_and_color(p, 1, 0xFF000000u);
    wyc_player_set_video_crop(p, e.cropX, e.cropY, e.cropW, e.cropH);
    wyc_player_set_video_aspect_ratio(p, 0, 0);
    wyc_player_set_video_watermark_max_count(p, 3);
    wyc_player_begin_settings(p);
    wyc_player_set_watermark_index(p, 0);
    wyc_player_set_watermark_text(p, "Quorvel Video Converter");
    wyc_player_set_watermark_text_size(p, 48);
    wyc_player_set_watermark_text_position(p, e.textX, e.textY);
    wyc_player_end_settings(p);
    wyc_player_set_subtitle_file(p, e.subtitles.toUtf8().constData());
    (void)outW;
    (void)outH;
}

std::atomic<int> g_frames{0};
std::atomic<qint64> g_lastFrameNs{0};
QElapsedTimer g_clock;

// The edited picture: counted and stamped once it is queued on its surface.
unsigned counting(void* user, void* frame)
{
    if (wyc_frame_get_video_data(frame, 0)) {
        bench::handOver(static_cast<QZQVideoShowWidget*>(user), frame);
        g_frames.fetch_add(1);
        g_lastFrameNs.store(g_clock.nsecsElapsed());
    }
    return 1;
}

unsigned original(void* user, void* frame)
{
    if (wyc_frame_get_video_data(frame, 0))
        bench::handOver(static_cast<QZQVideoShowWidget*>(user), frame);
    return 1;
}

// The reference's two bare surfaces, where the player's windows show their pictures.
struct BareStage {
    QWidget host;
    QZQVideoShowWidget* original;
    QZQVideoShowWidget* preview;
    std::unique_ptr<bench::DrawClock> drawn; // pictures drawn on the preview surface
    bool shown = false;

    BareStage()
    {
        host.resize(1300, 370);
        original = new QZQVideoShowWidget(&host);
        preview = new QZQVideoShowWidget(&host);
        original->setGeometry(0, 0, 640, 360);
        preview->setGeometry(655, 0, 640, 360);
        drawn = std::make_unique<bench::DrawClock>(preview, &g_clock);
        host.show();
        shown = QTest::qWaitForWindowExposed(&host);
        if (!shown)
            out() << "the windows were not shown\n";
    }
    void attach(void* p)
    {
        wyc_player_set_video_frame_callback(p, counting, preview);
        wyc_player_set_original_video_frame_callback(p, ::original, original);
    }
};

struct Stage {
    QWidget host;
    QMediaElementWindow* original;
    QMediaElementWindow* preview;
    std::atomic<int> drawnOriginal{0}, drawnPreview{0};
    std::atomic<qint64> lastPreviewNs{0};
    std::unique_ptr<bench::DrawClock> drawn; // pictures drawn on the preview window
    bool shown = false;

    Stage()
    {
        host.resize(1300, 370);
        original = new QMediaElementWindow(&host);
        preview = new QMediaElementWindow(&host);
        original->setGeometry(0, 0, 640, 360);
        preview->setGeometry(655, 0, 640, 360);
        drawn = std::make_unique<bench::DrawClock>(preview->m_videoElement, &g_clock);
        // Counted where the frame is handed to the surface (the library's thread).
        QObject::connect(
            original->m_videoElement, &QZQVideoShowWidget::emitDrawYUVImageData, &host,
            [this] { ++drawnOriginal; }, Qt::DirectConnection);
        auto previewDrawn = [this] {
            ++drawnPreview;
            lastPreviewNs.store(g_clock.nsecsElapsed());
        };
        QObject::connect(preview->m_videoElement, &QZQVideoShowWidget::emitDrawImageData, &host,
                         previewDrawn, Qt::DirectConnection);
        QObject::connect(preview->m_videoElement, &QZQVideoShowWidget::emitDrawYUVImageData, &host,
                         previewDrawn, Qt::DirectConnection);
        host.show();
        shown = QTest::qWaitForWindowExposed(&host);
        if (!shown)
            out() << "the windows were not shown\n";
    }
};

void playback(const QString& clip, const Edits& e)
{
    // The library alone into its two callbacks and two bare surfaces.
    g_frames = 0;
    double cpu0 = 0, libraryCpu = 0;
    int libraryFrames = 0;
    bool libraryShown = false;
    {
        BareStage bare;
        libraryShown = bare.shown;
        void* p = wyc_player_create(-1);
        bare.attach(p);
        if (wyc_player_open(p, clip.toUtf8().constData(), 1280, 720, 0, 0) != 1) {
            out() << "open failed\n";
            bench::failedRuns() = true;
            return;
        }
        applyToLibrary(p, e, 1280, 720);
        QTest::qWait(200);
        cpu0 = cpuSeconds();
        wyc_player_play(p);
        while (!wyc_player_is_completed(p))
            QTest::qWait(20);
        libraryCpu = cpuSeconds() - cpu0;
        libraryFrames = g_frames.load();
        wyc_player_destroy(p);
    }

    // The editing player into both windows.
    Stage stage;
    ZQPlayerManager m;
    QVideoEditingSettings model;
    model.setPlayerManager(&m);
    m.setMediaOriginalWindow(stage.original);
    m.setMediaPreviewWindow(stage.preview);
    // The preview area refits the windows when a source opens.
    QObject::connect(&m, &ZQPlayerManager::emitPlayerChange, &m,
                     &ZQPlayerManager::resizeVideoWindow);
    VEEditConfig config;
    config.m_outputWidth = 1280;
    config.m_outputHeight = 720;
    if (!m.setPlayFile(clip, config, 3, 0)) {
        out() << "the editing player cannot open the clip\n";
        bench::failedRuns() = true;
        return;
    }
    model.setEditConfig(config);
    applyToModel(model, e);
    QTest::qWait(200);
    stage.drawnOriginal = 0;
    stage.drawnPreview = 0;
    cpu0 = cpuSeconds();
    bool finished = false;
    QObject::connect(&m, &ZQPlayerManager::emitPlayFinish, [&] { finished = true; });
    m.startPlay();
    while (!finished)
        QTest::qWait(20);
    const double windowsCpu = cpuSeconds() - cpu0;
    out() << QString("playback 1080p30 20 s with crop, turn, text and subtitles: library into both "
                     "callbacks and bare surfaces "
                     "%1 s CPU (%2 frames); editing player into both windows %3 s CPU, ratio %4 "
                     "(goal <= 1.3); "
                     "frames drawn: original %5 of 600, preview %6 of 600\n")
                 .arg(libraryCpu, 0, 'f', 2)
                 .arg(libraryFrames)
                 .arg(windowsCpu, 0, 'f', 2)
                 .arg(libraryCpu > 0 ? windowsCpu / libraryCpu : 0, 0, 'f', 2)
                 .arg(stage.drawnOriginal.load())
                 .arg(stage.drawnPreview.load());
    out().flush();
    bench::peer("playback: the codec library's player with the same crop, turn, text and "
                "subtitles, same clip and output size, its two callbacks handing the pictures to "
                "two bare surfaces of the windows' size; CPU of this process for the whole play");
    // A side whose windows never showed, or that drew no picture, played nothing to compare.
    const bool ran = libraryShown && stage.shown && libraryFrames > 0 && stage.drawnPreview > 0;
    bench::goal("editing player CPU (both windows / library)",
                libraryCpu > 0 ? windowsCpu / libraryCpu : 0, 1.3, true,
                bench::sides(windowsCpu, libraryCpu, "s CPU", 2, "windows", "library"), ran);
}

const double kWaitMs = 2000; // a move's wait for its picture

using Stats = bench::Latency;

Stats stats(const std::vector<double>& v)
{
    return bench::latency(v, kWaitMs);
}

// Waits (serving events) until a picture is drawn after `start`; the time from `start` in ms,
// or -1 when none was drawn within the wait.
double waitDrawn(const bench::DrawClock& drawn, qint64 start)
{
    while (drawn.lastNs() <= start) {
        if (g_clock.nsecsElapsed() - start > qint64(kWaitMs * 1e6))
            return -1;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return (drawn.lastNs() - start) / 1e6;
}

void dragging(const QString& clip, const Edits& e)
{
    const int moves = 300;
    // The library's own rounds: apply the step, show, wait for the edited picture.
    BareStage bare;
    void* p = wyc_player_create(-1);
    bare.attach(p);
    if (wyc_player_open(p, clip.toUtf8().constData(), 1920, 1080, 0, 0) != 1) {
        out() << "open failed\n";
        bench::failedRuns() = true;
        return;
    }
    applyToLibrary(p, e, 1920, 1080);
    wyc_player_seek(p, 5000000);
    std::vector<double> libCrop, libMark;
    // Each step changes the edit from the step before (a step that changes nothing brings no
    // picture, and would count as a miss).
    for (int i = 0; i < moves; ++i) {
        const double d = (i % 60 + 1) * 0.002;
        const qint64 start = g_clock.nsecsElapsed();
        wyc_player_set_video_crop(p, e.cropX, e.cropY, e.cropW - d, e.cropH - d);
        wyc_player_show_video_frame(p);
        libCrop.push_back(waitDrawn(*bare.drawn, start));
    }
    for (int i = 0; i < moves; ++i) {
        const double d = (i % 60 + 1) * 0.002;
        const qint64 start = g_clock.nsecsElapsed();
        wyc_player_begin_settings(p);
        wyc_player_set_watermark_index(p, 0);
        wyc_player_set_watermark_text_position(p, e.textX + d, e.textY + d);
        wyc_player_end_settings(p);
        wyc_player_refresh_video_frame(p);
        wyc_player_get_watermark_text_width(p);
        wyc_player_get_watermark_text_height(p);
        wyc_player_show_video_frame(p);
        libMark.push_back(waitDrawn(*bare.drawn, start));
    }
    wyc_player_destroy(p);
    bare.host.hide();

    // The editing player, driven by mouse events on its windows.
    Stage stage;
    ZQPlayerManager m;
    QVideoEditingSettings model;
    model.setPlayerManager(&m);
    m.setMediaOriginalWindow(stage.original);
    m.setMediaPreviewWindow(stage.preview);
    // The preview area refits the windows when a source opens.
    QObject::connect(&m, &ZQPlayerManager::emitPlayerChange, &m,
                     &ZQPlayerManager::resizeVideoWindow);
    QObject::connect(stage.original, &QMediaElementWindow::emitMousePressEvent, &m,
                     &ZQPlayerManager::mousePressEvent);
    QObject::connect(stage.original, &QMediaElementWindow::emitMouseMoveEvent, &m,
                     &ZQPlayerManager::mouseMoveEvent);
    QObject::connect(stage.original, &QMediaElementWindow::emitMouseReleaseEvent, &m,
                     &ZQPlayerManager::mouseReleaseEvent);
    QObject::connect(stage.preview, &QMediaElementWindow::emitMousePressEvent, &m,
                     &ZQPlayerManager::mouseWatermarkPressEvent);
    QObject::connect(stage.preview, &QMediaElementWindow::emitMouseMoveEvent, &m,
                     &ZQPlayerManager::mouseWatermarkMoveEvent);
    QObject::connect(stage.preview, &QMediaElementWindow::emitMouseReleaseEvent, &m,
                     &ZQPlayerManager::mouseWatermarkReleaseEvent);
    VEEditConfig config;
    config.m_outputWidth = 1920;
    config.m_outputHeight = 1080;
    if (!m.setPlayFile(clip, config, 3, 0)) {
        out() << "the editing player cannot open the clip\n";
        bench::failedRuns() = true;
        return;
    }
    model.setEditConfig(config);
    applyToModel(model, e);
    m.progressValueChange(0.25);
    QTest::qWait(300);
    auto send = [](QWidget* w, QEvent::Type type, QPointF at) {
        QMouseEvent ev(type, at, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                       type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                       Qt::NoModifier);
        QCoreApplication::sendEvent(w, &ev);
    };
    std::vector<double> ourCrop, ourMark;
    const QRectF o(stage.original->getVideoElementRect());
    const QPointF corner(o.x() + (e.cropX + e.cropW) * o.width(),
                         o.y() + (e.cropY + e.cropH) * o.height());
    send(stage.original, QEvent::MouseButtonPress, corner);
    for (int i = 0; i < moves; ++i) {
        const qint64 start = g_clock.nsecsElapsed();
        send(stage.original, QEvent::MouseMove, corner - QPointF(i % 60 + 1, i % 60 + 1));
        ourCrop.push_back(waitDrawn(*stage.drawn, start));
    }
    send(stage.original, QEvent::MouseButtonRelease, corner);
    VEWatermarkSettings mark;
    int slot = 0;
    m.getCurrentWatermarkSettings(mark, slot);
    const QRectF pr(stage.preview->getVideoElementRect());
    const QPointF inText(pr.x() + (e.textX + mark.m_textPart.m_drawnWidth / 2) * pr.width(),
                         pr.y() + (e.textY + mark.m_textPart.m_drawnHeight / 2) * pr.height());
    send(stage.preview, QEvent::MouseButtonPress, inText);
    for (int i = 0; i < moves; ++i) {
        const qint64 start = g_clock.nsecsElapsed();
        send(stage.preview, QEvent::MouseMove, inText + QPointF(i % 60 + 1, i % 60 + 1));
        ourMark.push_back(waitDrawn(*stage.drawn, start));
    }
    send(stage.preview, QEvent::MouseButtonRelease, inText);

    const Stats lc = stats(libCrop), lm = stats(libMark), oc = stats(ourCrop), om = stats(ourMark);
    // The library's moves are the reference: one without a picture leaves its median on fewer
    // moves, a failed run. The player's own without a picture are misses of the goals.
    const bool shown = bare.shown && stage.shown;
    auto line = [shown, moves](const char* what, const Stats& ours, const Stats& lib) {
        const bool ran = shown && lib.missed == 0;
        out() << QString("%1 drag, %8 moves on a paused 1080p picture: median %2 ms, worst %3 ms "
                         "(a move without a picture counts as its %9 ms wait), %7 without a "
                         "picture; library's own apply and show: median %4 ms, worst %5 ms; median "
                         "ratio %6 (goal <= 1.5, worst < 33 ms)\n")
                     .arg(what)
                     .arg(ours.median, 0, 'f', 2)
                     .arg(ours.worst, 0, 'f', 2)
                     .arg(lib.median, 0, 'f', 2)
                     .arg(lib.worst, 0, 'f', 2)
                     .arg(lib.median > 0 ? ours.median / lib.median : 0, 0, 'f', 2)
                     .arg(ours.missed)
                     .arg(moves)
                     .arg(kWaitMs, 0, 'f', 0);
        out().flush();
        bench::stepsGoal(qPrintable(QString("%1 drag median (player / library)").arg(what)),
                         lib.median > 0 ? ours.median / lib.median : 0, 1.5,
                         bench::sides(ours.median, lib.median, "ms", 2, "player", "library"), ran,
                         ours.missed, moves);
        bench::stepsGoal(qPrintable(QString("%1 drag worst (ms / 33 ms)").arg(what)),
                         ours.worst / 33.0, 1.0,
                         QString("%1 ms, %2 moves without a picture")
                             .arg(ours.worst, 0, 'f', 2)
                             .arg(ours.missed),
                         ran, ours.missed, moves);
    };
    bench::peer("drags: the codec library's player with the same edits, its own calls for each "
                "step (crop set, or watermark position set and refreshed with the eight getters), "
                "then show, into two bare surfaces of the same size; both timed from the step to "
                "the preview surface's next frame swap after the new picture's upload");
    line("crop frame", oc, lc);
    line("watermark", om, lm);
    out().flush();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER"))
        qputenv("SDL_AUDIODRIVER", "dummy");
    QApplication app(argc, argv);
    g_clock.start();
    bench::Options options;
    const QString work = options.text("--work", QDir::tempPath() + "/bench_editplayer");
    QDir().mkpath(work);
    wyc_global_init(1, 1);
    // Named apart from the editing-dialog benchmark's 10 s clip, which may share the work folder.
    const QString clip = bench::testCardSource(work + "/edit_1080p30_20s.mp4", 20);
    Edits e;
    e.subtitles = work + "/lines.srt";
    QFile srt(e.subtitles);
    if (!QFileInfo::exists(clip) || !srt.open(QIODevice::WriteOnly)) {
        out() << "cannot make the clip\n";
        return 1;
    }
    for (int i = 0; i < 20; ++i)
        srt.write(QString("%1\n00:00:%2,000 --> 00:00:%2,900\nLine number %1\n\n")
                      .arg(i + 1)
                      .arg(i, 2, 10, QChar('0'))
                      .toUtf8());
    srt.close();
    if (!options.flag("--drag-only"))
        playback(clip, e);
    dragging(clip, e);
    return bench::exitCode();
}
