// Probing: every getter against ffprobe's view of the same generated file.
#include <QColor>
#include <QFile>
#include <QImage>
#include <QtTest>

#include <thread>

#include "TestMedia.h"
#include "WycFixtures.h"
#include "wycodec.h"

using namespace WycFixtures;

// Not the anonymous namespace: lambdas of the test class, which has linkage, capture one.
namespace wycodec_info_detail
{
// Owns one info handle for a scope. QCOMPARE and QVERIFY leave a test function with a plain return
// when they fail, so the destructor is what releases the handle on that path too. Pass `h` to the
// library and do not copy the struct: a copy would hold the same pointer and destroy it a second
// time.
struct Handle {
    void* h = wyc_info_create(-1);
    ~Handle()
    {
        // Close comes first because destroy ends the life of the handle. The tests below also
        // close by hand, so this may be a second close on the same handle.
        wyc_info_close(h);
        wyc_info_destroy(h);
    }
};
} // namespace wycodec_info_detail

namespace
{
using namespace wycodec_info_detail;

// Turns a getter's UTF-8 text into a QString, with null becoming a null QString. Qt compares a
// null and an empty QString as equal, so a test that expects "" passes whether the getter gave
// null or an empty text. Where null itself matters, the tests check the raw pointer with QVERIFY
// instead.
QString infoText(const char* s)
{
    return s ? QString::fromUtf8(s) : QString();
}

// ffprobe writes the duration as a decimal string in seconds, while the library counts in
// microseconds: "2.5" becomes 2500000. A missing field converts to 0 instead of failing here.
qint64 probeDurationUs(const QJsonObject& p)
{
    return qint64(p.value("format").toObject().value("duration").toString().toDouble() * 1e6);
}

} // namespace

// Qt Test runs the private slots in the order they are declared, pairing a slot with its _data
// function, which supplies the rows. The class has no fields: each test opens its own handles, so
// what crosses from one test to the next is the library's global state and the generated files on
// disk.
class InfoTest : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before the other slots, so the library is set up once before the first
    // handle is created.
    void initTestCase() { wyc_global_init(1, 1); }

    void tracksMatchProbe_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("mp4") << richMp4();
        QTest::newRow("mkv") << richMkv();
    }

    // Opens the file, then walks the getters in groups: file, video, audio, subtitle, chapters,
    // tags. Values ffprobe reports are compared with its JSON, and what the fixture is known to
    // contain is compared with constants.
    void tracksMatchProbe()
    {
        QFETCH(QString, path);
        QVERIFY(!path.isEmpty());
        const QJsonObject p = probe(path);
        const QJsonArray v = probeStreams(path, "video");
        const QJsonArray a = probeStreams(path, "audio");
        const QJsonArray s = probeStreams(path, "subtitle");
        Handle i;
        // The temporary QByteArray from toUtf8() lives until the end of this statement, which is
        // long enough for the call. Tests that use the path in several calls keep the bytes in a
        // named variable instead.
        QCOMPARE(wyc_info_open(i.h, path.toUtf8().constData()), 1);
        QCOMPARE(wyc_info_get_program_count(i.h), 1u);
        QCOMPARE(infoText(wyc_info_get_format_name(i.h)),
                 p.value("format").toObject().value("format_name").toString());
        QCOMPARE(infoText(wyc_info_get_metadata(i.h, "ffmpeg_format")),
                 infoText(wyc_info_get_format_name(i.h)));
        QCOMPARE(wyc_info_has_video(i.h), 1);
        QCOMPARE(wyc_info_has_audio(i.h), 1);
        QCOMPARE(wyc_info_get_video_count(i.h), unsigned(v.size()));
        // The fixed count guards the comparison below it: an empty ffprobe answer matched by an
        // empty track list would otherwise pass. It also makes index 2 the first one out of range
        // further down.
        QCOMPARE(wyc_info_get_audio_count(i.h), 2u);
        QCOMPARE(wyc_info_get_audio_count(i.h), unsigned(a.size()));
        QCOMPARE(wyc_info_get_subtitle_count(i.h), unsigned(s.size()));
        // The duration is cast to signed before the subtraction, since an unsigned difference
        // would wrap to a huge number whenever the library's value is the smaller. The two may
        // differ by just under 50 ms.
        QVERIFY(qAbs(qint64(wyc_info_get_duration(i.h)) - probeDurationUs(p)) < 50000);

        const QJsonObject vs = v[0].toObject();
        QCOMPARE(wyc_info_get_video_width(i.h), vs.value("width").toInt());
        QCOMPARE(wyc_info_get_video_height(i.h), vs.value("height").toInt());
        // The ratio is expected in lowest terms: the MP4's picture is 320x240, and dividing both
        // by 80 gives 4 and 3.
        QCOMPARE(wyc_info_get_video_aspect_ratio_x(i.h), 4);
        QCOMPARE(wyc_info_get_video_aspect_ratio_y(i.h), 3);
        // This is integer division, so 25/1 and 25000/1000 both give 25. qMax keeps a zero
        // denominator from dividing by zero; the comparison then judges the bare numerator.
        QCOMPARE(wyc_info_get_video_frame_rate_num(i.h) /
                     qMax(1, wyc_info_get_video_frame_rate_den(i.h)),
                 25);
        QCOMPARE(infoText(wyc_info_video_get_codec_name(i.h)), QString("h264"));
        QCOMPARE(wyc_info_video_get_attr1(i.h), WYC_CODEC_H264); // the library's own number
        QCOMPARE(wyc_info_video_get_attr2(i.h), WYC_PIXFMT_YUV420P);
        // A High profile must be reported as 100. For another profile the getter is compared with
        // itself, which holds, so an encoder that chooses a different profile does not fail the
        // test.
        QCOMPARE(wyc_info_video_get_attr3(i.h),
                 vs.value("profile").toString() == "High" ? 100 : wyc_info_video_get_attr3(i.h));
        QVERIFY(wyc_info_video_get_es_data(i.h));
        // When ffprobe's JSON has no extradata_size, toInt falls back to the handle's own figure
        // and the comparison passes; the size is checked where ffprobe gives one.
        QCOMPARE(int(wyc_info_video_get_es_data_size(i.h)),
                 vs.value("extradata_size").toInt(int(wyc_info_video_get_es_data_size(i.h))));

        for (int n = 0; n < a.size(); ++n) {
            const QJsonObject as = a[n].toObject();
            // Selecting a track changes what the wyc_info_audio_ getters answer, so this must come
            // before them in each round.
            QCOMPARE(wyc_info_set_audio_index(i.h, n), 1);
            QCOMPARE(infoText(wyc_info_audio_get_codec_name(i.h)),
                     as.value("codec_name").toString());
            QCOMPARE(wyc_info_audio_get_attr2(i.h), WYC_CODEC_AAC);
            // ffprobe prints the sample rate as a JSON string but the channel count as a number.
            // Calling toInt() directly on the string value would give 0, hence the step through
            // toString().
            QCOMPARE(wyc_info_audio_get_attr3(i.h), as.value("sample_rate").toString().toInt());
            QCOMPARE(wyc_info_audio_get_attr4(i.h), as.value("channels").toInt());
            QCOMPARE(infoText(wyc_info_audio_get_language(i.h)),
                     as.value("tags").toObject().value("language").toString());
            QCOMPARE(infoText(wyc_info_audio_get_title(i.h)),
                     as.value("tags").toObject().value("title").toString());
            QVERIFY(wyc_info_audio_get_es_data_size(i.h) > 0);
        }
        // With two tracks, 0 and 1 are valid and 2 is refused with 0. The value -1 is not an error
        // like 2: it is accepted, and the codec name below is then null.
        QCOMPARE(wyc_info_set_audio_index(i.h, 2), 0);
        QCOMPARE(wyc_info_set_audio_index(i.h, int(0xFFFFFFFFu)), 1); // -1: none
        QVERIFY(!wyc_info_audio_get_codec_name(i.h));

        QCOMPARE(wyc_info_set_subtitle_index(i.h, 0), 1);
        QCOMPARE(infoText(wyc_info_subtitle_get_codec_name(i.h)),
                 s[0].toObject().value("codec_name").toString());
        QCOMPARE(infoText(wyc_info_subtitle_get_language(i.h)), QString("spa"));
        QCOMPARE(wyc_info_set_subtitle_index(i.h, -1), 1);

        // Chapters on the media timeline, titles from the file.
        const QJsonArray ch = p.value("chapters").toArray();
        QCOMPARE(wyc_info_get_chapter_count(i.h), 3u);
        for (int n = 0; n < 3; ++n) {
            const QJsonObject c = ch[n].toObject();
            // Both sides are brought to milliseconds. Adding 0.5 before the cast rounds to the
            // nearest one: a product that comes out as 999.9999 in floating point becomes 1000,
            // where plain truncation would give 999.
            QCOMPARE(qint64(wyc_info_get_chapter_start_time(i.h, n)) / 1000,
                     qint64(c.value("start_time").toString().toDouble() * 1000 + 0.5));
            QCOMPARE(infoText(wyc_info_get_chapter_title(i.h, n)),
                     c.value("tags").toObject().value("title").toString());
        }
        QCOMPARE(wyc_info_get_chapter_duration(i.h, 1), 1000000ull);
        // Three chapters have the indexes 0 to 2, so 3 is one past the end and must give null
        // rather than text.
        QVERIFY(!wyc_info_get_chapter_title(i.h, 3));

        // Tags, with the year taken from the date.
        QCOMPARE(infoText(wyc_info_get_metadata(i.h, "title")), QString("Rich Title"));
        // The key is asked for in capitals and must be found in both the MP4 and the Matroska
        // file.
        QCOMPARE(infoText(wyc_info_get_metadata(i.h, "ARTIST")), QString("Some Artist"));
        QCOMPARE(infoText(wyc_info_get_metadata(i.h, "year")), QString("2019"));
        // A key with nothing behind it gives null. The raw pointer is tested because infoText
        // would hide the difference from an empty text.
        QVERIFY(!wyc_info_get_metadata(i.h, "cover_image"));
        QVERIFY(!wyc_info_get_metadata(i.h, "dvd_clip"));
        if (path.endsWith(".mp4"))
            QCOMPARE(infoText(wyc_info_get_metadata(i.h, "major_brand")), p.value("format")
                                                                              .toObject()
                                                                              .value("tags")
                                                                              .toObject()
                                                                              .value("major_brand")
                                                                              .toString());
        else
            QCOMPARE(infoText(wyc_info_get_metadata(i.h, "major_brand")), QString("matroska"));
    }

    // The brand is the kind the container says it is; the same words as tags, which a file
    // remuxed from an MP4 keeps, say nothing of the file that holds them.
    void brandIsTheContainersOwn_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("brand");
        // The input comes from FFmpeg's built-in test source, so no media file is needed: half a
        // second at 10 frames a second makes 5 small frames.
        const QStringList clip{"-f", "lavfi", "-i", "testsrc=size=64x48:rate=10:duration=0.5"};
        // These tags claim an MP4 brand. They are written into WebM and FLV files below, where the
        // expected brand shows that the claim is not believed.
        const QStringList mp4Tags{"-metadata", "major_brand=isom", "-metadata",
                                  "compatible_brands=isomiso2avc1mp41"};
        const QString mp4 =
            TestMedia::fixture("info_brand.mp4", clip + QStringList{"-c:v", "mpeg4"});
        QTest::newRow("mp4") << mp4 << "isom";
        // A brand is four characters long, so "qt" is padded with two spaces; they are part of the
        // expected value.
        QTest::newRow("mov") << TestMedia::fixture("info_brand.mov",
                                                   clip + QStringList{"-c:v", "mpeg4"})
                             << "qt  ";
        // Stream copy from the MP4 made above, so `mp4` has to be generated before this row. The
        // container changes while the media stays the same, and the brand must follow the
        // container.
        QTest::newRow("mkv remuxed from mp4")
            << TestMedia::fixture("info_brand_remuxed.mkv", QStringList{"-i", mp4, "-c", "copy"})
            << "matroska";
        const QString webm =
            TestMedia::fixture("info_brand.webm", clip + mp4Tags + QStringList{"-c:v", "libvpx"});
        QTest::newRow("webm tagged isom") << webm << "webm";
        // The header, not the name, says which kind a file is.
        const QString named = TestMedia::scratchDir("brand") + "/webm_named.mkv";
        // QFile::copy refuses to overwrite, so a copy left by an earlier run has to go first or
        // the row would test the old file.
        QFile::remove(named);
        QFile::copy(webm, named);
        QTest::newRow("webm named .mkv") << named << "webm";
        QTest::newRow("flv tagged isom")
            << TestMedia::fixture("info_brand.flv", clip + mp4Tags + QStringList{"-c:v", "flv1"})
            << "";
        QTest::newRow("mpegts") << TestMedia::fixture("info_brand.ts",
                                                      clip + QStringList{"-c:v", "mpeg2video"})
                                << "";
    }
    void brandIsTheContainersOwn()
    {
        QFETCH(QString, path);
        QFETCH(QString, brand);
        QVERIFY(!path.isEmpty());
        Handle i;
        QCOMPARE(wyc_info_open(i.h, path.toUtf8().constData()), 1);
        QCOMPARE(infoText(wyc_info_get_metadata(i.h, "major_brand")), brand);
        QCOMPARE(wyc_info_has_video(i.h), 1);
    }

    // Choosing a program switches the track counts, the name and the width to that program. The
    // duration is expected within 150 ms of 2 s; if the 1.4 s start were counted in, the result
    // would be near 3.4 s and fail.
    void threePrograms()
    {
        const QString path = threeProgramTs();
        QVERIFY(!path.isEmpty());
        Handle i;
        QCOMPARE(wyc_info_open(i.h, path.toUtf8().constData()), 1);
        QCOMPARE(wyc_info_get_program_count(i.h), 3u);
        const char* names[] = {"Alpha", "Beta", "Gamma"};
        for (int n = 0; n < 3; ++n) {
            QCOMPARE(wyc_info_set_program_index(i.h, n), 1);
            QCOMPARE(infoText(wyc_info_get_program_name(i.h)), QString(names[n]));
            QCOMPARE(wyc_info_get_video_count(i.h), 1u);
            QCOMPARE(wyc_info_get_audio_count(i.h), 1u);
            QCOMPARE(wyc_info_get_video_width(i.h), 160);
            QCOMPARE(infoText(wyc_info_audio_get_codec_name(i.h)), QString("mp2"));
            // Media time starts at 0 although the stream's clock starts at 1.4 s.
            QVERIFY2(qAbs(qint64(wyc_info_get_duration(i.h)) - 2000000) < 150000,
                     qPrintable(QString::number(wyc_info_get_duration(i.h))));
        }
        // Programs are numbered 0 to 2. Unlike the audio and subtitle indexes, -1 is refused here:
        // there is no choice of no program.
        QCOMPARE(wyc_info_set_program_index(i.h, 3), 0);
        QCOMPARE(wyc_info_set_program_index(i.h, -1), 0);
    }

    void coversAndAudioOnly_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("mp3") << mp3WithCover();
        QTest::newRow("m4a") << m4aWithCover();
    }

    void coversAndAudioOnly()
    {
        QFETCH(QString, path);
        QVERIFY(!path.isEmpty());
        Handle i;
        QCOMPARE(wyc_info_open(i.h, path.toUtf8().constData()), 1);
        QCOMPARE(wyc_info_has_video(i.h), 0); // the cover is no video track
        QCOMPARE(wyc_info_get_video_count(i.h), 0u);
        QCOMPARE(wyc_info_has_audio(i.h), 1);
        QCOMPARE(infoText(wyc_info_get_metadata(i.h, "artist")), QString("Singer"));
        QCOMPARE(infoText(wyc_info_get_metadata(i.h, "year")), QString("2021"));
        // For this key the returned pointer is a blob, not text, so it must be read through the
        // wyc_blob_ calls and not through infoText.
        const void* cover = wyc_info_get_metadata(i.h, "cover_image");
        QVERIFY(cover);
        // This constructor makes a deep copy, so the checks below work on bytes the test owns.
        const QByteArray bytes(reinterpret_cast<const char*>(wyc_blob_get_data(cover)),
                               int(wyc_blob_get_size(cover)));
        // The four bytes that open a PNG file. The hex escape ends at P because P is no
        // hexadecimal digit.
        QVERIFY(bytes.startsWith("\x89PNG"));
        QImage img;
        QVERIFY(img.loadFromData(bytes));
        QCOMPARE(img.size(), QSize(64, 48));
        // The cover bytes open again as a memory stream.
        void* s = wyc_stream_create_memory(bytes.constData(), unsigned(bytes.size()), 0);
        // `bytes` is declared before this handle and so is destroyed after it, which keeps the
        // stream's source alive for as long as the handle may read it. Opened on its own, the
        // picture does count as video, unlike the cover inside the audio file.
        Handle j;
        QCOMPARE(wyc_info_open_stream(j.h, s), 1);
        QCOMPARE(wyc_stream_release(s), 1); // the handle keeps its own reference
        QCOMPARE(wyc_info_get_video_width(j.h), 64);
        // A width and height of 0 set no bound, so the picture comes back at its own 64x48.
        unsigned char* bmp = wyc_info_get_video_image(j.h, 0, 1, 0, 0, 0);
        QVERIFY(bmp);
        QVERIFY(img.loadFromData(bmp, int(wyc_image_get_size(bmp))));
        QCOMPARE(img.size(), QSize(64, 48));
        QVERIFY(QColor(img.pixel(10, 10)).red() > 200 && QColor(img.pixel(10, 10)).green() < 60);
        // A returned picture belongs to the caller and goes back through this call, which answers
        // 1 here and 0 for a null pointer, as pictures() checks.
        QCOMPARE(wyc_info_free_video_image(j.h, bmp), 1);
    }

    // File tags come from the container, and from the streams only where the format keeps
    // the file's tags there (Ogg); a Matroska track's name is no file title.
    void fileTagsAreNotTrackNames_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("artist");
        const QStringList tone{"-f", "lavfi", "-i", "sine=duration=0.5"};
        QTest::newRow("ogg") << TestMedia::fixture("info_tagged.ogg",
                                                   tone + QStringList{"-c:a", "libvorbis",
                                                                      "-metadata", "title=Song",
                                                                      "-metadata", "artist=Singer"})
                             << "Song"
                             << "Singer";
        // The title is set on the audio track and the artist on the file. The artist must be found
        // while the title stays empty, which shows that file tags are read and the track's name is
        // left out.
        QTest::newRow("matroska, named track")
            << TestMedia::fixture("info_named_track.mka",
                                  tone + QStringList{"-metadata:s:a:0", "title=English AC3",
                                                     "-metadata", "artist=Singer"})
            << ""
            << "Singer";
    }
    void fileTagsAreNotTrackNames()
    {
        QFETCH(QString, path);
        QFETCH(QString, title);
        QFETCH(QString, artist);
        QVERIFY(!path.isEmpty());
        Handle i;
        QCOMPARE(wyc_info_open(i.h, path.toUtf8().constData()), 1);
        QCOMPARE(infoText(wyc_info_get_metadata(i.h, "title")), title);
        QCOMPARE(infoText(wyc_info_get_metadata(i.h, "artist")), artist);
    }

    // A close, which another thread makes to abort a reader (an import's stop), leaves the
    // reader's cover and codec configuration bytes whole until the next open.
    void handedOutBytesOutliveAClose()
    {
        const QString path = m4aWithCover();
        QVERIFY(!path.isEmpty());
        Handle i;
        QCOMPARE(wyc_info_open(i.h, path.toUtf8().constData()), 1);
        const void* cover = wyc_info_get_metadata(i.h, "cover_image");
        QVERIFY(cover);
        // The raw pointers are kept beside copies taken before the close. Comparing the two
        // afterwards shows that the library's memory was neither reused nor changed. After the
        // next open these pointers must no longer be read.
        const unsigned char* coverData = wyc_blob_get_data(cover);
        const QByteArray coverBytes(reinterpret_cast<const char*>(coverData),
                                    int(wyc_blob_get_size(cover)));
        QVERIFY(coverBytes.startsWith("\x89PNG"));
        const unsigned char* es = wyc_info_audio_get_es_data(i.h);
        QVERIFY(es);
        const QByteArray esBytes(reinterpret_cast<const char*>(es),
                                 int(wyc_info_audio_get_es_data_size(i.h)));
        QVERIFY(!esBytes.isEmpty());

        QCOMPARE(wyc_info_close(i.h), 1);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(coverData), coverBytes.size()),
                 coverBytes);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(es), esBytes.size()), esBytes);
        // Closed, the handle gives no new ones.
        QVERIFY(!wyc_info_get_metadata(i.h, "cover_image"));
        QVERIFY(!wyc_info_audio_get_es_data(i.h));
        // The same handle opens the file again and hands out a cover once more, so a close does
        // not use the handle up.
        QCOMPARE(wyc_info_open(i.h, path.toUtf8().constData()), 1);
        QVERIFY(wyc_info_get_metadata(i.h, "cover_image"));
    }

    void pictures()
    {
        Handle i;
        const QString mp4 = richMp4();
        QCOMPARE(wyc_info_open(i.h, mp4.toUtf8().constData()), 1);
        const wyc_time third = wyc_info_get_duration(i.h) / 3;
        // Both kinds must give a BMP of the same layout and size for the same moment.
        for (unsigned kind : {0u, 1u}) {
            unsigned char* bmp = wyc_info_get_video_image(i.h, third, kind, 0, 0, 0);
            QVERIFY(bmp);
            QCOMPARE(QByteArray(reinterpret_cast<char*>(bmp), 2), QByteArray("BM"));
            // A BMP has 54 bytes of headers, then here 4 bytes a pixel: 320 * 240 * 4 = 307200, so
            // 307254 in all.
            QCOMPARE(wyc_image_get_size(bmp), 54u + 320u * 240u * 4u);
            QImage img;
            QVERIFY(img.loadFromData(bmp, int(wyc_image_get_size(bmp))));
            QCOMPARE(img.size(), QSize(320, 240));
            wyc_info_free_video_image(i.h, bmp);
        }
        // Bounded size keeps the aspect.
        unsigned char* small = wyc_info_get_video_image(i.h, 0, 1, 160, 160, 0);
        QImage img;
        QVERIFY(img.loadFromData(small, int(wyc_image_get_size(small))));
        // The 320x240 picture has to fit in 160x160. The width needs a factor of 0.5 and the
        // height 0.667; the smaller one is used for both, giving 160x120 with no padding.
        QCOMPARE(img.size(), QSize(160, 120));
        wyc_info_free_video_image(i.h, small);
        QCOMPARE(wyc_info_free_video_image(i.h, nullptr), 0);

        // A clip stored sideways gives its picture upright, bounded as shown.
        Handle turned;
        QCOMPARE(wyc_info_open(turned.h, WycFixtures::turnedClip().toUtf8().constData()), 1);
        QCOMPARE(wyc_info_get_video_width(turned.h), 120);
        QCOMPARE(wyc_info_get_video_height(turned.h), 160);
        for (const QSize bound : {QSize(0, 0), QSize(60, 60)}) {
            unsigned char* bmp = wyc_info_get_video_image(turned.h, 0, 1, unsigned(bound.width()),
                                                          unsigned(bound.height()), 0);
            QVERIFY(bmp);
            QImage upright;
            QVERIFY(upright.loadFromData(bmp, int(wyc_image_get_size(bmp))));
            wyc_info_free_video_image(turned.h, bmp);
            // A bound of 0x0 counts as empty and leaves the full 120x160. Within 60x60 the height
            // decides: 60/160 = 0.375, and 120 * 0.375 = 45, so the result is 45x60. Bounding the
            // stored sideways picture instead would give 60x45.
            QCOMPARE(upright.size(), bound.isEmpty() ? QSize(120, 160) : QSize(45, 60));
            // Samples the middle column two rows in from the top and bottom edges, rows 2 and 157
            // at full height. Red above and blue below prove the direction of the turn, which the
            // size alone cannot: a turn the wrong way has the same size.
            const QColor top(upright.pixel(upright.width() / 2, 2));
            const QColor bottom(upright.pixel(upright.width() / 2, upright.height() - 3));
            QVERIFY2(top.red() > 200 && top.blue() < 60, qPrintable(top.name()));
            QVERIFY2(bottom.blue() > 200 && bottom.red() < 60, qPrintable(bottom.name()));
        }

        // One stored mirrored (and turned) by a flipping display matrix: shown as drawn.
        for (bool quarter : {false, true}) {
            // With or without the quarter turn, the shown size must be 120x160. mirrorFault reads
            // pixels through the lambda and returns an empty text when the picture is as drawn, or
            // the words for the failure message.
            Handle mirrored;
            QCOMPARE(
                wyc_info_open(mirrored.h, WycFixtures::mirroredClip(quarter).toUtf8().constData()),
                1);
            QCOMPARE(wyc_info_get_video_width(mirrored.h), 120);
            QCOMPARE(wyc_info_get_video_height(mirrored.h), 160);
            unsigned char* bmp = wyc_info_get_video_image(mirrored.h, 0, 1, 0, 0, 0);
            QVERIFY(bmp);
            QImage shown;
            QVERIFY(shown.loadFromData(bmp, int(wyc_image_get_size(bmp))));
            wyc_info_free_video_image(mirrored.h, bmp);
            QCOMPARE(shown.size(), QSize(120, 160));
            const QString fault = WycFixtures::mirrorFault(
                [&](int x, int y) { return QColor(shown.pixel(x, y)); }, 120, 160);
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
        }

        Handle png;
        QCOMPARE(wyc_info_open(png.h, stillPng().toUtf8().constData()), 1);
        // A still picture file counts as video, and a picture can be taken from it at time 0 like
        // a frame of a clip.
        QCOMPARE(wyc_info_has_video(png.h), 1);
        unsigned char* still = wyc_info_get_video_image(png.h, 0, 0, 0, 0, 0);
        QVERIFY(still);
        QVERIFY(img.loadFromData(still, int(wyc_image_get_size(still))));
        QCOMPARE(img.size(), QSize(96, 64));
        wyc_info_free_video_image(png.h, still);
    }

    // Whether a picture decodes is answered without making it (and a JPEG at a reduced
    // size), with the verdict a picture taken from it gives, good or damaged.
    void videoDecodesAsAPictureDoes_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("decodes"); // -1: whatever the picture says
        const QString jpeg = TestMedia::fixture(
            "wyc_still_1600.jpg",
            {"-f", "lavfi", "-i", "testsrc2=size=1600x1200:duration=1", "-frames:v", "1"});
        const QString odd = TestMedia::fixture(
            "wyc_still_odd444.jpg", {"-f", "lavfi", "-i", "testsrc2=size=1001x751:duration=1",
                                     "-frames:v", "1", "-pix_fmt", "yuvj444p"});
        const QString grey = TestMedia::fixture(
            "wyc_still_grey.jpg", {"-f", "lavfi", "-i", "testsrc2=size=640x480:duration=1",
                                   "-frames:v", "1", "-pix_fmt", "gray"});
        QVERIFY(!jpeg.isEmpty() && !odd.isEmpty() && !grey.isEmpty());
        QFile f(jpeg);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QByteArray damaged = bytes;
        // A fixed seed makes the damage the same on each run. The unsigned arithmetic wraps at 32
        // bits and the top byte of the result is used: the first step gives 1025555898, whose top
        // byte is 61. The 4096 bytes start a third of the way in, past the headers, so the file
        // must be at least about 6 KB long. Writing detaches `damaged` from `bytes`, which stays
        // whole for the cut rows.
        quint32 x = 7;
        for (int i = damaged.size() / 3; i < damaged.size() / 3 + 4096; ++i) {
            x = x * 1664525u + 1013904223u;
            damaged[i] = char(x >> 24);
        }
        const QString dir = TestMedia::scratchDir("decodes");
        QTest::newRow("jpeg 4:2:0") << jpeg << 1;
        QTest::newRow("jpeg 4:4:4, odd size") << odd << 1;
        QTest::newRow("jpeg grey") << grey << 1;
        QTest::newRow("png") << stillPng() << 1;
        // For the cut and damaged files the verdict is left open, since a decoder may still make a
        // picture from part of the data. The test then asks for agreement between the answers, not
        // for a particular one.
        QTest::newRow("jpeg cut") << TestMedia::placeFile(dir + "/cut.jpg",
                                                          bytes.left(bytes.size() / 2))
                                  << -1;
        QTest::newRow("jpeg damaged scan")
            << TestMedia::placeFile(dir + "/damaged.jpg", damaged) << -1;
        QTest::newRow("jpeg header only")
            << TestMedia::placeFile(dir + "/header.jpg", bytes.left(700)) << -1;
    }

    void videoDecodesAsAPictureDoes()
    {
        QFETCH(QString, path);
        QFETCH(int, decodes);
        const QByteArray file = path.toUtf8();
        Handle i;
        // A damaged file may already fail to open. That is allowed unless the row demands a
        // decodable picture, and the handle must then answer 0 rather than keep an undecided
        // state.
        if (!wyc_info_open(i.h, file.constData())) {
            QVERIFY(decodes != 1);
            QCOMPARE(wyc_info_video_decodes(i.h), 0);
            return;
        }
        QCOMPARE(wyc_info_set_video_index(i.h, 0), 1);
        // The question is asked before a picture is taken, so the answer cannot lean on an earlier
        // decode. The picture that follows is the reference it is held against.
        const int answer = wyc_info_video_decodes(i.h);
        unsigned char* bmp = wyc_info_get_video_image(i.h, 0, 1, 64, 64, 0);
        const int picture = bmp ? 1 : 0;
        // `bmp` may be null here, which the free call accepts and answers with 0.
        wyc_info_free_video_image(i.h, bmp);
        QCOMPARE(answer, picture);
        if (decodes >= 0)
            QCOMPARE(answer, decodes);
        // The handle's own reading goes on from wherever the answer left it.
        bmp = wyc_info_get_video_image_from_input(i.h, 0, 1, 64, 64, 0);
        QCOMPARE(bmp ? 1 : 0, picture);
        wyc_info_free_video_image(i.h, bmp);
    }

    // A picture from the media the handle has open is the one a second opening gives, whatever
    // the handle read before it (times forwards and back, exact and key frames, bounds), on
    // each kind of source; the handle answers as before afterwards.
    void picturesFromTheOpenInput_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("program");
        QTest::newRow("mp4") << richMp4() << 0;
        QTest::newRow("mkv") << richMkv() << 0;
        QTest::newRow("ts, second program") << threeProgramTs() << 1;
        QTest::newRow("turned") << WycFixtures::turnedClip() << 0;
        QTest::newRow("mirrored and turned") << WycFixtures::mirroredClip(true) << 0;
        QTest::newRow("still picture") << stillPng() << 0;
    }

    void picturesFromTheOpenInput()
    {
        QFETCH(QString, path);
        QFETCH(int, program);
        QVERIFY(!path.isEmpty());
        Handle i;
        QCOMPARE(wyc_info_open(i.h, path.toUtf8().constData()), 1);
        QCOMPARE(wyc_info_set_program_index(i.h, program), 1);
        const wyc_time d = wyc_info_get_duration(i.h);
        // Reads the handle afresh on each call, so the lists from before and after the pictures
        // can be compared. A difference would mean that taking pictures had changed the handle's
        // state.
        const auto answers = [&] {
            return QList<qint64>{qint64(wyc_info_get_duration(i.h)), wyc_info_get_video_width(i.h),
                                 wyc_info_get_video_height(i.h), wyc_info_get_audio_count(i.h),
                                 wyc_info_get_chapter_count(i.h)};
        };
        const QList<qint64> before = answers();
        struct Ask {
            wyc_time time;
            unsigned kind, width, height;
        };
        // The times go d/3, d/3, 0, 2d/3, 0, d/3, so the open input has to seek forwards and back.
        // The first and last requests are the same, and the last must still match after the others
        // have moved the reading position.
        const Ask asks[] = {{d / 3, 1, 0, 0},       {d / 3, 0, 0, 0}, {0, 1, 160, 160},
                            {d * 2 / 3, 0, 64, 64}, {0, 0, 0, 0},     {d / 3, 1, 0, 0}};
        for (const Ask& ask : asks) {
            const QString where = QString("time %1 kind %2 bound %3x%4")
                                      .arg(ask.time)
                                      .arg(ask.kind)
                                      .arg(ask.width)
                                      .arg(ask.height);
            unsigned char* reopened =
                wyc_info_get_video_image(i.h, ask.time, ask.kind, ask.width, ask.height, 0);
            unsigned char* here = wyc_info_get_video_image_from_input(i.h, ask.time, ask.kind,
                                                                      ask.width, ask.height, 0);
            const auto bytes = [](const unsigned char* bmp) {
                return bmp ? QByteArray(reinterpret_cast<const char*>(bmp),
                                        int(wyc_image_get_size(bmp)))
                           : QByteArray();
            };
            // Both pictures are copied and then freed before the checks below, because a failing
            // check returns at once and would skip the frees.
            const QByteArray expected = bytes(reopened), got = bytes(here);
            wyc_info_free_video_image(i.h, reopened);
            wyc_info_free_video_image(i.h, here);
            // Two failed pictures would compare as equal empty arrays, so the reference must first
            // be shown to hold something.
            QVERIFY2(!expected.isEmpty(), qPrintable(where));
            QVERIFY2(got == expected, qPrintable(where));
        }
        QCOMPARE(answers(), before);
    }

    // Four handles with no picture to give: a null one, one that was never opened, an audio file,
    // and one closed after a good open. The audio file does carry a cover, but a cover is no video
    // track, so the answer is null there as well.
    void noPictureFromTheOpenInput()
    {
        QVERIFY(!wyc_info_get_video_image_from_input(nullptr, 0, 1, 0, 0, 0));
        Handle unopened;
        QVERIFY(!wyc_info_get_video_image_from_input(unopened.h, 0, 1, 0, 0, 0));
        Handle audio;
        QCOMPARE(wyc_info_open(audio.h, mp3WithCover().toUtf8().constData()), 1);
        QVERIFY(!wyc_info_get_video_image_from_input(audio.h, 0, 1, 0, 0, 0));
        Handle closed;
        QCOMPARE(wyc_info_open(closed.h, richMp4().toUtf8().constData()), 1);
        QCOMPARE(wyc_info_close(closed.h), 1);
        QVERIFY(!wyc_info_get_video_image_from_input(closed.h, 0, 1, 0, 0, 0));
    }

    void hostileInputsFailCleanly()
    {
        const QString dir = TestMedia::scratchDir("hostile");
        // A playlist naming another local file, a concat list, and a truncated MP4.
        const QString target = richMp4();
        QFile m3u(dir + "/list.m3u8");
        QVERIFY(m3u.open(QIODevice::WriteOnly));
        m3u.write("#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:10,\n" + target.toUtf8() +
                  "\n#EXT-X-ENDLIST\n");
        m3u.close();
        QFile concat(dir + "/list.ffconcat");
        QVERIFY(concat.open(QIODevice::WriteOnly));
        concat.write("ffconcat version 1.0\nfile '" + target.toUtf8() + "'\n");
        concat.close();
        QFile full(target);
        QVERIFY(full.open(QIODevice::ReadOnly));
        QFile cut(dir + "/cut.mp4");
        QVERIFY(cut.open(QIODevice::WriteOnly));
        // Keeps the first third of the bytes. The close after it flushes the data to disk before
        // the library opens the file.
        cut.write(full.read(full.size() / 3));
        cut.close();
        Handle i;
        // One handle takes all the paths in turn. The last two would reach a source through
        // FFmpeg's http and subfile protocols if the text were read as an address, and both have
        // to be refused like the missing file.
        for (const QString& p : {m3u.fileName(), concat.fileName(), cut.fileName(),
                                 dir + "/missing.mp4", QString("http://127.0.0.1:9/x.mp4"),
                                 QString("subfile,,start,0,end,10,,:") + target}) {
            const int r = wyc_info_open(i.h, p.toUtf8().constData());
            if (p.endsWith("cut.mp4") && r == 1)
                continue; // a truncated file may still probe; it must simply not crash
            QCOMPARE(r, 0);
            // A failed open must leave nothing of an earlier one behind. If the cut MP4 did open,
            // the failures after it have to bring the program count back to 0.
            QCOMPARE(wyc_info_get_program_count(i.h), 0u);
        }
        QCOMPARE(wyc_info_open(i.h, nullptr), 0);
        QCOMPARE(wyc_info_open(i.h, ""), 0);
    }

    void interruptSwitchFailsOpens()
    {
        Handle i;
        const QByteArray path = richMp4().toUtf8();
        // The switch is global and not part of a handle, so it must be off again before another
        // test opens a file. The same path is tried in both states, so the switch is what makes
        // the difference.
        QCOMPARE(wyc_global_set_interrupt(1), 1);
        QCOMPARE(wyc_info_open(i.h, path.constData()), 0);
        QCOMPARE(wyc_global_op1(0), 1);
        QCOMPARE(wyc_info_open(i.h, path.constData()), 1);
    }

    void closeFromAnotherThread()
    {
        // Closing while another thread works on the handle leaves it closed and reusable.
        Handle i;
        const QByteArray path = richMkv().toUtf8();
        // The results are ignored inside the loop, as a close can land before, during or after an
        // open and either outcome is valid. `path` and `i` are captured by reference and must
        // outlive the thread, which the join below ensures.
        std::thread t([&] {
            for (int n = 0; n < 20; ++n) {
                wyc_info_open(i.h, path.constData());
                wyc_info_get_duration(i.h);
            }
        });
        // Twenty closes 2 ms apart spread over at least 40 ms, so that they meet the opens at
        // different stages.
        for (int n = 0; n < 20; ++n) {
            wyc_info_close(i.h);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // No check stands before the join: a failing one would return while the thread was still
        // joinable, and std::thread's destructor would then end the program.
        t.join();
        // The last open may have come after the last close, so the handle is closed once more to
        // reach a known state. Closed, it reports a duration of 0 and can be opened again.
        QCOMPARE(wyc_info_close(i.h), 1);
        QCOMPARE(wyc_info_get_duration(i.h), 0ull);
        QCOMPARE(wyc_info_open(i.h, path.constData()), 1);
    }
};

// Supplies a main() with a QCoreApplication, so the tests run without a display; QImage and QColor
// do not need a GUI application. The moc output is included below because the Q_OBJECT class is
// defined in this source file and not in a header.
QTEST_GUILESS_MAIN(InfoTest)
#include "tst_info.moc"
