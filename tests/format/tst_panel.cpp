// The output-parameter panel on a small catalogue written by the test: fills, presets,
// departures from a preset, reloads that keep the user's picks, stored custom values and
// the setting the panel builds.
#include "FormatTestUtil.h"
#include "QConverterOperate.h"
#include "QPlistRead.h"
#include "QSettingDlg.h"
#include "QTextImageButton.h"
#include "Ui_QSettingDlg.h"

#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

using namespace FormatTest;

namespace
{
// Expected texts and rates in the tests below come from this data, so a changed number here has to
// be followed there. A video entry is found by fourcc plus resolution, an audio entry by fourcc
// plus channel. The "low", "default" and "high" bit rates differ on purpose where a test must tell
// which one was used, for example 1000, 2000 and 3000 for H264 at 1280*720.
const char kCatalogue[] = R"({
 "Categories": ["Video", "Audio"],
 "Codecs": {"H264": "H.264", "AAC ": "AAC Audio", "MP3 ": "MP3 Audio"},
 "Video": [
  {"baseinfo": {"title": "Clip", "id": "100", "ext": "mp4", "icon": "mp4", "auto": "0"},
   "videoencoders": {"supports": "H264,XVID", "default": "H264"},
   "resolution": {"default": "1280*720"},
   "videoparams": [
    {"fourcc": "H264", "resolution": "1280*720",
     "framerate": {"default": "25", "supports": "24,25,30"},
     "videobitrate": {"default": "2000", "low": "1000", "high": "3000", "supports": "1000,2000,3000"}},
    {"fourcc": "H264", "resolution": "640*480",
     "framerate": {"default": "30", "supports": "25,30"},
     "videobitrate": {"default": "800", "low": "500", "high": "1000", "supports": "500,800,1000"}},
    {"fourcc": "XVID", "resolution": "1280*720",
     "framerate": {"default": "30", "supports": "25,30"},
     "videobitrate": {"default": "1500", "low": "1500", "high": "1500", "supports": "1500"}}],
   "audioencoders": {"supports": "AAC,MP3", "default": "AAC"},
   "channels": {"default": "2"},
   "audioparams": [
    {"fourcc": "AAC", "channel": "2",
     "samplerate": {"default": "44100", "supports": "44100,48000"},
     "audiobitrate": {"default": "128", "low": "96", "high": "192", "supports": "96,128,192"}},
    {"fourcc": "AAC", "channel": "6",
     "samplerate": {"default": "48000", "supports": "48000"},
     "audiobitrate": {"default": "384", "supports": "384"}},
    {"fourcc": "MP3", "channel": "2",
     "samplerate": {"default": "44100", "supports": "32000,44100"},
     "audiobitrate": {"default": "192", "high": "320", "supports": "128,192,320"}}]},
  {"baseinfo": {"title": "Auto clip", "id": "101", "ext": "mkv", "icon": "mkv", "auto": "1"},
   "videoencoders": {"supports": "H264", "default": "H264"},
   "resolution": {"default": "1280*720"},
   "videoparams": [
    {"fourcc": "H264", "resolution": "1280*720",
     "framerate": {"default": "25", "supports": "0,25"},
     "videobitrate": {"default": "2000", "low": "1000", "high": "3000", "supports": "0,1000,3000"}}],
   "audioencoders": {"supports": "AAC", "default": "AAC"},
   "channels": {"default": "2"},
   "audioparams": [
    {"fourcc": "AAC", "channel": "2",
     "samplerate": {"default": "44100", "supports": "0,44100"},
     "audiobitrate": {"default": "128", "supports": "0,128"}}]},
  {"baseinfo": {"title": "Grouped", "id": "102", "ext": "mp4", "icon": "mp4", "auto": "0"},
   "videoencoders": {"supports": "H264,XVID", "default": "H264", "filter": "H264:MP3"},
   "resolution": {"default": "1280*720"},
   "videoparams": [
    {"fourcc": "H264", "resolution": "1280*720",
     "framerate": {"default": "25", "supports": "25"},
     "videobitrate": {"default": "2000", "supports": "2000"}},
    {"fourcc": "XVID", "resolution": "1280*720",
     "framerate": {"default": "25", "supports": "25"},
     "videobitrate": {"default": "1500", "supports": "1500"}}],
   "audioencoders": {"supports": "AAC", "default": "AAC"},
   "channels": {"default": "2"},
   "audioparams": [
    {"fourcc": "AAC", "channel": "2", "samplerate": {"default": "44100", "supports": "44100"},
     "audiobitrate": {"default": "128", "supports": "128"}},
    {"fourcc": "MP3", "channel": "2", "samplerate": {"default": "44100", "supports": "44100"},
     "audiobitrate": {"default": "192", "supports": "192"}}]}
 ],
 "Audio": [
  {"baseinfo": {"title": "Sound", "id": "200", "ext": "mp3", "icon": "mp3", "auto": "0"},
   "audioencoders": {"supports": "MP3", "default": "MP3"},
   "channels": {"default": "2"},
   "audioparams": [
    {"fourcc": "MP3", "channel": "1", "samplerate": {"default": "22050", "supports": "22050"},
     "audiobitrate": {"default": "64", "supports": "64"}},
    {"fourcc": "MP3", "channel": "2", "samplerate": {"default": "44100", "supports": "44100"},
     "audiobitrate": {"default": "128", "high": "192", "supports": "128,192"}}]}
 ]
})";
} // namespace

// Most tests load a profile, change combos as a user would, then compare the lists, the signals,
// the stored file or the built setting. Each test gets a new panel, but the catalogue reader, the
// format mode, the built setting and the settings file are shared by the whole process, so init
// resets the mode and the file.
class TestPanel : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the first init, so the reader is bound to the test catalogue
    // before a panel exists.
    void initTestCase()
    {
        const QString path = writeCatalogue("profiles", kCatalogue);
        QVERIFY(!path.isEmpty());
        // The panel asks the process-wide reader, which keeps the first path it is given.
        QVERIFY(QPlistRead::getPlistRead(path.toStdString())->isLoaded());
        // The panel and the test must use the same reader, otherwise load would fill the panel
        // from other data than the tests expect.
        QCOMPARE(QSettingDlg::normalCatalogue(), QPlistRead::getPlistRead(path.toStdString()));
    }

    // Runs before each test and each data row, so a row never sees values stored by an earlier
    // one.
    void init()
    {
        // The mode is static and outlives a panel. A test that fails between switching it on and
        // off would otherwise leave it on for the tests that follow.
        QSettingDlg::setFormatMode(false);
        QFile::remove(QVideoSettingXml::formatSettingsFilePath());
        m_panel = new QSettingDlg;
        // The form belongs to this particular panel, so it is fetched again whenever a new panel
        // is made.
        m_ui = m_panel->form();
    }
    // Qt Test calls this after a failed test as well, so the panel, which has no parent, is freed
    // either way.
    void cleanup()
    {
        delete m_panel;
        m_panel = nullptr;
    }

    void fillShowsTheProfileChoices()
    {
        load("Video", "100");
        // H264 gets its name from the catalogue's "Codecs" table. XVID has no entry there and is
        // shown by its raw code.
        QCOMPARE(texts(m_ui->m_cmbVEncoder), QStringList({"H.264", "XVID"}));
        QCOMPARE(raws(m_ui->m_cmbVEncoder), QStringList({"H264", "XVID"}));
        // Only the H264 entries count here, so the XVID entry at 1280*720 adds no second item.
        QCOMPARE(texts(m_ui->m_cmbVResolution), QStringList({"1280*720", "640*480"}));
        QCOMPARE(m_ui->m_cmbVFrame->currentText(), QString("25 fps"));
        // A fill shows the "high" bit rates: the look of High Quality.
        QCOMPARE(m_ui->m_cmbVBitRate->currentText(), QString("3000 kbps"));
        QCOMPARE(texts(m_ui->m_cmbAEncoder), QStringList({"AAC Audio", "MP3 Audio"}));
        // The raw code travels with each item as its data. It differs from the shown text and is
        // what gets stored and built.
        QCOMPARE(raws(m_ui->m_cmbAEncoder), QStringList({"AAC", "MP3"}));
        // The two channel counts come from the two AAC entries, 2 and 6; the default of 2 is the
        // one selected, which gives the rates checked next.
        QCOMPARE(texts(m_ui->m_cmbAChannel), QStringList({"Stereo", "5.1 Surround"}));
        QCOMPARE(raws(m_ui->m_cmbAChannel), QStringList({"2", "6"}));
        QCOMPARE(m_ui->m_cmbASample->currentText(), QString("44100 HZ"));
        QCOMPARE(m_ui->m_cmbABitRate->currentText(), QString("192 kbps"));
        QVERIFY(m_ui->m_btnVideo->isEnabled());

        // "0" entries read as "Auto"; a profile offering Auto lists it first.
        load("Video", "101");
        // Auto is expected twice: once as the leading item of an auto profile and once from the
        // "0" in "0,25".
        QCOMPARE(texts(m_ui->m_cmbVFrame), QStringList({"Auto", "Auto", "25 fps"}));
        QCOMPARE(texts(m_ui->m_cmbASample), QStringList({"Auto", "Auto", "44100 HZ"}));
    }

    void presets_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("quality");
        QTest::addColumn<QString>("videoRate");
        QTest::addColumn<QString>("audioRate");
        // Small Size lowers only the video rate, to the entry's low of 1000. The audio rate stays
        // at 192 although the AAC entry has a low of 96.
        QTest::newRow("small size") << "100" << 0 << "1000 kbps"
                                    << "192 kbps";
        QTest::newRow("high quality") << "100" << 1 << "3000 kbps"
                                      << "192 kbps";
        // Init has removed the settings file, so Customized has nothing to load and shows the same
        // rates as High Quality.
        QTest::newRow("customized without values") << "100" << 2 << "3000 kbps"
                                                   << "192 kbps";
        QTest::newRow("auto small") << "101" << 0 << "Auto"
                                    << "Auto";
        QTest::newRow("auto high") << "101" << 1 << "Auto"
                                   << "Auto";
    }
    void presets()
    {
        QFETCH(QString, id);
        QFETCH(int, quality);
        QFETCH(QString, videoRate);
        QFETCH(QString, audioRate);
        load("Video", id);
        // A fill already looks like High Quality. Going through Small Size first makes the next
        // call change something, so the high quality row cannot pass on the fill alone.
        m_panel->setVideoQuality(SmallSize);
        m_panel->setVideoQuality(VideoQuality(quality));
        QCOMPARE(m_ui->m_cmbVBitRate->currentText(), videoRate);
        QCOMPARE(m_ui->m_cmbABitRate->currentText(), audioRate);
        // Comparing the text "Auto" is not enough, since these lists hold it twice; index 0 proves
        // that the leading item is selected.
        if (id == "101") {
            for (QCustomComboBox* c : m_panel->combos())
                QCOMPARE(c->currentIndex(), 0);
        }
        // SaveCurrValue returns the signature of the current picks through its argument. It must
        // equal the one kept for the preset, because a preset just applied counts as not departed
        // from.
        int signature = 0;
        m_panel->SaveCurrValue(signature);
        QCOMPARE(m_panel->presetSignature(), signature);
        QCOMPARE(m_panel->getChangeQuality(), quality);
    }

    // Departing from a preset reports Customized; picking one's way back reports the
    // preset again; under Customized nothing is reported.
    void departureFromPreset_data()
    {
        QTest::addColumn<int>("quality");
        QTest::addColumn<QList<int>>("reports");
        // Picking 30 fps reports 2, Customized; picking 25 fps again reports 1, the preset that
        // was set.
        QTest::newRow("high quality") << 1 << QList<int>{2, 1};
        QTest::newRow("small size") << 0 << QList<int>{2, 0};
        QTest::newRow("customized") << 2 << QList<int>{};
    }
    void departureFromPreset()
    {
        QFETCH(int, quality);
        QFETCH(QList<int>, reports);
        load("Video", "100");
        m_panel->setVideoQuality(VideoQuality(quality));
        // The spy is attached after the preset is set, so whatever that call emits is not counted.
        QSignalSpy spy(m_panel, &QSettingDlg::emitChangeText);
        QVERIFY(pick(m_ui->m_cmbVFrame, "30 fps"));
        QVERIFY(pick(m_ui->m_cmbVFrame, "25 fps"));
        QList<int> got;
        for (const auto& args : spy)
            got << args.at(0).value<VideoQuality>();
        QCOMPARE(got, reports);
        // After the way back the panel must hold the starting quality again, not only have
        // reported it.
        QCOMPARE(m_panel->getChangeQuality(), quality);
    }

    // A codec, resolution or channel change reloads the lists for that choice and finds
    // the user's other picks again where the new lists hold them; the others reload nothing.
    void reloadKeepsPicks()
    {
        // The steps build on each other: each pick starts from the lists and picks the previous
        // one left, so their order matters.
        load("Video", "100");
        QVERIFY(pick(m_ui->m_cmbASample, "48000 HZ"));
        QVERIFY(pick(m_ui->m_cmbVFrame, "30 fps"));
        // The fill chose 1280*720, so this is a real change and swaps in the lists of the second
        // H264 entry.
        QVERIFY(pick(m_ui->m_cmbVResolution, "640*480"));
        QCOMPARE(texts(m_ui->m_cmbVFrame), QStringList({"25 fps", "30 fps"}));
        QCOMPARE(m_ui->m_cmbVFrame->currentText(), QString("30 fps"));
        // 3000 kbps is not offered at 640*480: the fill's pick, that entry's "high".
        QCOMPARE(texts(m_ui->m_cmbVBitRate), QStringList({"500 kbps", "800 kbps", "1000 kbps"}));
        QCOMPARE(m_ui->m_cmbVBitRate->currentText(), QString("1000 kbps"));
        // 44100 is the default of this audio entry, so 48000 can only be here because the user's
        // pick survived the video reload.
        QCOMPARE(m_ui->m_cmbASample->currentText(), QString("48000 HZ"));

        // XVID exists only at 1280*720 with a single bit rate, so neither 640*480 nor 1000 kbps
        // can be kept, while 30 fps can.
        QVERIFY(pick(m_ui->m_cmbVEncoder, "XVID"));
        QCOMPARE(texts(m_ui->m_cmbVResolution), QStringList({"1280*720"}));
        QCOMPARE(texts(m_ui->m_cmbVBitRate), QStringList({"1500 kbps"}));
        QCOMPARE(m_ui->m_cmbVFrame->currentText(), QString("30 fps"));
        QCOMPARE(m_ui->m_cmbAEncoder->currentText(), QString("AAC Audio"));

        // The AAC entry for 6 channels offers one sample rate and one bit rate, which makes the
        // reload visible in both lists.
        QVERIFY(pick(m_ui->m_cmbAChannel, "5.1 Surround"));
        QCOMPARE(texts(m_ui->m_cmbASample), QStringList({"48000 HZ"}));
        QCOMPARE(texts(m_ui->m_cmbABitRate), QStringList({"384 kbps"}));
        // An audio change must leave the video side alone: falling back to the profile's default
        // would show H264.
        QCOMPARE(rawOfCurrent(m_ui->m_cmbVEncoder), QString("XVID"));

        // MP3 has only a stereo entry, so 5.1 cannot be kept and the sample rates are those of MP3
        // with 2 channels.
        QVERIFY(pick(m_ui->m_cmbAEncoder, "MP3 Audio"));
        QCOMPARE(texts(m_ui->m_cmbASample), QStringList({"32000 HZ", "44100 HZ"}));

        // Frame rate, bit rates and sample rate: the same items stay (no reload).
        for (QCustomComboBox* c :
             {m_ui->m_cmbVFrame, m_ui->m_cmbVBitRate, m_ui->m_cmbASample, m_ui->m_cmbABitRate}) {
            // The menu actions themselves are compared, not their texts, since a rebuilt list
            // could show the same texts.
            const auto actionsBefore = c->menu()->actions();
            const auto others = m_ui->m_cmbVEncoder->menu()->actions();
            // After the steps above the video bit rate list holds only 1500 kbps, so it is the one
            // combo allowed to have nothing else to pick.
            QVERIFY(c->count() > 1 || c == m_ui->m_cmbVBitRate);
            // Takes item 1 when item 0 is current and item 0 otherwise, so the pick always changes
            // the selection.
            if (c->count() > 1)
                QVERIFY(pick(c, c->itemText(c->currentIndex() == 0 ? 1 : 0)));
            QCOMPARE(c->menu()->actions(), actionsBefore);
            QCOMPARE(m_ui->m_cmbVEncoder->menu()->actions(), others);
        }
    }

    // A video codec without an audio group in the filter still offers the profile's
    // audio encoders, so the build never loses its audio codec.
    void filterWithoutGroup()
    {
        load("Video", "102");
        // The filter "H264:MP3" wins over the profile's "supports", which names only AAC.
        QCOMPARE(raws(m_ui->m_cmbAEncoder), QStringList({"MP3"}));
        QVERIFY(pick(m_ui->m_cmbVEncoder, "XVID"));
        QCOMPARE(raws(m_ui->m_cmbAEncoder), QStringList({"AAC"}));
        m_panel->setAttributeSetting();
        QCOMPARE(QSettingDlg::m_attributeSetting->AEncoder, QString("AAC"));
        // An id of -1 stands for no codec, as audioOnlyProfile expects for the video side.
        QVERIFY(QSettingDlg::m_attributeSetting->ACodecsId != -1);
    }

    void audioOnlyProfile()
    {
        // Loading a video profile first shows that the audio profile hides and empties the video
        // combos, rather than finding them that way.
        load("Video", "100");
        QVERIFY(!m_ui->m_cmbVEncoder->isHidden());
        load("Audio", "200");
        QVERIFY(!m_ui->m_btnVideo->isEnabled());
        QVERIFY(m_ui->m_cmbVEncoder->isHidden());
        QVERIFY(!m_ui->m_cmbAEncoder->isHidden());
        QCOMPARE(m_ui->m_cmbVEncoder->count(), 0);
        // The snapshot skips the video combos when restoring after a channel change.
        QVERIFY(pick(m_ui->m_cmbAChannel, "Mono"));
        // The fill starts at the default of 2 channels with 44100; 22050 belongs to the Mono entry
        // and proves the reload ran.
        QCOMPARE(m_ui->m_cmbASample->currentText(), QString("22050 HZ"));
        m_panel->setAttributeSetting();
        const AttributeSetting& a = *QSettingDlg::m_attributeSetting;
        QVERIFY(a.bOnlyAudio);
        // The setting object is shared between builds, so an audio-only build has to give the
        // video fields their empty values: -1 for the codec and 0 for the width.
        QCOMPARE(a.VCodecsId, -1);
        QCOMPARE(a.VWidth, 0);
        QCOMPARE(a.AChannel, 1);
        QCOMPARE(a.ASampleRate, 22050);
        QCOMPARE(a.fileExtend, QString("mp3"));
    }

    // The member builder reads the combos: size, rates and the preset's quality.
    void buildsFromTheCombos()
    {
        load("Video", "100");
        m_panel->setVideoQuality(SmallSize);
        QVERIFY(pick(m_ui->m_cmbVResolution, "640*480"));
        QVERIFY(pick(m_ui->m_cmbVFrame, "25 fps"));
        QVERIFY(pick(m_ui->m_cmbAChannel, "5.1 Surround"));
        m_panel->setAttributeSetting();
        // This reference is used again after the second build below, so the test relies on the
        // builder refilling the same object.
        const AttributeSetting& a = *QSettingDlg::m_attributeSetting;
        QCOMPARE(a.fileFormat, QString("mp4"));
        QCOMPARE(a.VCodecs, QString("H264"));
        QCOMPARE(a.VWidth, 640);
        QCOMPARE(a.VHeight, 480);
        // The frame rate is held as a fraction, here 25 over 1.
        QCOMPARE(a.VFrameRate_fps, 25u);
        QCOMPARE(a.VFrameRate_scale, 1u);
        // Small Size set 1000 at 1280*720, and 640*480 offers that rate too.
        QCOMPARE(a.VBitRate, 1000);
        QCOMPARE(a.AChannel, 6);
        // The 5.1 pick brings both values with it, as its entry offers nothing but 48000 and 384.
        QCOMPARE(a.ASampleRate, 48000);
        QCOMPARE(a.ABitRate, 384);
        // The quality follows the last preset set, Small Size, although picks were made after it.
        // High Quality gives 90 below.
        QCOMPARE(a.nQuality, 50);
        m_panel->setVideoQuality(HighQuality);
        m_panel->setAttributeSetting();
        QCOMPARE(a.nQuality, 90);
    }

    // OK stores the picks for the format (raw codes and channel, shown texts) and
    // reports a customisation; Customized loads them back; lossless mode never does.
    void storedCustomValues()
    {
        load("Video", "100");
        QVERIFY(pick(m_ui->m_cmbVResolution, "640*480"));
        QVERIFY(pick(m_ui->m_cmbAChannel, "5.1 Surround"));
        // Attached after the picks, so only what OK emits is counted.
        QSignalSpy customized(m_panel, &QSettingDlg::emitIsCustomized);
        m_panel->OnOkSet();
        QCOMPARE(customized.count(), 1);
        QCOMPARE(customized.at(0).at(0).toBool(), true);
        QCOMPARE(formatValue("100", "OnlyAudio"), QString("N"));
        // The raw code is stored, not the shown "H.264"; likewise "6" and not "5.1 Surround" for
        // the channel. Rates are stored as shown, with their unit.
        QCOMPARE(formatValue("100", "V_Encoder"), QString("H264"));
        QCOMPARE(formatValue("100", "V_Resolution"), QString("640*480"));
        QCOMPARE(formatValue("100", "V_FrameRate"), QString("25 fps"));
        QCOMPARE(formatValue("100", "V_BitRate"), QString("1000 kbps"));
        QCOMPARE(formatValue("100", "A_Channel"), QString("6"));
        QCOMPARE(formatValue("100", "A_SampleRate"), QString("48000 HZ"));

        load("Video", "100");
        // A fill does not apply the stored choice by itself; only Customized brings it back.
        QCOMPARE(m_ui->m_cmbVResolution->currentText(), QString("1280*720"));
        m_panel->setVideoQuality(Customized);
        QCOMPARE(m_ui->m_cmbVResolution->currentText(), QString("640*480"));
        QCOMPARE(m_ui->m_cmbAChannel->currentText(), QString("5.1 Surround"));
        QCOMPARE(m_ui->m_cmbABitRate->currentText(), QString("384 kbps"));

        QSettingDlg::setFormatMode(true);
        // Format 100 does have stored values at this point. The same call succeeds once the mode
        // is off again, so the refusal comes from the mode alone.
        QVERIFY(!m_panel->SetDefaultValue("100"));
        QSettingDlg::setFormatMode(false);
        QVERIFY(m_panel->SetDefaultValue("100"));
        // Nothing was stored for 101, and that is reported as false rather than as a set of
        // defaults.
        QVERIFY(!m_panel->SetDefaultValue("101"));
    }

    // From a stored choice, each list changed in turn: every other pick the new lists still
    // hold stays, one they no longer hold moves to the nearest they do, and OK stores
    // exactly what is shown.
    void eachChangeKeepsTheOthers_data()
    {
        // The index counts in the order shared by combos(), storedPicks() and kStoredKeys. "text"
        // is what the user sees, while "expected" holds raw codes for encoders and channel, such
        // as "MP3" for "MP3 Audio".
        QTest::addColumn<int>("combo");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        // Stored: H264, 640*480, 25 fps, 800 kbps, AAC, Stereo, 48000 HZ, 128 kbps.
        QTest::newRow("video codec")
            << 0 << "XVID" << storedWith({{0, "XVID"}, {1, "1280*720"}, {3, "1500 kbps"}});
        // 800 kbps is not offered at 1280*720. Of 1000, 2000 and 3000 the nearest is 1000, so
        // neither the default nor the high rate is taken.
        QTest::newRow("resolution")
            << 1 << "1280*720" << storedWith({{1, "1280*720"}, {3, "1000 kbps"}});
        QTest::newRow("frame rate") << 2 << "30 fps" << storedWith({{2, "30 fps"}});
        QTest::newRow("video bit rate") << 3 << "500 kbps" << storedWith({{3, "500 kbps"}});
        // MP3 offers 32000 and 44100, and 44100 is nearer to 48000. 128 kbps is in its list and
        // stays.
        QTest::newRow("audio codec")
            << 4 << "MP3 Audio" << storedWith({{4, "MP3"}, {6, "44100 HZ"}});
        // 48000 HZ is offered for 6 channels and stays; 384 kbps is the only bit rate there.
        QTest::newRow("channel") << 5 << "5.1 Surround" << storedWith({{5, "6"}, {7, "384 kbps"}});
        QTest::newRow("sample rate") << 6 << "44100 HZ" << storedWith({{6, "44100 HZ"}});
        QTest::newRow("audio bit rate") << 7 << "192 kbps" << storedWith({{7, "192 kbps"}});
    }
    void eachChangeKeepsTheOthers()
    {
        QFETCH(int, combo);
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        store(storedPicks());
        load("Video", "100");
        m_panel->setVideoQuality(Customized);
        // Checks the starting point, so that a difference further down is due to the one change
        // made.
        QCOMPARE(picks(m_panel->currentPicks()), storedPicks());

        QVERIFY(pick(m_panel->combos().at(combo), text));
        QCOMPARE(picks(m_panel->currentPicks()), expected);
        m_panel->OnOkSet();
        // OK must write the adjusted values too, not only the field the user touched.
        for (int i = 0; i < 8; ++i)
            QCOMPARE(formatValue("100", kStoredKeys[i]), expected[i]);

        // Loaded again, the stored choice is shown as it was stored.
        load("Video", "100");
        // The adjusted choice is valid in the catalogue, so a second load must not move anything
        // again.
        m_panel->setVideoQuality(Customized);
        QCOMPARE(picks(m_panel->currentPicks()), expected);
    }

    // A stored value the catalogue does not hold gives the profile's value, shown and
    // stored; no list is left empty and the rest of the stored choice stays.
    void unknownStoredValues_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("bad");
        QTest::addColumn<QStringList>("expected");
        const QStringList stored = storedPicks();
        // The profile's default encoder is H264, the same as the stored one, so the result equals
        // the untouched choice and all other picks stay.
        QTest::newRow("encoder") << 0 << "NOPE" << stored;
        // The size falls back to the profile's 1280*720, where 800 kbps is not offered. The rate
        // becomes the fill's high of 3000, not the nearest rate as after a user's change.
        QTest::newRow("size") << 1 << "99999*99999"
                              << storedWith({{1, "1280*720"}, {3, "3000 kbps"}});
        // The frame rate falls back to the default of the 640*480 entry, 30, and not to that of
        // the profile's first entry, 25.
        QTest::newRow("0 fps") << 2 << "0 fps" << storedWith({{2, "30 fps"}});
        // A replaced bit rate is the entry's high, 1000, as in a fill, and not its default of 800.
        QTest::newRow("0 kbps") << 3 << "0 kbps" << storedWith({{3, "1000 kbps"}});
        QTest::newRow("audio encoder") << 4 << "NOPE" << stored;
        QTest::newRow("channels -1") << 5 << "-1" << stored;
        QTest::newRow("abc HZ") << 6 << "abc HZ" << storedWith({{6, "44100 HZ"}});
        QTest::newRow("empty bit rate") << 7 << "" << storedWith({{7, "192 kbps"}});
    }
    void unknownStoredValues()
    {
        QFETCH(int, field);
        QFETCH(QString, bad);
        QFETCH(QStringList, expected);
        QStringList stored = storedPicks();
        stored[field] = bad;
        store(stored);
        // The replacement is said in the log, with what was stored.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^stored values of format 100 \\(.*" +
                                                              QRegularExpression::escape(bad) +
                                                              ".*\\) not all in the catalogue"));
        // The expected warning is registered before this point because Qt Test matches only later
        // messages, and it fails the test if the message never comes. The bad value is escaped in
        // the pattern since a size contains an asterisk.
        load("Video", "100");
        m_panel->setVideoQuality(Customized);
        for (QCustomComboBox* c : m_panel->combos())
            QVERIFY(c->count() > 0 && c->currentIndex() >= 0);
        QCOMPARE(picks(m_panel->currentPicks()), expected);
        // OK is not called in this test, so choosing Customized must itself write the replacements
        // back to the file.
        for (int i = 0; i < 8; ++i)
            QCOMPARE(formatValue("100", kStoredKeys[i]), expected[i]);
        m_panel->setAttributeSetting();
        const AttributeSetting& a = *QSettingDlg::m_attributeSetting;
        // Whatever was stored, the build must end with usable codecs and no zero size or rate.
        QVERIFY(a.VCodecsId > 0 && a.ACodecsId > 0);
        QVERIFY(a.VWidth > 0 && a.VBitRate > 0 && a.VFrameRate_fps > 0);
        QVERIFY(a.AChannel > 0 && a.ASampleRate > 0 && a.ABitRate > 0);
    }

    // "?" returns to High Quality and tells the dialog the customisation has ended.
    void defaultButton()
    {
        load("Video", "100");
        m_panel->setVideoQuality(HighQuality);
        QVERIFY(pick(m_ui->m_cmbVResolution, "640*480"));
        QCOMPARE(m_panel->getChangeQuality(), 2);
        // Attached after the pick, so the single report comes from the button.
        QSignalSpy customized(m_panel, &QSettingDlg::emitIsCustomized);
        m_ui->m_btnDefault->seedChick();
        QCOMPARE(customized.count(), 1);
        QCOMPARE(customized.at(0).at(0).toBool(), false);
        QCOMPARE(m_panel->getChangeQuality(), 1);
        // The preset of the picks as they stand: the "high" rate of 640*480.
        QCOMPARE(m_ui->m_cmbVResolution->currentText(), QString("640*480"));
        QCOMPARE(m_ui->m_cmbVBitRate->currentText(), QString("1000 kbps"));
    }

    void tabs()
    {
        load("Video", "100");
        m_ui->m_btnAudio->seedChick();
        // Both tabs share one panel: switching hides one side's widgets and shows the other's. The
        // checks go to audio and back, so both directions are covered.
        QVERIFY(m_ui->m_cmbVEncoder->isHidden());
        QVERIFY(!m_ui->m_cmbAChannel->isHidden());
        m_ui->m_btnVideo->seedChick();
        QVERIFY(!m_ui->m_cmbVEncoder->isHidden());
        QVERIFY(m_ui->m_labSampleRate->isHidden());
        QCOMPARE(m_ui->m_labReslution->text(), QString("Resolution:"));
        QCOMPARE(m_ui->m_labSampleRate->text(), QString("Sample Rate:"));
    }

    void channelNames_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("name");
        // Only the first element spells out the pair; the list's type is deduced from it, so one
        // spelled pair has to remain.
        for (auto [raw, name] : {std::pair{"0", "Auto"},
                                 {"Auto", "Auto"},
                                 {"1", "Mono"},
                                 {"2", "Stereo"},
                                 {"6", "5.1 Surround"},
                                 {"4", "4"},
                                 {"auto", "auto"}})
            QTest::newRow(raw) << raw << name;
    }
    void channelNames()
    {
        QFETCH(QString, raw);
        QFETCH(QString, name);
        // Unknown counts such as "4" come back unchanged. The match is case-sensitive: "Auto" is
        // known, while "auto" is simply passed through.
        QCOMPARE(QSettingDlg::getChannelName(raw), name);
    }

    // Over 16 items or none spill into the neighbouring fields.
    void signatureSpill_data()
    {
        QTest::addColumn<QList<int>>("indexes");
        QTest::addColumn<quint32>("signature");
        // Each index takes four bits, the first combo in the highest ones, so 1 to 8 read as the
        // hex digits 12345678.
        QTest::newRow("plain") << QList<int>{1, 2, 3, 4, 5, 6, 7, 8} << 0x12345678u;
        // 17 is 0x11 and needs five bits, so its upper part lands in the field of the seventh
        // combo. Indexes 1 and 1 in the last two places would give the same signature.
        QTest::newRow("17 items") << QList<int>{0, 0, 0, 0, 0, 0, 0, 17} << 0x11u;
        // An empty combo has index -1. Shifted left by four bits it is -16, or 0xFFFFFFF0, which
        // fills all the fields above it as well.
        QTest::newRow("empty combo") << QList<int>{0, 0, 0, 0, 0, 0, -1, 0} << 0xFFFFFFF0u;
    }
    void signatureSpill()
    {
        QFETCH(QList<int>, indexes);
        QFETCH(quint32, signature);
        // The cast keeps the comparison unsigned, since a signature with its top bit set would be
        // negative as an int.
        QCOMPARE(quint32(QSettingDlg::signatureOf(indexes)), signature);
    }

    void frenchPlaces()
    {
        // The language is read while the panel is built, so it is switched just for the
        // constructor and put back before the first check can leave the test.
        QConverterOperate::setLanguageType("French");
        QSettingDlg french;
        QConverterOperate::setLanguageType("English");
        QCOMPARE(french.form()->m_cmbVEncoder->pos(), QPoint(138, 43));
        QCOMPARE(french.form()->m_cmbVFrame->pos(), QPoint(138, 83));
        QCOMPARE(french.form()->m_labCodec->width(), 102);
        // The panel made by init existed before the switch and must keep its own narrower layout.
        QCOMPARE(m_ui->m_cmbVEncoder->pos(), QPoint(116, 43));
        QCOMPARE(m_ui->m_labFrame->width(), 81);
        QCOMPARE(m_ui->m_cmbVEncoder->geometry().size(), QSize(120, 22));
    }

private:
    // Fills the panel with one profile of the test catalogue, found by category and id.
    void load(const QString& category, const QString& id)
    {
        FormatAllInfo* info = QSettingDlg::normalCatalogue()->GetFormatInfoForPlist(
            category.toStdString(), id.toStdString(), "", "", "", "");
        // A failed check here returns from load only; the calling test is marked as failed but
        // runs on with the panel as it was.
        QVERIFY(info);
        m_panel->setFormatInfoToCtrl(info);
    }
    static QString rawOfCurrent(QCustomComboBox* c) { return c->itemDataString(c->currentIndex()); }
    // Names of the stored fields, in the same order as storedPicks() and picks(), so one index
    // addresses the same value in all of them.
    static constexpr const char* kStoredKeys[8] = {"V_Encoder",    "V_Resolution", "V_FrameRate",
                                                   "V_BitRate",    "A_Encoder",    "A_Channel",
                                                   "A_SampleRate", "A_BitRate"};
    // The stored picks with some of them replaced: {index, value}.
    static QStringList storedWith(const QList<QPair<int, QString>>& changes)
    {
        QStringList l = storedPicks();
        for (const auto& c : changes)
            l[c.first] = c.second;
        return l;
    }
    // The catalogue offers all of these together. The four rates differ from what a fill gives for
    // the same entries, 30 fps, 1000 kbps, 44100 HZ and 192 kbps, so a stored pick that gets lost
    // shows up.
    static QStringList storedPicks()
    {
        return {"H264", "640*480", "25 fps", "800 kbps", "AAC", "2", "48000 HZ", "128 kbps"};
    }
    static QStringList picks(const QualitySet& s)
    {
        return {s.VEncoder, s.VResolution, s.VFrameRate,  s.VBitRate,
                s.AEncoder, s.AChannel,    s.ASampleRate, s.ABitRate};
    }
    // Writes the choice for format 100 directly to the settings, without the panel, so that values
    // no combo could offer can be stored too.
    static void store(const QStringList& l)
    {
        QualitySet s;
        s.bOnlyAudio = false;
        s.VEncoder = l[0];
        s.VResolution = l[1];
        s.VFrameRate = l[2];
        s.VBitRate = l[3];
        s.AEncoder = l[4];
        s.AChannel = l[5];
        s.ASampleRate = l[6];
        s.ABitRate = l[7];
        QVideoSettingXml::SetDefaultFormat("100", &s);
    }

    QSettingDlg* m_panel = nullptr;
    Ui_QSettingDlg* m_ui = nullptr;
};

// Supplies main() with an application object, which widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestPanel)
#include "tst_panel.moc"
