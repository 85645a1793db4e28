// The editing player and the edit model on the real codec library, in real windows (Xvfb):
// both windows fitted, the transport read back from the frame index each test picture
// carries, wave blocks and the chosen audio track by tone, the snapshot, drags by mouse
// events with screenshots, and a lifetime run while playing.
#include <QtTest>

#include <QBuffer>
#include <QImage>
#include <QPointer>
#include <QThread>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

#include <wycodec.h>

#include "AttributeSetting.h"
#include "EditMetaTypes.h"
#include "QConverterOperate.h"
#include "QMediaElementWindow.h"
#include "QMultiConvertController.h"
#include "QSettingDlg.h"
#include "QVideoEditingSettings.h"
#include "QZQVideoShowWidget.h"
#include "SourceItems.h"
#include "TestMedia.h"
#include "ZQPlayerClass.h"
#include "ZQPlayerManager.h"
#include "ZqVideoConvertItem.h"
#include "ZqVideoConvertManager.h"

namespace
{

constexpr int kWaitMs = 60000; // generous: the machine may be busy
constexpr qint64 kFrameUs = 40000;

// The frame number in binary along the top of a 320x240 picture: eight 16x16 blocks, white = 1.
const char* const kIndexFilter =
    "format=yuv420p,geq=lum='if(lt(Y,16)*lt(X,128),if(mod(floor(N/pow(2,floor(X/16))),2),235,16),"
    "lum(X,Y))':cb='cb(X,Y)':cr='cr(X,Y)'";

QStringList x264()
{
    return {"-c:v", "libx264", "-preset", "ultrafast", "-g",
            "12",   "-bf",     "2",       "-pix_fmt",  "yuv420p"};
}

// 4 s of indexed 4:3 picture with a 440 Hz tone.
QString indexedClip()
{
    return TestMedia::fixture(
        "edit_real_indexed.mp4",
        QStringList{"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=4", "-f", "lavfi",
                    "-i", "sine=frequency=440:duration=4", "-vf", kIndexFilter} +
            x264() + QStringList{"-c:a", "aac", "-shortest"});
}

// Two programs: A shows the test picture with 440 Hz, B a blue picture with 880 Hz.
QString twoProgramTs()
{
    return TestMedia::fixture("edit_real_two_programs.ts",
                              QStringList{"-f",
                                          "lavfi",
                                          "-i",
                                          "testsrc2=size=320x240:rate=25:duration=3",
                                          "-f",
                                          "lavfi",
                                          "-i",
                                          "sine=frequency=440:duration=3",
                                          "-f",
                                          "lavfi",
                                          "-i",
                                          "color=c=0x2040c0:size=320x240:rate=25:duration=3",
                                          "-f",
                                          "lavfi",
                                          "-i",
                                          "sine=frequency=880:duration=3",
                                          "-filter_complex",
                                          QString("[0:v]%1[a];[2:v]%1[b]").arg(kIndexFilter),
                                          "-map",
                                          "[a]",
                                          "-map",
                                          "1:a",
                                          "-map",
                                          "[b]",
                                          "-map",
                                          "3:a"} +
                                  x264() +
                                  QStringList{"-c:a", "mp2", "-program", "title=A:st=0:st=1",
                                              "-program", "title=B:st=2:st=3", "-f", "mpegts"});
}

// Video with two sound tracks, 440 and 660 Hz.
QString twoTrackMkv()
{
    return TestMedia::fixture(
        "edit_real_two_tracks.mkv",
        QStringList{"-f",   "lavfi", "-i",   "testsrc2=size=320x240:rate=25:duration=3",
                    "-f",   "lavfi", "-i",   "sine=frequency=440:duration=3",
                    "-f",   "lavfi", "-i",   "sine=frequency=660:duration=3",
                    "-map", "0:v",   "-map", "1:a",
                    "-map", "2:a",   "-vf",  kIndexFilter} +
            x264() + QStringList{"-c:a", "pcm_s16le"});
}

// Sound only, one track of 1000 Hz; and two tracks of 550 and 990 Hz.
QString oneTone()
{
    return TestMedia::fixture("edit_real_one_tone.wav",
                              {"-f", "lavfi", "-i",
                               "sine=frequency=1000:sample_rate=44100:duration=3", "-c:a",
                               "pcm_s16le"});
}

QString twoTones()
{
    return TestMedia::fixture("edit_real_two_tones.mka",
                              {"-f", "lavfi", "-i",
                               "sine=frequency=550:sample_rate=44100:duration=3", "-f", "lavfi",
                               "-i", "sine=frequency=990:sample_rate=44100:duration=3", "-map",
                               "0:a", "-map", "1:a", "-c:a", "pcm_s16le"});
}

QString stillPng()
{
    return TestMedia::fixture(
        "edit_real_mark.png",
        {"-f", "lavfi", "-i", "testsrc2=size=96x64:rate=1:duration=1", "-frames:v", "1"});
}

// The same frame index expected in both windows.
QPoint both(int index)
{
    return QPoint(index, index);
}

// Where a picture of `w` x `h` lies when fitted, centred, into `area`.
QRectF fitted(const QRectF& area, double w, double h)
{
    const double s = std::min(area.width() / w, area.height() / h);
    return QRectF(area.x() + (area.width() - w * s) / 2, area.y() + (area.height() - h * s) / 2,
                  w * s, h * s);
}

// Reads the index patch of a 320x240 source picture shown in `picture` (window pixels).
int readIndex(const QImage& shot, const QRectF& picture)
{
    int n = 0;
    for (int b = 0; b < 8; ++b) {
        const QPointF p(picture.x() + (b * 16 + 8) * picture.width() / 320,
                        picture.y() + 8 * picture.height() / 240);
        if (qGray(shot.pixel(p.toPoint())) > 128)
            n |= 1 << b;
    }
    return n;
}

// Relative power of `freq` in a stretch of magnitudes (Goertzel, mean removed).
double power(const std::vector<double>& x, double rate, double freq)
{
    if (x.empty())
        return 0;
    double mean = 0;
    for (double v : x)
        mean += v;
    mean /= double(x.size());
    const double k = 2 * std::cos(2 * M_PI * freq / rate);
    double s1 = 0, s2 = 0, total = 0;
    for (double v : x) {
        const double s0 = (v - mean) + k * s1 - s2;
        s2 = s1;
        s1 = s0;
        total += (v - mean) * (v - mean);
    }
    return total > 0 ? (s1 * s1 + s2 * s2 - k * s1 * s2) / total : 0;
}

// Two video element windows side by side in one host, as the editing dialog shows them.
struct Stage {
    QWidget host;
    QMediaElementWindow* original;
    QMediaElementWindow* preview;
    int drawnOriginal = 0;
    int drawnPreview = 0;

    Stage()
    {
        host.resize(1300, 370);
        original = new QMediaElementWindow(&host);
        preview = new QMediaElementWindow(&host);
        original->setGeometry(0, 0, 640, 360);
        preview->setGeometry(655, 0, 640, 360);
        // Frames arrive from the library's thread; the surfaces draw them here, then these count.
        for (auto* w : {original, preview}) {
            int* counter = w == original ? &drawnOriginal : &drawnPreview;
            QObject::connect(
                w->m_videoElement, &QZQVideoShowWidget::emitDrawImageData, &host,
                [counter] { ++*counter; }, Qt::QueuedConnection);
            QObject::connect(
                w->m_videoElement, &QZQVideoShowWidget::emitDrawYUVImageData, &host,
                [counter] { ++*counter; }, Qt::QueuedConnection);
        }
        host.show();
    }
    bool exposed() { return QTest::qWaitForWindowExposed(&host); }

    // The preview area's wiring: both windows, refitted whenever a source opens.
    void attach(ZQPlayerManager& m)
    {
        m.setMediaOriginalWindow(original);
        m.setMediaPreviewWindow(preview);
        QObject::connect(&m, &ZQPlayerManager::emitPlayerChange, &m,
                         &ZQPlayerManager::resizeVideoWindow);
    }

    // Shows the paused picture again and waits until both surfaces have drawn what that show
    // delivered.
    bool shown(ZQPlayerManager& m, bool both = true)
    {
        const int o = drawnOriginal, p = drawnPreview;
        m.getPlayerClass()->ShowVideoFrame_Player();
        return QTest::qWaitFor(
            [&] {
                return drawnOriginal > o && (!both || drawnPreview > p) &&
                       original->m_videoElement->pendingFrames() == 0 &&
                       preview->m_videoElement->pendingFrames() == 0;
            },
            kWaitMs);
    }
    QImage shot(QMediaElementWindow* w)
    {
        return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    QRectF element(QMediaElementWindow* w) { return QRectF(w->getVideoElementRect()); }

    // The index in the unedited window, and in the edited one where a 4:3 picture is padded
    // into a 16:9 output.
    int originalIndex() { return readIndex(shot(original), element(original)); }
    int previewIndex() { return readIndex(shot(preview), fitted(element(preview), 4, 3)); }
    // The index in both windows (original, preview) once the paused picture has settled on
    // `expected`, or the last one read when it does not: the screen timer's own shows of the
    // picture before may still be on their way when a show of ours is counted.
    QPoint settle(ZQPlayerManager& m, int expected)
    {
        QPoint read(-1, -1);
        QElapsedTimer clock;
        clock.start();
        while (read != QPoint(expected, expected) && clock.elapsed() < kWaitMs) {
            if (!shown(m))
                break;
            read = QPoint(originalIndex(), previewIndex());
        }
        return read;
    }
};

// The editing dialog's parts: the windows, the player and the model, wired as the dialog does.
// The player goes before the windows it draws into.
struct Editor {
    Stage stage;
    ZQPlayerManager m;
    QVideoEditingSettings model;
    Editor()
    {
        model.setPlayerManager(&m);
        stage.attach(m);
    }
};

VEEditConfig outputConfig(int w = 1280, int h = 720)
{
    VEEditConfig c;
    c.m_outputWidth = w;
    c.m_outputHeight = h;
    return c;
}

QString shotDir()
{
    const QByteArray wanted = qgetenv("VC_SCREENSHOT_DIR");
    const QString dir =
        wanted.isEmpty() ? TestMedia::scratchDir("screens") : QString::fromUtf8(wanted);
    QDir().mkpath(dir);
    return dir;
}

// Collects the wave blocks the player hands out, as the level bars read them (size at 40).
struct WaveTap {
    int blocks = 0, clears = 0;
    std::vector<double> samples;
    void take(unsigned char* data, int)
    {
        if (!data) {
            ++clears;
            return;
        }
        ++blocks;
        quint32 bytes = 0;
        std::memcpy(&bytes, data + 40, 4);
        for (quint32 i = 0; i + 1 < bytes; i += 2)
            samples.push_back(double(quint16(data[44 + i] | data[45 + i] << 8)));
    }
};

// Plays until the tap holds `seconds` of wave data (32 kHz blocks), then pauses. A source with
// pictures has no wave timer: the library's tap is switched on and read here instead.
bool listen(ZQPlayerManager& m, WaveTap& tap, double seconds)
{
    tap.samples.clear();
    const bool pictures = !m.isAudioOnly();
    if (pictures)
        m.getPlayerClass()->EnableAudioWaveData_Player(1);
    m.startPlay();
    const bool got = QTest::qWaitFor(
        [&] {
            if (pictures)
                m.audioDataChanged();
            return tap.samples.size() >= size_t(32000 * seconds);
        },
        kWaitMs);
    m.onPause();
    return got;
}

// The strongest of `tones` in the tap; the magnitude of a sine repeats at twice its frequency.
double loudest(const WaveTap& tap, const QList<double>& tones)
{
    double best = 0, bestPower = -1;
    for (double f : tones) {
        const double p = power(tap.samples, 32000, 2 * f);
        if (p > bestPower) {
            bestPower = p;
            best = f;
        }
    }
    return best;
}

// The Crop form's change: a rectangle of the source, a turn and a mirror.
void crops(QVideoEditingSettings& model, const QRectF& r, int rotation, unsigned mirror)
{
    VECropSettings crop;
    model.getCropSettings(crop);
    crop.m_cropX = r.x();
    crop.m_cropY = r.y();
    crop.m_cropW = r.width();
    crop.m_cropH = r.height();
    crop.m_rotation = rotation;
    crop.m_mirror = mirror;
    model.setCropSettings(crop);
}

// The Watermark form's change: a text at (0.1, 0.1) and a picture at (0.6, 0.6); a text size of
// 0 keeps the form's default.
void marks(QVideoEditingSettings& model, unsigned textSize)
{
    VEWatermarkSettings mark;
    model.getWatermarkSettings(mark);
    mark.m_textPart.m_text = "Quorvel";
    if (textSize) {
        mark.m_textPart.m_size = textSize;
        mark.m_textPart.m_textColor = 0xFFFFFF00u;
    }
    mark.m_textPart.m_posX = 0.1;
    mark.m_textPart.m_posY = 0.1;
    mark.m_textPart.m_border = 1;
    mark.m_imagePart.m_imageFile = stillPng().toStdString();
    mark.m_imagePart.m_posX = 0.6;
    mark.m_imagePart.m_posY = 0.6;
    mark.m_imagePart.m_border = 1;
    model.setWatermarkSettings(mark, true, true);
}

} // namespace

class TestReal : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        wyc_global_init(1, 1);
        QVERIFY(!indexedClip().isEmpty());
        QVERIFY(!twoProgramTs().isEmpty());
        QVERIFY(!twoTrackMkv().isEmpty());
        QVERIFY(!oneTone().isEmpty());
        QVERIFY(!twoTones().isEmpty());
        QVERIFY(!stillPng().isEmpty());
    }
    void cleanupTestCase() { TestMedia::pinLoadedLibraries(); }

    void bothWindowsFittedAndTransport();
    void stepsAtTheTrimEnds_data();
    void stepsAtTheTrimEnds();
    void waveBlocksForSoundOnly();
    void eachItemTakesItsOwnAudioTrack();
    void secondProgram();
    void snapshotAsJpg();
    void dragsWithScreenshots();
    void lifetimesWhilePlaying();
    void replayFromAnotherThread();
    void previewEqualsOutput();
};

void TestReal::bothWindowsFittedAndTransport()
{
    Stage stage;
    QVERIFY(stage.exposed());
    ZQPlayerManager m;
    stage.attach(m);
    QSignalSpy state(&m, QOverload<bool>::of(&ZQPlayerManager::emitPlayState));
    QSignalSpy finish(&m, &ZQPlayerManager::emitPlayFinish);
    QSignalSpy trimState(&m, &ZQPlayerManager::emitTrimPlayState);
    QSignalSpy times(&m, &ZQPlayerManager::emitPlayTime);
    QVERIFY(m.setPlayFile(indexedClip(), outputConfig(), 3, 0));

    // The original keeps the 4:3 source, the preview the 16:9 output.
    QCOMPARE(stage.original->getVideoElementRect(), QRect(80, 0, 480, 360));
    QCOMPARE(stage.preview->getVideoElementRect(), QRect(0, 0, 640, 360));
    QCOMPARE(m.getVideoSize(), 320ull | (240ull << 32));
    QCOMPARE(stage.settle(m, 0), both(0));
    // The edited pictures come planar, as the surface draws them, whatever the library's
    // global formats prefer.
    QVERIFY(stage.preview->m_videoElement->hasYUVProgram());

    // Play, then pause: the picture left is the one at the player's video time.
    m.startPlay();
    QCOMPARE(state.last().at(0).toBool(), true);
    QVERIFY(m.timeTimer()->isActive() && !m.screenTimer()->isActive());
    QVERIFY(QTest::qWaitFor([&] { return stage.drawnOriginal > 10; }, kWaitMs));
    m.onPause();
    QCOMPARE(state.last().at(0).toBool(), false);
    QVERIFY(m.screenTimer()->isActive() && !m.timeTimer()->isActive());
    const qint64 t = qint64(m.getPlayerClass()->GetVideoTime_Player());
    QVERIFY(t > 0);
    QCOMPARE(stage.settle(m, int((t + kFrameUs / 2) / kFrameUs)),
             both(int((t + kFrameUs / 2) / kFrameUs)));

    // A seek by the slider.
    m.progressValueChange(0.5);
    QCOMPARE(stage.settle(m, 50), both(50));

    // A trim range rewinds to its start; stop returns there too.
    QSignalSpy trimmed(&m, &ZQPlayerManager::emitTrimTimeChange);
    m.onTrim(1000000, 3000000);
    QCOMPARE(trimmed.size(), 1);
    QCOMPARE(stage.settle(m, 25), both(25));
    m.progressValueChange(0.5);
    QCOMPARE(stage.settle(m, 50), both(50));
    m.onStop();
    QCOMPARE(stage.settle(m, 25), both(25));

    // Playing into the trim end stops and rewinds to the trim start.
    finish.clear();
    m.startPlay();
    QVERIFY(QTest::qWaitFor([&] { return finish.size() > 0; }, kWaitMs));
    QVERIFY(!m.timeTimer()->isActive());
    QCOMPARE(stage.settle(m, 25), both(25));

    // A section of the trim range: 1.5 s to 2 s, paused at its end.
    trimState.clear();
    m.onTrimPlay(0.25f, 0.5f);
    QCOMPARE(trimState.first().at(0).toBool(), true);
    QVERIFY(QTest::qWaitFor([&] { return trimState.size() > 1; }, kWaitMs));
    QCOMPARE(trimState.last().at(0).toBool(), false);
    QVERIFY(!m.isSectionPlaying());
    QCOMPARE(stage.settle(m, 50), both(50));
    QCOMPARE(times.last().at(0).toString(), QString("00:00:01 / 00:00:02"));

    QSignalSpy closed(&m, &ZQPlayerManager::emitClosePlay);
    m.closePlay();
    QCOMPARE(closed.size(), 1);
}

void TestReal::stepsAtTheTrimEnds_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<bool>("seek");
    QTest::addColumn<float>("pos");
    QTest::addColumn<int>("index");
    // Trim 1-3 s: frames 25 to 75.
    QTest::newRow("back from the start") << "previous" << true << 0.0f << 25;
    QTest::newRow("forward from the end") << "next" << true << 1.0f << 75;
    QTest::newRow("back from the end") << "previous" << true << 1.0f << 74;
    QTest::newRow("forward from the middle") << "next" << true << 0.5f << 51;
    QTest::newRow("forward without a seek") << "next" << false << 0.5f << 26;
}

void TestReal::stepsAtTheTrimEnds()
{
    QFETCH(QString, step);
    QFETCH(bool, seek);
    QFETCH(float, pos);
    QFETCH(int, index);
    Stage stage;
    QVERIFY(stage.exposed());
    ZQPlayerManager m;
    stage.attach(m);
    QVERIFY(m.setPlayFile(indexedClip(), outputConfig(), 3, 0));
    m.onTrim(1000000, 3000000);
    QCOMPARE(stage.settle(m, 25), both(25));
    if (step == "next")
        m.onNextStep(seek, pos);
    else
        m.onPreviousStep(seek, pos);
    QCOMPARE(stage.settle(m, index), both(index));
    QCOMPARE(qint64(m.getPlayerClass()->GetVideoTime_Player()), index * kFrameUs);
}

void TestReal::waveBlocksForSoundOnly()
{
    ZQPlayerManager m;
    WaveTap tap;
    connect(&m, &ZQPlayerManager::emitAudioData, this,
            [&](unsigned char* d, int n) { tap.take(d, n); });
    QSignalSpy video(&m, &ZQPlayerManager::emitIsHaveVideo);
    QVERIFY(m.setPlayFile(oneTone(), outputConfig(0, 0), 3, 0));
    QCOMPARE(video.last().at(0).toBool(), false);
    m.startPlay();
    QVERIFY(m.waveTimer()->isActive());
    QCOMPARE(m.waveTimer()->interval(), 50);
    QVERIFY(QTest::qWaitFor([&] { return tap.blocks >= 3; }, kWaitMs));
    QVERIFY(!tap.samples.empty());
    QCOMPARE(loudest(tap, {550, 1000, 1500}), 1000.0);
    const int clears = tap.clears;
    m.onPause();
    QCOMPARE(tap.clears, clears + 1);
    QVERIFY(!m.waveTimer()->isActive());
    m.startPlay();
    m.onStop();
    QCOMPARE(tap.clears, clears + 2);

    // A source with pictures gives no wave blocks.
    QVERIFY(m.setPlayFile(indexedClip(), outputConfig(), 3, 0));
    QCOMPARE(video.last().at(0).toBool(), true);
    m.startPlay();
    QVERIFY(!m.waveTimer()->isActive());
    QVERIFY(QTest::qWaitFor([&] { return m.getPlayerClass()->GetPlayTime_Player() > 300000; },
                            kWaitMs));
    QVERIFY(!m.getPlayerClass()->GetAudioWaveData_Player(1));
    m.onStop();
}

// The track check goes through the information handle, which must follow each new source:
// the second source has a second track where the first had none.
void TestReal::eachItemTakesItsOwnAudioTrack()
{
    ZQPlayerManager m;
    QVideoEditingSettings model;
    model.setPlayerManager(&m);
    WaveTap tap;
    connect(&m, &ZQPlayerManager::emitAudioData, this,
            [&](unsigned char* d, int n) { tap.take(d, n); });
    const QList<double> tones{550, 990, 1000};

    VEEditConfig first = outputConfig(0, 0);
    QVERIFY(m.setPlayFile(oneTone(), first, 3, 0));
    model.setEditConfig(first);
    QVERIFY(listen(m, tap, 0.3));
    QCOMPARE(loudest(tap, tones), 1000.0);

    VEEditConfig second = outputConfig(0, 0);
    second.m_programValue.m_audioTrackPos = 1;
    QVERIFY(m.setPlayFile(twoTones(), second, 3, 0));
    model.setEditConfig(second);
    QVERIFY(listen(m, tap, 0.3));
    QCOMPARE(loudest(tap, tones), 990.0);

    // A source with pictures and two tracks, its second chosen.
    VEEditConfig third = outputConfig();
    third.m_programValue.m_audioTrackPos = 1;
    QVERIFY(m.setPlayFile(twoTrackMkv(), third, 3, 0));
    model.setEditConfig(third);
    QVERIFY(listen(m, tap, 0.3));
    QCOMPARE(loudest(tap, {440, 660}), 660.0);

    // And back to the first track of the two-tone source through the form's path.
    QVERIFY(m.setPlayFile(twoTones(), second, 3, 0));
    model.setEditConfig(second);
    VEProgramValueInfo p = second.m_programValue;
    p.m_audioTrackPos = 0;
    m.onStop();
    model.setProgramValueInfo(p);
    QVERIFY(listen(m, tap, 0.3));
    QCOMPARE(loudest(tap, tones), 550.0);
}

// The second program of a stream: its own picture (blue) and its own sound (880 Hz).
void TestReal::secondProgram()
{
    Editor e;
    QVERIFY(e.stage.exposed());
    Stage& stage = e.stage;
    ZQPlayerManager& m = e.m;
    QVideoEditingSettings& model = e.model;
    VEEditConfig c = outputConfig();
    c.m_programValue.m_programIndex = 1;
    QVERIFY(m.setPlayFile(twoProgramTs(), c, 3, 0));
    model.setEditConfig(c);
    QVERIFY(stage.shown(m));
    const QImage shot = stage.shot(stage.original);
    const QColor centre = shot.pixelColor(stage.element(stage.original).center().toPoint());
    QVERIFY2(centre.blue() > 150 && centre.red() < 80, qPrintable(centre.name()));
    QCOMPARE(stage.settle(m, 0), both(0));

    // The sound of the program, read through the wave tap the library keeps.
    WaveTap tap;
    connect(&m, &ZQPlayerManager::emitAudioData, this,
            [&](unsigned char* d, int n) { tap.take(d, n); });
    QVERIFY(listen(m, tap, 0.3));
    QCOMPARE(loudest(tap, {440, 880}), 880.0);
}

void TestReal::snapshotAsJpg()
{
    ZQPlayerManager m;
    QVERIFY(m.setPlayFile(indexedClip(), outputConfig(), 3, 0));
    m.progressValueChange(0.5);
    const QString path = TestMedia::scratchDir("snap") + "/frame.jpg";
    QVERIFY(m.captureImage(path, "JPG"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.read(3), QByteArray("\xFF\xD8\xFF"));
    QImage image(path);
    QCOMPARE(image.size(), QSize(1280, 720));
    // The padded 4:3 picture at frame 50.
    QCOMPARE(readIndex(image, fitted(QRectF(0, 0, 1280, 720), 4, 3)), 50);
    QVERIFY(qGray(image.pixel(40, 360)) < 20); // the pad
    // No media: nothing is written.
    m.closePlay();
    QVERIFY(!m.captureImage(TestMedia::scratchDir("snap") + "/none.jpg", "JPG"));
    QVERIFY(!QFile::exists(TestMedia::scratchDir("snap") + "/none.jpg"));
}

void TestReal::dragsWithScreenshots()
{
    Editor e;
    QVERIFY(e.stage.exposed());
    Stage& stage = e.stage;
    ZQPlayerManager& m = e.m;
    QVideoEditingSettings& model = e.model;
    // The editing dialog's wiring: the crop frame on the original, the watermark on the preview.
    connect(stage.original, &QMediaElementWindow::emitMousePressEvent, &m,
            &ZQPlayerManager::mousePressEvent);
    connect(stage.original, &QMediaElementWindow::emitMouseMoveEvent, &m,
            &ZQPlayerManager::mouseMoveEvent);
    connect(stage.original, &QMediaElementWindow::emitMouseReleaseEvent, &m,
            &ZQPlayerManager::mouseReleaseEvent);
    connect(stage.preview, &QMediaElementWindow::emitMousePressEvent, &m,
            &ZQPlayerManager::mouseWatermarkPressEvent);
    connect(stage.preview, &QMediaElementWindow::emitMouseMoveEvent, &m,
            &ZQPlayerManager::mouseWatermarkMoveEvent);
    connect(stage.preview, &QMediaElementWindow::emitMouseReleaseEvent, &m,
            &ZQPlayerManager::mouseWatermarkReleaseEvent);

    VEEditConfig c = outputConfig();
    QVERIFY(m.setPlayFile(indexedClip(), c, 3, 0));
    model.setEditConfig(c);
    m.progressValueChange(0.25);

    crops(model, {0.25, 0.25, 0.5, 0.5}, 90, 0);
    QSignalSpy rects(&m, &ZQPlayerManager::emitWatermarkRectChange);
    marks(model, 40);
    if (m.watermarkImageLoading()) { // the picture is read in the background
        QSignalSpy read(&m, &ZQPlayerManager::emitWatermarkImageReady);
        QVERIFY(read.wait(kWaitMs));
    }
    // The last box handed to the preview's frame is the picture's, at the place it was given.
    QVERIFY(!rects.isEmpty());
    const auto lastRect = qvariant_cast<VEWatermarkSettings>(rects.last().at(0)).m_imagePart;
    QVERIFY(lastRect.m_drawnWidth > 0.01);
    QCOMPARE(lastRect.m_posX, 0.6);
    QVERIFY(stage.shown(m));
    const QImage before = stage.host.grab().toImage();
    QVERIFY(before.save(shotDir() + "/edit_before_drags.png"));
    const QImage previewBefore = stage.shot(stage.preview);

    auto send = [](QWidget* w, QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
        QMouseEvent e(type, at, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    };
    // The crop frame's bottom-right corner, 48 px left and 36 px up.
    const QRectF o = stage.element(stage.original);
    const QPointF corner(o.x() + 0.75 * o.width(), o.y() + 0.75 * o.height());
    send(stage.original, QEvent::MouseButtonPress, corner, Qt::LeftButton);
    QCOMPARE(m.cropDragZone(), 5);
    for (int i = 1; i <= 4; ++i)
        send(stage.original, QEvent::MouseMove, corner - QPointF(12 * i, 9 * i), Qt::LeftButton);
    send(stage.original, QEvent::MouseButtonRelease, corner - QPointF(48, 36), Qt::NoButton);
    QCOMPARE(m.cropDragZone(), 0);
    VECropSettings crop;
    model.getCropSettings(crop);
    QVERIFY2(qAbs(crop.m_cropW - (0.5 - 48 / o.width())) < 1e-9,
             qPrintable(QString::number(crop.m_cropW)));
    QVERIFY(qAbs(crop.m_cropH - (0.5 - 36 / o.height())) < 1e-9);
    QCOMPARE(crop.m_cropX, 0.25);

    // The text watermark moved by its middle: 64 x 36 preview pixels are 0.1 of the output.
    const QRectF p = stage.element(stage.preview);
    VEWatermarkSettings now;
    int slot = -1;
    m.getCurrentWatermarkSettings(now, slot);
    QCOMPARE(slot, 0);
    QVERIFY(now.m_textPart.m_drawnWidth > 0.02 && now.m_textPart.m_drawnHeight > 0.02);
    const QPointF inText(p.x() + (0.1 + now.m_textPart.m_drawnWidth / 2) * p.width(),
                         p.y() + (0.1 + now.m_textPart.m_drawnHeight / 2) * p.height());
    send(stage.preview, QEvent::MouseButtonPress, inText, Qt::LeftButton);
    QCOMPARE(m.textDragZone(), 9);
    send(stage.preview, QEvent::MouseMove, inText + QPointF(32, 18), Qt::LeftButton);
    send(stage.preview, QEvent::MouseMove, inText + QPointF(64, 36), Qt::LeftButton);
    send(stage.preview, QEvent::MouseButtonRelease, inText + QPointF(64, 36), Qt::NoButton);
    model.getWatermarkSettings(now);
    QVERIFY2(qAbs(now.m_textPart.m_posX - 0.2) < 0.002,
             qPrintable(QString::number(now.m_textPart.m_posX)));
    QVERIFY(qAbs(now.m_textPart.m_posY - 0.2) < 0.002);
    QVERIFY(qAbs(m.getPlayerClass()->GetWatermarkTextPosX_Player() - 0.2) < 0.002);

    // The image watermark made larger by its bottom-right corner (topmost falls to the image).
    m.getCurrentWatermarkSettings(now, slot);
    const double iw = now.m_imagePart.m_drawnWidth, ih = now.m_imagePart.m_drawnHeight;
    QVERIFY(iw > 0.01 && ih > 0.01);
    const QPointF imageCorner(p.x() + (0.6 + iw) * p.width(), p.y() + (0.6 + ih) * p.height());
    send(stage.preview, QEvent::MouseButtonPress, imageCorner, Qt::LeftButton);
    QCOMPARE(m.imageDragZone(), 5);
    send(stage.preview, QEvent::MouseMove, imageCorner + QPointF(iw * p.width(), ih * p.height()),
         Qt::LeftButton);
    send(stage.preview, QEvent::MouseButtonRelease, imageCorner, Qt::NoButton);
    model.getWatermarkSettings(now);
    QCOMPARE(now.m_imagePart.m_scaleX, 200u);
    QCOMPARE(now.m_imagePart.m_scaleY, 200u);
    QVERIFY(qAbs(m.getPlayerClass()->GetWatermarkImageWidth_Player() - 2 * iw) < 2.0 / 1280);

    // The picture follows: the yellow text left its old place for the new one (a show of the
    // screen timer from before may still be on its way, so the picture is read until it settles).
    auto yellowIn = [&](const QImage& shot, const QRectF& box) {
        int n = 0;
        const QRect r = box.translated(p.topLeft()).toRect();
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                n += c.red() > 180 && c.green() > 180 && c.blue() < 90;
            }
        return n;
    };
    const QRectF oldText(0.1 * p.width(), 0.1 * p.height(), 40, 12);
    const QRectF newText(0.2 * p.width(), 0.2 * p.height(), 40, 12);
    QVERIFY(yellowIn(previewBefore, oldText) > 10);
    QImage previewAfter;
    QVERIFY(QTest::qWaitFor(
        [&] {
            if (!stage.shown(m))
                return false;
            previewAfter = stage.shot(stage.preview);
            return yellowIn(previewAfter, newText) > 10 && yellowIn(previewAfter, oldText) == 0;
        },
        kWaitMs));
    const QImage after = stage.host.grab().toImage();
    QVERIFY(after.save(shotDir() + "/edit_after_drags.png"));
}

// Windows swapped and deleted, sources reopened, closed and managers destroyed while playing.
void TestReal::lifetimesWhilePlaying()
{
    const QString clip = indexedClip();
    std::unique_ptr<ZQPlayerManager> m;
    std::unique_ptr<QMediaElementWindow> original, preview;
    int opened = 0;
    for (int round = 0; round < 200; ++round) {
        if (round % 25 == 0)
            m.reset(new ZQPlayerManager); // the old one goes while it plays
        std::unique_ptr<QMediaElementWindow> o(new QMediaElementWindow), p(new QMediaElementWindow);
        o->resize(160, 90);
        p->resize(160, 90);
        m->setMediaOriginalWindow(o.get());
        m->setMediaPreviewWindow(round % 7 == 3 ? nullptr : p.get());
        original = std::move(o); // the previous windows are deleted here
        preview = std::move(p);
        if (round % 5 == 0 || round % 25 == 1) {
            QVERIFY(m->setPlayFile(clip, outputConfig(320, 180), 3, 0));
            ++opened;
            m->startPlay();
        }
        if (round % 10 == 9)
            m->closePlay();
        else if (round % 10 == 4)
            m->progressValueChange(0.5);
        QCoreApplication::processEvents();
    }
    QVERIFY(opened >= 40);
    m.reset();
    original.reset();
    preview.reset();
}

// The editing dialog's loading thread replays configurations while the screen timer shows
// pictures through the same player.
void TestReal::replayFromAnotherThread()
{
    Editor e;
    QVERIFY(e.stage.exposed());
    Stage& stage = e.stage;
    ZQPlayerManager& m = e.m;
    QVideoEditingSettings& model = e.model;
    VEEditConfig c = outputConfig();
    QVERIFY(m.setPlayFile(indexedClip(), c, 3, 0));
    QVERIFY(m.screenTimer()->isActive());
    std::atomic<int> done{0};
    std::unique_ptr<QThread> loader(QThread::create([&] {
        for (int i = 0; i < 20; ++i) {
            VEEditConfig next = c;
            next.m_cropSettings.m_rotation = (i % 4) * 90;
            next.m_cropSettings.m_cropW = 0.5 + i * 0.02;
            next.m_watermark.m_textPart.m_text = "Replay " + std::to_string(i);
            model.setEditConfig(next);
            ++done;
        }
    }));
    loader->start();
    // The wait dialog's loop: serves the replays and the screen timer alike.
    QVERIFY(QTest::qWaitFor([&] { return loader->isFinished(); }, kWaitMs));
    QCOMPARE(done.load(), 20);
    VECropSettings crop;
    model.getCropSettings(crop);
    QCOMPARE(crop.m_rotation, 270);
    QCOMPARE(crop.m_cropW, 0.5 + 19 * 0.02);
    VEWatermarkSettings mark;
    model.getWatermarkSettings(mark);
    QCOMPARE(mark.m_textPart.m_text, std::string("Replay 19"));
    QVERIFY(stage.shown(m));
    QVERIFY(m.getPlayerClass()->GetWatermarkTextWidth_Player() > 0);
}

// The model changed as the forms change it, saved into an item and converted by the engine to
// FFV1: the preview's snapshot at source time 2 s is the output's picture at 1 s.
void TestReal::previewEqualsOutput()
{
    const QString source = indexedClip();
    AttributeSetting setting;
    setting.fileFormat = "matroska";
    setting.fileExtend = "mkv";
    setting.VCodecsId = 34; // FFV1
    setting.VWidth = 640;
    setting.VHeight = 360;
    setting.ACodecsId = 0x15002;
    setting.AEncoder = "AAC";
    setting.ABitRate = 128;
    setting.ASampleRate = 44100;
    setting.AChannel = 2;
    QSettingDlg::m_attributeSetting = &setting;
    QConverterOperate::setConverterPath(TestMedia::scratchDir("converted") + "/");
    qRegisterMetaType<ZqVideoConvertItem*>("ZqVideoConvertItem*");

    ZqVideoConvertItem* item = SourceItems::listed(source);
    QVERIFY(item);

    // The editing dialog: the item's configuration into the model and the player.
    ZQPlayerManager m;
    QVideoEditingSettings model;
    model.setPlayerManager(&m);
    VEEditConfig config = item->m_editConfig;
    config.m_outputWidth = 640;
    config.m_outputHeight = 360;
    QVERIFY(m.setPlayFile(source, config, 3, 0));
    model.setEditConfig(config);

    // The forms' changes.
    m.onTrim(1000000, 3000000);
    crops(model, {0.1, 0.05, 0.8, 0.9}, 90, 1);
    VEVideoEffectSettings fx;
    model.getEffectSettings(fx);
    fx.brightness = 20;
    fx.saturation = 130;
    model.setEffectSettings(fx);
    marks(model, 0);
    const QString srt = TestMedia::scratchDir("preview") + "/cue.srt";
    {
        QFile f(srt);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("1\n00:00:01,500 --> 00:00:02,500\nBurned line\n\n");
    }
    VEProgramValueInfo program;
    model.getProgramValueInfo(program);
    program.subtlType = -3;
    program.m_subtitleFile = srt.toStdString();
    model.setProgramValueInfo(program);

    // The preview at source time 2 s.
    m.progressValueChange(0.5);
    const QString snapshot = TestMedia::scratchDir("preview") + "/preview.png";
    QVERIFY(m.captureImage(snapshot, "PNG"));
    const QImage preview = QImage(snapshot).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(preview.size(), QSize(640, 360));

    // The dialog's OK: the model becomes the item's configuration.
    model.getEditConfig(item->m_editConfig);
    item->m_trimStart = model.getTrimStartTime();
    item->m_trimEnd = model.getTrimEndTime();
    QCOMPARE(item->m_trimStart, 1000000ull);
    QCOMPARE(item->m_trimEnd, 3000000ull);
    QMultiConvertController driver;
    QSignalSpy finished(&driver, &QMultiConvertController::emitConverterFinishedOne);
    QSignalSpy all(&driver, &QMultiConvertController::emitConverterFinishedAll);
    driver.startConvertList({item});
    QVERIFY(QTest::qWaitFor([&] { return all.size() > 0; }, 240000));
    QCOMPARE(finished.size(), 1);
    QVERIFY(finished.first().at(1).toBool());
    const QString out = item->getOutputPath();
    const QJsonObject probe = QJsonDocument::fromJson(TestMedia::ffprobeJson(out)).object();
    const QJsonObject video = probe.value("streams").toArray().at(0).toObject();
    QCOMPARE(video.value("codec_name").toString(), QString("ffv1"));
    const double seconds = probe.value("format").toObject().value("duration").toString().toDouble();
    QVERIFY2(qAbs(seconds - 2.0) <= 0.04 + 1e-6, qPrintable(QString::number(seconds)));

    // Every output picture as the ffmpeg command line decodes it, with its time.
    const int frameBytes = 640 * 360 * 4;
    const TestMedia::RunResult decoded =
        TestMedia::run("ffmpeg", {"-v", "error", "-i", out, "-fps_mode", "passthrough", "-f",
                                  "rawvideo", "-pix_fmt", "bgra", "-"});
    QCOMPARE(decoded.exitCode, 0);
    const TestMedia::RunResult times =
        TestMedia::run("ffprobe", {"-v", "error", "-select_streams", "v", "-show_entries",
                                   "frame=pts_time", "-of", "csv=p=0", out});
    const QList<QByteArray> stamps = times.out.trimmed().split('\n');
    QCOMPARE(stamps.size(), decoded.out.size() / frameBytes);
    // The output picture closest to the preview, within 2 levels.
    int match = -1, matchWorst = 256;
    for (int k = 0; k < stamps.size(); ++k) {
        const uchar* b =
            reinterpret_cast<const uchar*>(decoded.out.constData()) + qsizetype(k) * frameBytes;
        int worst = 0;
        for (int y = 0; y < 360 && worst <= matchWorst; ++y) {
            const uchar* a = preview.constScanLine(y);
            for (int i = 0; i < 640 * 4; ++i)
                if (i % 4 != 3)
                    worst = std::max(worst, std::abs(int(a[i]) - int(b[y * 640 * 4 + i])));
        }
        if (worst < matchWorst) {
            match = k;
            matchWorst = worst;
        }
    }
    QVERIFY2(matchWorst <= 2, qPrintable(QString::number(matchWorst)));
    const qint64 matchUs = qRound64(stamps[match].toDouble() * 1e6);

    // The library's own picture of that output time is the preview's snapshot, byte for byte.
    void* outInfo = wyc_info_create(-1);
    QCOMPARE(wyc_info_open(outInfo, out.toUtf8().constData()), 1);
    unsigned char* bmp = wyc_info_get_video_image(outInfo, wyc_time(matchUs), 0, 0, 0, 0);
    QVERIFY(bmp);
    quint32 bytes = 0;
    std::memcpy(&bytes, bmp + 2, 4);
    QImage library;
    library.loadFromData(bmp, int(bytes), "BMP");
    wyc_info_free_video_image(outInfo, bmp);
    wyc_info_close(outInfo);
    wyc_info_destroy(outInfo);
    library = library.convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(library.size(), preview.size());
    int differ = 0;
    for (int y = 0; y < 360; ++y)
        differ += std::memcmp(library.constScanLine(y), preview.constScanLine(y), 640 * 4) != 0;
    if (differ) {
        preview.save(shotDir() + "/preview_snapshot.png");
        library.save(shotDir() + "/output_picture.png");
    }
    QCOMPARE(differ, 0);

    // That picture is output time 1 s, counted from the first output picture (Matroska moves
    // every stream by the sound encoder's delay, so the pictures start at 23 ms).
    const qint64 firstUs = qRound64(stamps.first().toDouble() * 1e6);
    QVERIFY2(qAbs(matchUs - firstUs - 1000000) <= 1000,
             qPrintable(QString("%1 %2").arg(firstUs).arg(matchUs)));
    ZqVideoConvertManager::getConvertManagerObject(nullptr)->ClearItems();
    QSettingDlg::m_attributeSetting = nullptr;
}

QTEST_MAIN(TestReal)
#include "tst_real.moc"
