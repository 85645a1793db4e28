// The editing dialog on the real codec library under Xvfb, opened from a real list row with
// QTest events: per form an edit, OK, a conversion at a fixed 1280 x 720 output, and the
// output read back with ffprobe and ffmpeg; per edit, the preview's picture against the
// same picture of a lossless (FFV1) conversion.
#include "RealRig.h"

#include "QAdjustOperationForm.h"
#include "QEffectOperationForm.h"
#include "QHorizontalListFrom.h"
#include "QHorizontalListItem.h"
#include "QTrimOperationForm.h"
#include "QVESliderCtrlBtn.h"
#include "QVideoEditTag.h"
#include "QVideoEditingSettings.h"
#include "QVideoSettingXml.h"
#include "QZQBaseButton.h"
#include "QZQBaseSlider.h"
#include "ZQPlayerManager.h"

using namespace ListFixtures;
using namespace RealRig;

namespace
{

// 3.6 seconds, one colour each 0.6 s (15 frames: red, green, blue, yellow, magenta, cyan), a
// tone, and chapters at 0, 1.2 and 2.4 s. Short, as each conversion of it is made at 1280 x 720.
QString colourClip()
{
    const QString meta = TestMedia::scratchDir("meta") + "/chapters.txt";
    QFile f(meta);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(";FFMETADATA1\n"
                "[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=1200\ntitle=First\n"
                "[CHAPTER]\nTIMEBASE=1/1000\nSTART=1200\nEND=2400\ntitle=Second\n"
                "[CHAPTER]\nTIMEBASE=1/1000\nSTART=2400\nEND=3600\ntitle=Third\n");
    f.close();
    QString graph;
    const char* colours[] = {"red", "0x00FF00", "blue", "yellow", "magenta", "cyan"};
    for (int i = 0; i < 6; ++i)
        graph += QString("color=c=%1:s=320x240:r=25:d=0.6[c%2];").arg(colours[i]).arg(i);
    graph += "[c0][c1][c2][c3][c4][c5]concat=n=6:v=1:a=0[out0]";
    return TestMedia::fixture("colours_3600ms_chapters.mkv", {"-f",
                                                              "lavfi",
                                                              "-i",
                                                              graph,
                                                              "-f",
                                                              "lavfi",
                                                              "-i",
                                                              "sine=frequency=440:duration=3.6",
                                                              "-i",
                                                              meta,
                                                              "-map",
                                                              "0:v",
                                                              "-map",
                                                              "1:a",
                                                              "-map_chapters",
                                                              "2",
                                                              "-c:v",
                                                              "libx264",
                                                              "-preset",
                                                              "ultrafast",
                                                              "-qp",
                                                              "0",
                                                              "-pix_fmt",
                                                              "yuv444p",
                                                              "-c:a",
                                                              "aac",
                                                              "-shortest"});
}

// Quadrants red, green / blue, white of a (w x h) picture, a black 40 x 40 marker near the
// top-left corner; 1.2 seconds (30 frames), as the pictures checked are all alike.
QString quadrantClip(int w, int h)
{
    const QString graph =
        QString("color=c=red:s=%1x%2:r=25:d=1.2[a];color=c=0x00FF00:s=%1x%2:r=25:d=1.2[b];"
                "color=c=blue:s=%1x%2:r=25:d=1.2[c];color=c=white:s=%1x%2:r=25:d=1.2[d];"
                "color=c=black:s=40x40:r=25:d=1.2[m];[a][b]hstack[top];[c][d]hstack[bottom];"
                "[top][bottom]vstack[q];[q][m]overlay=20:20[out0]")
            .arg(w / 2)
            .arg(h / 2);
    return TestMedia::fixture(QString("quadrants_%1x%2_1200ms.mp4").arg(w).arg(h),
                              {"-f", "lavfi", "-i", graph, "-c:v", "libx264", "-preset",
                               "ultrafast", "-qp", "0", "-pix_fmt", "yuv444p"});
}

// The quadrants of a phone held upright (360x640), stored turned a quarter with a display
// matrix that turns it back; 1.2 seconds.
QString phoneClip()
{
    const QString stored = TestMedia::fixture(
        "quadrants_phone_raw_1200ms.mp4",
        {"-f", "lavfi", "-i",
         "color=c=red:s=180x320:r=25:d=1.2[a];color=c=0x00FF00:s=180x320:r=25:d=1.2[b];"
         "color=c=blue:s=180x320:r=25:d=1.2[c];color=c=white:s=180x320:r=25:d=1.2[d];"
         "[a][b]hstack[top];[c][d]hstack[bottom];[top][bottom]vstack,transpose=clock[out0]",
         "-c:v", "libx264", "-preset", "ultrafast", "-qp", "0", "-pix_fmt", "yuv444p"});
    return stored.isEmpty()
               ? QString()
               : TestMedia::fixture("quadrants_phone_1200ms.mp4",
                                    {"-i", stored, "-c", "copy", "-metadata:s:v:0", "rotate=90"});
}

bool near(QRgb c, QColor want, int tolerance = 40)
{
    return qAbs(qRed(c) - want.red()) <= tolerance && qAbs(qGreen(c) - want.green()) <= tolerance &&
           qAbs(qBlue(c) - want.blue()) <= tolerance;
}

// Mean of max - min over the picture (0 for grey) and mean luma.
void picture(const QImage& image, double& saturation, double& luma)
{
    double s = 0, y = 0;
    const int n = image.width() * image.height();
    for (int j = 0; j < image.height(); ++j)
        for (int i = 0; i < image.width(); ++i) {
            const QRgb c = image.pixel(i, j);
            const int hi = qMax(qRed(c), qMax(qGreen(c), qBlue(c)));
            const int lo = qMin(qRed(c), qMin(qGreen(c), qBlue(c)));
            s += hi - lo;
            y += 0.299 * qRed(c) + 0.587 * qGreen(c) + 0.114 * qBlue(c);
        }
    saturation = n ? s / n : 0;
    luma = n ? y / n : 0;
}

// Drags a trim knob so that it stands at `fraction` of the track.
void dragKnob(QVEDualSlider* slider, QVESliderCtrlBtn* knob, double fraction, bool end)
{
    const int usable = slider->width() - 2 * slider->startBtn()->width();
    const int x = int(fraction * usable + 0.5) + (end ? slider->startBtn()->width() : 0);
    const QPoint grab(3, 5);
    const QPoint start = knob->mapTo(slider, grab);
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, start);
    const QPoint target(x + grab.x(), start.y());
    QTest::mouseMove(slider, start + QPoint(start.x() > target.x() ? 15 : -15, 0));
    QTest::mouseMove(slider, target);
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, target);
}

// One edit of the tables below, made in the loaded dialog with QTest events. A typed crop
// height is left waiting in its debounce, as a user pressing OK at once leaves it.
void makeEdit(QVideoEditingDlg* dlg, const QString& kind)
{
    const QList<QZQBaseButton*> tabs = dlg->editTag()->buttons();
    if (kind == "trim") {
        // Knobs to 0.6 s and 1.8 s (a sixth and a half) of the colour clip, then Trim.
        QTrimOperationForm* trim = dlg->trimForm();
        dragKnob(trim->m_TrimDSlider, trim->m_TrimDSlider->endBtn(), 0.5, true);
        dragKnob(trim->m_TrimDSlider, trim->m_TrimDSlider->startBtn(), 1.0 / 6, false);
        click(trim->m_btnTrim);
        return;
    }
    QAdjustOperationForm* adjust = dlg->adjustForm();
    QEffectOperationForm* effect = dlg->effectForm();
    const bool adjusting = kind == "rotate" || kind == "flip" || kind == "phone" ||
                           kind == "crop" || kind == "4:3" || kind == "full" || kind == "panscan" ||
                           kind == "mirror+brightness";
    if (adjusting) {
        click(tabs[1]);
        QVERIFY(adjust->isVisible());
    }
    if (kind == "rotate") {
        click(adjust->m_btnRotate_R_90);
    } else if (kind == "flip" || kind == "phone" || kind == "mirror+brightness") {
        click(adjust->m_btnFlipH);
    } else if (kind == "crop") {
        adjust->m_leCropArea_W->setFocus();
        adjust->m_leCropArea_W->selectAll();
        QTest::keyClicks(adjust->m_leCropArea_W, "640");
        adjust->wideTimer(); // the debounce's slot, as its timer would run it
        adjust->m_leCropArea_H->selectAll();
        QTest::keyClicks(adjust->m_leCropArea_H, "360");
    } else if (kind == "4:3" || kind == "full" || kind == "panscan") {
        adjust->m_cbbAspectRatio->setCurrentIndex(kind == "4:3" ? 4 : kind == "full" ? 2 : 5);
    }
    if (adjusting && kind != "mirror+brightness")
        return;
    click(tabs[2]);
    QVERIFY(effect->isVisible());
    if (kind == "saturation") {
        QZQBaseSlider* slider = effect->m_sliderSaturation;
        QTest::mouseClick(slider, Qt::LeftButton, Qt::NoModifier, QPoint(1, slider->height() / 2));
        effect->m_leSaturationValue->selectAll();
        QTest::keyClick(effect->m_leSaturationValue, Qt::Key_Backspace);
        QTest::keyClicks(effect->m_leSaturationValue, "0");
    } else if (kind == "brightness" || kind == "mirror+brightness") {
        effect->m_leBrightnessValue->selectAll();
        QTest::keyClicks(effect->m_leBrightnessValue, kind == "brightness" ? "150" : "130");
    } else if (kind == "frame") {
        click(effect->m_effectTag->buttons()[1]);
        QVERIFY(effect->m_frameList->isVisible());
        click(effect->m_frameList->items()[1]); // 0 is "None"
    } else {
        QFAIL(qPrintable("no such edit: " + kind));
    }
}

} // namespace

class TestReal : public QObject
{
    Q_OBJECT
    QScopedPointer<Rig> m_rig;

    bool importAndWait(const QStringList& paths) { return m_rig->importAndWait(paths); }
    ZqVideoConvertItem* item() const { return m_rig->item(0); }
    // Opens the first row's editor with its edit button and lets `act` work in the loaded
    // dialog, from inside the dialog's run.
    void edit(const std::function<void(QVideoEditingDlg*)>& act) { QVERIFY(m_rig->edit(0, act)); }
    // The file the conversion of the list wrote.
    QString convert() { return m_rig->convert().value(0); }
    void shot(QWidget* w, const QString& name) { QVERIFY(Rig::shot(w, name)); }

private slots:
    void initTestCase()
    {
        wyc_global_init(1, 1);
        wyc_global_set_temp_dir(TestMedia::scratchDir("tmp").toUtf8().constData());
        AttributeSetting s = mp4Setting();
        s.VWidth = 1280;
        s.VHeight = 720;
        setOutput(s);
        QVERIFY(!colourClip().isEmpty());
        QVERIFY(!quadrantClip(1280, 720).isEmpty());
        QVERIFY(!quadrantClip(640, 480).isEmpty());
    }

    void init()
    {
        AttributeSetting s = mp4Setting(); // a test that changed the output left it changed
        s.VWidth = 1280;
        s.VHeight = 720;
        setOutput(s);
        m_rig.reset(new Rig);
        m_rig->loadingShot = "edit_loading";
        QVERIFY(m_rig->exposed());
    }

    void cleanup() { m_rig.reset(); }

    void cleanupTestCase() { TestMedia::pinLoadedLibraries(); }

    // Knobs dragged to 0.6 s and 1.8 s, Trim, OK: the item keeps 0.6-1.8 s and the output is
    // those 1.2 seconds, starting with the green from 0.6 s.
    void trimByKnobs()
    {
        QVERIFY(importAndWait({copyOf(colourClip(), "colours.mkv")}));
        edit([this](QVideoEditingDlg* dlg) {
            const QPoint listCentre = m_rig->list().frameGeometry().center();
            QVERIFY2((m_rig->dialogCentre - listCentre).manhattanLength() <= 4,
                     "centred over the main window");
            shot(dlg, "edit_trim_loaded");
            makeEdit(dlg, "trim");
            QCOMPARE(dlg->editSettings()->getTrimStartTime() / 40000, 600000ULL / 40000);
            QCOMPARE((dlg->editSettings()->getTrimEndTime() + 20000) / 40000, 1800000ULL / 40000);
            shot(dlg, "edit_trim_trimmed");
            click(dlg->m_btnOK);
        });
        QVERIFY(qAbs(qint64(item()->m_trimStart) - 600000) <= 40000);
        QVERIFY(qAbs(qint64(item()->m_trimEnd) - 1800000) <= 40000);
        const QString out = convert();
        QVERIFY(!out.isEmpty());
        const double duration = durationOf(out);
        QVERIFY2(qAbs(duration - 1.2) <= 0.08, qPrintable(QString::number(duration)));
        const QRgb first = frameAt(out, 0.1).pixel(640, 360);
        QVERIFY2(near(first, QColor(0, 255, 0)), qPrintable(describe(first)));
    }

    // The second chapter: 1.2 s from 1.2 s (blue).
    void trimByChapter()
    {
        QVERIFY(importAndWait({copyOf(colourClip(), "colours.mkv")}));
        edit([](QVideoEditingDlg* dlg) {
            QTrimOperationForm* trim = dlg->trimForm();
            QVERIFY(!trim->m_cbbChater->isHidden());
            QCOMPARE(trim->m_cbbChater->count(), 4);
            trim->m_cbbChater->setCurrentIndex(2);
            click(dlg->m_btnOK);
        });
        QCOMPARE(item()->m_trimStart / 1000, 1200ULL);
        QCOMPARE(item()->m_trimEnd / 1000, 2400ULL);
        const QString out = convert();
        QVERIFY(qAbs(durationOf(out) - 1.2) <= 0.08);
        const QRgb first = frameAt(out, 0.1).pixel(640, 360);
        QVERIFY2(near(first, QColor(0, 0, 255)), qPrintable(describe(first)));
    }

    // Cancel after a trim: the item keeps its whole length and its configuration.
    void cancelKeepsItem()
    {
        QVERIFY(importAndWait({copyOf(colourClip(), "colours.mkv")}));
        const VEEditConfig before = item()->m_editConfig;
        edit([](QVideoEditingDlg* dlg) {
            QTrimOperationForm* trim = dlg->trimForm();
            dragKnob(trim->m_TrimDSlider, trim->m_TrimDSlider->startBtn(), 0.5, false);
            click(trim->m_btnTrim);
            click(dlg->m_btnCancel);
        });
        const VEEditConfig& after = item()->m_editConfig;
        QCOMPARE(item()->m_trimStart, 0ULL);
        QCOMPARE(item()->m_trimEnd, 0ULL);
        QCOMPARE(after.m_trimStart, before.m_trimStart);
        QCOMPARE(after.m_trimEnd, before.m_trimEnd);
        QCOMPARE(after.m_chapters.size(), before.m_chapters.size());
        QCOMPARE(after.m_outputWidth, before.m_outputWidth);
        QCOMPARE(after.m_cropSettings.m_cropW, before.m_cropSettings.m_cropW);
        QCOMPARE(after.m_cropSettings.m_rotation, before.m_cropSettings.m_rotation);
        QCOMPARE(after.m_videoEffect.saturation, before.m_videoEffect.saturation);
        QCOMPARE(after.m_effectOverlay.m_imagePart.m_imageFile,
                 before.m_effectOverlay.m_imagePart.m_imageFile);
        QCOMPARE(after.m_frameOverlay.m_imagePart.m_imageFile,
                 before.m_frameOverlay.m_imagePart.m_imageFile);
        const QString out = convert();
        QVERIFY(qAbs(durationOf(out) - 3.6) <= 0.1);
    }

    // The Adjust edits in two functions, each well within Qt Test's limit for one function
    // on a busy machine: turns and crop, then the aspect modes.
    void adjust_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("right turn") << "rotate";
        QTest::newRow("flip H") << "flip";
        QTest::newRow("crop 640 x 360") << "crop";
    }
    void adjust() { checkAdjust(); }
    void adjustAspect_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("4:3") << "4:3";
        QTest::newRow("Full Screen") << "full";
        QTest::newRow("Pan Scan on 4:3") << "panscan";
    }
    void adjustAspect() { checkAdjust(); }

private:
    void checkAdjust()
    {
        QFETCH(QString, kind);
        const bool fourThree = kind == "panscan";
        QVERIFY(importAndWait({copyOf(quadrantClip(fourThree ? 640 : 1280, fourThree ? 480 : 720),
                                      fourThree ? "quadrants43.mp4" : "quadrants.mp4")}));
        edit([&](QVideoEditingDlg* dlg) {
            makeEdit(dlg, kind);
            shot(dlg, "edit_adjust_" + kind);
            click(dlg->m_btnOK); // a typed height still waiting is committed by OK
        });
        const QString out = convert();
        QVERIFY(!out.isEmpty());
        const QImage frame = frameAt(out, 0.5);
        QCOMPARE(frame.size(), QSize(1280, 720));
        auto at = [&](double x, double y) { return frame.pixel(int(x * 1279), int(y * 719)); };
        if (kind == "rotate") {
            // Turned upright (405 x 720 between bars from x 437): the marker near the source's
            // top-left corner is now near the top-right one, the blue quadrant top-left.
            QVERIFY2(near(frame.pixel(818, 22), Qt::black, 60),
                     qPrintable(describe(frame.pixel(818, 22))));
            QVERIFY2(near(frame.pixel(470, 40), Qt::blue),
                     qPrintable(describe(frame.pixel(470, 40))));
            QVERIFY(near(frame.pixel(800, 700), QColor(0, 255, 0)));
            QVERIFY(near(frame.pixel(200, 360), Qt::black, 30));
        } else if (kind == "flip") {
            QVERIFY2(near(at(0.75, 0.25), Qt::red), qPrintable(describe(at(0.75, 0.25))));
            QVERIFY(near(at(0.25, 0.25), QColor(0, 255, 0)));
        } else if (kind == "crop") {
            for (QPointF p :
                 {QPointF(0.5, 0.5), QPointF(0.9, 0.9), QPointF(0.9, 0.1), QPointF(0.1, 0.9)})
                QVERIFY2(near(at(p.x(), p.y()), Qt::red), qPrintable(describe(at(p.x(), p.y()))));
        } else if (kind == "4:3") {
            QVERIFY2(near(at(0.06, 0.5), Qt::black, 30), qPrintable(describe(at(0.06, 0.5))));
            QVERIFY(near(at(0.94, 0.5), Qt::black, 30));
            QVERIFY(!near(at(0.14, 0.75), Qt::black, 30)); // picture from 12.5 %
            QVERIFY(!near(at(0.86, 0.75), Qt::black, 30));
        } else if (kind == "full") {
            QVERIFY(near(at(0.01, 0.75), Qt::blue));
            QVERIFY(near(at(0.99, 0.75), Qt::white));
        } else {
            // Pan and scan of 4:3 into 16:9: no bars, the top and bottom rows gone, so the
            // marker at 20..60 of 480 rows is cut to its lower part or away.
            QVERIFY2(near(at(0.01, 0.75), Qt::blue), qPrintable(describe(at(0.01, 0.75))));
            QVERIFY(near(at(0.99, 0.25), QColor(0, 255, 0)));
            QVERIFY(!near(at(0.06, 0.02), Qt::black, 30) || !near(at(0.06, 0.0), Qt::black, 30));
        }
    }

private slots:
    void effect_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("saturation 0") << "saturation";
        QTest::newRow("brightness up") << "brightness";
        QTest::newRow("frame package") << "frame";
    }

    void effect()
    {
        QFETCH(QString, kind);
        const QString source = copyOf(quadrantClip(1280, 720), "quadrants.mp4");
        QVERIFY(importAndWait({source}));
        double plainSat, plainLuma;
        const QImage plainFrame = frameAt(source, 0.5); // the output size already
        picture(plainFrame, plainSat, plainLuma);
        edit([&](QVideoEditingDlg* dlg) {
            makeEdit(dlg, kind);
            shot(dlg, "edit_effect_" + kind);
            click(dlg->m_btnOK);
        });
        const QString out = convert();
        QVERIFY(!out.isEmpty());
        const QImage frame = frameAt(out, 0.5);
        double sat, luma;
        picture(frame, sat, luma);
        if (kind == "saturation") {
            QVERIFY2(sat < 8, qPrintable(QString::number(sat)));
            QVERIFY(plainSat > 100);
        } else if (kind == "brightness") {
            QVERIFY2(luma > plainLuma + 20,
                     qPrintable(QString("%1 vs %2").arg(luma).arg(plainLuma)));
        } else {
            // A border at the edges, the centre as it was.
            int changed = 0;
            for (int x = 0; x < 1280; x += 64)
                if (!near(frame.pixel(x, 2), plainFrame.pixel(x, 2), 30))
                    ++changed;
            QVERIFY2(changed > 5, qPrintable(QString::number(changed)));
            for (QPoint p :
                 {QPoint(400, 260), QPoint(880, 260), QPoint(400, 460), QPoint(880, 460)})
                QVERIFY2(near(frame.pixel(p), plainFrame.pixel(p), 12),
                         qPrintable(describe(frame.pixel(p))));
        }
    }

    // What the preview shows is what the conversion makes: per edit, the player's capture of
    // the paused picture against the same picture of the item converted to FFV1 in Matroska
    // at the same 1280 x 720, within 2 levels. A static clip is compared at its middle; the
    // trimmed colour clip at 1.5 s of the source, 0.9 s into the output (blue either way,
    // while the untrimmed position would show magenta). The edits are in three functions, each
    // well within Qt Test's limit for one function on a busy machine: trim and turns, the
    // aspect modes, the colour effects.
    void previewEqualsOutput_data()
    {
        previewColumns();
        QTest::newRow("trim") << "trim"
                              << "colours";
        for (const char* kind : {"rotate", "flip", "crop"})
            QTest::newRow(kind) << QString(kind) << "quadrants";
    }
    void previewEqualsOutput() { checkPreviewEqualsOutput(); }
    void previewAspectEqualsOutput_data()
    {
        previewColumns();
        QTest::newRow("4:3") << "4:3"
                             << "quadrants";
        QTest::newRow("panscan") << "panscan"
                                 << "quadrants43";
        QTest::newRow("phone flip") << "phone"
                                    << "phone"; // a source turned by its display matrix
    }
    void previewAspectEqualsOutput() { checkPreviewEqualsOutput(); }
    void previewEffectsEqualOutput_data()
    {
        previewColumns();
        for (const char* kind : {"saturation", "brightness", "frame", "mirror+brightness"})
            QTest::newRow(kind) << QString(kind) << "quadrants";
    }
    void previewEffectsEqualOutput() { checkPreviewEqualsOutput(); }

private:
    static void previewColumns()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("clip");
    }

    void checkPreviewEqualsOutput()
    {
        QFETCH(QString, kind);
        QFETCH(QString, clip);
        AttributeSetting ffv1;
        ffv1.fileFormat = "matroska";
        ffv1.fileExtend = "mkv";
        ffv1.VCodecsId = 34;
        ffv1.VWidth = 1280;
        ffv1.VHeight = 720;
        setOutput(ffv1);
        const QString source =
            clip == "colours"     ? copyOf(colourClip(), "colours.mkv")
            : clip == "quadrants" ? copyOf(quadrantClip(1280, 720), "quadrants.mp4")
            : clip == "phone"     ? copyOf(phoneClip(), "phone.mp4")
                                  : copyOf(quadrantClip(640, 480), "quadrants43.mp4");
        QVERIFY(importAndWait({source}));
        const bool trimmed = kind == "trim";
        const QString snapshot =
            TestMedia::scratchDir("preview") + "/preview_" + QTest::currentDataTag() + ".png";
        QFile::remove(snapshot);
        edit([&](QVideoEditingDlg* dlg) {
            makeEdit(dlg, kind);
            if (kind == "crop")
                dlg->adjustForm()->wideTimer(); // the typed height, as its debounce commits it
            ZQPlayerManager* player = dlg->playerManager();
            player->onPause();
            player->progressValueChange(trimmed ? 0.75 : 0.5); // a picture drawn with every edit
            QVERIFY(player->captureImage(snapshot, "PNG"));
            click(dlg->m_btnOK);
        });
        const QString out = convert();
        QVERIFY(!out.isEmpty());
        const QJsonObject p = probe(out);
        QCOMPARE(p["streams"].toArray().at(0).toObject()["codec_name"].toString(), QString("ffv1"));
        const QImage preview = QImage(snapshot).convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(preview.size(), QSize(1280, 720));
        const int frameBytes = 1280 * 720 * 4;
        const TestMedia::RunResult decoded =
            TestMedia::run("ffmpeg", {"-v", "error", "-ss", trimmed ? "0.9" : "0.6", "-i", out,
                                      "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "bgra", "-"});
        QCOMPARE(decoded.out.size(), frameBytes);
        int worst = 0;
        QPoint where;
        for (int y = 0; y < 720; ++y) {
            const uchar* a = preview.constScanLine(y);
            const uchar* b = reinterpret_cast<const uchar*>(decoded.out.constData()) + y * 1280 * 4;
            for (int i = 0; i < 1280 * 4; ++i)
                if (i % 4 != 3 && std::abs(int(a[i]) - int(b[i])) > worst) {
                    worst = std::abs(int(a[i]) - int(b[i]));
                    where = QPoint(i / 4, y);
                }
        }
        QVERIFY2(worst <= 2, qPrintable(QString("worst difference %1 at (%2, %3)")
                                            .arg(worst)
                                            .arg(where.x())
                                            .arg(where.y())));
        // The edit is in the picture compared, so the two do not agree by both missing it.
        auto at = [&](double x, double y) { return preview.pixel(int(x * 1279), int(y * 719)); };
        QRgb c = 0;
        auto expect = [&](QRgb pixel, QColor want, int tolerance = 40) {
            c = pixel;
            return near(pixel, want, tolerance);
        };
        bool shown = false;
        if (kind == "trim") {
            shown = expect(at(0.5, 0.5), Qt::blue);
        } else if (kind == "rotate") {
            shown = expect(preview.pixel(470, 40), Qt::blue) &&
                    expect(preview.pixel(818, 22), Qt::black, 60);
        } else if (kind == "flip") {
            shown = expect(at(0.75, 0.25), Qt::red);
        } else if (kind == "phone") {
            // Upright between bars (405 of 1280 wide), then mirrored: green and red over blue and
            // white.
            shown = expect(preview.pixel(100, 360), Qt::black, 20) &&
                    expect(preview.pixel(540, 180), QColor(0, 255, 0)) &&
                    expect(preview.pixel(740, 180), Qt::red) &&
                    expect(preview.pixel(540, 540), Qt::white) &&
                    expect(preview.pixel(740, 540), Qt::blue);
        } else if (kind == "crop") {
            shown = expect(at(0.9, 0.9), Qt::red) && expect(at(0.1, 0.9), Qt::red);
        } else if (kind == "4:3") {
            shown = expect(at(0.06, 0.5), Qt::black, 30) && !expect(at(0.14, 0.75), Qt::black, 30);
        } else if (kind == "panscan") {
            shown = expect(at(0.01, 0.75), Qt::blue) && expect(at(0.99, 0.25), QColor(0, 255, 0));
        } else if (kind == "saturation") {
            double sat, luma;
            picture(preview, sat, luma);
            shown = sat < 8;
            c = qRgb(int(sat), int(luma), 0);
        } else if (kind == "brightness") {
            c = at(0.25, 0.75); // blue lifted towards white
            shown = qBlue(c) > 200 && qRed(c) > 40 && qGreen(c) > 40;
        } else if (kind == "frame") {
            // A border along the top edge over the red and green quadrants.
            int changed = 0;
            for (int x = 0; x < 1280; x += 64)
                if (!near(preview.pixel(x, 2), x < 640 ? QColor(Qt::red) : QColor(0, 255, 0), 30))
                    ++changed;
            shown = changed > 5;
            c = preview.pixel(0, 2);
        } else {
            // Mirrored (green left, red right) and brighter (blue lifted).
            const QRgb left = preview.pixel(320, 300), right = preview.pixel(960, 300),
                       blue = preview.pixel(960, 500);
            shown = qGreen(left) > 200 && qRed(left) < qGreen(left) - 100 && qRed(right) > 200 &&
                    qGreen(right) < qRed(right) - 100 && qBlue(blue) > 200 && qRed(blue) > 40 &&
                    qGreen(blue) > 40;
            c = blue;
        }
        QVERIFY2(shown, qPrintable(kind + " not in the preview: " + describe(c)));
    }

private slots:
    // Lossless mode: OK brings the reminder; its box and OK store "N".
    void losslessReminder()
    {
        AttributeSetting lossless = mp4Setting(true);
        setOutput(lossless);
        QVERIFY(importAndWait({copyOf(colourClip(), "colours.mkv")}));
        m_rig->list().tickReminder = true;
        edit([](QVideoEditingDlg* dlg) { click(dlg->m_btnOK); });
        QVERIFY(m_rig->list().ran.contains("QEditTipDlg"));
        QVERIFY(m_rig->list().tickedReminder);
        const TestMedia::RunResult r =
            TestMedia::run("xmllint", {"--xpath", "string(//EDIT_REMIND_ITEM/@isEditRemind)",
                                       QVideoSettingXml::settingsFilePath()});
        QCOMPARE(QString::fromUtf8(r.out).trimmed(), QString("N"));
        AttributeSetting s = mp4Setting();
        s.VWidth = 1280;
        s.VHeight = 720;
        setOutput(s);
    }

    // An audio-only item: only Trim and Audio are offered.
    void audioOnly()
    {
        QVERIFY(importAndWait({copyOf(TestMedia::audioOnly("mp3", 2), "tone.mp3")}));
        edit([this](QVideoEditingDlg* dlg) {
            const QList<QZQBaseButton*> tabs = dlg->editTag()->buttons();
            QVERIFY(tabs[0]->isVisible());
            QVERIFY(tabs[5]->isVisible());
            for (int i = 1; i <= 4; ++i)
                QVERIFY(!tabs[i]->isVisible());
            click(tabs[5]);
            shot(dlg, "edit_audio_only");
            click(dlg->m_btnOK);
        });
    }
};

QTEST_MAIN(TestReal)
#include "tst_real.moc"
