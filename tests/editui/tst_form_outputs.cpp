// The second-half forms on the real codec library: each edit made through a form on the edit
// model, the model handed to a list item as the editing dialog's OK does, converted by the
// engine, and the output read back by ffmpeg, ffprobe and mutagen.
#include <QtTest>

#include <QBuffer>
#include <QColorDialog>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTextEdit>

#include <wycodec.h>

#include "AttributeSetting.h"
#include "DialogTesting.h"
#include "EngineFixtures.h"
#include "QAudioEffectManager.h"
#include "QAudioOperationForm.h"
#include "QAudioTagForm.h"
#include "QCaptureSettingDlg.h"
#include "QConverterOperate.h"
#include "QFrameChunk.h"
#include "QHorizontalListItem.h"
#include "QMessageOpacityForm.h"
#include "QMultiConvertController.h"
#include "QPlayerOperationForm.h"
#include "QSettingDlg.h"
#include "QSubtitleOperationForm.h"
#include "QTrimOperationForm.h"
#include "QVedioEditSettingXml.h"
#include "QVideoEditingDlg.h"
#include "QVideoEditingSettings.h"
#include "QWatermarkOperationForm.h"
#include "QWatermartTextSettingDlg.h"
#include "QZQMessageBox.h"
#include "SourceItems.h"
#include "TestMedia.h"
#include "ZQPlayerManager.h"
#include "ZqVideoConvertItem.h"
#include "ZqVideoConvertManager.h"

namespace
{

// Acts on the editing forms with clicks and keystrokes and checks the files that come out. A
// conversion test loads a clip into a list item, copies its edit config into a model, shows a form
// on that model and edits through it. convert() then writes the model back into the item, runs the
// converter and returns the output path, empty on failure. Checks count coloured pixels in a raw
// frame, measure loudness, or read streams and tags. The output format sits in one shared setting
// that init() resets before a row runs. Clips and video output share this frame size, so pixel
// positions carry over.
const int kW = 320, kH = 240;

// `seconds` of black picture with a 1 kHz tone at a tenth of full scale. Two seconds where
// only one picture or the level of the whole is read.
QString blackClip(int seconds = 4)
{
    const QString d = QString::number(seconds);
    // The length is part of the file name, except for the 4 second clip, so clips of different
    // lengths never share a name: 2 gives forms_black_tone_2s.mp4. The size in the filter has to
    // agree with kW and kH, which are not passed in here.
    return TestMedia::fixture(seconds == 4 ? QString("forms_black_tone.mp4")
                                           : QString("forms_black_tone_%1s.mp4").arg(d),
                              {"-f",       "lavfi",
                               "-i",       "color=c=black:size=320x240:rate=25:duration=" + d,
                               "-f",       "lavfi",
                               "-i",       "sine=frequency=1000:sample_rate=44100:duration=" + d,
                               "-af",      "volume=0.1",
                               "-c:v",     "libx264",
                               "-preset",  "ultrafast",
                               "-pix_fmt", "yuv420p",
                               "-c:a",     "aac",
                               "-b:a",     "192k",
                               "-shortest"});
}

// Call this before the click that opens the chooser: the answer has to be waiting when the modal
// dialog starts, since the click does not return until the dialog is closed.
void pickFile(const QString& path)
{
    onModal("QFileDialog", [path](QWidget* w) {
        auto* dialog = static_cast<QFileDialog*>(w);
        dialog->selectFile(path);
        // QFileDialog declares accept() protected, while QDialog has it public. The cast gets past
        // that, and the virtual call still runs the file dialog's own version.
        static_cast<QDialog*>(dialog)->accept();
    });
}

// One decoded frame as packed RGB, three bytes a pixel, top row first and without padding. The row
// length is taken as kW, so check valid() before at() or count(): a failed ffmpeg run leaves the
// array empty, and the reads would go past its end.
struct Picture {
    QByteArray rgb;
    // Channel c is 0 for red, 1 for green and 2 for blue; at(1, 1, 2) reads byte (1 * 320 + 1) * 3
    // + 2 = 965. Without the cast, a platform with signed char would give 200 back as -56, and
    // bright pixels would fail the tests.
    int at(int x, int y, int c) const { return uchar(rgb.at((y * kW + x) * 3 + c)); }
    // A whole frame is 320 * 240 * 3 = 230400 bytes. An empty, cut or differently sized picture
    // fails here.
    bool valid() const { return rgb.size() == kW * kH * 3; }
    // Pixels passing `test`, and the box round them.
    template <class F> int count(F test, QRect* box = nullptr) const
    {
        int n = 0;
        QRect r;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if (test(at(x, y, 0), at(x, y, 1), at(x, y, 2))) {
                    ++n;
                    // Uniting with a null rectangle gives the other one, so the first hit starts
                    // the box and later ones widen it. With no hit the box stays null. QRect's
                    // right() and bottom() name the last pixel inside, not the one after it.
                    r |= QRect(x, y, 1, 1);
                }
        if (box)
            *box = r;
        return n;
    }
};

// Seeks to `seconds`, decodes one frame and takes it as raw bytes from ffmpeg's standard output.
// Nothing is scaled, so the frame keeps the file's own size. A failed run shows up as a Picture
// that is not valid().
Picture frameAt(const QString& path, double seconds)
{
    const TestMedia::RunResult r =
        TestMedia::run("ffmpeg", {"-v", "error", "-ss", QString::number(seconds), "-i", path,
                                  "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
    return Picture{r.out};
}

// Average level of the audio in dB, where 0 is full scale and quieter is more negative. The
// volumedetect filter reports through ffmpeg's log on the error stream, so the log level has to
// stay at info. 1000 stands for "no level found", a value no recording can have.
double meanVolume(const QString& path)
{
    const TestMedia::RunResult r = TestMedia::run(
        "ffmpeg", {"-v", "info", "-i", path, "-vn", "-af", "volumedetect", "-f", "null", "-"});
    const int at = r.err.indexOf("mean_volume:");
    if (at < 0)
        return 1000;
    // The label "mean_volume:" is 12 characters long. From "mean_volume: -23.5 dB" the rest is
    // trimmed and cut at the first space, which leaves -23.5.
    return r.err.mid(at + 12).trimmed().split(' ').value(0).toDouble();
}

// Counts streams of a type such as "audio"; a match adds true as 1. A file that cannot be probed
// also gives 0, so a test that expects no audio should check for the video stream as well.
int streamsOf(const QString& path, const QString& type)
{
    const QJsonArray streams =
        QJsonDocument::fromJson(TestMedia::ffprobeJson(path)).object().value("streams").toArray();
    int n = 0;
    for (const QJsonValue& s : streams)
        n += s.toObject().value("codec_type").toString() == type;
    return n;
}

// White or light grey: all three channels must be high. Pure red or green fails on the other two
// channels, so this tells default white text from coloured text.
bool bright(int r, int g, int b)
{
    return r > 180 && g > 180 && b > 180;
}

// A list item of a source, the editing dialog's model loaded from it, and a form of type `Form`
// on the model in a window of its own. Taken apart as `auto& [item, model, form] = on;`.
template <class Form> struct FormOnItem {
    // Set by load() and null before it. The item belongs to the conversion list, which cleanup()
    // empties, so it must not be kept beyond the test. These three members must stay in this
    // order, as the tests bind them by position.
    ZqVideoConvertItem* item = nullptr;
    QVideoEditingSettings model;
    // Declared after the model so that it is destroyed first: it works on the model through a
    // pointer and must not outlive it.
    Form form;

    // The item, as the list sets it up, and the model; false when the source gives no item.
    bool load(const QString& source)
    {
        item = SourceItems::listed(source);
        if (!item)
            return false;
        // The model works on values taken from the item's config. Edits reach the item when
        // convert() writes them back.
        model.setEditConfig(item->m_editConfig);
        return true;
    }
    // The form on the model, shown; false when its window never shows.
    bool show()
    {
        // The model has to be set before the form is shown, because showing is what loads it. For
        // the same reason, a test that prepares the model does so between load() and show().
        form.setEditSettings(&model);
        form.show();
        return QTest::qWaitForWindowExposed(&form);
    }
};

} // namespace

// Qt Test calls init() and cleanup() around each data row, and runs the rows in the order they
// were added. Most state is reset that way; m_baseLevel is the exception and passes from one row
// of the audio test to the next.
class TestFormOutputs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase() { TestMedia::pinLoadedLibraries(); }
    void init();
    void cleanup();

    void watermark_data();
    void watermark();
    void subtitle_data();
    void subtitle();
    void audio_data();
    void audio();
    void music_data();
    void music();
    void tags_data();
    void tags();
    void snapshots();
    void unreadableFilesRefused_data();
    void unreadableFilesRefused();

private:
    void useFfv1();
    // The editing dialog's OK and the list's conversion: the model into the item, converted.
    QString convert(ZqVideoConvertItem* item, QVideoEditingSettings& model);

    // The settings dialog's static pointer is aimed at this member in initTestCase(). Tests
    // therefore change it in place, by assignment, and the pointer stays good for the life of the
    // test object.
    AttributeSetting m_setting;
    // Level of the 100 % output in dB, set by the first audio row. The starting 1000 is above 0,
    // so a later row can tell that no base was measured, as when it is run alone.
    double m_baseLevel = 1000;
};

void TestFormOutputs::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("Quorvel Video Converter"));
    wyc_global_init(1, 1);
    wyc_global_set_temp_dir(TestMedia::scratchDir("tmp").toUtf8().constData());
    QSettingDlg::m_attributeSetting = &m_setting;
    // Qt must know the pointer type by name before it can store such a signal argument, as a
    // signal spy or a queued connection does.
    qRegisterMetaType<ZqVideoConvertItem*>("ZqVideoConvertItem*");
}

void TestFormOutputs::init()
{
    // tags() replaces the setting with an audio-only one, so the video setting is put back before
    // the next row.
    useFfv1();
    // Function and row name go into the folder, for instance out_audio_200/, so outputs of
    // different rows do not meet. The path is handed over with its closing slash.
    QConverterOperate::setConverterPath(
        TestMedia::scratchDir(
            QString("out_%1_%2").arg(QTest::currentTestFunction(), QTest::currentDataTag())) +
        "/");
    ZqVideoConvertItem::clearOutputFileList();
}

void TestFormOutputs::cleanup()
{
    // Runs after the test function has returned, so its form and model are already gone when the
    // shared list is emptied. Without this the items of earlier rows would stay listed.
    ZqVideoConvertManager::getConvertManagerObject(nullptr)->ClearItems();
}

void TestFormOutputs::useFfv1()
{
    // Starting from a fresh object drops whatever an earlier test set, including fields not named
    // below.
    m_setting = AttributeSetting();
    m_setting.fileFormat = "matroska";
    m_setting.fileExtend = "mkv";
    m_setting.VCodecsId = 34; // FFV1: the pictures come back as drawn
    // Output size equals clip size, so no scaling blurs or moves what was drawn, and Picture can
    // read the frame with its fixed row length.
    m_setting.VWidth = kW;
    m_setting.VHeight = kH;
    m_setting.ACodecsId = 0x15002;
    m_setting.AEncoder = "AAC";
    m_setting.ABitRate = 192;
    m_setting.ASampleRate = 44100;
    m_setting.AChannel = 2;
}

// Gives the path of the converted file, or an empty string on a timeout, on a reported failure, or
// unless exactly one item finished.
QString TestFormOutputs::convert(ZqVideoConvertItem* item, QVideoEditingSettings& model)
{
    model.getEditConfig(item->m_editConfig);
    QMultiConvertController driver;
    // Both spies are attached before the start, or a signal sent early would be missed.
    QSignalSpy finished(&driver, &QMultiConvertController::emitConverterFinishedOne);
    QSignalSpy all(&driver, &QMultiConvertController::emitConverterFinishedAll);
    driver.startConvertList({item});
    // Waits up to 240000 ms for the whole list to end. The order of the tests matters:
    // finished.first() is read only once the size is known to be 1, since it may not be called on
    // an empty list. Its second argument is the success flag.
    if (!QTest::qWaitFor([&] { return all.size() > 0; }, 240000) || finished.size() != 1 ||
        !finished.first().at(1).toBool())
        return QString();
    return item->getOutputPath();
}

void TestFormOutputs::watermark_data()
{
    // Every row but "picture" types the text "QV"; "alpha0" and "red" then change one thing about
    // it. The plain text row shows that the text is visible when nothing else is done.
    QTest::addColumn<QString>("edit");
    QTest::newRow("white text") << "text";
    QTest::newRow("text alpha 0") << "alpha0";
    QTest::newRow("red from the Font dialog") << "red";
    QTest::newRow("green picture") << "picture";
}

void TestFormOutputs::watermark()
{
    QFETCH(QString, edit);
    FormOnItem<QWatermarkOperationForm> on;
    QVERIFY(on.load(blackClip(2)));
    auto& [item, model, form] = on;
    // Where the watermark sits comes from dragging it on the preview.
    VEWatermarkSettings w;
    // Reads the current settings first, so the fields not set here keep their values. This must
    // come before show(), because the form loads the model at that moment.
    model.getWatermarkSettings(w);
    // Positions are fractions of the frame: 0.1 puts the text at x = 0.1 * 320 = 32 and y = 0.1 *
    // 240 = 24. The picture's 0.5 gives (160, 120), clear of the text's corner.
    w.m_textPart.m_posX = w.m_textPart.m_posY = 0.1;
    w.m_textPart.m_size = 60;
    w.m_imagePart.m_posX = w.m_imagePart.m_posY = 0.5;
    model.setWatermarkSettings(w, true, true);

    QVERIFY(on.show());
    const QString green = TestMedia::scratchDir("marks") + "/green.png";
    if (edit == "picture") {
        QImage square(64, 64, QImage::Format_RGB32);
        square.fill(QColor(0, 255, 0));
        QVERIFY(square.save(green));
        pickFile(green);
        QTest::mouseClick(form.m_btnAddWKImg, Qt::LeftButton);
    } else {
        QTest::keyClicks(form.m_leAddWKText->textEdit(), QStringLiteral("QV"));
    }
    if (edit == "alpha0") {
        // The box already holds the loaded percentage, so it is emptied first; otherwise the typed
        // 0 would be added to those digits.
        form.m_leTextAlphaValue->clear();
        QTest::keyClicks(form.m_leTextAlphaValue, QStringLiteral("0"));
    }
    if (edit == "red") {
        QWatermartTextSettingDlg dlg(&form);
        // The dialog works on the same model as the form, so the text typed above is kept and only
        // its colour changes before the conversion.
        dlg.setEditSettings(&model);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        onModal("QColorDialog", [](QWidget* d) {
            static_cast<QColorDialog*>(d)->setCurrentColor(QColor(255, 0, 0));
            static_cast<QColorDialog*>(d)->accept();
        });
        QTest::mouseClick(dlg.m_btnTextColor, Qt::LeftButton);
        QTest::mouseClick(dlg.m_btnOK, Qt::LeftButton);
    }

    const QString out = convert(item, model);
    QVERIFY(!out.isEmpty());
    // One second is the middle of the two-second clip, away from its first and last frames.
    const Picture p = frameAt(out, 1.0);
    QVERIFY(p.valid());
    QRect box;
    if (edit == "text") {
        const int n = p.count(bright, &box);
        // Some 40 bright pixels are enough to show strokes without depending on the font in use.
        // The box check below leaves 4 pixels of play to the left and above (32, 24), for soft
        // glyph edges and side bearings.
        QVERIFY2(n > 40, qPrintable(QString::number(n)));
        // Only round the text's place: from (32, 24) on, within the left part of the frame.
        QVERIFY2(box.left() >= 28 && box.top() >= 20 && box.right() < 200 && box.bottom() < 140,
                 qPrintable(QString("%1,%2 %3x%4")
                                .arg(box.x())
                                .arg(box.y())
                                .arg(box.width())
                                .arg(box.height())));
    } else if (edit == "alpha0") {
        // A looser limit than bright(): even a faint trace of text above 40 in one channel counts.
        // Black itself may decode a little above 0, so the limit is not 0.
        QCOMPARE(p.count([](int r, int g, int b) { return r > 40 || g > 40 || b > 40; }), 0);
    } else if (edit == "red") {
        const int n =
            p.count([](int r, int g, int b) { return r > 180 && g < 80 && b < 80; }, &box);
        QVERIFY2(n > 40, qPrintable(QString::number(n)));
        // No white pixel may be left, so the chosen colour has replaced the default one and is not
        // merely drawn beside it.
        QCOMPARE(p.count(bright), 0);
    } else {
        // The library draws the picture at its own default size from the dragged place.
        const int n =
            p.count([](int r, int g, int b) { return g > 180 && r < 80 && b < 80; }, &box);
        // Green must fill at least nine tenths of its box, which makes it a solid block and not
        // scattered pixels: a 40 by 40 box needs 1440 of its 1600. The next checks ask for a
        // square whose corner lies within 4 pixels of (160, 120).
        QVERIFY2(n > 300 && n >= box.width() * box.height() * 9 / 10,
                 qPrintable(QString::number(n)));
        QVERIFY(qAbs(box.width() - box.height()) <= 2);
        QVERIFY2(qAbs(box.left() - kW / 2) <= 4 && qAbs(box.top() - kH / 2) <= 4,
                 qPrintable(QString("%1,%2 %3x%4")
                                .arg(box.x())
                                .arg(box.y())
                                .arg(box.width())
                                .arg(box.height())));
    }
}

void TestFormOutputs::subtitle_data()
{
    QTest::addColumn<bool>("top");
    QTest::newRow("bottom") << false;
    QTest::newRow("top") << true;
}

void TestFormOutputs::subtitle()
{
    QFETCH(bool, top);
    const QString srt = TestMedia::scratchDir("subs") + "/cue.srt";
    {
        QFile f(srt);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The cue covers the first two seconds of the four-second clip. A frame at 1.0 falls
        // inside it and one at 3.0 after it.
        f.write("1\n00:00:00,000 --> 00:00:02,000\nBURNED LINE\n\n");
    }
    FormOnItem<QSubtitleOperationForm> on;
    QVERIFY(on.load(blackClip()));
    auto& [item, model, form] = on;
    QVERIFY(on.show());
    pickFile(srt);
    QTest::mouseClick(form.m_btnSetFamily, Qt::LeftButton);
    // -3 is the model's value for a subtitle taken from a file. Checking it here separates a
    // refused file from text that was not burned in.
    QCOMPARE(model.getEditConfig().m_programValue.subtlType, -3);
    if (top)
        QTest::mouseClick(form.m_rbtnTop, Qt::LeftButton);

    const QString out = convert(item, model);
    QVERIFY(!out.isEmpty());
    const Picture during = frameAt(out, 1.0);
    const Picture after = frameAt(out, 3.0);
    QVERIFY(during.valid() && after.valid());
    QRect box;
    const int n = during.count(bright, &box);
    // Thirds of the 240 lines decide the place: at the top the lowest bright line must be above
    // 80, at the bottom the highest must be below 160. One stray bright pixel elsewhere would
    // stretch the box and fail the row.
    QVERIFY2(n > 40, qPrintable(QString::number(n)));
    if (top)
        QVERIFY2(box.bottom() < kH / 3, qPrintable(QString::number(box.bottom())));
    else
        QVERIFY2(box.top() > 2 * kH / 3, qPrintable(QString::number(box.top())));
    // Text still on the picture here would mean that the end time of the cue was ignored.
    QCOMPARE(after.count(bright), 0);
}

void TestFormOutputs::audio_data()
{
    QTest::addColumn<QString>("volume");
    QTest::addColumn<double>("gain");
    // This row must stay first, since the others are measured against its level. Gains are in dB:
    // twice the amplitude is 20 * log10(2), about 6, and half is about -6. The tone is at a tenth
    // of full scale, so doubling it does not clip.
    QTest::newRow("100") << "100" << 0.0;
    QTest::newRow("200") << "200" << 6.0;
    QTest::newRow("50") << "50" << -6.0;
    QTest::newRow("no audio") << "" << 0.0;
    // A shipped package whose curve lifts 1 kHz by 3 dB, on the 1 kHz tone.
    QTest::newRow("Vocal package") << "Vocal" << 3.0;
}

void TestFormOutputs::audio()
{
    QFETCH(QString, volume);
    QFETCH(double, gain);
    FormOnItem<QAudioOperationForm> on;
    QVERIFY(on.load(blackClip(2)));
    auto& [item, model, form] = on;
    QVERIFY(on.show());
    if (volume.isEmpty()) {
        form.m_cbbAudioList->setCurrentIndex(0); // "No Audio"
    } else if (volume == "Vocal") {
        // The list widgets and the effect packages run in parallel, so the position of a package
        // by name is also that of its widget. The index is checked before use, since a missing
        // name leaves it at -1.
        const QList<QHorizontalListItem*> items = form.m_effectsList->items();
        const QList<QFrameChunk*> packages = form.audioEffectManager()->getFrameChunklist();
        int index = -1;
        for (int i = 0; i < packages.size(); ++i)
            if (packages[i]->name == volume)
                index = i;
        QVERIFY(index >= 0 && index < items.size());
        QTest::mouseClick(items[index], Qt::LeftButton);
        QCOMPARE(model.getEditConfig().m_audioSettings.m_soundEffect, unsigned(index));
    } else {
        form.m_leVolumeValue->clear();
        QTest::keyClicks(form.m_leVolumeValue, volume);
    }
    const QString out = convert(item, model);
    QVERIFY(!out.isEmpty());
    if (volume.isEmpty()) {
        // The video count shows that the file was really read; a failed probe would also report no
        // audio streams.
        QCOMPARE(streamsOf(out, "audio"), 0);
        QCOMPARE(streamsOf(out, "video"), 1);
        return;
    }
    // Against the output at 100 %: the encoder's own channel layout sets the base level.
    const double level = meanVolume(out);
    if (volume == "100")
        m_baseLevel = level;
    QVERIFY2(m_baseLevel < 0, "the 100 % row runs first");
    // With a base of -30 dB and a gain of 6, levels from -25 to -23 pass. The 1 dB of play covers
    // what encoding changes. In the 100 % row level and base are the same number.
    QVERIFY2(qAbs(level - m_baseLevel - gain) <= 1.0,
             qPrintable(QString("%1 -> %2").arg(m_baseLevel).arg(level)));
}

void TestFormOutputs::music_data()
{
    QTest::addColumn<bool>("repeat");
    QTest::newRow("repeat") << true;
    QTest::newRow("once") << false;
}

// One second of 3 kHz as background music on a silent 4 s clip: repeated it sounds in every
// second, once only in the first.
void TestFormOutputs::music()
{
    QFETCH(bool, repeat);
    // anullsrc never ends by itself, so the -t 4 gives the silence its length. The clip has an
    // audio track, only without sound, so what is heard later comes from the music.
    const QString silent = TestMedia::fixture(
        "forms_silent.mp4",
        {"-f", "lavfi", "-i", "color=c=black:size=320x240:rate=25:duration=4", "-f", "lavfi", "-i",
         "anullsrc=r=44100:cl=stereo", "-t", "4", "-c:v", "libx264", "-preset", "ultrafast",
         "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest"});
    const QString tone = TestMedia::fixture(
        "forms_3k.wav", {"-f", "lavfi", "-i", "sine=frequency=3000:sample_rate=44100:duration=1",
                         "-c:a", "pcm_s16le"});
    FormOnItem<QAudioOperationForm> on;
    QVERIFY(on.load(silent));
    auto& [item, model, form] = on;
    QVERIFY(on.show());
    pickFile(tone);
    QTest::mouseClick(form.m_btnSetBgVoice, Qt::LeftButton);
    // Clicks only when the box differs from what the row wants, so the test does not depend on the
    // form's default.
    if (form.m_cbxRepeat->isChecked() != repeat)
        QTest::mouseClick(form.m_cbxRepeat, Qt::LeftButton);
    QCOMPARE(model.getEditConfig().m_audioBackground.m_loop, repeat ? 1u : 0u);
    const QString out = convert(item, model);
    QVERIFY(!out.isEmpty());
    for (int second = 0; second < 4; ++second) {
        const TestMedia::RunResult r = TestMedia::run(
            "ffmpeg",
            {"-v", "info", "-ss", QString::number(second + 0.25), "-t", "0.5", "-i", out, "-vn",
             "-af", "bandpass=f=3000:width_type=q:w=2,volumedetect", "-f", "null", "-"});
        const int at = r.err.indexOf("mean_volume:");
        QVERIFY(at >= 0);
        const double level = r.err.mid(at + 12).trimmed().split(' ').value(0).toDouble();
        const bool sounds = level > -50;
        QVERIFY2(sounds == (repeat || second == 0),
                 qPrintable(QString("second %1: %2 dB").arg(second).arg(level)));
    }
}

void TestFormOutputs::tags_data()
{
    QTest::addColumn<QString>("ext");
    QTest::newRow("m4a") << "m4a";
    QTest::newRow("mp3") << "mp3";
}

void TestFormOutputs::tags()
{
    QFETCH(QString, ext);
    // Replaces the video setting that init() made with an audio-only one. The fresh object also
    // clears the picture size and encoder name left in it.
    m_setting = AttributeSetting();
    m_setting.bOnlyAudio = true;
    m_setting.VCodecsId = -1;
    m_setting.fileFormat = ext == "m4a" ? "ipod" : "mp3";
    m_setting.fileExtend = ext;
    m_setting.ACodecsId = ext == "m4a" ? 0x15002 : 0x15001;
    m_setting.ABitRate = 128;
    m_setting.ASampleRate = 44100;
    m_setting.AChannel = 2;
    FormOnItem<QAudioTagForm> on; // hidden in the dialog; shown here to be typed in
    QVERIFY(on.load(ext == "m4a" ? EngineFixtures::taggedM4a() : EngineFixtures::taggedMp3()));
    auto& [item, model, form] = on;
    QVERIFY(on.show());
    for (auto pair : {qMakePair(form.m_editTitle, QStringLiteral("Typed Title")),
                      qMakePair(form.m_editTrack1, QStringLiteral("03")),
                      qMakePair(form.m_editTrack2, QStringLiteral("012"))}) {
        // Selecting and deleting first removes the value loaded from the source, so the typed text
        // stands alone. Real key events are used, so the field's own input checks apply.
        pair.first->selectAll();
        QTest::keyClick(pair.first, Qt::Key_Backspace);
        QTest::keyClicks(pair.first, pair.second);
    }
    const QString out = convert(item, model);
    QVERIFY(!out.isEmpty());
    // The interpreter is given by its full path, so mutagen has to be installed for that one. The
    // file is opened twice: the easy view gives title, artist and track the same names in both
    // formats, the raw view is needed for the cover, stored under APIC in MP3 and covr in M4A.
    const TestMedia::RunResult r = TestMedia::run(
        "/usr/bin/python3",
        {"-c",
         "import sys,json,mutagen\n"
         "e=mutagen.File(sys.argv[1],easy=True)\n"
         "f=mutagen.File(sys.argv[1])\n"
         "cover=any(k.startswith('APIC') or k=='covr' for k in (f.tags or {}).keys())\n"
         "print(json.dumps({'title':e.get('title',[''])[0],'artist':e.get('artist',[''])[0],"
         "'track':e.get('tracknumber',[''])[0],'cover':cover}))\n",
         out});
    const QJsonObject tags = QJsonDocument::fromJson(r.out).object();
    // A script that fails prints no JSON, which leaves the object empty; its error text is then
    // shown as the reason.
    QVERIFY2(!tags.isEmpty(), r.err.constData());
    QCOMPARE(tags.value("title").toString(), QStringLiteral("Typed Title"));
    // The artist was not typed, so it must come through from the source. The check after it rules
    // out a match between two empty strings.
    QCOMPARE(tags.value("artist").toString(),
             QString::fromStdString(item->m_editConfig.m_audioTag.m_artist));
    QVERIFY(!tags.value("artist").toString().isEmpty());
    // The typed "03" and "012" come back joined and without their leading zeros.
    QCOMPARE(tags.value("track").toString(), QStringLiteral("3/12"));
    QVERIFY(tags.value("cover").toBool());
}

// Snapshots from the Trim form's and the player bar's buttons in the real dialog: a JPG named
// by its time, then PNG after the settings dialog, the choice kept in the settings file.
void TestFormOutputs::snapshots()
{
    const QString folder = TestMedia::scratchDir("shots");
    // The settings file is written by its first read, so one read comes before the values are set.
    QVedioEditSettingXml::getCaptrueImaSavePath();
    QVedioEditSettingXml::setCaptrueImaPath(folder);
    QVedioEditSettingXml::setCaptureImgSuffix(QStringLiteral("JPG"));
    QCOMPARE(QVedioEditSettingXml::getCaptrueImaSavePath(), folder);
    const QString before = QVedioEditSettingXml::filePath();
    QVideoEditingDlg dlg;
    // Building the dialog must not switch to another settings file, or the folder set above would
    // not be the one it uses.
    QCOMPARE(QVedioEditSettingXml::filePath(), before);
    QCOMPARE(dlg.captureFolder(), folder);
    VEEditConfig config;
    dlg.setVideoFile(blackClip(), 320, 240);
    dlg.setEditConfig(config);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // Calls the loading step directly instead of waiting for its timer, so the buttons are pressed
    // on a loaded clip.
    dlg.loadingTimer();
    QVERIFY(dlg.isLoaded());
    dlg.playerManager()->progressValueChange(0.5);

    // The whole name is matched: a fixed prefix, 17 digits and a lower-case suffix, although the
    // setting itself is stored as "JPG".
    const QRegularExpression jpg("^ScreenCapture_\\d{17}\\.jpg$");
    QTest::mouseClick(dlg.trimForm()->m_btnSnapshot, Qt::LeftButton);
    QVERIFY(dlg.opacityMsgDlg());
    QStringList files = QDir(folder).entryList(QDir::Files);
    // If no file or more than one appeared, the message the dialog showed is printed, as it may
    // tell why the snapshot failed.
    QVERIFY2(files.size() == 1, qPrintable(dlg.opacityMsgDlg()->m_lblText->text()));
    QVERIFY2(jpg.match(files[0]).hasMatch(), qPrintable(files[0]));
    QCOMPARE(dlg.opacityMsgDlg()->m_lblText->text(), QStringLiteral("Snapshot successfully!"));
    QCOMPARE(QImage(folder + "/" + files[0]).size(), QSize(320, 240));

    // Entry 1 of the format list is PNG. The answer is registered first, because
    // showPathSettingDlg() runs the dialog and comes back after it is closed.
    onModal("QCaptureSettingDlg", [](QWidget* w) {
        auto* settings = static_cast<QCaptureSettingDlg*>(w);
        settings->m_cmbFormat->setCurrentIndex(1);
        settings->m_btnOk->click();
    });
    dlg.showPathSettingDlg();
    dlg.selectedTag(1);
    QTest::mouseClick(dlg.playerOperationForm()->m_btnSnapshot, Qt::LeftButton);
    // The earlier JPG is still in the folder, so only PNG files are counted.
    files = QDir(folder).entryList({"*.png"}, QDir::Files);
    QCOMPARE(files.size(), 1);
    QVERIFY(QRegularExpression("^ScreenCapture_\\d{17}\\.png$").match(files[0]).hasMatch());
    const QImage png(folder + "/" + files[0]);
    QCOMPARE(png.size(), QSize(320, 240));
    QVERIFY(png.pixelColor(160, 120).value() < 30); // the black picture shown
    // A separate program reads the settings file, which proves that the choice reached the disk
    // and not just the running process.
    const TestMedia::RunResult xml =
        TestMedia::run("xmllint", {"--xpath", "string(/ROOTITEM/Screenshots/@IMG_SUFFIX)",
                                   QVedioEditSettingXml::filePath()});
    QCOMPARE(QString::fromUtf8(xml.out).trimmed(), QStringLiteral("PNG"));
}

void TestFormOutputs::unreadableFilesRefused_data()
{
    QTest::addColumn<bool>("picture");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("taken");
    QByteArray noise(4096, 0);
    // A fixed seed makes the same noise on each run, so a failure can be repeated. The product
    // wraps at 32 bits and the top byte is used, since the low bits of such a generator repeat
    // quickly. The first step gives 87628868, whose top byte is 5.
    quint32 x = 12345;
    for (char& c : noise) {
        x = x * 1664525u + 1013904223u;
        c = char(x >> 24);
    }
    QByteArray png;
    {
        QImage image(32, 32, QImage::Format_RGB32);
        image.fill(Qt::green);
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }
    QTest::newRow("subtitles") << false << "good.srt"
                               << QByteArray("1\n00:00:00,000 --> 00:00:02,000\nHi\n\n") << true;
    QTest::newRow("random subtitles") << false << "noise.srt" << noise << false;
    QTest::newRow("empty subtitles") << false << "empty.ass" << QByteArray() << false;
    QTest::newRow("picture") << true << "good.png" << png << true;
    QTest::newRow("random picture") << true << "noise.png" << noise << false;
    // Half a real PNG still starts with the right signature but lacks its end, so a check of the
    // first bytes alone would let it through. The noise row fails at the signature already.
    QTest::newRow("cut picture") << true << "cut.png" << png.left(png.size() / 2) << false;
}

// A subtitle file or a picture that the library cannot read is refused when it is chosen,
// with a message naming it, and the edit keeps what it had.
void TestFormOutputs::unreadableFilesRefused()
{
    QFETCH(bool, picture);
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, taken);
    const QString path = TestMedia::scratchDir("chosen") + "/" + name;
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QString message;
    // A refused file opens a second modal box inside the same click, so its answer has to be
    // registered beforehand too. The text is read before the box is closed; `message` is captured
    // by reference and outlives the click.
    if (!taken)
        onModal("QZQMessageBox", [&message](QWidget* w) {
            message = static_cast<QZQMessageBox*>(w)->getMessage();
            static_cast<QDialog*>(w)->reject();
        });
    if (picture) {
        FormOnItem<QWatermarkOperationForm> on;
        QVERIFY(on.load(blackClip()));
        auto& [item, model, form] = on;
        QVERIFY(on.show());
        pickFile(path);
        QTest::mouseClick(form.m_btnAddWKImg, Qt::LeftButton);
        VEWatermarkSettings w;
        model.getWatermarkSettings(w);
        QCOMPARE(QString::fromStdString(w.m_imagePart.m_imageFile), taken ? path : QString());
    } else {
        FormOnItem<QSubtitleOperationForm> on;
        QVERIFY(on.load(blackClip()));
        auto& [item, model, form] = on;
        QVERIFY(on.show());
        // The number of tracks is taken from the clip as loaded, so the check below depends on the
        // change, one more or none, and not on what the clip contains.
        const int tracks = model.getEditConfig().m_subtitleTracks.size();
        pickFile(path);
        QTest::mouseClick(form.m_btnSetFamily, Qt::LeftButton);
        const VEEditConfig& c = model.getEditConfig();
        QCOMPARE(c.m_subtitleTracks.size(), tracks + (taken ? 1 : 0));
        QCOMPARE(QString::fromStdString(c.m_programValue.m_subtitleFile), taken ? path : QString());
        QCOMPARE(form.m_leFamilyPath->text(), taken ? path : QString());
    }
    if (!taken)
        QVERIFY2(message.contains(path), qPrintable(message));
    else
        QVERIFY(message.isEmpty());
}

// QTEST_MAIN makes the main function, with an application object for the widgets. The test class
// is defined in this source file, so its generated meta-object code has to be included after it.
QTEST_MAIN(TestFormOutputs)
#include "tst_form_outputs.moc"
