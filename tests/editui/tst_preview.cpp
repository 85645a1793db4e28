// The preview area with the real editing player and edit model on a 640 x 480 clip of four
// coloured quadrants (red top left): the layout per tab, the crop frame mapped from the
// model's crop or pan-and-scan rectangle, and the crop and watermark frames dragged with
// the mouse into the model. Screenshots of each tab are kept in the build folder.
#include <QtTest>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <atomic>
#include <cstring>
#include <vector>

#include "AttributeSetting.h"
#include "CAVConverter.h"
#include "CAVEncodeParam.h"
#include "QAudioDataWidget.h"
#include "QMediaBorderFrame.h"
#include "QMediaDashedFrame.h"
#include "QMediaElementWindow.h"
#include "QMediaForm.h"
#include "QVideoEditingDlg.h"
#include "QVideoEditingSettings.h"
#include "QZQVideoShowWidget.h"
#include "SourceItems.h"
#include "TestMedia.h"
#include "ZQPlayerManager.h"
#include "ZqVideoConvertItem.h"
#include "ZqVideoConvertManager.h"
#include "wycodec.h"

namespace
{

QString quadrants()
{
    QStringList args;
    for (const char* colour : {"red", "lime", "blue", "yellow"})
        args << "-f"
             << "lavfi"
             << "-i" << QString("color=c=%1:s=320x240:r=25:d=2").arg(colour);
    args << "-f"
         << "lavfi"
         << "-i"
         << "sine=frequency=440:duration=2"
         << "-filter_complex"
         << "[0][1][2][3]xstack=inputs=4:layout=0_0|w0_0|0_h0|w0_h0[v]"
         << "-map"
         << "[v]"
         << "-map"
         << "4"
         << "-c:v"
         << "libx264"
         << "-pix_fmt"
         << "yuv420p"
         << "-c:a"
         << "aac"
         << "-shortest";
    return TestMedia::fixture("quadrants-640x480.mp4", args);
}

// The dashed frames draw after two timer periods; driven here rather than waited for.
void settleFrames(QWidget& w)
{
    for (QMediaDashedFrame* f : w.findChildren<QMediaDashedFrame*>()) {
        if (!f->isVisible())
            continue;
        f->grab();
        f->UpdateTimer();
        f->UpdateTimer();
    }
}

QColor centreOf(QMediaElementWindow* window)
{
    const QRect r = window->getVideoElementRect();
    return window->grab(r).toImage().pixelColor(r.width() / 2, r.height() / 2);
}

bool near(const QColor& a, const QColor& b, int tol)
{
    return qAbs(a.red() - b.red()) <= tol && qAbs(a.green() - b.green()) <= tol &&
           qAbs(a.blue() - b.blue()) <= tol;
}

void keep(QWidget& w, const QString& name)
{
    settleFrames(w);
    const QString dir = qEnvironmentVariable("VC_BUILD_DIR") + "/screenshots";
    QDir().mkpath(dir);
    w.grab().save(dir + "/" + name + ".png");
}

struct Rig {
    QWidget host;
    ZQPlayerManager player;
    QVideoEditingSettings model;
    QMediaForm* form = nullptr;
    VEEditConfig config;

    bool open(const QString& path)
    {
        host.resize(1000, 400);
        model.setPlayerManager(&player);
        form = new QMediaForm(&player, &host);
        form->setGeometry(0, 0, 1000, 400);
        config.m_outputWidth = 640;
        config.m_outputHeight = 480;
        if (!player.setPlayFile(path, config, 3, 0))
            return false;
        model.setEditConfig(config);
        host.show();
        return QTest::qWaitForWindowExposed(&host);
    }
};

std::atomic<int> g_finalState{0};

void conversionReport(unsigned int, void*, convertState state)
{
    if (state == 1 || state == 2 || state == 4)
        g_finalState = int(state);
}

// The edited configuration saved into an item of the source and converted by the engine to a
// 640 x 480 MP4, as the conversion driver does. Returns the output path, empty on failure.
QString convertWithEdits(const QString& input, const VEEditConfig& config)
{
    ZqVideoConvertItem* item = SourceItems::probe(input);
    if (!item)
        return QString();
    item->m_editConfig = config;
    AttributeSetting a;
    a.nQuality = 90;
    a.fileExtend = "mp4";
    a.fileFormat = "mp4";
    a.VCodecs = "H264";
    a.VCodecsId = 28;
    a.VWidth = 640;
    a.VHeight = 480;
    a.VFrameRate_fps = 25;
    a.VFrameRate_scale = 1;
    a.VBitRate = 4000;
    a.AEncoder = "AAC";
    a.ACodecsId = 0x15002;
    a.AChannel = 2;
    a.ASampleRate = 44100;
    a.ABitRate = 128;
    ProgramOutputSetting::current = &a;
    CAVEncodeParam param;
    item->getEncodeParam(&param);
    ProgramOutputSetting::current = nullptr;
    const QString out = TestMedia::scratchDir("converted") + "/edited.mp4";
    QFile::remove(out);
    g_finalState = 0;
    CAVConverter converter;
    if (!converter.StartConvert(input.toUtf8().constData(), out.toUtf8().constData(), &param,
                                nullptr, &conversionReport, true))
        return QString();
    // The converter thread reports its end; the event loop runs meanwhile.
    QElapsedTimer t;
    t.start();
    while (g_finalState == 0 && t.elapsed() < 240000)
        QTest::qWait(20);
    converter.StopConvert();
    return g_finalState == 2 ? out : QString();
}

} // namespace

class TestPreview : public QObject
{
    Q_OBJECT

private slots:
    void cleanupTestCase() { TestMedia::pinLoadedLibraries(); }
    void layoutPerTab();
    void cropFrameMapsTheModel();
    void dragsReachTheModel();
    void audioOnly();
    void teardownLeavesNoWindowWithThePlayer();
    void dialogPreparesThePreview();
};

void TestPreview::layoutPerTab()
{
    const QString clip = quadrants();
    QVERIFY(!clip.isEmpty());
    Rig rig;
    QVERIFY(rig.open(clip));
    QMediaForm& f = *rig.form;
    // Trim: the preview window alone, less a 6-pixel margin; the player draws no original.
    f.setOperationType(0);
    QVERIFY(f.previewWindow()->isVisible());
    QVERIFY(!f.originalWindow()->isVisible());
    QCOMPARE(f.previewWindow()->geometry(), QRect(6, 6, 988, 388));
    QVERIFY(!f.cropFrame()->isVisible());
    QVERIFY(!f.watermarkFrame()->isVisible());
    QCOMPARE(rig.player.originalWindow(), nullptr);
    keep(rig.host, "preview-trim");
    // Tabs 1 to 5: halves with 6-pixel gaps; the crop frame on Adjust, the watermark frame on
    // Watermark.
    struct Row {
        int type;
        bool crop, watermark;
    };
    for (const Row& r : {Row{1, true, false}, Row{2, false, false}, Row{3, false, true},
                         Row{4, false, false}, Row{5, false, false}}) {
        f.setOperationType(r.type);
        QCOMPARE(f.originalWindow()->geometry(), QRect(6, 6, 491, 388));
        QCOMPARE(f.previewWindow()->geometry(), QRect(503, 6, 491, 388));
        QVERIFY(f.originalWindow()->isVisible());
        QCOMPARE(f.cropFrame()->isVisible(), r.crop);
        QCOMPARE(f.watermarkFrame()->isVisible(), r.watermark);
        QCOMPARE(f.cropFrame()->geometry(), QRect(6, 6, 491, 388));
        QCOMPARE(f.watermarkFrame()->geometry(), QRect(503, 6, 491, 388));
        QCOMPARE(rig.player.originalWindow(), f.originalWindow());
        QCOMPARE(rig.player.previewWindow(), f.previewWindow());
        // The 640 x 480 picture fitted: full width, centred vertically.
        QCOMPARE(f.originalWindow()->getVideoElementRect(), QRect(0, 10, 491, 368));
    }
    f.setOperationType(6);
    QVERIFY(!f.originalWindow()->isVisible());
    QVERIFY(!f.previewWindow()->isVisible());
    QCOMPARE(rig.player.originalWindow(), f.originalWindow());
    f.setOperationType(1);
    keep(rig.host, "preview-adjust");
}

void TestPreview::cropFrameMapsTheModel()
{
    Rig rig;
    QVERIFY(rig.open(quadrants()));
    QMediaForm& f = *rig.form;
    f.setOperationType(1);
    QMediaDashedFrame* frame = f.cropFrame()->videoFrame();
    QVERIFY(frame);
    QCOMPARE(frame->geometry(), QRect(0, 10, 491, 368));
    struct Row {
        unsigned pad, cropMode, aspect;
        bool pan;
    };
    for (const Row& r :
         {Row{1, 1, 0, true}, Row{1, 1, 2, false}, Row{0, 1, 0, false}, Row{1, 0, 0, false}}) {
        VECropSettings crop;
        crop.m_pad = r.pad;
        crop.m_cropMode = r.cropMode;
        crop.m_aspectMode = r.aspect;
        crop.m_cropX = 0.25, crop.m_cropY = 0.5, crop.m_cropW = 0.5, crop.m_cropH = 0.25;
        crop.m_panX = 0.1, crop.m_panY = 0.2, crop.m_panW = 0.3, crop.m_panH = 0.4;
        f.CropAreaChange(crop);
        const QRect expected = r.pan ? QRect(49, 84, 147, 147) : QRect(123, 194, 246, 92);
        QCOMPARE(frame->geometry(), expected);
    }
}

void TestPreview::dragsReachTheModel()
{
    Rig rig;
    QVERIFY(rig.open(quadrants()));
    QMediaForm& f = *rig.form;
    f.setOperationType(1);
    // The crop frame's bottom-right handle to the picture's centre.
    const QRect video = f.originalWindow()->getVideoElementRect();
    const QPoint handle = f.cropFrame()->mapTo(&rig.host, video.bottomRight() - QPoint(2, 2));
    // Grabbed two pixels inside the corner: let go two short of the centre.
    const QPoint centre = f.cropFrame()->mapTo(&rig.host, video.center() - QPoint(2, 2));
    QTest::mouseMove(&rig.host, handle);
    QTest::mousePress(&rig.host, Qt::LeftButton, Qt::NoModifier, handle);
    QTest::mouseMove(&rig.host, (handle + centre) / 2);
    QTest::mouseMove(&rig.host, centre);
    QTest::mouseRelease(&rig.host, Qt::LeftButton, Qt::NoModifier, centre);
    VECropSettings crop;
    rig.model.getCropSettings(crop);
    QVERIFY2(crop.m_cropX < 0.02 && crop.m_cropY < 0.02,
             qPrintable(QString("%1 %2").arg(crop.m_cropX).arg(crop.m_cropY)));
    QVERIFY2(crop.m_cropX + crop.m_cropW <= 0.51 && crop.m_cropY + crop.m_cropH <= 0.51,
             qPrintable(QString("%1 x %2").arg(crop.m_cropW).arg(crop.m_cropH)));
    QVERIFY(crop.m_cropW > 0.4 && crop.m_cropH > 0.4);
    // The frame follows the model's crop.
    QMediaDashedFrame* frame = f.cropFrame()->videoFrame();
    QVERIFY(qAbs(frame->geometry().right() - video.center().x()) <= 3);
    // The preview shows the cropped picture: red all over.
    QTRY_VERIFY_WITH_TIMEOUT(near(centreOf(f.previewWindow()), Qt::red, 24), 30000);
    // The original keeps the whole picture: green in its top-right quarter. The player hands
    // the original over after the edited picture of the same step, and this window got its
    // first picture from the drag, so it may come a moment after the preview's.
    const QRect ov = f.originalWindow()->getVideoElementRect();
    QTRY_VERIFY_WITH_TIMEOUT(
        near(f.originalWindow()->grab(ov).toImage().pixelColor(ov.width() * 3 / 4, ov.height() / 4),
             Qt::green, 24),
        30000);
    keep(rig.host, "preview-adjust-cropped");

    // The text watermark "QV" dragged to the bottom right of the preview.
    f.setOperationType(3);
    VEWatermarkSettings wm;
    rig.model.getWatermarkSettings(wm);
    wm.m_textPart.m_text = "QV";
    wm.m_textPart.m_size = 40;
    wm.m_textPart.m_posX = 0.1;
    wm.m_textPart.m_posY = 0.1;
    rig.model.setWatermarkSettings(wm, true, true);
    QMediaDashedFrame* text = f.watermarkFrame()->itemFrame(0);
    QVERIFY(text->isVisible());
    QVERIFY(!f.watermarkFrame()->itemFrame(1)->isVisible());
    const QRect box = text->geometry();
    QVERIFY2(box.width() > 4 && box.height() > 4,
             qPrintable(QString("%1 x %2").arg(box.width()).arg(box.height())));
    const QRect pv = f.previewWindow()->getVideoElementRect();
    const QPoint grab = f.watermarkFrame()->mapTo(&rig.host, box.center());
    const QPoint to = f.watermarkFrame()->mapTo(
        &rig.host, pv.topLeft() + QPoint(pv.width() * 3 / 4, pv.height() * 3 / 4));
    QTest::mouseMove(&rig.host, grab);
    QTest::mousePress(&rig.host, Qt::LeftButton, Qt::NoModifier, grab);
    QTest::mouseMove(&rig.host, (grab + to) / 2);
    QTest::mouseMove(&rig.host, to);
    QTest::mouseRelease(&rig.host, Qt::LeftButton, Qt::NoModifier, to);
    rig.model.getWatermarkSettings(wm);
    QVERIFY2(wm.m_textPart.m_posX > 0.5 && wm.m_textPart.m_posY > 0.5,
             qPrintable(QString("%1, %2").arg(wm.m_textPart.m_posX).arg(wm.m_textPart.m_posY)));
    QVERIFY(text->geometry().x() > pv.center().x());
    keep(rig.host, "preview-watermark-dragged");

    // Converted with those edits: the first frame is the red quadrant, the white "QV" only in
    // its bottom-right quarter; full size and length.
    VEEditConfig edited;
    rig.model.getEditConfig(edited);
    const QString out = convertWithEdits(quadrants(), edited);
    QVERIFY(!out.isEmpty());
    const QString png = TestMedia::scratchDir("converted") + "/first.png";
    QFile::remove(png);
    const TestMedia::RunResult r =
        TestMedia::run("ffmpeg", {"-v", "error", "-y", "-i", out, "-frames:v", "1", png});
    QVERIFY2(r.exitCode == 0, r.err.constData());
    const QImage first(png);
    QCOMPARE(first.size(), QSize(640, 480));
    QRect textBox;
    for (int y = 0; y < first.height(); ++y)
        for (int x = 0; x < first.width(); ++x) {
            const QColor c = first.pixelColor(x, y);
            if (qMin(c.green(), c.blue()) > 160)
                textBox |= QRect(x, y, 1, 1);
        }
    QVERIFY2(!textBox.isEmpty(), "the text is drawn");
    QVERIFY2(textBox.left() >= 320 && textBox.top() >= 240,
             qPrintable(QString("text at %1,%2").arg(textBox.left()).arg(textBox.top())));
    const QRect margin = textBox.adjusted(-4, -4, 4, 4);
    int off = 0;
    for (int y = 0; y < first.height(); ++y)
        for (int x = 0; x < first.width(); ++x)
            if (!margin.contains(x, y) && !near(first.pixelColor(x, y), Qt::red, 8))
                ++off;
    QCOMPARE(off, 0);
    const QJsonObject probe = QJsonDocument::fromJson(TestMedia::ffprobeJson(out)).object();
    bool sized = false;
    for (const QJsonValue& stream : probe["streams"].toArray())
        if (stream["codec_type"].toString() == "video")
            sized = stream["width"].toInt() == 640 && stream["height"].toInt() == 480;
    QVERIFY(sized);
    QVERIFY2(probe["format"]["duration"].toString().toDouble() > 1.9,
             qPrintable(probe["format"]["duration"].toString()));
}

void TestPreview::audioOnly()
{
    const QString tone = TestMedia::audioOnly("m4a", 2);
    QVERIFY(!tone.isEmpty());
    Rig rig;
    QVERIFY(rig.open(tone));
    QMediaForm& f = *rig.form;
    f.isHaveVideo(false);
    for (int type : {0, 5}) {
        f.setOperationType(type);
        QVERIFY(f.audioDataWidget()->isVisible());
        QVERIFY(!f.originalWindow()->isVisible());
        QVERIFY(!f.previewWindow()->isVisible());
        QCOMPARE(f.audioDataWidget()->geometry(), QRect(305, 85, 390, 230));
        QCOMPARE(rig.player.originalWindow(), f.originalWindow());
    }
    // The black area, and the level bars moving with a block of wave data.
    std::vector<unsigned char> block(44 + 2048, 0);
    const quint32 bytes = 2048;
    std::memcpy(block.data() + 40, &bytes, 4);
    for (int i = 0; i < 1024; ++i) {
        const qint16 v = qint16(i % 2 ? 30000 : -30000);
        std::memcpy(block.data() + 44 + 2 * i, &v, 2);
    }
    f.audioData(block.data(), 44100);
    int raised = 0;
    for (int bar = 0; bar < f.audioDataWidget()->barCount(); ++bar)
        raised += f.audioDataWidget()->level(bar) > 0;
    QVERIFY(raised > 0);
    const QImage shot = f.grab().toImage();
    QCOMPARE(shot.pixelColor(10, 10), QColor(Qt::black));
    keep(rig.host, "preview-audio-only");
    f.audioData(nullptr, 0);
    for (int bar = 0; bar < f.audioDataWidget()->barCount(); ++bar)
        QCOMPARE(f.audioDataWidget()->peak(bar), 0);
}

void TestPreview::teardownLeavesNoWindowWithThePlayer()
{
    ZQPlayerManager player;
    {
        QMediaForm form(&player, nullptr);
        form.setOperationType(1);
        QCOMPARE(player.previewWindow(), form.previewWindow());
    }
    QCOMPARE(player.originalWindow(), nullptr);
    QCOMPARE(player.previewWindow(), nullptr);
    // A player that went first is not touched.
    auto* early = new ZQPlayerManager;
    QMediaForm form(early, nullptr);
    delete early;
}

// The dialog prepares its preview's drawing once it is painted, before any picture: without a
// source no picture ever comes, so the program can only be the preparing's.
void TestPreview::dialogPreparesThePreview()
{
    QVideoEditingDlg dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QZQVideoShowWidget* surface = dlg.mediaForm()->previewWindow()->m_videoElement;
    QTRY_VERIFY_WITH_TIMEOUT(surface->hasYUVProgram(), 10000);
    QCOMPARE(surface->frameSize(), QSize(0, 0));
    dlg.loadingTimer(); // returns once loaded, so that the dialog may go
    QVERIFY(dlg.isLoaded());
}

QTEST_MAIN(TestPreview)
#include "tst_preview.moc"
