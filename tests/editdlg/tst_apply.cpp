// The editing dialog's second half on the recording stand-in: "Apply to all" from the five
// tabs and its hand-out to other items, the snapshot folder check, name and toast, the
// snapshot settings, and the two "Font" dialogs run from their forms.
#include <QtTest>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTextEdit>

#include "DialogTesting.h"
#include "EditFixture.h"
#include "QAdjustOperationForm.h"
#include "QAudioOperationForm.h"
#include "QCaptureSettingDlg.h"
#include "QCommonButtonForm.h"
#include "QEffectOperationForm.h"
#include "QMessageOpacityForm.h"
#include "QSubtitleOperationForm.h"
#include "QSubtitleSettingDlg.h"
#include "QVedioEditSettingXml.h"
#include "QVideoEditTag.h"
#include "QVideoEditingDlg.h"
#include "QVideoEditingSettings.h"
#include "QWatermarkOperationForm.h"
#include "QWatermartTextSettingDlg.h"
#include "QZQBaseButton.h"
#include "QZQMenu.h"

using namespace EditFixture;

// Drives a loaded editing dialog through its forms and its settings object, then checks what
// reaches other configurations and the stored snapshot options. Pressing a tab's apply button
// records that tab's section, and getApplyConfig later writes the recorded sections into a target,
// adapting start times and ratios to it. The codec library is faked, so an empty clip.mp4 is
// enough as a source. Qt Test runs the slots in the order declared here, and they share one
// temporary folder: the missing-folder test expects just the clip in it, so it has to come before
// the naming test, which leaves files there.
class TestApply : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void applyToAll();
    void pressStateWins();
    void applyRatio_data();
    void applyRatio();
    void snapshotFolderMissing();
    void snapshotNames();
    void snapshotSettings();
    void styleDialogs();
    void screenshots();

private:
    // One folder for the whole run, not one per test; it is deleted together with the test object.
    QTemporaryDir m_dir;
    QString m_source;
};

namespace
{

// Gives the dialog a default configuration, so whatever a test later finds changed comes from its
// own edits. The file and configuration must be set before loading starts.
void loadSource(QVideoEditingDlg& dlg, const QString& source)
{
    VEEditConfig config;
    dlg.setVideoFile(source, 1920, 1080);
    dlg.setEditConfig(config);
    dlg.show();
    // Called directly instead of waiting for the dialog's timer; it returns once loading has
    // ended, so callers can use the forms at once.
    dlg.loadingTimer();
}

// Records the section as it stands at the click; edits made afterwards need another press to be
// handed out.
void press(QCommonButtonForm* pair)
{
    pair->m_btnApplyToAll->click();
}

// An item trimmed from 5 s to 9 s, in microseconds, with one audio track of its own. These values
// differ from what the edited item holds, so a test can tell what was kept from what was copied.
VEEditConfig trimmedTarget()
{
    VEEditConfig t;
    t.m_trimStart = 5000000;
    t.m_trimEnd = 9000000;
    t.m_audioTracks << EVAudioTrack{true, AudioTrackInfo()};
    t.m_programValue.audioType = 0;
    return t;
}

} // namespace

// Runs before each test function and again before each data row. The file has no content but must
// exist for the reader to open it, and the default source is described afresh because applyRatio
// replaces it.
void TestApply::init()
{
    QVERIFY(m_dir.isValid());
    m_source = m_dir.filePath("clip.mp4");
    QFile f(m_source);
    QVERIFY(f.open(QIODevice::WriteOnly));
    describeWithReader(Source());
}

// Edits and presses all five tabs before a single hand-out, which shows that the recorded sections
// add up rather than replace one another.
void TestApply::applyToAll()
{
    QVideoEditingDlg dlg;
    loadSource(dlg, m_source);
    QVERIFY(dlg.isLoaded());
    QVideoEditingSettings* model = dlg.editSettings();

    // Nothing marked: a target is left as it is.
    VEEditConfig target = trimmedTarget();
    dlg.getApplyConfig(target);
    QCOMPARE(target.m_audioSettings.m_volume, 100u);

    // Settings are read, changed in one place and written back whole, so the other fields keep
    // their loaded values. The later blocks do the same.
    VEVideoEffectSettings fx;
    model->getEffectSettings(fx);
    fx.brightness = 30;
    model->setEffectSettings(fx);
    VEWatermarkSettings overlay;
    model->getVideoEffectWkSettings(overlay);
    overlay.m_imagePart.m_imageFile = "/fx/overlay.png";
    // Any start other than 5000000 would do: the check below has to see it replaced by the
    // target's trim start, not copied. The music's start of 7 serves the same purpose.
    overlay.m_imagePart.m_showStart = 42;
    model->setVideoEffectWkSettings(overlay);
    press(dlg.effectForm()->m_buttonFrom);

    QTest::keyClicks(dlg.watermarkForm()->m_leAddWKText->textEdit(), QStringLiteral("QV"));
    press(dlg.watermarkForm()->m_buttonFrom);

    // Cleared first because typed keys are added to the text already in the field.
    dlg.audioForm()->m_leVolumeValue->clear();
    QTest::keyClicks(dlg.audioForm()->m_leVolumeValue, QStringLiteral("150"));
    VEAudioBackgroundSettings music;
    model->getAudioBackgroundSettings(music);
    music.m_file = "/music/bed.mp3";
    music.m_showStart = 7;
    model->setAudioBackgroundSettings(music, true);
    press(dlg.audioForm()->m_buttonFrom);

    dlg.subtitleForm()->m_rbtnTop->click();
    press(dlg.subtitleForm()->m_buttonFrom);

    VECropSettings crop;
    model->getCropSettings(crop);
    crop.m_rotation = 90;
    model->setCropSettings(crop);
    press(dlg.adjustForm()->m_buttonFrom);

    // A fresh target, so nothing from the earlier hand-out can satisfy the checks.
    target = trimmedTarget();
    dlg.getApplyConfig(target);
    QCOMPARE(target.m_videoEffect.brightness, 30);
    QCOMPARE(QString::fromStdString(target.m_effectOverlay.m_imagePart.m_imageFile),
             QStringLiteral("/fx/overlay.png"));
    QCOMPARE(target.m_effectOverlay.m_imagePart.m_showStart,
             5000000ull); // the target's own trim start
    // No frame overlay was edited above, yet its start moves to the target's trim as well; the
    // same goes for the watermark's picture part below.
    QCOMPARE(target.m_frameOverlay.m_textPart.m_showStart, 5000000ull);
    QCOMPARE(QString::fromStdString(target.m_watermark.m_textPart.m_text), QStringLiteral("QV"));
    QCOMPARE(target.m_watermark.m_textPart.m_showStart, 5000000ull);
    QCOMPARE(target.m_watermark.m_imagePart.m_showStart, 5000000ull);
    QCOMPARE(target.m_audioSettings.m_volume, 150u);
    QCOMPARE(QString::fromStdString(target.m_audioBackground.m_file),
             QStringLiteral("/music/bed.mp3"));
    QCOMPARE(target.m_audioBackground.m_showStart, 5000000ull);
    QCOMPARE(target.m_subtitleSettings.m_align, 16);
    QCOMPARE(target.m_cropSettings.m_rotation, 90);
    // The target keeps its own trim and tracks.
    QCOMPARE(target.m_trimStart, 5000000ull);
    QCOMPARE(target.m_trimEnd, 9000000ull);
    QCOMPARE(target.m_audioTracks.size(), 1);
    QCOMPARE(target.m_programValue.audioType, 0);

    // "Full Screen" recorded on a 1920 x 1080 item: a 4:3 target keeps its own output ratio.
    model->getCropSettings(crop);
    crop.m_cropMode = 0;
    crop.m_aspectMode = 2;
    crop.m_ratioX = 1920;
    crop.m_ratioY = 1080;
    model->setCropSettings(crop);
    // This second press on the same tab replaces the crop section recorded with the first one.
    press(dlg.adjustForm()->m_buttonFrom);
    target = trimmedTarget();
    // With no picture or output size passed to getApplyConfig, the target's stored output size
    // supplies the ratio: the recorded 1920 x 1080 becomes 640 x 480.
    target.m_outputWidth = 640;
    target.m_outputHeight = 480;
    dlg.getApplyConfig(target);
    QCOMPARE(target.m_cropSettings.m_aspectMode, 2u);
    QCOMPARE(target.m_cropSettings.m_ratioX, 640u);
    QCOMPARE(target.m_cropSettings.m_ratioY, 480u);
}

// Records a volume of 60, then types 180 without pressing again. The two values must part: other
// items get 60, the edited item keeps 180.
void TestApply::pressStateWins()
{
    QVideoEditingDlg dlg;
    loadSource(dlg, m_source);
    dlg.audioForm()->m_leVolumeValue->clear();
    QTest::keyClicks(dlg.audioForm()->m_leVolumeValue, QStringLiteral("60"));
    press(dlg.audioForm()->m_buttonFrom);
    dlg.audioForm()->m_leVolumeValue->clear();
    QTest::keyClicks(dlg.audioForm()->m_leVolumeValue, QStringLiteral("180"));
    VEEditConfig target;
    dlg.getApplyConfig(target);
    QCOMPARE(target.m_audioSettings.m_volume, 60u); // as at the press
    VEEditConfig own;
    dlg.getEditConfig(own);
    QCOMPARE(own.m_audioSettings.m_volume, 180u); // the edited item's final state
    // Only the Audio tab was marked.
    QCOMPARE(target.m_watermark.m_textPart.m_text, std::string());
}

// "Original Resolution" and "Full Screen" carried to items of other shapes: the ratio is the
// target's own, worked out from its picture (the crop fractions kept) or its output size.
void TestApply::applyRatio_data()
{
    QTest::addColumn<QSize>("edited");
    QTest::addColumn<int>(
        "mode"); // the Adjust form's combo: 1 "Original Resolution", 2 "Full Screen"
    // Fraction of the picture's width that the crop keeps; 1.0 is the full width.
    QTest::addColumn<double>("cropW");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("output");
    QTest::addColumn<int>("storedOutputW"); // the target's stored output width (height 3/4 of it)
    QTest::addColumn<QSize>("ratio");

    // A default QSize is invalid (-1 x -1), not 0 x 0; here it means that no size is known.
    const QSize wide(1920, 1080), four(640, 480), none;
    QTest::newRow("16:9 to 4:3") << wide << 1 << 1.0 << four << four << 0 << QSize(640, 480);
    QTest::newRow("4:3 to 16:9") << four << 1 << 1.0 << QSize(1280, 720) << QSize(1280, 720) << 0
                                 << QSize(1280, 720);
    // The crop fraction is applied to the target's picture: 640 * 0.5 = 320 wide, with the full
    // height of 480.
    QTest::newRow("half width to 4:3") << wide << 1 << 0.5 << four << four << 0 << QSize(320, 480);
    // Turned by its display matrix: the upright picture counts.
    QTest::newRow("rotated target")
        << wide << 1 << 1.0 << QSize(480, 640) << QSize(480, 640) << 0 << QSize(480, 640);
    // With no picture to work from, the ratio stays as recorded.
    QTest::newRow("no video") << wide << 1 << 1.0 << none << none << 0 << QSize(1920, 1080);
    QTest::newRow("Full Screen to 4:3") << wide << 2 << 1.0 << four << four << 0 << QSize(640, 480);
    // The output size passed in wins over the 640 x 480 picture.
    QTest::newRow("Full Screen, fixed output")
        << four << 2 << 1.0 << four << QSize(1280, 720) << 0 << QSize(1280, 720);
    // Without a passed output size, the stored one comes next, still ahead of the picture: 800
    // wide and 800 * 3 / 4 = 600 high.
    QTest::newRow("Full Screen, stored output")
        << wide << 2 << 1.0 << four << none << 800 << QSize(800, 600);
    QTest::newRow("Full Screen, no video")
        << wide << 2 << 1.0 << none << none << 0 << QSize(1920, 1080);
}

// Records a ratio on an item of the row's edited size, first checking the edited item's own ratio,
// then hands it to a target of another shape.
void TestApply::applyRatio()
{
    QFETCH(QSize, edited);
    QFETCH(int, mode);
    QFETCH(double, cropW);
    QFETCH(QSize, picture);
    QFETCH(QSize, output);
    QFETCH(int, storedOutputW);
    QFETCH(QSize, ratio);
    Source source;
    source.width = edited.width();
    source.height = edited.height();
    describe(source);
    // The reader was given the default source in init, so its answers are replaced here with the
    // row's size; otherwise a 640 x 480 row would load with the wrong dimensions.
    FakeCodec::hook("wyc_info_get_video_width", [=] { return (long long)edited.width(); });
    FakeCodec::hook("wyc_info_get_video_height", [=] { return (long long)edited.height(); });
    FakeCodec::hook("wyc_info_get_duration", [] { return 100000000LL; });
    FakeCodec::hook("wyc_info_has_video", [] { return 1LL; });
    FakeCodec::hook("wyc_info_get_video_count", [] { return 1LL; });
    QVideoEditingDlg dlg;
    VEEditConfig config;
    dlg.setVideoFile(m_source, unsigned(edited.width()), unsigned(edited.height()));
    dlg.setEditConfig(config);
    dlg.show();
    dlg.loadingTimer();
    QVERIFY(dlg.isLoaded());
    // A tab's form is made when the tab is first shown, so Adjust is opened before its combo is
    // used.
    dlg.editTag()->buttons().at(1)->click();
    QAdjustOperationForm* form = dlg.adjustForm();
    VECropSettings crop;
    dlg.editSettings()->getCropSettings(crop);
    crop.m_cropW = cropW;
    // A marker with no bearing on the ratio; finding it in the target shows that the rest of the
    // section travels along.
    crop.m_mirror = 1;
    dlg.editSettings()->setCropSettings(crop);
    // A combo box signals a change only when the index differs, so it goes to 0 first to make the
    // next line count as a change.
    form->m_cbbAspectRatio->setCurrentIndex(0);
    form->m_cbbAspectRatio->setCurrentIndex(mode);
    dlg.editSettings()->getCropSettings(crop);
    QCOMPARE(crop.m_aspectMode, unsigned(mode));
    // Mode 1 takes the cropped width, so half of 1920 x 1080 gives 960 x 1080; mode 2 takes the
    // whole edited size.
    const QSize own = mode == 1 ? QSize(int(edited.width() * cropW), edited.height()) : edited;
    QCOMPARE(QSize(int(crop.m_ratioX), int(crop.m_ratioY)), own); // the edited item's own ratio
    press(form->m_buttonFrom);

    VEEditConfig target = trimmedTarget();
    // A stored width of 0 also gives a height of 0, which stands for no stored output size.
    target.m_outputWidth = storedOutputW;
    target.m_outputHeight = storedOutputW * 3 / 4;
    dlg.getApplyConfig(target, picture, output);
    const VECropSettings& got = target.m_cropSettings;
    QCOMPARE(got.m_aspectMode, unsigned(mode));
    QCOMPARE(QSize(int(got.m_ratioX), int(got.m_ratioY)), ratio);
    // The rest of the section as recorded; the target's own output size untouched.
    QCOMPARE(got.m_mirror, 1u);
    QCOMPARE(got.m_cropW, cropW);
    QCOMPARE(target.m_outputWidth, storedOutputW);
}

void TestApply::snapshotFolderMissing()
{
    const QString missing = m_dir.filePath("gone/away");
    QVedioEditSettingXml::getCaptrueImaSavePath();
    QVedioEditSettingXml::setCaptrueImaPath(missing);
    QVideoEditingDlg dlg;
    loadSource(dlg, m_source);
    QVERIFY(!QFileInfo::exists(missing)); // the dialog keeps the folder as stored
    dlg.onSnapshot();
    QVERIFY(dlg.opacityMsgDlg());
    QCOMPARE(dlg.opacityMsgDlg()->m_lblText->text(),
             QStringLiteral("\"%1\"is not exists").arg(missing));
    QVERIFY(dlg.opacityMsgDlg()->isVisible());
    saveShot(*dlg.opacityMsgDlg(), "dialog-snapshot-toast");
    // Nothing was written to the parent folder instead. This holds only while no earlier test has
    // left files there.
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), QStringList{"clip.mp4"});
}

void TestApply::snapshotNames()
{
    // Single-digit seconds and milliseconds show the padding: 19:30:05.007 ends the name as
    // 193005007.
    const QDateTime at(QDate(2026, 12, 14), QTime(19, 30, 5, 7));
    const QString folder = m_dir.path();
    const QString first = QVideoEditingDlg::snapshotPath(folder, "JPG", at);
    QCOMPARE(first, folder + "/ScreenCapture_20261214193005007.jpg");
    // The temporary QFile creates an empty file and closes it at the end of the statement; its
    // existence alone makes the name count as taken.
    QFile(first).open(QIODevice::WriteOnly);
    const QString second = QVideoEditingDlg::snapshotPath(folder, "JPG", at);
    QCOMPARE(second, folder + "/ScreenCapture_20261214193005007(1).jpg");
    QFile(second).open(QIODevice::WriteOnly);
    // The suffix is part of the comparison, so the JPG files leave the plain PNG name free.
    QCOMPARE(QVideoEditingDlg::snapshotPath(folder, "PNG", at),
             folder + "/ScreenCapture_20261214193005007.png");
    QCOMPARE(QVideoEditingDlg::snapshotPath(folder, "JPG", at),
             folder + "/ScreenCapture_20261214193005007(2).jpg");
}

// Works through two nested modal dialogs. Each handler is registered before the call that opens
// its dialog, since that call does not return until the dialog closes.
void TestApply::snapshotSettings()
{
    const QString folder = m_dir.filePath("shots");
    QVideoEditingDlg dlg;
    loadSource(dlg, m_source);
    QVERIFY(dlg.snapshotMenu());
    QCOMPARE(dlg.snapshotMenu()->actions().size(), 2);
    onModal("QCaptureSettingDlg", [folder](QWidget* w) {
        auto* settings = static_cast<QCaptureSettingDlg*>(w);
        settings->m_cmbFormat->setCurrentIndex(1);
        onModal("QFileDialog", [folder](QWidget* d) {
            // Made just before it is picked, so the file dialog has an existing folder to accept.
            QDir().mkpath(folder);
            static_cast<QFileDialog*>(d)->selectFile(folder);
            // Cast to QDialog because accept() is protected in QFileDialog but public in its base
            // class.
            static_cast<QDialog*>(d)->accept();
        });
        settings->onOpenPath();
        settings->m_btnOk->click();
    });
    dlg.snapshotMenu()->actions().at(1)->trigger();
    QCOMPARE(QVedioEditSettingXml::getCaptureImgSuffix(), QStringLiteral("PNG"));
    QCOMPARE(dlg.captureFolder(), folder);
}

// Changes one value in each font dialog and reads it back from the dialog's settings, once after
// Cancel and once after OK.
void TestApply::styleDialogs()
{
    QVideoEditingDlg dlg;
    loadSource(dlg, m_source);
    onModal("QWatermartTextSettingDlg", [](QWidget* w) {
        auto* style = static_cast<QWatermartTextSettingDlg*>(w);
        style->m_dspOutlineSize->setValue(4.0);
        // The outline size is expected to stay at 4.0 after Cancel, so the value reaches the
        // settings as it is changed, not on closing.
        style->m_btnCancel->click();
    });
    emit dlg.watermarkForm()->emitWatermartTextSetting();
    VEWatermarkSettings w;
    dlg.editSettings()->getWatermarkSettings(w);
    QCOMPARE(w.m_textPart.m_outlineSize, 4.0);

    onModal("QSubtitleSettingDlg", [](QWidget* w) {
        auto* style = static_cast<QSubtitleSettingDlg*>(w);
        style->m_dspSpacingV->setValue(0.5);
        style->m_btnOK->click();
    });
    dlg.subtitleForm()->m_btnSetSubtitleFont->click();
    VESubtitleSettings s;
    dlg.editSettings()->getSubtitleSettings(s);
    QCOMPARE(s.m_spacingV, 0.5);
}

// The dialog on each of the second half's tabs, and on the Audio tab for a source without video.
void TestApply::screenshots()
{
    QVideoEditingDlg dlg;
    loadSource(dlg, m_source);
    // Blank entries for tabs 0 to 2 let the tab number index the list directly.
    const QStringList names = {"", "", "", "watermark", "subtitle", "audio"};
    for (int tab = 3; tab <= 5; ++tab) {
        // Through the tab bar, as a click does, so that its mark follows the form shown.
        dlg.editTag()->buttons().at(tab)->click();
        QCOMPARE(dlg.editTag()->selectedButton(), dlg.editTag()->buttons().at(tab));
        QVERIFY(!dlg.tabForm(tab)->isHidden());
        saveShot(dlg, "dialog-tab-" + names[tab]);
    }
    QVideoEditingDlg sound;
    loadSource(sound, m_source);
    // The source does have video, so the state without it is set by hand; this hides tabs 1 to 4
    // and leaves Audio, tab 5, available.
    sound.isHaveVideo(false);
    sound.editTag()->setSelectedTag(5);
    saveShot(sound, "dialog-tab-audio-only");
}

QTEST_MAIN(TestApply)
#include "tst_apply.moc"
