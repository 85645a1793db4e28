// The edited-item preview measured by hand under xvfb-run (SDL's dummy audio driver unless
// one is set): next item, from the call that opens it to the first edited picture drawn by
// the dialog's surface, against the editing player's own open + setEditConfig + startPlay to
// its first frame callback (goal <= 1.5x). Each side alternates two 640x480 clips with a
// crop and a text mark, ten opens, and prints the medians and their ratio.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" bench_ve_preview [--work DIR]
#include "../common/BenchUtil.h"
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <cstdio>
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

constexpr int kOpens = 10;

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

// Milliseconds from `open` to the first picture a surface reports: `drawn` tells when.
template <class Open, class Drawn> double timeToFirst(Open open, Drawn drawn)
{
    QElapsedTimer t;
    t.start();
    open();
    if (!QTest::qWaitFor([&] { return drawn(); }, 20000))
        return -1;
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString work = bench::Options().text("--work", QDir::tempPath() + "/vc_bench_ve_preview");
    QDir().mkpath(work);
    const QString clips[2] = {makeClip(work, "red"), makeClip(work, "blue")};
    if (clips[0].isEmpty() || clips[1].isEmpty()) {
        std::fprintf(stderr, "cannot make the clips\n");
        return 1;
    }
    wyc_global_init(1, 1);
    const int formats[] = {WYC_PIXFMT_YUV420P, WYC_PIXFMT_BGRA};
    wyc_global_set_frame_formats(formats, 2);

    // The editing player alone, into one window, counting the frame callbacks it makes.
    std::vector<double> alone;
    {
        ZQPlayerManager m;
        QMediaElementWindow w;
        w.resize(640, 480);
        w.show();
        if (!QTest::qWaitForWindowExposed(&w))
            return 1;
        std::atomic<int> frames{0};
        QObject::connect(
            w.m_videoElement, &QZQVideoShowWidget::emitDrawYUVImageData, &w, [&] { ++frames; },
            Qt::DirectConnection);
        QObject::connect(
            w.m_videoElement, &QZQVideoShowWidget::emitDrawImageData, &w, [&] { ++frames; },
            Qt::DirectConnection);
        m.setMediaPreviewWindow(&w);
        for (int i = 0; i < kOpens; ++i) {
            const double ms = timeToFirst(
                [&] {
                    frames = 0;
                    m.setPlayFile(clips[i % 2], edits(), 3, 0);
                    m.setEditConfig(edits());
                    m.startPlay();
                },
                [&] { return frames > 0; });
            alone.push_back(ms);
        }
        m.closePlay();
    }

    // The preview dialog: next item to the first picture its surface draws.
    std::vector<double> preview;
    {
        QVEPlayerDlg d;
        d.show();
        if (!QTest::qWaitForWindowExposed(&d))
            return 1;
        d.setVideoFile(clips[1], edits(), 640, 480, 0);
        for (int i = 0; i < kOpens; ++i) {
            bool drawn = false;
            QMetaObject::Connection swap;
            const double ms = timeToFirst(
                [&] {
                    d.setVideoFile(clips[i % 2], edits(), 640, 480, 0);
                    QZQVideoShowWidget* s = d.playerWidget()->videoWindow()->m_videoElement;
                    swap = QObject::connect(s, &QOpenGLWidget::frameSwapped, s,
                                            [&, s] { drawn = drawn || !s->frameSize().isEmpty(); });
                },
                [&] { return drawn; });
            QObject::disconnect(swap);
            preview.push_back(ms);
        }
        d.OnBtnClose();
    }

    const double a = median(alone), p = median(preview);
    std::printf(
        "next item: editing player alone %.1f ms, preview %.1f ms, ratio %.2f (goal <= 1.5)\n", a,
        p, a > 0 ? p / a : 0.0);
    bench::goal("edited preview next item (preview / player alone)", a > 0 ? p / a : 0.0, 1.5);
    return 0;
}
