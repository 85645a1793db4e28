// The editing dialog's second-half tabs from a real list row, on the real codec library under
// Xvfb, with QTest events: a PNG snapshot against the picture shown, the preview against the
// output for a watermark and an mkv's own subtitle (burned in), the audio track chosen by its
// level, and lossless mode's ticked tracks counted in the output.
#include "RealRig.h"

#include "QAdjustOperationForm.h"
#include "QAudioOperationForm.h"
#include "QCaptureSettingDlg.h"
#include "QComboboxCheckbox.h"
#include "QMessageOpacityForm.h"
#include "QPlayerOperationForm.h"
#include "QSubtitleOperationForm.h"
#include "QVedioEditSettingXml.h"
#include "QVideoEditTag.h"
#include "QVideoEditingSettings.h"
#include "QWatermarkOperationForm.h"
#include "QZQBaseButton.h"
#include "QZQMenu.h"
#include "TrackEntry.h"
#include "ZQPlayerManager.h"

#include <QAction>
#include <QTextEdit>

using namespace RealRig;

namespace
{

// A still, detailed picture: the first frame of ffmpeg's test pattern held for 4 s.
QString stillClip()
{
    return TestMedia::fixture("forms_still_420.mkv",
                              {"-f", "lavfi", "-i",
                               "testsrc2=s=320x240:r=25:d=0.04,loop=loop=99:size=1:start=0", "-c:v",
                               "ffv1", "-pix_fmt", "yuv420p"});
}

QString srtFile(const QString& name, const QString& cues)
{
    const QString path = TestMedia::scratchDir("subs") + "/" + name;
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(cues.toUtf8());
    return path;
}

// A black 320 x 240 clip of `seconds` with one 1 kHz track per peak and one SRT track per
// cue list, all in Matroska.
QString blackClip(const QString& name, int seconds, const QList<double>& peaks,
                  const QStringList& subtitles)
{
    QStringList args = {"-f", "lavfi", "-i",
                        QString("color=c=black:s=320x240:r=25:d=%1").arg(seconds)};
    for (double peak : peaks)
        args << "-f"
             << "lavfi"
             << "-i"
             << QString("aevalsrc=%1*sin(2*PI*1000*t)|%1*sin(2*PI*1000*t):s=44100:d=%2")
                    .arg(peak)
                    .arg(seconds);
    for (int i = 0; i < subtitles.size(); ++i)
        args << "-i" << srtFile(QString("%1_%2.srt").arg(name).arg(i), subtitles[i]);
    for (int i = 0; i <= peaks.size() + subtitles.size(); ++i)
        args << "-map" << QString::number(i);
    args << "-c:v"
         << "ffv1"
         << "-c:a"
         << "aac"
         << "-b:a"
         << "192k"
         << "-c:s"
         << "srt";
    return TestMedia::fixture(name + ".mkv", args);
}

const QString kCue04 = "1\n00:00:00,000 --> 00:00:04,000\nPREVIEW LINE\n\n";
const QString kCue02 = "1\n00:00:00,000 --> 00:00:02,000\nBURNED LINE\n\n";

bool bright(QRgb c)
{
    return qRed(c) > 180 && qGreen(c) > 180 && qBlue(c) > 180;
}

int brightPixels(const QImage& image, QRect* box = nullptr)
{
    int n = 0;
    QRect r;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (bright(image.pixel(x, y))) {
                ++n;
                r |= QRect(x, y, 1, 1);
            }
    if (box)
        *box = r;
    return n;
}

// Ticks exactly the track entries `wanted` of a lossless list, through their check boxes.
void tickOnly(QCheckboxCombobox* list, const QList<int>& wanted)
{
    for (int e = 0; e < list->count(); ++e) {
        if (TrackEntry::roleOf(list, e) < 0 || list->itemCheckState(e) == wanted.contains(e))
            continue;
        QVERIFY(list->checkBox(e));
        list->checkBox(e)->click();
    }
}

QString boxText(const QRect& r)
{
    return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

class TestRealForms : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        wyc_global_init(1, 1);
        wyc_global_set_temp_dir(TestMedia::scratchDir("tmp").toUtf8().constData());
    }
    void cleanupTestCase() { TestMedia::pinLoadedLibraries(); }
    void init() { ListFixtures::setOutput(ffv1Setting()); }

    void snapshotPng();
    void previewEqualsOutput_data();
    void previewEqualsOutput();
    void audioTrack_data();
    void audioTrack();
    void losslessTracks_data();
    void losslessTracks();
};

// "Settings" from the snapshot menu picks PNG; the player bar's Snapshot then writes the mirrored
// picture shown, equal within 2 levels to ffmpeg's own mirror of the source.
void TestRealForms::snapshotPng()
{
    const QString folder = TestMedia::scratchDir("snapshots");
    for (const QString& f : QDir(folder).entryList(QDir::Files))
        QFile::remove(folder + "/" + f);
    QVedioEditSettingXml::getCaptrueImaSavePath();
    QVedioEditSettingXml::setCaptrueImaPath(folder);
    QVedioEditSettingXml::setCaptureImgSuffix(QStringLiteral("JPG"));
    Rig rig;
    QVERIFY(rig.exposed());
    const QString source = copyOf(stillClip(), "still.mkv");
    QVERIFY(rig.importAndWait({source}));
    QVERIFY(rig.edit(0, [&](QVideoEditingDlg* dlg) {
        click(dlg->editTag()->buttons()[1]);
        click(dlg->adjustForm()->m_btnFlipH);
        onModal("QCaptureSettingDlg", [](QWidget* w) {
            auto* settings = static_cast<QCaptureSettingDlg*>(w);
            settings->m_cmbFormat->setCurrentIndex(1);
            click(settings->m_btnOk);
        });
        dlg->snapshotMenu()->actions().at(1)->trigger(); // "Settings"
        QCOMPARE(QVedioEditSettingXml::getCaptureImgSuffix(), QStringLiteral("PNG"));
        ZQPlayerManager* player = dlg->playerManager();
        player->onPause();
        player->progressValueChange(0.5);
        click(dlg->playerOperationForm()->m_btnSnapshot);
        QVERIFY(dlg->opacityMsgDlg());
        QCOMPARE(dlg->opacityMsgDlg()->m_lblText->text(), QStringLiteral("Snapshot successfully!"));
        QVERIFY(dlg->opacityMsgDlg()->isVisible());
        Rig::shot(dlg->opacityMsgDlg(), "real-snapshot-toast");
        click(dlg->m_btnCancel);
    }));
    const QStringList files = QDir(folder).entryList({"*.png"}, QDir::Files);
    QCOMPARE(files.size(), 1);
    const QImage png(folder + "/" + files[0]);
    const QImage reference = frameAt(source, 2.0, "hflip");
    QCOMPARE(png.size(), QSize(320, 240));
    const int worst = worstDifference(png, reference);
    QVERIFY2(worst <= 2, qPrintable(QString("worst difference %1").arg(worst)));
    // Mirrored indeed: the pattern is not symmetric.
    QVERIFY(worstDifference(png, frameAt(source, 2.0)) > 40);
}

void TestRealForms::previewEqualsOutput_data()
{
    QTest::addColumn<QString>("edit");
    QTest::newRow("watermark") << "watermark";
    QTest::newRow("mkv subtitle") << "subtitle";
}

// The player's picture with the edit against the item converted to FFV1, within 2 levels. The
// mkv's own subtitle track (a cue from 0 to 2 s) is burned in at the bottom, and only then.
void TestRealForms::previewEqualsOutput()
{
    QFETCH(QString, edit);
    Rig rig;
    QVERIFY(rig.exposed());
    const QString source = copyOf(blackClip("preview_sub", 4, {0.1}, {kCue02}), "preview.mkv");
    QVERIFY(rig.importAndWait({source}));
    const QString capture = TestMedia::scratchDir("preview") + "/" + edit + ".png";
    QFile::remove(capture);
    QVERIFY(rig.edit(0, [&](QVideoEditingDlg* dlg) {
        if (edit == "watermark") {
            click(dlg->editTag()->buttons()[3]);
            typeWatermark(dlg, "QV");
            QCOMPARE(dlg->editSettings()->getEditConfig().m_watermark.m_textPart.m_size, 72u);
        } else {
            click(dlg->editTag()->buttons()[4]);
            QCheckboxCombobox* list = dlg->subtitleForm()->m_cbbSubtitleList;
            const int entry = TrackEntry::entryOf(list, 0);
            QVERIFY(entry > 0);
            list->setCurrentIndex(entry);
            QCOMPARE(dlg->editSettings()->getEditConfig().m_programValue.subtlType, 0);
        }
        ZQPlayerManager* player = dlg->playerManager();
        player->onPause();
        player->progressValueChange(0.25); // 1 s: inside the cue
        QVERIFY(player->captureImage(capture, "PNG"));
        Rig::shot(dlg, "real-preview-" + edit);
        click(dlg->m_btnOK);
    }));
    const QString out = rig.convert().value(0);
    QVERIFY(!out.isEmpty());
    QCOMPARE(probe(out)["streams"].toArray().at(0).toObject()["codec_name"].toString(),
             QString("ffv1"));
    const QImage preview(capture);
    const QImage frame = frameAt(out, 1.0);
    QRect box;
    QVERIFY2(brightPixels(preview, &box) > 40, "the edit shows in the preview");
    const int worst = worstDifference(preview, frame);
    QVERIFY2(worst <= 2, qPrintable(QString("worst difference %1").arg(worst)));
    if (edit == "subtitle") {
        QVERIFY2(box.top() > 240 * 2 / 3, qPrintable(boxText(box)));
        QCOMPARE(brightPixels(frameAt(out, 3.0)), 0);
    }
}

void TestRealForms::audioTrack_data()
{
    QTest::addColumn<int>("track");
    QTest::newRow("-30 dBFS track") << 0;
    QTest::newRow("-10 dBFS track") << 1;
}

// Two tracks with mean levels near -30 and -10 dBFS: the output has the chosen one's level.
void TestRealForms::audioTrack()
{
    QFETCH(int, track);
    Rig rig;
    QVERIFY(rig.exposed());
    const QString source =
        copyOf(blackClip("two_tracks", 2, {0.0447, 0.447}, {}), "two_tracks.mkv");
    QVERIFY(rig.importAndWait({source}));
    const double levels[2] = {meanVolume(source, "0:a:0"), meanVolume(source, "0:a:1")};
    QVERIFY2(qAbs(levels[0] + 30) <= 1.5 && qAbs(levels[1] + 10) <= 1.5,
             qPrintable(QString("%1 %2").arg(levels[0]).arg(levels[1])));
    QVERIFY(rig.edit(0, [&](QVideoEditingDlg* dlg) {
        click(dlg->editTag()->buttons()[5]);
        QCheckboxCombobox* list = dlg->audioForm()->m_cbbAudioList;
        const int entry = TrackEntry::entryOf(list, track);
        QVERIFY(entry > 0);
        list->setCurrentIndex(entry);
        QCOMPARE(dlg->editSettings()->getEditConfig().m_programValue.m_audioTrackPos, track);
        click(dlg->m_btnOK);
    }));
    QCOMPARE(rig.item(0)->m_editConfig.m_programValue.m_audioTrackPos, track);
    const QString out = rig.convert().value(0);
    QVERIFY(!out.isEmpty());
    QCOMPARE(streamsOf(out, "audio"), 1);
    const double level = meanVolume(out);
    QVERIFY2(qAbs(level - levels[track]) <= 1.0,
             qPrintable(QString("%1 dB, want %2").arg(level).arg(levels[track])));
}

void TestRealForms::losslessTracks_data()
{
    QTest::addColumn<QList<int>>("audio");     // positions of the ticked audio tracks
    QTest::addColumn<QList<int>>("subtitles"); // and subtitle tracks
    QTest::newRow("both audio, first subtitle") << QList<int>{0, 1} << QList<int>{0};
    QTest::newRow("second audio, both subtitles") << QList<int>{1} << QList<int>{0, 1};
    QTest::newRow("first audio, no subtitle") << QList<int>{0} << QList<int>{};
}

// Lossless mode: the tracks ticked in the Audio and Subtitle tabs' lists are the streams copied.
void TestRealForms::losslessTracks()
{
    QFETCH(QList<int>, audio);
    QFETCH(QList<int>, subtitles);
    ListFixtures::setOutput(ListFixtures::mp4Setting(true));
    Rig rig;
    QVERIFY(rig.exposed());
    const QString source = copyOf(
        blackClip("lossless_tracks", 2, {0.0447, 0.447}, {kCue02, kCue04}), "lossless_tracks.mkv");
    QVERIFY(rig.importAndWait({source}));
    QVERIFY(rig.edit(0, [&](QVideoEditingDlg* dlg) {
        const QList<QZQBaseButton*> tabs = dlg->editTag()->buttons();
        const auto tick = [](QCheckboxCombobox* list, const QList<int>& positions) {
            QVERIFY(list->checkMode());
            QList<int> entries;
            for (int p : positions)
                entries << TrackEntry::entryOf(list, p);
            tickOnly(list, entries);
        };
        click(tabs[5]);
        tick(dlg->audioForm()->m_cbbAudioList, audio);
        click(tabs[4]);
        tick(dlg->subtitleForm()->m_cbbSubtitleList, subtitles);
        Rig::shot(dlg, "real-lossless-subtitle-list");
        const VEEditConfig c = dlg->editSettings()->getEditConfig();
        QCOMPARE(c.m_programValue.subtlType == -1, subtitles.isEmpty());
        click(dlg->m_btnOK);
    }));
    const QString out = rig.convert().value(0);
    QVERIFY(!out.isEmpty());
    const QJsonObject probed = probe(out);
    QCOMPARE(streamsIn(probed, "video"), 1);
    QCOMPARE(streamsIn(probed, "audio"), audio.size());
    QCOMPARE(streamsIn(probed, "subtitle"), subtitles.size());
    // The louder track is the one kept when only it is ticked.
    if (audio == QList<int>{1}) {
        const double level = meanVolume(out);
        QVERIFY2(level > -12, qPrintable(QString::number(level)));
    }
}

QTEST_MAIN(TestRealForms)
#include "tst_real_forms.moc"
