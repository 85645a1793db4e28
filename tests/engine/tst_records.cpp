// Value records of the edit configuration and the tracks, the codec tables, the language
// names and the worker thread base.
#include <QtTest>

#include <atomic>
#include <climits>
#include <cstring>
#include <memory>

#include "CAVEncodeParam.h"
#include "LanguageLookup.h"
#include "PackedPair.h"
#include "QUtilThread.h"
#include "VEAudioTagInfo.h"
#include "VEEditConfig.h"
#include "VideoTrackInfo.h"
#include "ZQAVCodecAnalysis.h"

namespace
{

// An unknown code makes lookup() return null. The helper turns that into the text "<null>", so a
// table row can expect it like any other name and a mismatch prints readably.
QString langName(const char* code)
{
    const wchar_t* w = lookup(code);
    return w ? QString::fromWCharArray(w) : QStringLiteral("<null>");
}

// Builds a track whose config byte i is i * 7 cut to eight bits, so a test can work out any byte
// again: byte 1 is 7, and byte 39 is 273 & 0xFF = 17. The local vector is gone once this returns,
// so the track must hold its own copy of the bytes.
SubtitleTrackInfo subtitleWithBytes(int n)
{
    SubtitleTrackInfo t;
    t.m_index = 2;
    t.m_label = "English (Forced)";
    std::vector<unsigned char> bytes(n);
    for (int i = 0; i < n; ++i)
        bytes[i] = static_cast<unsigned char>(i * 7);
    t.setConfigBytes(bytes.data(), n);
    return t;
}

// Counts how often the thread body ran. The counter is atomic because the worker thread raises it
// while the test thread reads it.
class Body : public QUtilThread
{
public:
    std::atomic<int> runs{0};
    void OnExecute() override { runs++; }
};

} // namespace

// Qt Test runs each private slot as a test on its own. A slot named with the suffix _data is not a
// test: it fills the table for the slot without the suffix, which then runs once per row.
class TestRecords : public QObject
{
    Q_OBJECT
private slots:
    // Fills two groups of fields and calls setDefaults(). The lists of subtitle items, chapters
    // and audio names must survive; the tracks, trim end, format, tag and equalizer must go back
    // to their empty state.
    void setDefaultsKeepsSourceFacts()
    {
        VEEditConfig c;
        c.m_subtitleItems.append(VESubltItemInfo{"No Subtitle", ""});
        c.m_chapters.append(VEChapterInfo());
        c.m_audioList << "English(aac)";
        c.m_subtitleTracks.append({true, subtitleWithBytes(4)});
        c.m_audioTracks.append(EVAudioTrack());
        // 0 differs from the -1 expected after the reset. If the field already held its default
        // here, the check below would pass without any reset.
        c.m_programValue.subtlType = 0;
        c.m_trimEnd = 5;
        c.m_fileFormat = "mp4";
        c.m_audioTag.m_title = "t";
        const double f[2] = {60, 120}, g[2] = {1, 2};
        c.m_audioSettings.m_equalize.setBands(f, g, 2);
        c.m_overlaySlot = 1;
        c.setDefaults();
        QCOMPARE(c.m_subtitleItems.size(), 1);
        QCOMPARE(c.m_chapters.size(), 1);
        QCOMPARE(c.m_audioList.size(), 1);
        QVERIFY(c.m_subtitleTracks.isEmpty());
        QVERIFY(c.m_audioTracks.isEmpty());
        QCOMPARE(c.m_programValue.subtlType, -1);
        QCOMPARE(c.m_trimEnd, 0ULL);
        QVERIFY(c.m_fileFormat.isEmpty());
        QVERIFY(c.m_audioTag.m_title.empty());
        QCOMPARE(c.m_audioSettings.m_equalize.m_count, 0u);
        // Clearing the count alone is not enough: the band array must be gone too, so that no
        // pointer remains beside a count of 0.
        QVERIFY(!c.m_audioSettings.m_equalize.m_frequencies);
        QCOMPARE(c.m_overlaySlot, 3);
        QVERIFY(!c.m_bOverlay);
    }

    // Each metadata key fills its own field; a new item's probe leaves grouping and disc
    // to the editing dialog's read.
    void audioTagKeysFillTheirFields()
    {
        VEAudioTagInfo t;
        QStringList asked;
        // The reader hands each key back as its own value, so every field ends up holding the name
        // of the key that filled it, and two swapped fields show at once. Null for "comment" plays
        // a missing key, which must leave that field empty.
        t.readTexts([&](const char* key) -> const char* {
            asked << key;
            return std::strcmp(key, "comment") == 0 ? nullptr : key;
        });
        // The pairs copy the field texts at this point, so the table has to be built after
        // readTexts() has run.
        const std::pair<std::string, std::string> expected[] = {{t.m_title, "title"},
                                                                {t.m_artist, "artist"},
                                                                {t.m_albumArtist, "album_artist"},
                                                                {t.m_composer, "composer"},
                                                                {t.m_album, "album"},
                                                                {t.m_genre, "genre"},
                                                                {t.m_track, "track"},
                                                                {t.m_year, "year"},
                                                                {t.m_date, "date"},
                                                                {t.m_copyright, "copyright"},
                                                                {t.m_grouping, "grouping"},
                                                                {t.m_disc, "disc"},
                                                                {t.m_comment, ""}};
        for (const auto& e : expected)
            QCOMPARE(QString::fromStdString(e.first), QString::fromStdString(e.second));
        // One request for each of the 13 rows above. A key asked twice, or one without a row in
        // the table, would raise the number.
        QCOMPARE(asked.size(), 13);
        QVERIFY(t.m_cover.empty());
    }

    // No setDefaults() call is made here: the values come from construction alone. The effect and
    // frame layers share the size 1.0 but differ in mix mode, while the watermark shares the
    // frame's mode and starts with width 0.
    void watermarkLayersDifferAfterDefaults()
    {
        VEEditConfig c;
        QCOMPARE(c.m_effectOverlay.m_imagePart.m_mixMode, 1u);
        QCOMPARE(c.m_effectOverlay.m_imagePart.m_sizeW, 1.0);
        QCOMPARE(c.m_effectOverlay.m_imagePart.m_sizeH, 1.0);
        QCOMPARE(c.m_frameOverlay.m_imagePart.m_mixMode, 0u);
        QCOMPARE(c.m_frameOverlay.m_imagePart.m_sizeW, 1.0);
        QCOMPARE(c.m_watermark.m_imagePart.m_mixMode, 0u);
        QCOMPARE(c.m_watermark.m_imagePart.m_sizeW, 0.0);
        QCOMPARE(c.m_watermark.m_textPart.m_size, 28u);
        QCOMPARE(c.m_subtitleSettings.m_size, 18u);
        QCOMPARE(c.m_cropSettings.m_padColor, 0xFF000000u);
    }

    // Copies own their arrays and byte blocks: destroying or changing the source leaves them
    // intact (ASan reports any shared block).
    void copiesAreIndependent()
    {
        // The source lives on the heap so that it can be destroyed in the middle of the test,
        // while both copies are still in use.
        auto src = std::make_unique<VEEditConfig>();
        double f[10], g[10];
        for (int i = 0; i < 10; ++i) {
            // Each band doubles the one before: 31.25, 62.5 and so on up to 31.25 * 512 = 16000 at
            // index 9. The gains run from -5 to 4, so no two bands hold the same values.
            f[i] = 31.25 * (1 << i);
            g[i] = i - 5;
        }
        src->m_audioSettings.m_equalize.setBands(f, g, 10);
        src->m_subtitleTracks.append({true, subtitleWithBytes(40)});
        src->m_audioTracks.append(EVAudioTrack());
        // The length is given as 2 because the string literal also carries a terminating zero,
        // which is not part of the config bytes.
        src->m_audioTracks[0].m_track.setConfigBytes(
            reinterpret_cast<const unsigned char*>("\x11\x90"), 2);

        VEEditConfig copy(*src);
        VEEditConfig assigned;
        // Assignment is tested next to the copy constructor because it has to replace what the
        // target already holds, not just fill a new object.
        assigned = *src;
        // Self-assignment must not release the arrays before reading them. The loop below would
        // find the damage, since it checks this object too.
        assigned = assigned;
        // First one track gives up its block, then the whole source goes. A copy that shared
        // either would read freed memory in the loop below.
        src->m_subtitleTracks[0].m_track.reset();
        src.reset();

        for (const VEEditConfig* c : {&copy, &assigned}) {
            QCOMPARE(c->m_audioSettings.m_equalize.m_count, 10u);
            QCOMPARE(c->m_audioSettings.m_equalize.m_frequencies[9], 31.25 * 512);
            QCOMPARE(c->m_audioSettings.m_equalize.m_gains[0], -5.0);
            const SubtitleTrackInfo& t = c->m_subtitleTracks[0].m_track;
            QCOMPARE(t.m_configSize, 40u);
            // 39 * 7 = 273, and 273 & 0xFF = 17, which is the last of the 40 bytes written by
            // subtitleWithBytes().
            QCOMPARE(int(t.m_configData[39]), (39 * 7) & 0xFF);
            QCOMPARE(t.m_label, std::string("English (Forced)"));
            QCOMPARE(c->m_audioTracks[0].m_track.m_configSize, 2u);
        }
        // The two copies must also be separate from each other. Equal contents could still hide
        // one block held by both.
        QVERIFY(copy.m_subtitleTracks[0].m_track.m_configData !=
                assigned.m_subtitleTracks[0].m_track.m_configData);
    }

    void trackResetFreesBytes()
    {
        SubtitleTrackInfo a = subtitleWithBytes(40);
        SubtitleTrackInfo b = a;
        // Resetting the copy must leave the track it was copied from alone, which the two checks
        // on a below confirm.
        b.reset();
        QCOMPARE(b.m_configSize, 0u);
        QVERIFY(!b.m_configData);
        QCOMPARE(b.m_index, -1);
        QCOMPARE(a.m_configSize, 40u);
        QCOMPARE(int(a.m_configData[1]), 7);
        VideoTrackInfo v;
        // A size of 0 must leave no block even though the pointer passed in is valid, so a null
        // m_configData goes together with an empty config.
        v.setConfigBytes(a.m_configData, 0);
        QVERIFY(!v.m_configData);
    }

    // The original is destroyed before the name is read, so the copy can only pass if it keeps the
    // text itself and not a pointer into the original.
    void encodeParamCopiesOwnFormatName()
    {
        auto p = std::make_unique<CAVEncodeParam>();
        p->setFormatName("matroska");
        p->m_rangeDuration = 7;
        CAVEncodeParam copy(*p);
        p.reset();
        QCOMPARE(QByteArray(copy.m_formatName), QByteArray("matroska"));
        QCOMPARE(copy.m_rangeDuration, 7ULL);
    }

    void codecIds_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("id");
        QTest::newRow("H264") << "H264" << 28;
        // The lookup is case sensitive: "h264" is not "H264", and a name that is not found gives
        // 0, as the empty name does.
        QTest::newRow("h264 lower") << "h264" << 0;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("APE as PCM") << "APE" << 0x10000;
        // Read from the high byte down, 0x48 0x32 0x36 0x35 are the characters of H265. The DIVX
        // row below holds its characters the other way round, so the byte order is not the same
        // for every entry.
        QTest::newRow("H265 tag") << "H265" << 0x48323635;
        QTest::newRow("Xvid") << "Xvid" << 0x44495658;
        // Read from the low byte up, 0x44 0x58 0x35 0x30 are the characters D, X, 5, 0: the name
        // asked for and the tag returned differ on purpose.
        QTest::newRow("DIVX is DX50") << "DIVX" << 0x30355844;
        QTest::newRow("AAC") << "AAC" << 0x15002;
        QTest::newRow("VBIS as OGG") << "VBIS" << 0x15005;
    }
    void codecIds()
    {
        QFETCH(QString, name);
        QFETCH(int, id);
        QCOMPARE(ZQAVCodecAnalysis::codecIDOfFourcc(name.toStdString()), id);
    }

    void containers_data()
    {
        QTest::addColumn<QString>("ext");
        QTest::addColumn<QString>("container");
        // Only this exact spelling maps to avi. The next row shows that the lower-case form is not
        // in the table and comes back unchanged, as an extension without an entry does.
        QTest::newRow("DivX") << "DivX"
                              << "avi";
        QTest::newRow("divx unchanged") << "divx"
                                        << "divx";
        QTest::newRow("mkv") << "mkv"
                             << "matroska";
        QTest::newRow("ts") << "ts"
                            << "mpegts";
        QTest::newRow("mp4 passes") << "mp4"
                                    << "mp4";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("m4r") << "m4r"
                             << "mp4";
        QTest::newRow("aac") << "aac"
                             << "adts";
    }
    void containers()
    {
        QFETCH(QString, ext);
        QFETCH(QString, container);
        QCOMPARE(QString::fromStdString(ZQAVCodecAnalysis::formatOfFourCC(ext.toStdString())),
                 container);
    }

    void frameRates_data()
    {
        QTest::addColumn<double>("fps");
        QTest::addColumn<uint>("num");
        QTest::addColumn<uint>("den");
        QTest::newRow("23.976") << 23.976 << 24000u << 1001u;
        // Not near a listed rate, so the fraction is dropped: 23.5 gives 23/1, and likewise 12.5
        // gives 12/1 and 119.88 gives 119/1.
        QTest::newRow("23.5 exact") << 23.5 << 23u << 1u;
        // Cutting off the fraction would give 23 here. The expected 24/1 shows that a rate this
        // close to 24 is matched to it first.
        QTest::newRow("23.99") << 23.99 << 24u << 1u;
        QTest::newRow("29.97") << 29.97 << 30000u << 1001u;
        QTest::newRow("59.94") << 59.94 << 60000u << 1001u;
        // A rate of 0 still comes with the denominator 1, so a caller can divide by it.
        QTest::newRow("0") << 0.0 << 0u << 1u;
        QTest::newRow("25") << 25.0 << 25u << 1u;
        QTest::newRow("12.5") << 12.5 << 12u << 1u;
        QTest::newRow("119.88") << 119.88 << 119u << 1u;
    }
    void frameRates()
    {
        QFETCH(double, fps);
        QFETCH(uint, num);
        QFETCH(uint, den);
        // Both outputs start at 99, a value no row expects, so a case that leaves one of them
        // unwritten fails.
        unsigned n = 99, d = 99;
        ZQAVCodecAnalysis::GetVideoFrameRate(fps, n, d);
        QCOMPARE(n, num);
        QCOMPARE(d, den);
    }

    void probedContainers_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("brand");
        QTest::addColumn<QString>("container");
        // FFmpeg reports this one list for the whole family of files, so the list cannot tell them
        // apart. Only the brand decides in the rows that use it.
        const QString mov = "mov,mp4,m4a,3gp,3g2,mj2";
        // Brands are four characters long, and shorter ones are padded with spaces. The two
        // trailing spaces belong to the value.
        QTest::newRow("qt") << mov << "qt  "
                            << "mov";
        QTest::newRow("f4v") << mov << "f4v "
                             << "f4v";
        // The last character of the brand varies, so what counts is how it starts: 3gp5 gives 3gp
        // and 3g2a gives 3g2.
        QTest::newRow("3gp5") << mov << "3gp5"
                              << "3gp";
        QTest::newRow("3g2a") << mov << "3g2a"
                              << "3g2";
        // Two characters are too few to tell 3gp from 3g2, so the result is mp4, the same as for
        // an unlisted or empty brand.
        QTest::newRow("short 3g") << mov << "3g"
                                  << "mp4";
        QTest::newRow("isom") << mov << "isom"
                              << "mp4";
        QTest::newRow("empty brand") << mov << ""
                                     << "mp4";
        QTest::newRow("mkv webm") << "matroska,webm"
                                  << "webm"
                                  << "webm";
        QTest::newRow("mkv matroska") << "matroska,webm"
                                      << "matroska"
                                      << "matroska";
        // A brand tag copied from an MP4 never makes a Matroska file an MP4.
        QTest::newRow("mkv isom") << "matroska,webm"
                                  << "isom"
                                  << "matroska";
        QTest::newRow("mkv none") << "matroska,webm"
                                  << ""
                                  << "matroska";
        // The brand has no say for this format name: "isom" would mean mp4 in the rows above, yet
        // the result stays vob.
        QTest::newRow("DVD") << "DVD"
                             << "isom"
                             << "vob";
        QTest::newRow("Bluray") << "Bluray"
                                << ""
                                << "mpegts";
        QTest::newRow("ACD") << "ACD"
                             << ""
                             << "wav";
        QTest::newRow("avi") << "avi"
                             << ""
                             << "avi";
    }
    void probedContainers()
    {
        QFETCH(QString, format);
        QFETCH(QString, brand);
        QFETCH(QString, container);
        QCOMPARE(QString::fromStdString(ZQAVCodecAnalysis::formatForFormatName(
                     format.toStdString(), brand.toStdString())),
                 container);
    }

    void audioContainers()
    {
        // One string serves all three calls. It already holds text when the last call starts, so
        // the final check also shows that the extension is replaced, not appended to.
        std::string ext;
        QCOMPARE(ZQAVCodecAnalysis::formatOfCodecID(0x15002, ext), std::string("mp4"));
        QCOMPARE(ext, std::string("m4a"));
        QCOMPARE(ZQAVCodecAnalysis::formatOfCodecID(0x1502A, ext), std::string("asf"));
        QCOMPARE(ZQAVCodecAnalysis::formatOfCodecID(0x15001, ext), std::string("mp3"));
        QCOMPARE(ext, std::string("mp3"));
    }

    void languages_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("und") << "und"
                             << "Undefined";
        QTest::newRow("UND") << "UND"
                             << "Undefined";
        // ISO 639-2 has two codes for some languages, here fre and fra, and below gre and ell.
        // Files carry either, so both must give the same name.
        QTest::newRow("fre") << "fre"
                             << "French";
        QTest::newRow("fra") << "fra"
                             << "French";
        QTest::newRow("en") << "en"
                            << "English";
        // Capitals are accepted for UND above but not for this two-letter code, so a caller must
        // pass such codes in lower case.
        QTest::newRow("EN is exact") << "EN"
                                     << "<null>";
        QTest::newRow("xx") << "xx"
                            << "<null>";
        QTest::newRow("gre") << "gre"
                             << "Greek, Modern ()";
        QTest::newRow("ell") << "ell"
                             << "Greek, Modern ()";
        QTest::newRow("gla") << "gla"
                             << "Gaelic (Scots)";
        QTest::newRow("qaa") << "qaa"
                             << "Original audio";
        QTest::newRow("empty") << ""
                               << "<null>";
        // "engl" begins with a valid code, but a match on the first letters alone does not count.
        QTest::newRow("four letters") << "engl"
                                      << "<null>";
        // The last row of the table: a search that stops one entry early would miss it and no
        // other.
        QTest::newRow("zu last row") << "zul"
                                     << "Zulu";
    }
    void languages()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QCOMPARE(langName(code.toUtf8().constData()), name);
    }

    void packedPairs_data()
    {
        QTest::addColumn<unsigned>("low");
        QTest::addColumn<unsigned>("high");
        QTest::addColumn<unsigned long long>("packed");
        QTest::addColumn<QSize>("size");
        // 1920 is 0x780 and goes into the low 32 bits; 1080 is 0x438 and goes into the high 32
        // bits. Width is therefore the low half and height the high half.
        QTest::newRow("full hd") << 1920u << 1080u << 0x0000043800000780ull << QSize(1920, 1080);
        QTest::newRow("nothing") << 0u << 0u << 0ull << QSize(0, 0);
        // A top bit in the low half stays out of the high half; -1 comes back as an int.
        QTest::newRow("top bits") << 0xFFFFFFFFu << 0x80000000u << 0x80000000FFFFFFFFull
                                  << QSize(-1, INT_MIN);
    }
    // The packed constant is checked as well as both halves. A round trip alone would still pass
    // if pack() and the readers all swapped low and high.
    void packedPairs()
    {
        QFETCH(unsigned, low);
        QFETCH(unsigned, high);
        QFETCH(unsigned long long, packed);
        QFETCH(QSize, size);
        QCOMPARE(PackedPair::pack(low, high), packed);
        QCOMPARE(PackedPair::low(packed), low);
        QCOMPARE(PackedPair::high(packed), high);
        QCOMPARE(PackedPair::toSize(packed), size);
    }

    void threadBase()
    {
        {
            // Stop() on a thread that was never started must return, twice in a row, without
            // running the body. The inner block also destroys the object in that state.
            Body idle;
            idle.Stop();
            idle.Stop();
            QCOMPARE(idle.runs.load(), 0);
        }
        Body b;
        QVERIFY(b.Start());
        b.Join();
        QCOMPARE(b.runs.load(), 1);
        // The same object must be able to start again after Join(), so a finished run may leave
        // nothing behind that blocks the next one.
        QVERIFY(b.Start());
        b.Join();
        // The second Join() and both Stop() calls meet a thread that has already been joined. They
        // must return at once and add no run, which the count of 2 confirms.
        b.Join();
        b.Stop();
        b.Stop();
        QCOMPARE(b.runs.load(), 2);
        // A body that has already returned: destruction does not block.
        auto c = std::make_unique<Body>();
        QVERIFY(c->Start());
        // Waits on the counter and not with Join(), so the thread is still unjoined when reset()
        // destroys it. That is the case the destructor has to handle.
        QTRY_COMPARE(c->runs.load(), 1);
        c.reset();
    }
};

// The guiless main creates no QApplication, so these tests run without a display.
QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
