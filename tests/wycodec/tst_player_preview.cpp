// The edited preview against the output: an odd-sized source through every geometry of
// the editor's table, a stop at a trim start between two pictures with every overlay
// starting there, and overlays applied while playing. The output is an FFV1 conversion
// decoded by the ffmpeg command line; the preview is the player's edited picture.
#include <QtTest>

#include <QFile>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "PlayerTestUtil.h"
#include "TestMedia.h"
#include "WycFixtures.h"
#include "wycodec.h"

namespace
{

constexpr int kPreviewWaitMs = 60000; // generous: the machine may be busy
constexpr wyc_time kPreviewFrameUs = 40000;

// 853 x 480 at 25 fps, lossless so that the source's odd column survives.
QByteArray oddClip()
{
    return TestMedia::fixture("wyc_preview_853x480_5.mkv",
                              {"-f", "lavfi", "-i", "testsrc2=size=853x480:rate=25:d=0.2", "-c:v",
                               "ffv1", "-pix_fmt", "yuv420p"})
        .toUtf8();
}

// 25 fps, every picture a different grey, so that a picture is known by its level.
QByteArray rampClip()
{
    return TestMedia::fixture("wyc_preview_ramp.mkv",
                              {"-f", "lavfi", "-i", "color=c=black:s=320x240:r=25:d=2", "-vf",
                               "geq=lum='16+N*4':cb=128:cr=128", "-c:v", "ffv1", "-pix_fmt",
                               "yuv420p"})
        .toUtf8();
}

// The edited picture the callback receives, tightly packed planes.
struct Edited {
    std::mutex m;
    std::condition_variable cv;
    int count = 0, w = 0, h = 0;
    QByteArray bytes;
    static unsigned cb(void* user, void* frame)
    {
        auto* e = static_cast<Edited*>(user);
        const int w = wyc_frame_get_video_width(frame), h = wyc_frame_get_video_height(frame);
        const QByteArray b = PlayerTestUtil::packedPlanes(frame);
        std::lock_guard<std::mutex> lock(e->m);
        ++e->count;
        e->w = w;
        e->h = h;
        e->bytes = b;
        e->cv.notify_all();
        return 1;
    }
    int seen()
    {
        std::lock_guard<std::mutex> lock(m);
        return count;
    }
    bool wait(int n)
    {
        std::unique_lock<std::mutex> lock(m);
        return cv.wait_for(lock, std::chrono::milliseconds(kPreviewWaitMs),
                           [&] { return count >= n; });
    }
};

// The next picture the player hands over after `act`, or empty.
QByteArray next(Edited& e, const std::function<bool()>& act)
{
    const int before = e.seen();
    if (!act() || !e.wait(before + 1))
        return QByteArray();
    std::lock_guard<std::mutex> lock(e.m);
    return e.bytes;
}

// Picture `n` of an FFV1 conversion at w x h, as raw planes; empty when it failed.
QByteArray converted(const QByteArray& source, int w, int h, const std::function<void(void*)>& edit,
                     int n, wyc_time start = 0, QString* error = nullptr)
{
    void* cfg = wyc_cfg_create();
    wyc_cfg_set_video_codec(cfg, 34); // FFV1
    wyc_cfg_set_audio_codec(cfg, WYC_CODEC_NONE);
    wyc_cfg_set_video_size(cfg, unsigned(w), unsigned(h));
    edit(cfg);
    const QString out = TestMedia::scratchDir("preview") + "/edited.mkv";
    QFile::remove(out);
    void* job = wyc_conv_create(-1);
    bool ok =
        wyc_conv_open(job, source.constData(), out.toUtf8().constData(), "matroska", cfg) == 1 &&
        wyc_conv_set_range(job, start, 0) == 1 && wyc_conv_start(job) == 1;
    QElapsedTimer t;
    t.start();
    while (ok && !wyc_conv_is_completed(job) && !wyc_conv_is_stopped(job) && t.elapsed() < 240000)
        QThread::msleep(5); // leaves the cores to the job on a busy machine
    ok = ok && wyc_conv_is_completed(job);
    if (!ok && error)
        *error = QString::fromUtf8(wyc_conv_get_error(job));
    wyc_conv_close(job);
    wyc_conv_destroy(job);
    wyc_cfg_release(cfg);
    if (!ok)
        return QByteArray();
    const TestMedia::RunResult r = TestMedia::run(
        "ffmpeg", {"-v", "error", "-i", out, "-vf", QString("select=eq(n\\,%1)").arg(n),
                   "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "yuv420p", "-"});
    return r.exitCode == 0 ? r.out : QByteArray();
}

int differing(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return -1;
    int n = 0;
    for (int i = 0; i < a.size(); ++i)
        n += a[i] != b[i];
    return n;
}

// The rows of the editor's geometry table for one aspect and padding: crop and turn.
void geometryRows(unsigned aspect, bool pad)
{
    QTest::addColumn<unsigned>("aspectX");
    QTest::addColumn<unsigned>("aspectY");
    QTest::addColumn<bool>("letterbox");
    QTest::addColumn<bool>("pad");
    QTest::addColumn<int>("rotate");
    const struct {
        const char* name;
        unsigned x, y;
    } aspects[] = {{"source", 0, 0},
                   {"2.35:1", 235, 100},
                   {"16:9", 16, 9},
                   {"4:3", 4, 3},
                   {"output", 853, 480}};
    const auto& a = aspects[aspect];
    for (bool letterbox : {false, true})
        for (int rotate : {0, 90})
            QTest::addRow("%s%s%s turn %d", a.name, letterbox ? " letterbox crop" : "",
                          pad ? " padded" : "", rotate)
                << a.x << a.y << letterbox << pad << rotate;
}

} // namespace

class PlayerPreviewTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qputenv("SDL_AUDIODRIVER", "dummy");
        wyc_global_init(1, 1);
        const int yuvOnly[] = {WYC_PIXFMT_YUV420P};
        wyc_global_set_frame_formats(yuvOnly, 1);
    }

    // An 853 x 480 source opened at its own size: for every row the player's picture is
    // whole and equals the conversion's; the rows split so each function stays short.
    void oddSizeSourceAspect_data() { geometryRows(0, false); }
    void oddSizeSourceAspect() { checkGeometry(); }
    void oddSizeSourceAspectPadded_data() { geometryRows(0, true); }
    void oddSizeSourceAspectPadded() { checkGeometry(); }
    void oddSizeWide_data() { geometryRows(1, false); }
    void oddSizeWide() { checkGeometry(); }
    void oddSizeWidePadded_data() { geometryRows(1, true); }
    void oddSizeWidePadded() { checkGeometry(); }
    void oddSize16By9_data() { geometryRows(2, false); }
    void oddSize16By9() { checkGeometry(); }
    void oddSize16By9Padded_data() { geometryRows(2, true); }
    void oddSize16By9Padded() { checkGeometry(); }
    void oddSize4By3_data() { geometryRows(3, false); }
    void oddSize4By3() { checkGeometry(); }
    void oddSize4By3Padded_data() { geometryRows(3, true); }
    void oddSize4By3Padded() { checkGeometry(); }
    void oddSizeOutputAspect_data() { geometryRows(4, false); }
    void oddSizeOutputAspect() { checkGeometry(); }
    void oddSizeOutputAspectPadded_data() { geometryRows(4, true); }
    void oddSizeOutputAspectPadded() { checkGeometry(); }

    // Trimmed to start between pictures 12 and 13 and stopped there: the preview shows the
    // output's first picture with the text, image, effect and frame overlays that start
    // at the trim start. That is the picture on screen at the start, unless the next one is
    // due within half a frame.
    void stoppedAtTrimStart_data()
    {
        QTest::addColumn<wyc_time>("start");
        QTest::addColumn<int>("picture");
        QTest::newRow("halfway: the picture on screen")
            << 12 * kPreviewFrameUs + kPreviewFrameUs / 2 << 12;
        QTest::newRow("next one within half a frame")
            << 12 * kPreviewFrameUs + kPreviewFrameUs * 3 / 4 << 13;
    }
    void stoppedAtTrimStart()
    {
        QFETCH(wyc_time, start);
        QFETCH(int, picture);
        const QByteArray src = rampClip();
        const QByteArray png = WycFixtures::stillPng().toUtf8();
        QVERIFY(!src.isEmpty() && !png.isEmpty());
        auto overlays = [&](auto slot, auto text, auto image, auto textTime, auto imageTime) {
            for (unsigned s = 0; s < 3; ++s) {
                slot(s);
                image(png.constData());
                imageTime();
            }
            slot(0);
            text("Trim");
            textTime();
        };
        const QByteArray output = converted(
            src, 320, 240,
            [&](void* cfg) {
                // The output begins at the trim start: its layers show from its first picture.
                wyc_cfg_set_watermark_max_count(cfg, 3);
                overlays([&](unsigned s) { wyc_cfg_set_watermark_index(cfg, int(s)); },
                         [&](const char* t) { wyc_cfg_set_watermark_text(cfg, t); },
                         [&](const char* f) { wyc_cfg_set_watermark_image_file(cfg, f); }, [] {},
                         [] {});
            },
            0, start);
        QVERIFY(!output.isEmpty());

        Edited e; // outlives the player that calls into it
        PlayerTestUtil::Player p;
        QVERIFY(wyc_player_set_video_frame_callback(p.h, &Edited::cb, &e));
        QCOMPARE(wyc_player_open(p.h, src.constData(), 320, 240, 0, 0), 1);
        void* h = p.h;
        QCOMPARE(wyc_player_set_video_watermark_max_count(h, 3), 1);
        overlays([&](unsigned s) { wyc_player_set_watermark_index(h, s); },
                 [&](const char* t) { wyc_player_set_watermark_text(h, t); },
                 [&](const char* f) { wyc_player_set_watermark_image_file(h, f); },
                 [&] { wyc_player_set_watermark_text_show_time(h, start, 0); },
                 [&] { wyc_player_set_watermark_image_show_time(h, start, 0); });
        QCOMPARE(wyc_player_play(h), 1);
        QCOMPARE(wyc_player_stop(h), 1);
        QCOMPARE(wyc_player_seek(h, start), 1);
        // The user's picture is read in the background: wait until it is placed.
        for (unsigned s = 0; s < 3; ++s) {
            QCOMPARE(wyc_player_set_watermark_index(h, s), 1);
            QTRY_VERIFY_WITH_TIMEOUT(wyc_player_refresh_video_frame(h) == 1 &&
                                         wyc_player_get_watermark_image_loading(h) == 0,
                                     kPreviewWaitMs);
        }
        // A picture drawn before the last placing may still be on its way: let it pass.
        QVERIFY(!next(e, [&] { return wyc_player_refresh_video_frame(h) == 1; }).isEmpty());
        const QByteArray preview = next(e, [&] { return wyc_player_refresh_video_frame(h) == 1; });
        QCOMPARE(wyc_player_get_video_time(h), wyc_time(picture * kPreviewFrameUs));
        QCOMPARE(differing(preview, output), 0);
    }

    // A stopped player asked again for the target whose picture it has found keeps that
    // picture and decodes nothing again: the original callback, which has the picture, is
    // not handed it a second time. Between two pictures, the one found lies before the target.
    void stoppedSeekAgainDecodesNothing_data()
    {
        QTest::addColumn<wyc_time>("target");
        QTest::addColumn<int>("picture");
        QTest::newRow("on a picture") << 12 * kPreviewFrameUs << 12;
        QTest::newRow("halfway: the picture before")
            << 12 * kPreviewFrameUs + kPreviewFrameUs / 2 << 12;
        QTest::newRow("next one within half a frame")
            << 12 * kPreviewFrameUs + kPreviewFrameUs * 3 / 4 << 13;
    }
    void stoppedSeekAgainDecodesNothing()
    {
        QFETCH(wyc_time, target);
        QFETCH(int, picture);
        Edited edited, original; // outlive the player that calls into them
        PlayerTestUtil::Player p;
        QVERIFY(wyc_player_set_video_frame_callback(p.h, &Edited::cb, &edited));
        QVERIFY(wyc_player_set_original_video_frame_callback(p.h, &Edited::cb, &original));
        QCOMPARE(wyc_player_open(p.h, rampClip().constData(), 320, 240, 0, 0), 1);
        const auto refresh = [&] { return wyc_player_refresh_video_frame(p.h) == 1; };
        QCOMPARE(wyc_player_seek(p.h, target), 1);
        QVERIFY(!next(edited, [&] { return wyc_player_show_video_frame(p.h) == 1; }).isEmpty());
        // The edited picture alone, after the show's original one.
        QVERIFY(!next(edited, refresh).isEmpty());
        const int originals = original.seen();
        QVERIFY(originals > 0);

        QCOMPARE(wyc_player_seek(p.h, target), 1);
        QVERIFY(!next(edited, refresh).isEmpty());
        QVERIFY(!next(edited, refresh).isEmpty());
        QCOMPARE(original.seen(), originals);
        QCOMPARE(wyc_player_get_video_time(p.h), wyc_time(picture * kPreviewFrameUs));
    }

    // An effect or frame overlay applied while playing is on the next picture shown; only
    // the user's own picture is read in the background.
    void overlaysShowOnTheNextPicture()
    {
        const QByteArray src = rampClip();
        const QByteArray png = WycFixtures::stillPng().toUtf8();
        QVERIFY(!src.isEmpty() && !png.isEmpty());
        for (unsigned slot : {1u, 2u}) {
            Edited e; // outlives the player that calls into it
            PlayerTestUtil::Player p;
            QVERIFY(wyc_player_set_video_frame_callback(p.h, &Edited::cb, &e));
            QCOMPARE(wyc_player_open(p.h, src.constData(), 320, 240, 0, 0), 1);
            QCOMPARE(wyc_player_set_video_watermark_max_count(p.h, 3), 1);
            const QByteArray plain = next(e, [&] { return wyc_player_show_video_frame(p.h) == 1; });
            QVERIFY(!plain.isEmpty());
            QCOMPARE(wyc_player_set_watermark_index(p.h, slot), 1);
            QCOMPARE(wyc_player_set_watermark_image_file(p.h, png.constData()), 1);
            QCOMPARE(wyc_player_get_watermark_image_loading(p.h), 0);
            const QByteArray withOverlay =
                next(e, [&] { return wyc_player_show_video_frame(p.h) == 1; });
            QVERIFY2(differing(plain, withOverlay) > 0, qPrintable(QString("slot %1").arg(slot)));
        }
    }

    // A size no picture can have is an error of the refresh, again and again, and no
    // picture is handed over meanwhile.
    void undrawableSizeIsAnError()
    {
        Edited e; // outlives the player that calls into it
        PlayerTestUtil::Player p;
        QVERIFY(wyc_player_set_video_frame_callback(p.h, &Edited::cb, &e));
        QCOMPARE(wyc_player_open(p.h, rampClip().constData(), 40000, 40000, 0, 0), 1);
        QCOMPARE(wyc_player_refresh_video_frame(p.h), 0);
        QCOMPARE(wyc_player_refresh_video_frame(p.h), 0);
        QCOMPARE(wyc_player_set_video_pad_and_color(p.h, 1, 0xFF000000u), 1);
        QCOMPARE(wyc_player_refresh_video_frame(p.h), 0);
        QCOMPARE(e.seen(), 0);
    }

private:
    void checkGeometry()
    {
        QFETCH(unsigned, aspectX);
        QFETCH(unsigned, aspectY);
        QFETCH(bool, letterbox);
        QFETCH(bool, pad);
        QFETCH(int, rotate);
        const QByteArray src = oddClip();
        QVERIFY(!src.isEmpty());
        const int frame = 2;
        auto edits = [&](auto setCrop, auto setAspect, auto setPad, auto setRotate) {
            if (letterbox)
                setCrop(0.0, 0.12, 1.0, 0.76);
            if (aspectX)
                setAspect(aspectX, aspectY);
            setPad(pad ? 1u : 0u, 0xFF204060u);
            setRotate(rotate);
        };
        QString error;
        const QByteArray output = converted(
            src, 853, 480,
            [&](void* cfg) {
                edits([&](double x, double y, double w,
                          double h) { wyc_cfg_set_video_crop(cfg, x, y, w, h); },
                      [&](unsigned x, unsigned y) { wyc_cfg_set_video_aspect_ratio(cfg, x, y); },
                      [&](unsigned p, unsigned c) { wyc_cfg_set_video_pad_and_color(cfg, p, c); },
                      [&](int d) { wyc_cfg_set_video_rotate(cfg, d); });
            },
            frame, 0, &error);
        QVERIFY2(output.size() == 853 * 480 + 2 * 427 * 240, qPrintable(error));

        Edited e; // outlives the player that calls into it
        PlayerTestUtil::Player p;
        QVERIFY(wyc_player_set_video_frame_callback(p.h, &Edited::cb, &e));
        QCOMPARE(wyc_player_open(p.h, src.constData(), 853, 480, 0, 0), 1);
        void* h = p.h;
        edits([&](double x, double y, double w,
                  double hh) { QCOMPARE(wyc_player_set_video_crop(h, x, y, w, hh), 1); },
              [&](unsigned x, unsigned y) {
                  QCOMPARE(wyc_player_set_video_aspect_ratio(h, x, y), 1);
              },
              [&](unsigned pd, unsigned c) {
                  QCOMPARE(wyc_player_set_video_pad_and_color(h, pd, c), 1);
              },
              [&](int d) { QCOMPARE(wyc_player_set_video_rotate(h, unsigned(d)), 1); });
        QCOMPARE(wyc_player_pause(h), 1);
        QCOMPARE(wyc_player_seek(h, frame * kPreviewFrameUs), 1);
        const QByteArray preview = next(e, [&] { return wyc_player_refresh_video_frame(h) == 1; });
        {
            std::lock_guard<std::mutex> lock(e.m);
            QCOMPARE(e.w, 853);
            QCOMPARE(e.h, 480);
        }
        QCOMPARE(differing(preview, output), 0);
    }
};

QTEST_GUILESS_MAIN(PlayerPreviewTest)
#include "tst_player_preview.moc"
