/*
 * Checks how the panel's combo texts, a preset number and a category with a profile id turn into
 * the one AttributeSetting that QSettingDlg holds. The build tests fill a QualitySet, call
 * buildAttributeSetting and then read the result through built(); expected values come from fixed
 * rows, from ProfileSamples, or from the reader's own record through profileOf. The setting, the
 * lossless mode and the stored format choice are shared by all the tests, so the mode is reset
 * before each one and a format is stored before the build that depends on it.
 */
#include "ProfileSamples.h"
#include "QPlistRead.h"
#include "QSettingDlg.h"
#include "QVideoSettingXml.h"
#include "SettingKey.h"
#include "ZQAVCodecAnalysis.h"

#include <QJsonArray>
#include <QtTest>

namespace
{
// Catalogue records hold std::string while the built setting holds QString, so expected values
// pass through here before a comparison.
QString fromStd(const std::string& s)
{
    return QString::fromStdString(s);
}

// The panel's picks as a fresh fill leaves them: the profile's chosen resolution, every
// other combo on the profile's own choice ("Auto" where it offers one).
QualitySet autoPicks(bool onlyAudio, const QString& resolution)
{
    // VEncoder is not set here and keeps what QualitySet gives it; emptyCodecCombos clears only
    // AEncoder and counts on VEncoder being empty already.
    QualitySet p;
    p.bOnlyAudio = onlyAudio;
    p.VResolution = resolution;
    p.VFrameRate = p.VBitRate = p.AChannel = p.ASampleRate = p.ABitRate = "Auto";
    p.AEncoder = "Auto";
    return p;
}

// A copy of the reader's record of a profile at its defaults.
FormatAllInfo profileOf(const QString& category, const QString& id)
{
    const FormatAllInfo* info = QSettingDlg::normalCatalogue()->GetFormatInfoForPlist(
        category.toStdString(), id.toStdString(), "", "", "", "");
    // An unknown category or id gives an empty record instead of a null dereference, so the
    // mistake shows up as a failed check in the caller.
    return info ? *info : FormatAllInfo{};
}

// Hands out a reference to the shared setting, not a snapshot, so it has to be read after the
// build whose result is wanted and before the next one.
const AttributeSetting& built()
{
    return *QSettingDlg::m_attributeSetting;
}
} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data only fills the table
// for the slot without that ending, and QFETCH and QTEST then pick the current row's values by
// column name.
class TestOutputSetting : public QObject
{
    Q_OBJECT

private slots:
    // A failure here makes Qt Test skip the remaining tests, so missing catalogues are reported
    // once instead of as a failure in every profile check.
    void initTestCase()
    {
        QVERIFY2(QSettingDlg::normalCatalogue()->isLoaded(), "normal catalogue missing");
        QVERIFY2(QSettingDlg::losslessCatalogue()->isLoaded(), "lossless catalogue missing");
        QVERIFY(!ProfileSamples::catalogues().isEmpty());
    }

    // Runs before every test function and every data row. The lossless tests leave the mode
    // switched on, and without this reset the next normal build would run in lossless mode.
    void init() { QSettingDlg::setFormatMode(false); }

    // Every profile of the normal catalogue at its defaults gives the container, codecs
    // and parameters the catalogue itself (read independently) names.
    void everyProfileAtDefaults()
    {
        // "Categories" lists the names, and each name is in turn a key of the same object that
        // leads to its array of profiles.
        const QJsonObject normal = ProfileSamples::catalogues()["normal"].toObject();
        int profiles = 0;
        for (const auto& c : normal["Categories"].toArray()) {
            for (const auto& p : normal[c.toString()].toArray()) {
                const auto samples = ProfileSamples::samplesOf(p.toObject());
                QVERIFY(!samples.isEmpty());
                // The first sample stands for the profile's default settings; the later ones are
                // only needed for the audio check below.
                const ProfileSamples::Sample& s = samples.first();
                const QString id = s.profile["baseinfo"].toObject()["id"].toString();
                const QString where = c.toString() + "/" + id;
                const FormatAllInfo info = profileOf(c.toString(), id);
                // Preset 2 selects the default bit rates, not the low or high ones, which is what
                // makes them comparable with the sample's.
                QSettingDlg::buildAttributeSetting(
                    autoPicks(info.noVideo, fromStd(info.resolution)), 2, c.toString(), id);
                const AttributeSetting& a = built();
                QCOMPARE(a.fileExtend, s.ext());
                QVERIFY2(a.fileFormat == ProfileSamples::containerOf(s.ext()),
                         qPrintable(where + " " + a.fileFormat));
                QCOMPARE(a.bOnlyAudio, s.video.isEmpty());
                if (s.video.isEmpty()) {
                    QCOMPARE(a.VCodecsId, -1);
                    QVERIFY(a.VCodecs.isEmpty());
                } else {
                    QVERIFY2(a.VCodecs == s.videoCode(), qPrintable(where + " " + a.VCodecs));
                    QCOMPARE(a.VCodecsId,
                             ZQAVCodecAnalysis::codecIDOfFourcc(s.videoCode().toStdString()));
                    QVERIFY2(a.VCodecsId > 0, qPrintable(where));
                    // A resolution without '*' is a word and not a size, and the build must then
                    // give 0 x 0.
                    const bool original = !s.video["resolution"].toString().contains('*');
                    QCOMPARE(a.VWidth, original ? 0 : s.width());
                    QCOMPARE(a.VHeight, original ? 0 : s.height());
                    unsigned num = 0, den = 0;
                    // The expected fraction comes from the same helper, so this shows that the
                    // right rate text was chosen; the conversion itself is pinned by the fixed
                    // numbers in parsing_data.
                    ZQAVCodecAnalysis::GetVideoFrameRate(s.fps().toDouble(), num, den);
                    QVERIFY2(a.VFrameRate_fps == num && a.VFrameRate_scale == den,
                             qPrintable(where + " " + s.fps()));
                    // A zero numerator is accepted only where the catalogue's own rate reads as 0.
                    QVERIFY2(a.VFrameRate_fps > 0 || s.fps().toDouble() == 0, qPrintable(where));
                    QVERIFY2(a.VBitRate == s.videoKbps(), qPrintable(where));
                }
                QVERIFY2(a.ACodecsId > 0, qPrintable(where + " " + a.AEncoder));
                // The setting of the catalogue that has this codec and channel count.
                bool matched = false;
                for (const auto& other : samples) {
                    // The default codec and channel count may belong to a later sample than the
                    // first, so rate and bit rate are compared with the first sample that has
                    // both.
                    if (other.audioCode() != a.AEncoder || other.channels() != a.AChannel)
                        continue;
                    QVERIFY2(a.ASampleRate == other.sampleRate(), qPrintable(where));
                    QVERIFY2(a.ABitRate == other.audioKbps(), qPrintable(where));
                    matched = true;
                    break;
                }
                // When no sample has this pair of codec and channel count there is no exact value
                // to expect, so only positive numbers are required.
                if (!matched)
                    QVERIFY2(a.AChannel > 0 && a.ASampleRate > 0 && a.ABitRate > 0,
                             qPrintable(where));
                ++profiles;
            }
        }
        // Guards against loops that pass because they visited nothing, for example after a renamed
        // key. The number has to change together with the catalogue.
        QCOMPARE(profiles, 40);
    }

    // Texts of the panel's combos and the numbers they give, on the default profile.
    void parsing_data()
    {
        QTest::addColumn<QString>("resolution");
        QTest::addColumn<QString>("frameRate");
        QTest::addColumn<QString>("sampleRate");
        QTest::addColumn<QString>("channel");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        // Rows are checked against the column type, and QTEST needs the type of the field it
        // compares, so the unsigned frame-rate fields need uint columns and values such as 25u.
        QTest::addColumn<uint>("fps");
        QTest::addColumn<uint>("scale");
        QTest::addColumn<int>("hz");
        QTest::addColumn<int>("channels");
        QTest::newRow("full size") << "1920*1080"
                                   << "25 fps"
                                   << "44100 HZ"
                                   << "2" << 1920 << 1080 << 25u << 1u << 44100 << 2;
        // 24000/1001 is about 23.976, the exact fraction behind the rounded text. "Original"
        // leaves the size at 0 x 0.
        QTest::newRow("original size") << "Original"
                                       << "23.976 fps"
                                       << "48000 HZ"
                                       << "1" << 0 << 0 << 24000u << 1001u << 48000 << 1;
        // "Auto" as a resolution also gives 0 x 0 here, not the profile's size, which is why the
        // other tests pass the profile's resolution explicitly.
        QTest::newRow("auto size") << "Auto"
                                   << "29.97 fps"
                                   << "32000 HZ"
                                   << "6" << 0 << 0 << 30000u << 1001u << 32000 << 6;
        // Nothing after the '*' gives height 0 while the width is kept. The leading space in "
        // 22050 HZ" must not spoil the number, and channel "0" stays 0.
        QTest::newRow("width only") << "1280*"
                                    << "59.94 fps"
                                    << " 22050 HZ"
                                    << "0" << 1280 << 0 << 60000u << 1001u << 22050 << 0;
        // 23.5 loses its fraction and gives 23/1. "44100" without the unit gives 0 and not 44100,
        // and a channel text that is no number gives 0 as well.
        QTest::newRow("lower bound") << "640*480"
                                     << "23.5 fps"
                                     << "44100"
                                     << "x" << 640 << 480 << 23u << 1u << 0 << 0;
        // 23.99 is close enough to 24 to become 24/1, unlike 23.5 in the row above and 23.976,
        // which has its own fraction. A unit with no number gives 0.
        QTest::newRow("upper bound") << "640*480"
                                     << "23.99 fps"
                                     << "HZ"
                                     << "2" << 640 << 480 << 24u << 1u << 0 << 2;
        // Spaces around the '*' are accepted, and 12.5 drops its fraction to give 12/1.
        QTest::newRow("half rate") << "320 * 240"
                                   << "12.5 fps"
                                   << "8000 HZ"
                                   << "2" << 320 << 240 << 12u << 1u << 8000 << 2;
        // Texts without digits give 0, but the scale is still 1, so the rate reads as 0/1 and
        // never has a zero divisor.
        QTest::newRow("no number") << "abc*def"
                                   << "fast"
                                   << "8000 HZ"
                                   << "2" << 0 << 0 << 0u << 1u << 8000 << 2;
    }

    void parsing()
    {
        QFETCH(QString, resolution);
        QFETCH(QString, frameRate);
        QFETCH(QString, sampleRate);
        QFETCH(QString, channel);
        // The resolution goes in as the raw combo text; the encoder and every other text whose
        // number is checked are set below, so that no "Auto" value from the profile takes their
        // place.
        QualitySet picks = autoPicks(false, resolution);
        picks.VEncoder = "H264";
        picks.VFrameRate = frameRate;
        picks.ASampleRate = sampleRate;
        picks.AChannel = channel;
        picks.VBitRate = "1500 kbps";
        picks.ABitRate = "128 kbps";
        QSettingDlg::buildAttributeSetting(picks, 1, "General Video", "4000");
        QTEST(built().VWidth, "width");
        QTEST(built().VHeight, "height");
        QTEST(built().VFrameRate_fps, "fps");
        QTEST(built().VFrameRate_scale, "scale");
        QTEST(built().ASampleRate, "hz");
        QTEST(built().AChannel, "channels");
        // Explicit bit rates win over the preset: preset 1 would otherwise bring the profile's
        // high values. The preset still sets nQuality to 90.
        QCOMPARE(built().VBitRate, 1500);
        QCOMPARE(built().ABitRate, 128);
        QCOMPARE(built().nQuality, 90);
    }

    // "Auto" and the other special values take the profile's values; the bit rates by
    // the preset.
    void autoValuesFollowThePreset_data()
    {
        QTest::addColumn<int>("quality");
        QTest::addColumn<QString>("special");
        QTest::addColumn<int>("nQuality");
        QTest::newRow("small size") << 0 << "Auto" << 50;
        QTest::newRow("high quality") << 1 << "Auto" << 90;
        // Presets 0 and 2 share nQuality 50, so only the bit rates tell them apart: low for 0,
        // default for 2.
        QTest::newRow("customized") << 2 << "Auto" << 50;
        QTest::newRow("smart fit") << 1 << "Smart Fit" << 90;
        QTest::newRow("original") << 0 << "Original" << 50;
        QTest::newRow("empty") << 2 << "" << 50;
    }

    void autoValuesFollowThePreset()
    {
        QFETCH(int, quality);
        QFETCH(QString, special);
        const FormatAllInfo info = profileOf("General Video", "4000");
        // Also catches a profile that was not found, since profileOf would then return a record
        // with empty texts.
        QVERIFY(!info.vbrLow.empty() && !info.vbrHigh.empty() && !info.abrDefault.empty());
        QualitySet picks;
        // The codecs keep "Auto" in every row because the special words do not mean the same for
        // them: an empty audio codec, for one, stays empty instead of taking the profile's.
        picks.VEncoder = picks.AEncoder = "Auto";
        picks.VResolution = fromStd(info.resolution);
        // The channel is a raw value: the catalogue's own "Auto" asks for the default.
        picks.AChannel = "Auto";
        picks.VFrameRate = picks.VBitRate = picks.ASampleRate = picks.ABitRate = special;
        QSettingDlg::buildAttributeSetting(picks, quality, "General Video", "4000");
        const AttributeSetting& a = built();
        // Mirrors the preset rule that the build must follow: 0 takes the low bit rate, 1 the high
        // one and anything else the default. The audio rate below uses the same rule.
        const std::string& vbr = quality == 0   ? info.vbrLow
                                 : quality == 1 ? info.vbrHigh
                                                : info.vbrDefault;
        const std::string& abr = quality == 0   ? info.abrLow
                                 : quality == 1 ? info.abrHigh
                                                : info.abrDefault;
        // Catalogue values carry a unit, so only the part before the first space is converted:
        // "1500 kbps" gives 1500.
        QCOMPARE(a.VBitRate, fromStd(vbr).section(' ', 0, 0).toInt());
        QCOMPARE(a.ABitRate, fromStd(abr).section(' ', 0, 0).toInt());
        // Two unreadable texts would both convert to 0 and compare equal, so the numbers must also
        // be positive.
        QVERIFY(a.VBitRate > 0 && a.ABitRate > 0);
        QCOMPARE(a.VCodecs, fromStd(info.videoCodec));
        QCOMPARE(a.AEncoder, fromStd(info.audioCodec));
        QCOMPARE(a.AChannel, fromStd(info.channel).toInt());
        QCOMPARE(a.ASampleRate, fromStd(info.rateDefault).section(' ', 0, 0).toInt());
        unsigned num = 0, den = 0;
        ZQAVCodecAnalysis::GetVideoFrameRate(fromStd(info.fpsDefault).section(' ', 0, 0).toDouble(),
                                             num, den);
        QCOMPARE(a.VFrameRate_fps, num);
        QCOMPARE(a.VFrameRate_scale, den);
        QTEST(a.nQuality, "nQuality");
    }

    // Codec combos without a current item: the video codec falls back to the profile's,
    // the audio codec stays empty.
    void emptyCodecCombos()
    {
        const FormatAllInfo info = profileOf("General Video", "4000");
        QualitySet picks = autoPicks(false, "Original");
        picks.AEncoder.clear();
        QSettingDlg::buildAttributeSetting(picks, 1, "General Video", "4000");
        QCOMPARE(built().VCodecs, fromStd(info.videoCodec));
        QVERIFY(built().VCodecsId > 0);
        QVERIFY(built().AEncoder.isEmpty());
        // An empty codec text gives -1, while a name that is set but unknown gives 0, as the next
        // build shows for video.
        QCOMPARE(built().ACodecsId, -1);
        // The profile's codec replaces only an empty text. A name that no codec matches is passed
        // through unchanged.
        picks.VEncoder = "NoSuchCodec";
        QSettingDlg::buildAttributeSetting(picks, 1, "General Video", "4000");
        QCOMPARE(built().VCodecs, QString("NoSuchCodec"));
        QCOMPARE(built().VCodecsId, 0);
    }

    // An audio-only build clears the video fields whatever the video combos hold, and
    // keeps the previous frame-rate scale.
    void audioOnly()
    {
        const QJsonObject normal = ProfileSamples::catalogues()["normal"].toObject();
        // Takes the first audio profile that the catalogue lists, so the test does not depend on a
        // particular id.
        QString id;
        for (const auto& p : normal["General Audio"].toArray())
            if (id.isEmpty())
                id = p.toObject()["baseinfo"].toObject()["id"].toString();
        QVERIFY(!id.isEmpty());
        // This video build puts 30000/1001 into the shared setting. The scale 1001 then serves as
        // a marker, because the "25 fps" picked below would give a scale of 1.
        QualitySet ntsc = autoPicks(false, "1920*1080");
        ntsc.VFrameRate = "29.97 fps";
        QSettingDlg::buildAttributeSetting(ntsc, 1, "General Video", "4000");
        QCOMPARE(built().VFrameRate_scale, 1001u);

        // The video combos are filled on purpose: bOnlyAudio alone has to make the build ignore
        // them.
        QualitySet picks = autoPicks(true, "1920*1080");
        picks.VEncoder = "H264";
        picks.VFrameRate = "25 fps";
        picks.VBitRate = "1500 kbps";
        QSettingDlg::buildAttributeSetting(picks, 1, "General Audio", id);
        const AttributeSetting& a = built();
        QVERIFY(a.bOnlyAudio);
        QVERIFY(a.VCodecs.isEmpty());
        QCOMPARE(a.VCodecsId, -1);
        QCOMPARE(a.VWidth, 0);
        QCOMPARE(a.VHeight, 0);
        QCOMPARE(a.VFrameRate_fps, 0u);
        // Still 1001 from the earlier build: the audio-only path sets the rate to 0 but does not
        // write the scale.
        QCOMPARE(a.VFrameRate_scale, 1001u);
        QCOMPARE(a.VBitRate, 0);
        QVERIFY(!a.fileExtend.isEmpty());
        QVERIFY(a.ACodecsId > 0 && a.AChannel > 0 && a.ASampleRate > 0 && a.ABitRate > 0);
    }

    // Lossless mode: the container follows the stored lossless format, the codecs are
    // copies ("Original" gives id 0), and the panel's parameters are still read.
    void everyLosslessProfile()
    {
        const QJsonObject lossless = ProfileSamples::catalogues()["lossless"].toObject();
        const QJsonObject normal = ProfileSamples::catalogues()["normal"].toObject();
        // Ids of all normal categories together, since a lossless id must not occur in any of
        // them.
        QSet<QString> normalIds;
        for (const auto& c : normal["Categories"].toArray())
            for (const auto& p : normal[c.toString()].toArray())
                normalIds << p.toObject()["baseinfo"].toObject()["id"].toString();
        int profiles = 0;
        for (const auto& c : lossless["Categories"].toArray()) {
            for (const auto& pv : lossless[c.toString()].toArray()) {
                const QJsonObject p = pv.toObject();
                const QJsonObject base = p["baseinfo"].toObject();
                const QString id = base["id"].toString();
                const QString where = c.toString() + "/" + id;
                // The lossless converter relies on the normal catalogue giving nothing here.
                QVERIFY2(!normalIds.contains(id), qPrintable(where));
                // The catalogue marks an audio profile by leaving this key out, so its presence
                // decides and not its content.
                const bool audio = !p.contains("videoencoders");
                // The container comes from this stored pair, so both values must be in place
                // before the build.
                QVideoSettingXml::SetItemValue(SettingKeys::FormatCateLossless, c.toString());
                QVideoSettingXml::SetItemValue(SettingKeys::FormatIdLossless, id);
                QSettingDlg::setFormatMode(true);
                QualitySet picks = autoPicks(audio, "Original");
                picks.VEncoder = "Original";
                picks.AEncoder = "Original";
                picks.AChannel = "2";
                picks.ASampleRate = "44100 HZ";
                QSettingDlg::buildAttributeSetting(picks, 1, c.toString(), id);
                const AttributeSetting& a = built();
                QVERIFY(a.bLossless);
                QCOMPARE(a.bOnlyAudio, audio);
                // The profile titled "Original" keeps the source's container, so it has no
                // extension and no codec names; the others name their container through the
                // extension.
                if (base["title"].toString() == "Original") {
                    QCOMPARE(a.fileFormat, QString("Original"));
                    QVERIFY(a.fileExtend.isEmpty());
                    QVERIFY(a.VCodecs.isEmpty() && a.AEncoder.isEmpty());
                } else {
                    QCOMPARE(a.fileExtend, base["ext"].toString());
                    QCOMPARE(a.fileFormat, ProfileSamples::containerOf(a.fileExtend));
                    QVERIFY2(a.fileFormat != "Original", qPrintable(where));
                }
                // -1 means that there is no video stream to write, 0 that the stream is copied.
                QVERIFY2(a.VCodecsId == (audio ? -1 : 0), qPrintable(where));
                QVERIFY2(a.ACodecsId == 0, qPrintable(where));
                QCOMPARE(a.AChannel, 2);
                QCOMPARE(a.ASampleRate, 44100);
                // The stored choice is kept as it was.
                QCOMPARE(QVideoSettingXml::GetItemValue(SettingKeys::FormatIdLossless), id);
                ++profiles;
            }
        }
        // Like the count for the normal catalogue, this fails when the loops skip profiles or the
        // catalogue changes.
        QCOMPARE(profiles, 7);
    }

    // A stored or panel format that the catalogue lacks gives the default format, which
    // is then stored; the container is never left empty.
    void missingFormatFallsBack_data()
    {
        QTest::addColumn<bool>("lossless");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("id");
        QTest::newRow("unknown id") << false << "General Video"
                                    << "99999";
        // The id exists in the normal catalogue under "General Video", so this row shows that an
        // id is not looked up without its category.
        QTest::newRow("unknown category") << false << "Old Devices"
                                          << "4000";
        QTest::newRow("non-ascii category")
            << false << QString::fromUtf8("Vidéo générale") << "4000";
        QTest::newRow("empty") << false << ""
                               << "";
        // 4000 is a profile of the normal catalogue, and no lossless id occurs there, so the
        // lookup must not reach over from one catalogue to the other.
        QTest::newRow("lossless unknown id") << true << "General Video"
                                             << "4000";
        QTest::newRow("lossless non-ascii") << true << QString::fromUtf8("Général") << "3000";
    }

    void missingFormatFallsBack()
    {
        QFETCH(bool, lossless);
        QFETCH(QString, category);
        QFETCH(QString, id);
        // Each mode stores its choice under its own pair of keys, and the default values expected
        // below come from the same keys.
        const SettingKey& cateKey =
            lossless ? SettingKeys::FormatCateLossless : SettingKeys::FormatCate;
        const SettingKey& idKey = lossless ? SettingKeys::FormatIdLossless : SettingKeys::FormatId;
        QVideoSettingXml::SetItemValue(cateKey, category);
        QVideoSettingXml::SetItemValue(idKey, id);

        QString cate, format;
        // The replacement is said in the log, with what was stored (nothing stored reads as
        // the default itself).
        if (!category.isEmpty() || !id.isEmpty())
            QTest::ignoreMessage(
                QtWarningMsg,
                QRegularExpression("^stored format " +
                                   QRegularExpression::escape(category + " / " + id) +
                                   " is not in the catalogue; the default replaces it: "));
        // The expected warning has to be registered before this call, and Qt Test fails the row if
        // it does not appear. For the first row it names "General Video / 99999". The texts are
        // escaped because they become part of a regular expression.
        QSettingDlg::storedFormat(lossless, cate, format);
        QCOMPARE(cate, QString(cateKey.defaultValue));
        QCOMPARE(format, QString(idKey.defaultValue));
        QCOMPARE(QVideoSettingXml::GetItemValue(cateKey), cate);
        QCOMPARE(QVideoSettingXml::GetItemValue(idKey), format);

        // The call above has already replaced the missing pair with the default, so it is stored
        // again to make the build meet it by itself.
        QVideoSettingXml::SetItemValue(cateKey, category);
        QVideoSettingXml::SetItemValue(idKey, id);
        QSettingDlg::setFormatMode(lossless);
        QualitySet picks = autoPicks(false, "Original");
        // Lossless builds copy the video; in normal mode the empty text asks for the profile's
        // codec, which the last check compares with the default profile.
        picks.VEncoder = lossless ? "Original" : "";
        QSettingDlg::buildAttributeSetting(picks, 1, category, id);
        QVERIFY(!built().fileFormat.isEmpty());
        // The build repairs the stored choice as well, even though it was handed the missing
        // category and id as arguments.
        QCOMPARE(QVideoSettingXml::GetItemValue(cateKey), QString(cateKey.defaultValue));
        QCOMPARE(QVideoSettingXml::GetItemValue(idKey), QString(idKey.defaultValue));
        if (!lossless) {
            const FormatAllInfo info = profileOf(cateKey.defaultValue, idKey.defaultValue);
            QCOMPARE(built().fileExtend, fromStd(info.ext));
            QCOMPARE(built().VCodecs, fromStd(info.videoCodec));
        }
    }

    // A stored format the catalogue holds is kept as it is, in each category.
    void heldFormatIsKept()
    {
        const QJsonObject normal = ProfileSamples::catalogues()["normal"].toObject();
        for (const auto& c : normal["Categories"].toArray()) {
            const QJsonArray profiles = normal[c.toString()].toArray();
            // Taking the last profile means that a lookup which simply returned a category's first
            // entry would fail wherever there is more than one.
            const QString id = profiles.last().toObject()["baseinfo"].toObject()["id"].toString();
            QVideoSettingXml::SetItemValue(SettingKeys::FormatCate, c.toString());
            QVideoSettingXml::SetItemValue(SettingKeys::FormatId, id);
            QString cate, format;
            QSettingDlg::storedFormat(false, cate, format);
            QCOMPARE(cate, c.toString());
            QCOMPARE(format, id);
        }
    }

    void channelNames_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("name");
        QTest::newRow("auto") << "Auto"
                              << "Auto";
        // "0" is the raw value for a channel count left open, so it shows the same name as "Auto".
        QTest::newRow("zero") << "0"
                              << "Auto";
        QTest::newRow("mono") << "1"
                              << "Mono";
        QTest::newRow("stereo") << "2"
                                << "Stereo";
        QTest::newRow("surround") << "6"
                                  << "5.1 Surround";
        // A count without a name of its own is shown as the raw text.
        QTest::newRow("other") << "4"
                               << "4";
        // Names are matched by exact case and nothing is normalised, so "auto" comes back as it
        // went in.
        QTest::newRow("case") << "auto"
                              << "auto";
    }

    void channelNames()
    {
        QFETCH(QString, raw);
        QTEST(QSettingDlg::getChannelName(raw), "name");
    }
};

// Starts a QCoreApplication without a GUI, so no widget may be created here; QSettingDlg is used
// only through its static members. The .moc include below is needed because the Q_OBJECT class is
// defined in a .cpp file.
QTEST_GUILESS_MAIN(TestOutputSetting)
#include "tst_outputsetting.moc"
