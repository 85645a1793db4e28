// The edited-item preview measured by hand under xvfb-run (SDL's dummy audio driver unless
// one is set): next item, from the call that opens it to the first edited picture the
// dialog's surface shows (its first swap holding a frame of the item), against the editing
// player's own open + setEditConfig + startPlay into one window, to the first swap of its
// picture there (goal <= 1.5x). Each side alternates two 640x480 clips with a crop and a text
// mark, one open and then ten timed (--opens N), the two sides taking turns, and prints the
// medians and their ratio; the time to the first frame handed to each surface and the open's
// own steps are printed beside them.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" bench_ve_preview [--work DIR] [--opens N]
#include "../common/BenchUtil.h"
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <vector>

#include "QMediaElementWindow.h"
#include "QVEPlayerDlg.h"
#include "QVEPlayerWidget.h"
#include "QZQVideoShowWidget.h"
#include "VEEditConfig.h"
#include "ZQPlayerManager.h"
#include "wycodec.h"

namespace
{

QString makeClip(const QString& dir, const QString& colour)
{
    const QString path = dir + "/ve_" + colour + "_640x480_10s.mp4";
    if (QFileInfo::exists(path))
        return path;
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start("ffmpeg",
            {"-nostdin",
             "-loglevel",
             "error",
             "-y",
             "-f",
             "lavfi",
             "-i",
             "testsrc2=size=640x480:rate=25:duration=10,hue=s=0:b=0,drawbox=c=" + colour + ":t=40",
             "-f",
             "lavfi",
             "-i",
             "sine=frequency=440:duration=10",
             "-c:v",
             "libx264",
             "-preset",
             "veryfast",
             "-g",
             "25",
             "-pix_fmt",
             "yuv420p",
             "-c:a",
             "aac",
             "-shortest",
             path});
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        return {};
    return path;
}

VEEditConfig edits()
{
    VEEditConfig c;
    c.setDefaults();
    c.m_trimStart = 2000000;
    c.m_trimEnd = 5000000;
    c.m_cropSettings.m_cropW = 0.5;
    c.m_watermark.m_textPart.m_text = "QV";
    c.m_watermark.m_textPart.m_posX = 0.75;
    c.m_watermark.m_textPart.m_posY = 0.8;
    c.m_outputWidth = 640;
    c.m_outputHeight = 480;
    return c;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// One open's two ends, in ms from the call that opens the item: the first frame of the item
// handed to the preview surface (the player's frame callback) and the first swap that shows
// it. Both are stamped as they happen, and the wait is an event loop left from the swap
// itself, so neither side is seen late by a polling step.
struct Marks {
    double taken = -1;    // the player took the item (its open is done)
    double returned = -1; // the opening call returned
    double callback = -1;
    double uploaded = -1; // the surface took the frame
    double picture = -1;
};

class OpenWatch
{
public:
    // `surfaceNow` gives the surface the player draws the item into once it is open; the
    // watch follows it when an open replaces it (the dialog makes a new window per item).
    OpenWatch(ZQPlayerManager* player, std::function<QZQVideoShowWidget*()> surfaceNow)
        : m_surfaceNow(std::move(surfaceNow))
    {
        QObject::connect(player, &ZQPlayerManager::emitPlayerChange, player, [this] { opened(); });
    }

    // With `opens` false, `open` only has the player go on with its item: the first
    // picture of a frame handed from then on ends it.
    template <class Open> Marks time(Open open, bool opens = true)
    {
        m_done = false;
        m_boundary = opens ? -1 : m_handed.load();
        m_pictureNs = m_openedNs = m_uploadedNs = -1;
        m_clock.start();
        open();
        const qint64 returned = m_clock.nsecsElapsed();
        if (!m_done) {
            QTimer guard;
            guard.setSingleShot(true);
            QObject::connect(&guard, &QTimer::timeout, &m_loop, &QEventLoop::quit);
            guard.start(20000);
            m_loop.exec();
        }
        Marks m;
        const int first = m_boundary;
        if (m_done && first >= 0 && first < kStamps && m_stamps[first] >= 0)
            m.callback = double(m_stamps[first]) / 1e6;
        if (m_done) {
            m.taken = double(m_openedNs) / 1e6;
            m.returned = double(returned) / 1e6;
            m.uploaded = double(m_uploadedNs) / 1e6;
            m.picture = double(m_pictureNs) / 1e6;
        }
        return m;
    }

private:
    static constexpr int kStamps = 4096;

    // Synchronously inside the open, after the player took the item (the old one is stopped
    // by then): every frame handed over from here on is the new item's.
    void opened()
    {
        m_openedNs = m_clock.nsecsElapsed();
        QZQVideoShowWidget* s = m_surfaceNow();
        if (s != m_surface)
            attach(s);
        m_boundary = m_handed.load();
    }

    void attach(QZQVideoShowWidget* s)
    {
        for (const QMetaObject::Connection& c : m_links)
            QObject::disconnect(c);
        m_links.clear();
        m_surface = s;
        m_handed = 0;
        m_taken = 0;
        std::fill(std::begin(m_stamps), std::end(m_stamps), -1);
        // On the player's thread, as the frame is queued.
        auto handed = [this] {
            const int n = m_handed.fetch_add(1);
            if (n < kStamps)
                m_stamps[n] = m_clock.nsecsElapsed();
        };
        // Queued after the surface's own slot for the same frame, so it runs once that
        // frame is uploaded.
        auto taken = [this] {
            if (++m_taken == m_boundary + 1 && m_boundary >= 0)
                m_uploadedNs = m_clock.nsecsElapsed();
        };
        m_links << QObject::connect(s, &QZQVideoShowWidget::emitDrawYUVImageData, s, handed,
                                    Qt::DirectConnection)
                << QObject::connect(s, &QZQVideoShowWidget::emitDrawImageData, s, handed,
                                    Qt::DirectConnection)
                << QObject::connect(s, &QZQVideoShowWidget::emitDrawYUVImageData, s, taken,
                                    Qt::QueuedConnection)
                << QObject::connect(s, &QZQVideoShowWidget::emitDrawImageData, s, taken,
                                    Qt::QueuedConnection)
                << QObject::connect(s, &QOpenGLWidget::frameSwapped, s, [this, s] {
                       if (m_done || m_boundary < 0 || m_taken <= m_boundary ||
                           s->frameSize().isEmpty())
                           return;
                       m_pictureNs = m_clock.nsecsElapsed();
                       m_done = true;
                       m_loop.quit();
                   });
    }

    std::function<QZQVideoShowWidget*()> m_surfaceNow;
    QZQVideoShowWidget* m_surface = nullptr;
    QList<QMetaObject::Connection> m_links;
    QElapsedTimer m_clock;
    QEventLoop m_loop;
    std::atomic<int> m_handed{0};
    std::atomic<qint64> m_stamps[kStamps];
    int m_taken = 0;
    int m_boundary = -1;
    bool m_done = false;
    qint64 m_pictureNs = -1;
    qint64 m_openedNs = -1;
    qint64 m_uploadedNs = -1;
};

void report(const char* side, const std::vector<Marks>& marks)
{
    std::vector<double> taken, returned, cb, up, pic;
    for (const Marks& m : marks) {
        taken.push_back(m.taken);
        returned.push_back(m.returned);
        cb.push_back(m.callback);
        up.push_back(m.uploaded);
        pic.push_back(m.picture);
    }
    std::printf("%s: item taken %.1f ms, call returned %.1f ms, first frame handed %.1f ms, "
                "uploaded %.1f ms, first picture shown %.1f ms (medians of %zu)\n",
                side, median(taken), median(returned), median(cb), median(up), median(pic),
                marks.size());
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    bench::Options options;
    const QString work = options.text("--work", QDir::tempPath() + "/vc_bench_ve_preview");
    const int opens = options.number("--opens", 10, 1);
    QDir().mkpath(work);
    const QString clips[2] = {makeClip(work, "red"), makeClip(work, "blue")};
    if (clips[0].isEmpty() || clips[1].isEmpty()) {
        std::fprintf(stderr, "cannot make the clips\n");
        return 1;
    }
    wyc_global_init(1, 1);
    const int formats[] = {WYC_PIXFMT_YUV420P, WYC_PIXFMT_BGRA};
    wyc_global_set_frame_formats(formats, 2);

    // The editing player alone, into one window (the reference), and the preview dialog
    // beside it. Their opens take turns, so that both meet the same load on a busy machine;
    // before its timed open a side plays its current item again (the user steps from a
    // playing item), and after it pauses, so that only the side being timed plays.
    std::vector<Marks> alone, preview;
    {
        ZQPlayerManager m;
        QVEPlayerDlg d;
        d.move(660, 0);
        d.show();
        if (!QTest::qWaitForWindowExposed(&d))
            return 1;
        QVEPlayerWidget* area = d.playerWidget();
        // As large as the dialog's video window: the same pixels to draw.
        QMediaElementWindow w;
        w.setGeometry(QRect(QPoint(0, 0), area->videoWindow()->size()));
        w.show();
        if (!QTest::qWaitForWindowExposed(&w))
            return 1;
        m.setMediaPreviewWindow(&w);
        OpenWatch aloneWatch(&m, [&w] { return w.m_videoElement; });
        OpenWatch previewWatch(area->player(),
                               [area] { return area->videoWindow()->m_videoElement; });
        struct Side {
            ZQPlayerManager* player;
            OpenWatch* watch;
            std::function<void(const QString&)> open;
            std::vector<Marks>* marks;
        };
        // Made once, outside the timing: each side's calls only copy it.
        const VEEditConfig config = edits();
        const Side sides[] = {
            {&m, &aloneWatch,
             [&m, &config](const QString& clip) {
                 m.setPlayFile(clip, config, 3, 0);
                 m.setEditConfig(config);
                 m.startPlay();
             },
             &alone},
            {area->player(), &previewWatch,
             [&d, &config](const QString& clip) { d.setVideoFile(clip, config, 640, 480, 0); },
             &preview}};
        // One untimed open of each side first.
        for (int i = -1; i < opens; ++i) {
            // The side that opens a clip second finds it readier: which side goes first
            // changes as A B, B A, B A, A B, ..., so neither is always second.
            const bool aloneFirst = i < 0 || (i + i / 2) % 2 == 0;
            for (int k = 0; k < 2; ++k) {
                const Side& side = sides[aloneFirst ? k : 1 - k];
                if (i >= 0 &&
                    side.watch->time([&] { side.player->startPlay(); }, false).picture < 0)
                    return 1;
                const Marks marks = side.watch->time([&] { side.open(clips[(i + 2) % 2]); });
                side.player->pausePlay();
                if (i >= 0)
                    side.marks->push_back(marks);
            }
        }
        m.closePlay();
        d.OnBtnClose();
    }

    for (const std::vector<Marks>* side : {&alone, &preview})
        for (const Marks& m : *side)
            if (m.picture < 0) {
                std::fprintf(stderr, "an open showed no picture within 20 s\n");
                return 1;
            }
    report("editing player alone", alone);
    report("preview dialog", preview);
    std::vector<double> a, p, ah, ph;
    for (const Marks& m : alone) {
        a.push_back(m.picture);
        ah.push_back(m.callback);
    }
    for (const Marks& m : preview) {
        p.push_back(m.picture);
        ph.push_back(m.callback);
    }
    const double ratio = median(a) > 0 ? median(p) / median(a) : 0.0;
    std::printf("next item, first picture shown: ratio %.2f (goal <= 1.5); first frame handed: "
                "ratio %.2f\n",
                ratio, median(ah) > 0 ? median(ph) / median(ah) : 0.0);
    bench::peer("next item: the editing player alone (open, the same crop and text mark by "
                "setEditConfig, startPlay) drawing into one window, timed like the dialog from "
                "the opening call to the first swap of its surface holding a frame of the item; "
                "the two alternate the same two 640x480 clips, taking turns");
    bench::goal("edited preview next item (preview / player alone)", ratio, 1.5, true,
                bench::sides(median(p), median(a), "ms", 1, "preview", "player"));
    return 0;
}
