// The player wrappers on the real library: a ZQFrameClass in a frame callback
// draws into the video surface, whose read-back picture follows the seeks.
#include <QtTest>

#include <QDir>

#include "QZQVideoShowWidget.h"
#include "TestMedia.h"
#include "WycFixtures.h"
#include "ZQFrameClass.h"
#include "ZQPlayerClass.h"
#include "wycodec.h"

namespace
{

// The frame number in binary in the top-left corner (eight 16×16 blocks, white = 1).
QString indexedClip()
{
    return TestMedia::fixture(
        "wyc_player_surface.mp4",
        {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=3", "-vf",
         "format=yuv420p,geq=lum='if(lt(Y,16)*lt(X,128),if(mod(floor(N/pow(2,floor(X/"
         "16))),2),235,16),lum(X,Y))'"
         ":cb='cb(X,Y)':cr='cr(X,Y)'",
         "-c:v", "libx264", "-preset", "ultrafast", "-g", "12", "-pix_fmt", "yuv420p"});
}

int indexIn(const QImage& img)
{
    int n = 0;
    for (int b = 0; b < 8; ++b)
        if (qGray(img.pixel(b * 16 + 8, 8)) > 128)
            n |= 1 << b;
    return n;
}

// The editing player's drawing rule: format 30 from plane 0, format 0 from
// planes 0 to 2, anything else is not drawn.
unsigned drawFrame(void* user, void* frame)
{
    auto* surface = static_cast<QZQVideoShowWidget*>(user);
    ZQFrameClass f;
    f.Reference_Frame(frame);
    if (!f.IsCreateFrame())
        return 0;
    const int w = f.GetVideoWidth_Frame(), h = f.GetVideoHeight_Frame();
    if (f.GetVideoFormat_Frame() == WYC_PIXFMT_BGRA) {
        surface->showImage(f.GetVideoData_Frame(0), unsigned(w), unsigned(h),
                           unsigned(f.GetVideoStride_Frame(0)));
        return 1;
    }
    if (f.GetVideoFormat_Frame() == WYC_PIXFMT_YUV420P) {
        unsigned char* planes[3] = {f.GetVideoData_Frame(0), f.GetVideoData_Frame(1),
                                    f.GetVideoData_Frame(2)};
        int lines[3] = {f.GetVideoStride_Frame(0), f.GetVideoStride_Frame(1),
                        f.GetVideoStride_Frame(2)};
        surface->showYUVImage(planes, w, h, lines);
        return 1;
    }
    return 0;
}

} // namespace

class PlayerSurfaceTest : public QObject
{
    Q_OBJECT

    // Seeks, shows and reads the surface back until it holds the picture; saves it.
    void expectShown(QZQVideoShowWidget& w, ZQPlayerClass& player, int index, const QString& shot)
    {
        QVERIFY(player.Seek_Player(wyc_time(index) * 40000));
        QVERIFY(player.ShowVideoFrame_Player());
        QTRY_VERIFY_WITH_TIMEOUT(w.frameSize() == QSize(320, 240) && w.pendingFrames() == 0, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(indexIn(w.grabFramebuffer()), index, 30000);
        const QString dir = qEnvironmentVariable("VC_BUILD_DIR") + "/screenshots";
        QDir().mkpath(dir);
        w.grabFramebuffer().save(dir + "/" + shot);
    }

private slots:
    void initTestCase()
    {
        wyc_global_init(1, 1);
        const int formats[] = {WYC_PIXFMT_YUV420P, WYC_PIXFMT_BGRA};
        wyc_global_set_frame_formats(formats, 2);
        QVERIFY(!indexedClip().isEmpty());
    }

    void framesDrawnIntoTheSurface()
    {
        QZQVideoShowWidget w;
        w.resize(320, 240);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        TestMedia::pinLoadedLibraries();
        {
            ZQPlayerClass player;
            player.Create_Player(true);
            QVERIFY(player.OpenEx_Player(indexedClip().toUtf8().constData(), 320, 240, 0, 0, 0));
            QVERIFY(player.SetVideoFrameHandle_Player(&drawFrame, &w));
            QCOMPARE(player.GetVideoSize_Player(), 320ull | (240ull << 32));
            QCOMPARE(player.GetVideoAspectRatio_Player(), 4ull | (3ull << 32));
            QVERIFY(player.HasVideoAndAudio_Player());
            expectShown(w, player, 0, "player_surface_first.png");
            expectShown(w, player, 40, "player_surface_seek40.png");
            QVERIFY(player.FrameStep_Player(1));
            QCOMPARE(player.GetVideoTime_Player(), 41ull * 40000);
            // The window goes before the player: the callback is removed first.
            QVERIFY(player.SetVideoFrameHandle_Player(nullptr, nullptr));
        }
        // An audio-only file has audio and no video.
        ZQPlayerClass audio;
        audio.Create_Player(true);
        QVERIFY(
            audio.OpenEx_Player(WycFixtures::mp3WithCover().toUtf8().constData(), 0, 0, 0, 0, 0));
        QVERIFY(audio.HasVideoAndAudio_Player());
        QVERIFY(!audio.HasVideo_Player());
        QCOMPARE(audio.GetVideoSize_Player(), 0ull);
    }
};

QTEST_MAIN(PlayerSurfaceTest)
#include "tst_player_surface.moc"
