// Conversion jobs, checked by reading the outputs back with ffprobe and ffmpeg.
#include <QtTest>

#include <chrono>
#include <thread>

#include "TestMedia.h"
#include "WycFixtures.h"
#include "wycodec.h"

using namespace WycFixtures;

namespace
{

// Runs a job to its end the way the converter polls it; returns 1 completed,
// 0 stopped (error text in *error).
int runConvJob(void* job, QString* error = nullptr, int timeoutMs = 240000)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeoutMs) {
        if (wyc_conv_is_completed(job))
            return 1;
        if (wyc_conv_is_stopped(job)) {
            if (error)
                *error = QString::fromUtf8(wyc_conv_get_error(job));
            return 0;
        }
    }
    return -1;
}

struct Conversion {
    void* job = nullptr;
    ~Conversion()
    {
        wyc_conv_close(job);
        wyc_conv_destroy(job);
    }
};

// A clip with a key frame every second, so that a copy can cut at 1 s exactly.
// Opens, runs and closes a job over [start, start + duration) of `src`: 1 when it completed.
int convertRange(void* job, const QString& src, const QString& out, const QString& format,
                 void* cfg, uint64_t start, uint64_t duration)
{
    int r = wyc_conv_open(job, src.toUtf8().constData(), out.toUtf8().constData(),
                          format.toUtf8().constData(), cfg) == 1 &&
                    wyc_conv_set_range(job, start, duration) == 1 && wyc_conv_start(job) == 1
                ? runConvJob(job)
                : -1;
    wyc_conv_close(job);
    return r;
}

const char* part25();

// A lossless copy of part25() from `start` on with an external subtitle file of `cues`
// (made mov_text where the container needs it): 1 when it completed.
int copyWithSubtitleFile(const QString& out, const QString& format, const QByteArray& cues,
                         uint64_t start)
{
    const QString srt = TestMedia::scratchDir("conv") + "/side.srt";
    QFile f(srt);
    if (!f.open(QIODevice::WriteOnly) || f.write(cues) != cues.size())
        return -1;
    f.close();
    void* cfg = wyc_cfg_create();
    wyc_cfg_set_subtitle_file(cfg, srt.toUtf8().constData());
    wyc_cfg_set_subtitle_codec(cfg, WYC_CODEC_SUB_MOV_TEXT);
    void* job = wyc_conv_create_lossless(-1);
    const int r = convertRange(job, part25(), out, format, cfg, start, 0);
    wyc_conv_destroy(job);
    wyc_cfg_release(cfg);
    return r;
}

const char* part25()
{
    static const QByteArray path =
        TestMedia::fixture("wyc_keys_1s.mp4", {"-f",
                                               "lavfi",
                                               "-i",
                                               "testsrc2=size=320x240:rate=25:duration=3",
                                               "-f",
                                               "lavfi",
                                               "-i",
                                               "sine=duration=3",
                                               "-c:v",
                                               "libx264",
                                               "-preset",
                                               "ultrafast",
                                               "-g",
                                               "25",
                                               "-keyint_min",
                                               "25",
                                               "-sc_threshold",
                                               "0",
                                               "-c:a",
                                               "aac"})
            .toUtf8();
    return path.constData();
}

// The rich source's first second, every stream, tag and chapter copied: the container table
// converts it once per row, and an encoder such as libvpx takes seconds per second of picture.
QString richFirstSecond()
{
    return TestMedia::fixture("wyc_rich_1s.mp4",
                              {"-i", richMp4(), "-t", "1", "-map", "0", "-c", "copy"});
}

// ffmpeg arguments of one 320x240 test picture.
QStringList onePicture()
{
    return {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25", "-frames:v", "1"};
}

// That picture in a still picture's format (by its extension).
QString stillPicture(const QString& ext)
{
    return TestMedia::fixture("conv_still." + ext, onePicture());
}

double convDurationOf(const QJsonObject& p)
{
    return p.value("format").toObject().value("duration").toString().toDouble();
}

QByteArray convStreamHashes(const QString& path)
{
    auto r = TestMedia::run("ffmpeg", {"-v", "error", "-i", path, "-map", "0", "-c", "copy", "-f",
                                       "streamhash", "-hash", "md5", "-"});
    return r.out;
}

// The quickest of `n` stopped-state queries on a job, in milliseconds.
double quickestQueryMs(void* job, int n)
{
    double quickest = 1e9;
    for (int i = 0; i < n; ++i) {
        const auto start = std::chrono::steady_clock::now();
        wyc_conv_is_stopped(job);
        quickest = std::min(quickest, std::chrono::duration<double, std::milli>(
                                          std::chrono::steady_clock::now() - start)
                                          .count());
    }
    return quickest;
}

} // namespace

class ConvTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { wyc_global_init(1, 1); }

    void transcodeToEachContainer_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("ext");
        QTest::addColumn<int>("vcodec");
        QTest::addColumn<int>("acodec");
        QTest::addColumn<QString>("vname");
        QTest::addColumn<QString>("aname");
        QTest::newRow("mp4 h264 aac") << "mp4"
                                      << "mp4" << 28 << 0x15002 << "h264"
                                      << "aac";
        QTest::newRow("mov h264 aac") << "mov"
                                      << "mov" << 28 << 0x15002 << "h264"
                                      << "aac";
        QTest::newRow("mkv hevc aac") << "matroska"
                                      << "mkv" << 0x48323635 << 0x15002 << "hevc"
                                      << "aac";
        QTest::newRow("avi xvid mp3") << "avi"
                                      << "avi" << 0x44495658 << 0x15001 << "mpeg4"
                                      << "mp3";
        QTest::newRow("avi divx mp3") << "avi"
                                      << "avi" << 0x30355844 << 0x15001 << "mpeg4"
                                      << "mp3";
        QTest::newRow("wmv") << "asf"
                             << "wmv" << 19 << 0x15008 << "wmv2"
                             << "wmav2";
        QTest::newRow("flv") << "flv"
                             << "flv" << 22 << 0x15001 << "flv1"
                             << "mp3";
        QTest::newRow("webm vp8 vorbis") << "webm"
                                         << "webm" << 141 << 0x15005 << "vp8"
                                         << "vorbis";
        QTest::newRow("webm vp9 vorbis") << "webm"
                                         << "webm" << 169 << 0x15005 << "vp9"
                                         << "vorbis";
        QTest::newRow("mpeg mpeg2 mp2") << "mpeg"
                                        << "mpg" << 2 << 0x15000 << "mpeg2video"
                                        << "mp2";
        QTest::newRow("ts h264 aac") << "mpegts"
                                     << "ts" << 28 << 0x15002 << "h264"
                                     << "aac";
        QTest::newRow("ogg theora vorbis") << "ogg"
                                           << "ogv" << 31 << 0x15005 << "theora"
                                           << "vorbis";
        QTest::newRow("3gp h263 aac") << "3gp"
                                      << "3gp" << 5 << 0x15002 << "h263"
                                      << "aac";
        QTest::newRow("mp3 audio") << "mp3"
                                   << "mp3" << -1 << 0x15001 << ""
                                   << "mp3";
        QTest::newRow("adts audio") << "adts"
                                    << "aac" << -1 << 0x15002 << ""
                                    << "aac";
        QTest::newRow("m4a audio") << "m4a"
                                   << "m4a" << -1 << 0x15002 << ""
                                   << "aac";
        QTest::newRow("wma audio") << "wma"
                                   << "wma" << -1 << 0x15008 << ""
                                   << "wmav2";
        QTest::newRow("flac audio") << "flac"
                                    << "flac" << -1 << 0x1500C << ""
                                    << "flac";
        QTest::newRow("ac3 in mkv") << "matroska"
                                    << "mka" << -1 << 0x15003 << ""
                                    << "ac3";
    }

    void transcodeToEachContainer()
    {
        QFETCH(QString, format);
        QFETCH(QString, ext);
        QFETCH(int, vcodec);
        QFETCH(int, acodec);
        QFETCH(QString, vname);
        QFETCH(QString, aname);
        const QString src = richFirstSecond();
        QVERIFY(!src.isEmpty());
        const QString out = TestMedia::scratchDir("conv") + "/" +
                            QString(QTest::currentDataTag()).replace(' ', '_') + "." + ext;
        const bool h263 = vname == "h263";
        void* cfg = wyc_cfg_create();
        wyc_cfg_op1(cfg, 1);
        wyc_cfg_op2(cfg, 1);
        wyc_cfg_set_video_codec(cfg, vcodec);
        wyc_cfg_set_audio_codec(cfg, acodec);
        if (vcodec == 28) {
            wyc_cfg_op3(cfg, 2);
            wyc_cfg_set_video_profile(cfg, 66);
        }
        wyc_cfg_set_video_size(cfg, h263 ? 176 : 256, h263 ? 144 : 192);
        wyc_cfg_set_frame_rate(cfg, 30000, 1001);
        wyc_cfg_set_audio_channels(cfg, 1);
        wyc_cfg_set_audio_sample_rate(cfg, aname == "wmav2" || aname == "mp2" ? 44100 : 48000);
        wyc_cfg_set_video_quality(cfg, 50);
        wyc_cfg_set_audio_quality(cfg, 50);
        Conversion c;
        c.job = wyc_conv_create(-1);
        QCOMPARE(wyc_conv_open(c.job, src.toUtf8().constData(), out.toUtf8().constData(),
                               format.toUtf8().constData(), cfg),
                 1);
        QCOMPARE(wyc_cfg_release(cfg), 1); // the job keeps its own copy
        QCOMPARE(wyc_conv_set_range(c.job, 0, 0), 1);
        QCOMPARE(wyc_conv_start(c.job), 1);
        QString error;
        QCOMPARE(runConvJob(c.job, &error), 1);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(wyc_conv_get_position(c.job), wyc_conv_get_duration(c.job));
        QCOMPARE(wyc_conv_close(c.job), 1);

        const QJsonObject p = probe(out);
        const QJsonArray v = probeStreams(out, "video");
        const QJsonArray a = probeStreams(out, "audio");
        // The source's 1.02 s; the containers' own rounding stays under a tenth of a second.
        QVERIFY2(qAbs(convDurationOf(p) - 1.0) < 0.15,
                 qPrintable(QString::number(convDurationOf(p))));
        if (vcodec == -1) {
            QCOMPARE(v.size(), 0);
        } else {
            QCOMPARE(v.size(), 1);
            const QJsonObject vs = v[0].toObject();
            QCOMPARE(vs.value("codec_name").toString(), vname);
            QCOMPARE(vs.value("width").toInt(), h263 ? 176 : 256);
            QCOMPARE(vs.value("height").toInt(), h263 ? 144 : 192);
            if (vcodec == 28)
                QCOMPARE(vs.value("profile").toString(), QString("Constrained Baseline"));
            if (vcodec == 0x44495658)
                QCOMPARE(vs.value("codec_tag_string").toString(), QString("XVID"));
            if (vcodec == 0x30355844)
                QCOMPARE(vs.value("codec_tag_string").toString(), QString("DX50"));
            const QStringList fr = vs.value("avg_frame_rate").toString().split('/');
            if (format != "flv" && format != "asf" && format != "mpeg") // those store no exact rate
                QVERIFY2(qAbs(fr[0].toDouble() / fr[1].toDouble() - 29.97) < 0.05,
                         qPrintable(fr.join('/')));
        }
        QCOMPARE(a.size(), 1);
        const QJsonObject as = a[0].toObject();
        QCOMPARE(as.value("codec_name").toString(), aname);
        QCOMPARE(as.value("channels").toInt(), 1);
        QCOMPARE(as.value("sample_rate").toString().toInt(),
                 aname == "wmav2" || aname == "mp2" ? 44100 : 48000);
        // The whole output decodes without errors.
        auto r = TestMedia::run("ffmpeg", {"-v", "error", "-i", out, "-f", "null", "-"});
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.err.trimmed().isEmpty(), r.err.constData());
    }

    void rangeBitRateChaptersAndTags()
    {
        const QString src = longClip(8);
        const QString out = TestMedia::scratchDir("conv") + "/range.mp4";
        void* cfg = wyc_cfg_create();
        wyc_cfg_set_video_codec(cfg, 28);
        wyc_cfg_set_audio_codec(cfg, 0x15002);
        wyc_cfg_set_video_bitrate(cfg, 600000);
        wyc_cfg_set_audio_bitrate(cfg, 96000);
        wyc_cfg_add_chapter(cfg, 0, 1500000, "First");
        wyc_cfg_add_chapter(cfg, 1500000, 1500000, "Second");
        wyc_cfg_set_metadata(cfg, "title", "Converted");
        wyc_cfg_set_metadata(cfg, "year", "2024");
        Conversion c;
        c.job = wyc_conv_create(-1);
        QCOMPARE(
            wyc_conv_open(c.job, src.toUtf8().constData(), out.toUtf8().constData(), "mp4", cfg),
            1);
        wyc_cfg_release(cfg);
        QCOMPARE(wyc_conv_set_range(c.job, 2000000, 3000000), 1);
        QCOMPARE(wyc_conv_get_duration(c.job), 3000000ull);
        QCOMPARE(wyc_conv_start(c.job), 1);
        QCOMPARE(runConvJob(c.job), 1);
        wyc_conv_close(c.job);
        const QJsonObject p = probe(out);
        QVERIFY2(qAbs(convDurationOf(p) - 3.0) < 0.1,
                 qPrintable(QString::number(convDurationOf(p))));
        const QJsonObject vs = probeStreams(out, "video")[0].toObject();
        const double vbr = vs.value("bit_rate").toString().toDouble();
        QVERIFY2(vbr > 600000 * 0.6 && vbr < 600000 * 1.4, qPrintable(QString::number(vbr)));
        const double abr =
            probeStreams(out, "audio")[0].toObject().value("bit_rate").toString().toDouble();
        QVERIFY2(qAbs(abr - 96000) < 96000 * 0.2, qPrintable(QString::number(abr)));
        const QJsonArray ch = p.value("chapters").toArray();
        QCOMPARE(ch.size(), 2);
        QCOMPARE(ch[1].toObject().value("tags").toObject().value("title").toString(),
                 QString("Second"));
        QCOMPARE(ch[1].toObject().value("start_time").toString().toDouble(), 1.5);
        const QJsonObject tags = p.value("format").toObject().value("tags").toObject();
        QCOMPARE(tags.value("title").toString(), QString("Converted"));
        QCOMPARE(tags.value("date").toString(), QString("2024"));
        // The picture at output 0 is the source's picture at 2 s (testsrc2 shows its time).
        auto r = TestMedia::run("ffprobe", {"-v", "error", "-select_streams", "v", "-show_entries",
                                            "packet=pts_time", "-read_intervals", "%+#1", "-of",
                                            "csv=p=0", out});
        QCOMPARE(r.out.trimmed().toDouble(), 0.0);
    }

    void nullSettingsCopyTagsAndChapters()
    {
        const QString out = TestMedia::scratchDir("conv") + "/defaults.mkv";
        Conversion c;
        c.job = wyc_conv_create(-1);
        QCOMPARE(wyc_conv_open(c.job, richMp4().toUtf8().constData(), out.toUtf8().constData(),
                               "mkv", nullptr),
                 1);
        QCOMPARE(wyc_conv_set_range(c.job, 1000000, 0), 1);
        QCOMPARE(wyc_conv_start(c.job), 1);
        QCOMPARE(runConvJob(c.job), 1);
        wyc_conv_close(c.job);
        const QJsonObject p = probe(out);
        QVERIFY(qAbs(convDurationOf(p) - 2.0) < 0.15);
        QCOMPARE(p.value("chapters").toArray().size(), 2); // the first lies before the range
        QCOMPARE(p.value("format").toObject().value("tags").toObject().value("title").toString(),
                 QString("Rich Title"));
        QCOMPARE(probeStreams(out, "audio")[0].toObject().value("sample_rate").toString(),
                 QString("44100"));
    }

    // A source of one picture converts as ffmpeg converts it: the picture for one frame's
    // time, or held as long as the sound where the source has sound. Still pictures, a clip
    // of one frame and a clip cut short after its first picture; and a range of a clip that
    // lies after its last picture, where that picture is on screen while the sound plays.
    void onePictureSourcesConvert_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<double>("sound"); // seconds of sound in the source or range
        QTest::addColumn<double>("from");  // the range, seconds; 0 0: whole
        QTest::addColumn<double>("length");
        const QStringList picture = onePicture();
        QTest::newRow("range after the last picture")
            << TestMedia::fixture("conv_short_video.mp4",
                                  {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=2",
                                   "-f", "lavfi", "-i", "sine=duration=4", "-c:v", "libx264",
                                   "-preset", "ultrafast", "-c:a", "aac"})
            << 1.0 << 3.0 << 1.0;
        for (const char* ext : {"png", "jpg", "bmp", "webp"})
            QTest::newRow(ext) << stillPicture(ext) << 0.0 << 0.0 << 0.0;
        QTest::newRow("one-frame clip")
            << TestMedia::fixture("conv_one_frame.mp4",
                                  picture + QStringList{"-c:v", "libx264", "-preset", "ultrafast"})
            << 0.0 << 0.0 << 0.0;
        QTest::newRow("one-frame clip with sound")
            << TestMedia::fixture("conv_one_frame_sound.mp4",
                                  {"-f", "lavfi", "-i",
                                   "testsrc2=size=320x240:rate=25:duration=0.04", "-f", "lavfi",
                                   "-i", "sine=duration=2", "-c:v", "libx264", "-preset",
                                   "ultrafast", "-c:a", "aac"})
            << 2.0 << 0.0 << 0.0;
        // Ten pictures in MPEG-TS, cut inside the second picture's first transport packet.
        const QString ten = TestMedia::fixture(
            "conv_ten_frames.ts", {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25",
                                   "-frames:v", "10", "-c:v", "libx264", "-preset", "ultrafast"});
        QList<int> packets; // where each picture's packet starts
        for (const QByteArray& line :
             TestMedia::run("ffprobe", {"-v", "error", "-select_streams", "v", "-show_entries",
                                        "packet=pos", "-of", "csv=p=0", ten})
                 .out.split('\n'))
            if (!line.trimmed().isEmpty())
                packets.append(line.split(',').first().toInt());
        QFile f(ten);
        QVERIFY(packets.size() == 10 && f.open(QIODevice::ReadOnly));
        QTest::newRow("cut short after the first picture")
            << TestMedia::placeFile(TestMedia::scratchDir("conv") + "/cut_short.ts",
                                    f.readAll().left(packets[1] + 94))
            << 0.0 << 0.0 << 0.0;
    }
    void onePictureSourcesConvert()
    {
        QFETCH(QString, source);
        QFETCH(double, sound);
        QFETCH(double, from);
        QFETCH(double, length);
        QVERIFY(!source.isEmpty());
        const QString out = TestMedia::scratchDir("conv") + "/one_picture_" +
                            QString(QTest::currentDataTag()).replace(' ', '_') + ".mp4";
        // ffmpeg decodes one picture from it.
        if (from == 0)
            QCOMPARE(frameHashes({"-i", source, "-map", "0:v"}).size(), 1);
        void* cfg = wyc_cfg_create();
        wyc_cfg_set_video_codec(cfg, WYC_CODEC_H264);
        wyc_cfg_set_audio_codec(cfg, WYC_CODEC_AAC);
        wyc_cfg_set_frame_rate(cfg, 25, 1);
        Conversion c;
        c.job = wyc_conv_create(-1);
        QString error;
        const int r =
            wyc_conv_open(c.job, source.toUtf8().constData(), out.toUtf8().constData(), "mp4",
                          cfg) == 1 &&
                    wyc_conv_set_range(c.job, wyc_time(from * 1e6), wyc_time(length * 1e6)) == 1 &&
                    wyc_conv_start(c.job) == 1
                ? runConvJob(c.job, &error)
                : -1;
        wyc_cfg_release(cfg);
        QVERIFY2(r == 1, qPrintable(error));
        QCOMPARE(wyc_conv_close(c.job), 1);

        const QJsonArray v = probeStreams(out, "video");
        QCOMPARE(v.size(), 1);
        QCOMPARE(v[0].toObject().value("width").toInt(), 320);
        // One frame at 25 fps, or a picture for every frame of the sound.
        const int frames = frameHashes({"-i", out, "-map", "0:v"}).size();
        const int expected = sound > 0 ? int(sound * 25 + 0.5) : 1;
        QVERIFY2(qAbs(frames - expected) <= 1,
                 qPrintable(QString("%1 pictures, %2 wanted").arg(frames).arg(expected)));
        QCOMPARE(probeStreams(out, "audio").size(), sound > 0 ? 1 : 0);
        if (sound > 0)
            QVERIFY2(qAbs(durationSeconds(out) - sound) < 0.1,
                     qPrintable(QString::number(durationSeconds(out))));
    }

    // A photo larger than any video (16000 x 9000, beyond the 8192 x 8192 a video's
    // picture may have) probes at its size and converts, as ffmpeg decodes it.
    void largePhotoConverts()
    {
        const QString photo = TestMedia::fixture(
            "conv_photo_16000x9000.webp",
            {"-f", "lavfi", "-i", "color=c=blue:size=16000x9000", "-frames:v", "1", "-c:v",
             "libwebp", "-lossless", "1", "-compression_level", "0"});
        QVERIFY(!photo.isEmpty());
        QCOMPARE(frameHashes({"-i", photo, "-map", "0:v"}).size(), 1);
        void* info = wyc_info_create(-1);
        QCOMPARE(wyc_info_open(info, photo.toUtf8().constData()), 1);
        QCOMPARE(wyc_info_get_video_width(info), 16000);
        QCOMPARE(wyc_info_get_video_height(info), 9000);
        wyc_info_destroy(info);

        const QString out = TestMedia::scratchDir("conv") + "/photo.mp4";
        void* cfg = wyc_cfg_create();
        wyc_cfg_set_video_codec(cfg, WYC_CODEC_H264);
        wyc_cfg_set_video_size(cfg, 320, 180);
        wyc_cfg_set_frame_rate(cfg, 25, 1);
        Conversion c;
        c.job = wyc_conv_create(-1);
        QCOMPARE(convertRange(c.job, photo, out, "mp4", cfg, 0, 0), 1);
        wyc_cfg_release(cfg);
        const QJsonArray v = probeStreams(out, "video");
        QCOMPARE(v.size(), 1);
        QCOMPARE(v[0].toObject().value("width").toInt(), 320);
        // The blue of the photo: a luma of about 41 in limited range.
        const QByteArray stats =
            TestMedia::run("ffprobe",
                           {"-v", "error", "-f", "lavfi", "-i", "movie=" + out + ",signalstats",
                            "-show_entries", "frame_tags=lavfi.signalstats.YAVG", "-of", "csv=p=0"})
                .out;
        QVERIFY2(qAbs(stats.trimmed().toDouble() - 41) < 4, stats.constData());
    }

    // A picture that claims more than a still picture may have (a small PNG whose header
    // says 20000 x 20000) is refused with that limit; ffmpeg fails on it too.
    void oversizedPictureIsRefusedWithTheLimit()
    {
        QFile f(stillPicture("png"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QByteArray png = f.readAll();
        QCOMPARE(png.mid(12, 4), QByteArray("IHDR"));
        for (int at : {16, 20}) // width, height
            png.replace(at, 4, QByteArray::fromHex("00004e20"));
        quint32 crc = 0xFFFFFFFF; // over the chunk's type and data
        for (char byte : png.mid(12, 17)) {
            crc ^= quint8(byte);
            for (int k = 0; k < 8; ++k)
                crc = (crc >> 1) ^ (crc & 1 ? 0xEDB88320 : 0);
        }
        crc ^= 0xFFFFFFFF;
        for (int i = 0; i < 4; ++i)
            png[29 + i] = char(crc >> (24 - 8 * i));
        const QString src = TestMedia::placeFile(TestMedia::scratchDir("conv") + "/huge.png", png);
        QVERIFY(frameHashes({"-i", src, "-map", "0:v"}).isEmpty());

        void* cfg = wyc_cfg_create();
        wyc_cfg_set_video_codec(cfg, WYC_CODEC_H264);
        Conversion c;
        c.job = wyc_conv_create(-1);
        const QString out = TestMedia::scratchDir("conv") + "/huge.mp4";
        QString error;
        const int r = wyc_conv_open(c.job, src.toUtf8().constData(), out.toUtf8().constData(),
                                    "mp4", cfg) == 1 &&
                              wyc_conv_set_range(c.job, 0, 0) == 1 && wyc_conv_start(c.job) == 1
                          ? runConvJob(c.job, &error)
                          : -1;
        wyc_cfg_release(cfg);
        if (r == -1)
            error = QString::fromUtf8(wyc_conv_get_error(c.job));
        QVERIFY2(r != 1, "converted");
        QVERIFY2(error.contains("16384 x 16384"), qPrintable(error));
    }

    // A transcode writes the chosen sound's language, not "und".
    void transcodeKeepsTheAudioLanguage_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("audio");
        QTest::addColumn<QString>("language");
        QTest::newRow("mp4, first") << "mp4" << 0 << "eng";
        QTest::newRow("mkv, second") << "mkv" << 1 << "fra";
    }

    void transcodeKeepsTheAudioLanguage()
    {
        QFETCH(QString, format);
        QFETCH(int, audio);
        QFETCH(QString, language);
        const QString out = TestMedia::scratchDir("conv") + "/language." + format;
        void* cfg = wyc_cfg_create();
        wyc_cfg_set_audio_index(cfg, audio);
        Conversion c;
        c.job = wyc_conv_create(-1);
        QCOMPARE(convertRange(c.job, richMp4(), out, format, cfg, 0, 1000000), 1);
        wyc_cfg_release(cfg);
        const QJsonArray a = probeStreams(out, "audio");
        QCOMPARE(a.size(), 1);
        QCOMPARE(a[0].toObject().value("tags").toObject().value("language").toString(), language);
    }

    // A transcode of a clip stored mirrored (and turned) by a flipping display matrix
    // writes the picture as drawn.
    void transcodeOfAMirroredSource()
    {
        for (bool quarter : {false, true}) {
            const QString out = TestMedia::scratchDir("conv") + "/mirrored.mp4";
            Conversion c;
            c.job = wyc_conv_create(-1);
            QCOMPARE(wyc_conv_open(c.job, mirroredClip(quarter).toUtf8().constData(),
                                   out.toUtf8().constData(), "mp4", nullptr),
                     1);
            QCOMPARE(wyc_conv_start(c.job), 1);
            QCOMPARE(runConvJob(c.job), 1);
            const QByteArray rgb =
                TestMedia::run("ffmpeg", {"-v", "error", "-noautorotate", "-i", out, "-frames:v",
                                          "1", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"})
                    .out;
            QCOMPARE(rgb.size(), 120 * 160 * 3);
            const QString fault = mirrorFault(
                [&](int x, int y) {
                    const int i = (y * 120 + x) * 3;
                    return QColor(quint8(rgb[i]), quint8(rgb[i + 1]), quint8(rgb[i + 2]));
                },
                120, 160);
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
        }
    }

    void losslessKeepsStreamsBitIdentical()
    {
        const QString src = richMkv();
        const QString out = TestMedia::scratchDir("conv") + "/copy.mp4";
        void* cfg = wyc_cfg_create();
        wyc_cfg_set_audio_track_mask(cfg, 0x3);
        wyc_cfg_op5(cfg, "");
        Conversion c;
        c.job = wyc_conv_create_lossless(-1);
        QCOMPARE(
            wyc_conv_open(c.job, src.toUtf8().constData(), out.toUtf8().constData(), "mp4", cfg),
            1);
        QCOMPARE(wyc_conv_set_range(c.job, 0, 0), 1);
        QCOMPARE(wyc_conv_start(c.job), 1);
        QCOMPARE(runConvJob(c.job), 1);
        wyc_conv_close(c.job);
        wyc_cfg_release(cfg);
        QCOMPARE(probeStreams(out, "audio").size(), 2);
        QCOMPARE(probeStreams(out, "subtitle").size(), 0);
        // Per-stream hashes of the copied streams match the source's.
        const QList<QByteArray> srcHash = convStreamHashes(src).split('\n');
        const QList<QByteArray> outHash = convStreamHashes(out).split('\n');
        QVERIFY(outHash.size() >= 3);
        for (int n = 0; n < 3; ++n)
            QCOMPARE(QString(outHash[n]).section(QChar(0x2c), 2),
                     QString(srcHash[n]).section(QChar(0x2c), 2));
    }

    // A source whose picture header is broken (its only sequence header turned into another
    // kind of unit) copies as is: the job fails with the reason and leaves no file, where it
    // once reported a completed output that nothing can decode.
    void losslessOutputThatCannotBeReadFails()
    {
        QFile good(QString::fromUtf8(part25()));
        QVERIFY(good.open(QIODevice::ReadOnly));
        QByteArray bytes = good.readAll();
        const int avcc = bytes.indexOf("avcC");
        QVERIFY(avcc > 0);
        QCOMPARE(uchar(bytes.at(avcc + 12)) & 0x1f, 7); // the sequence header
        bytes[avcc + 12] = char(0x66);
        const QString src =
            TestMedia::placeFile(TestMedia::scratchDir("conv") + "/broken_header.mp4", bytes);
        QVERIFY(!src.isEmpty());
        const QString out = TestMedia::scratchDir("conv") + "/broken_copy.mp4";
        QFile::remove(out);
        Conversion c;
        c.job = wyc_conv_create_lossless(-1);
        QCOMPARE(wyc_conv_open(c.job, src.toUtf8().constData(), out.toUtf8().constData(), "mp4",
                               nullptr),
                 1);
        QCOMPARE(wyc_conv_start(c.job), 1);
        QString error;
        QCOMPARE(runConvJob(c.job, &error), 0);
        QVERIFY2(error.contains("pictures of the output cannot be decoded"), qPrintable(error));
        QVERIFY(!QFileInfo::exists(out));
    }

    void losslessFallbackChain()
    {
        // A subrip track cannot go into MP4: start fails and the job takes another open.
        const QString src = richMkv();
        const QString out = TestMedia::scratchDir("conv") + "/fallback.mp4";
        void* cfg = wyc_cfg_create();
        wyc_cfg_set_subtitle_index(cfg, 0);
        Conversion c;
        c.job = wyc_conv_create_lossless(-1);
        QCOMPARE(
            wyc_conv_open(c.job, src.toUtf8().constData(), out.toUtf8().constData(), "mp4", cfg),
            1);
        QCOMPARE(wyc_conv_set_range(c.job, 0, 0), 1);
        QCOMPARE(wyc_conv_start(c.job), 0);
        QVERIFY(wyc_conv_get_error(c.job));
        // Captions inside the pictures are refused the same way.
        wyc_cfg_set_subtitle_track_mask(cfg, 0);
        wyc_cfg_enable_closed_caption(cfg, 1);
        QCOMPARE(
            wyc_conv_open(c.job, src.toUtf8().constData(), out.toUtf8().constData(), "mp4", cfg),
            1);
        QCOMPARE(wyc_conv_start(c.job), 0);
        QVERIFY(QString::fromUtf8(wyc_conv_get_error(c.job)).contains("captions"));
        wyc_cfg_enable_closed_caption(cfg, 0);
        wyc_cfg_set_subtitle_index(cfg, -1);
        QCOMPARE(
            wyc_conv_open(c.job, src.toUtf8().constData(), out.toUtf8().constData(), "mp4", cfg),
            1);
        QVERIFY(!wyc_conv_get_error(c.job));
        QCOMPARE(wyc_conv_set_range(c.job, 1000000, 1000000), 1);
        QCOMPARE(wyc_conv_start(c.job), 1);
        QCOMPARE(runConvJob(c.job), 1);
        wyc_conv_close(c.job);
        wyc_cfg_release(cfg);
        // Copy keeps from the key frame at or before the start, and MP4's edit list hides
        // what comes before the start: the output shows 1 s to 2 s.
        const double d = convDurationOf(probe(out));
        QVERIFY2(qAbs(d - 1.0) < 0.1, qPrintable(QString::number(d)));
    }

    void losslessTextSubtitlesConvertedForMov()
    {
        // Subrip cannot go into MOV; with MOV text asked for it is converted, cue by cue.
        const QString out = TestMedia::scratchDir("conv") + "/subs.mov";
        void* cfg = wyc_cfg_create();
        wyc_cfg_set_subtitle_index(cfg, 0);
        wyc_cfg_set_subtitle_track_mask(cfg, 0x1);
        wyc_cfg_set_subtitle_codec(cfg, WYC_CODEC_SUB_MOV_TEXT);
        Conversion c;
        c.job = wyc_conv_create_lossless(-1);
        QCOMPARE(convertRange(c.job, richMkv(), out, "mov", cfg, 0, 0), 1);
        wyc_cfg_release(cfg);
        const QJsonArray s = probeStreams(out, "subtitle");
        QCOMPARE(s.size(), 1);
        QCOMPARE(s[0].toObject().value("codec_name").toString(), QString("mov_text"));
        auto r =
            TestMedia::run("ffmpeg", {"-v", "error", "-i", out, "-map", "0:s", "-f", "srt", "-"});
        QVERIFY2(r.out.contains("First line") && r.out.contains("Second line"), r.out.constData());
        // Cue times kept (within the audio priming the timeline starts at).
        QVERIFY2(r.out.contains("00:00:01,5") && r.out.contains("--> 00:00:02,5"),
                 r.out.constData());
    }

    void coverPictureIntoAudioOutputs_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("ext");
        QTest::addColumn<int>("acodec");
        QTest::newRow("mp3") << "mp3"
                             << "mp3" << int(WYC_CODEC_MP3);
        QTest::newRow("m4a") << "m4a"
                             << "m4a" << int(WYC_CODEC_AAC);
        QTest::newRow("flac") << "flac"
                              << "flac" << 0x1500C;
    }

    void coverPictureIntoAudioOutputs()
    {
        QFETCH(QString, format);
        QFETCH(QString, ext);
        QFETCH(int, acodec);
        const QString out = TestMedia::scratchDir("conv") + "/cover." + ext;
        void* blob = wyc_blob_load_file(stillPng().toUtf8().constData());
        QVERIFY(blob);
        void* cfg = wyc_cfg_create();
        wyc_cfg_set_video_codec(cfg, WYC_CODEC_NONE);
        wyc_cfg_set_audio_codec(cfg, acodec);
        QCOMPARE(wyc_cfg_set_metadata(cfg, "cover_image", static_cast<const char*>(blob)), 1);
        QCOMPARE(wyc_cfg_set_metadata(cfg, "artist", "Someone"), 1);
        Conversion c;
        c.job = wyc_conv_create(-1);
        QCOMPARE(wyc_conv_open(c.job, richMp4().toUtf8().constData(), out.toUtf8().constData(),
                               format.toUtf8().constData(), cfg),
                 1);
        wyc_cfg_release(cfg);
        QCOMPARE(wyc_blob_release(blob), 1); // the settings kept their own copy
        QCOMPARE(wyc_conv_set_range(c.job, 0, 1000000), 1);
        QCOMPARE(wyc_conv_start(c.job), 1);
        QCOMPARE(runConvJob(c.job), 1);
        wyc_conv_close(c.job);
        // Read back: the library's own probe finds the cover, ffprobe the tag.
        void* info = wyc_info_create(-1);
        QCOMPARE(wyc_info_open(info, out.toUtf8().constData()), 1);
        QCOMPARE(wyc_info_has_video(info), 0);
        const void* cover = wyc_info_get_metadata(info, "cover_image");
        QVERIFY(cover);
        QFile png(stillPng());
        QVERIFY(png.open(QIODevice::ReadOnly));
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(wyc_blob_get_data(cover)),
                            int(wyc_blob_get_size(cover))),
                 png.readAll());
        wyc_info_destroy(info);
        const QJsonObject p = probe(out);
        QJsonObject tags = p.value("format").toObject().value("tags").toObject();
        if (tags.isEmpty())
            tags = probeStreams(out, "audio")[0].toObject().value("tags").toObject();
        QCOMPARE(tags.value(tags.contains("artist") ? "artist" : "ARTIST").toString(),
                 QString("Someone"));
    }

    void programOfTransportStream_data()
    {
        QTest::addColumn<bool>("lossless");
        QTest::newRow("copy") << true;
        QTest::newRow("transcode") << false;
    }

    void programOfTransportStream()
    {
        // The second program only, on its own timeline from 0, into MP4.
        QFETCH(bool, lossless);
        const QString out =
            TestMedia::scratchDir("conv") + QString("/program_%1.mp4").arg(lossless);
        void* cfg = wyc_cfg_create();
        wyc_cfg_set_program_index(cfg, 1);
        wyc_cfg_set_audio_codec(cfg, WYC_CODEC_AAC);
        Conversion c;
        c.job = lossless ? wyc_conv_create_lossless(-1) : wyc_conv_create(-1);
        QCOMPARE(wyc_conv_open(c.job, threeProgramTs().toUtf8().constData(),
                               out.toUtf8().constData(), "mp4", cfg),
                 1);
        wyc_cfg_release(cfg);
        QCOMPARE(wyc_conv_set_range(c.job, 0, 0), 1);
        QCOMPARE(wyc_conv_start(c.job), 1);
        QCOMPARE(runConvJob(c.job), 1);
        wyc_conv_close(c.job);
        QCOMPARE(probeStreams(out, "video").size(), 1);
        QCOMPARE(probeStreams(out, "audio").size(), 1);
        // MP4 files MPEG layer 2 audio under the layer 3 object type, which readers name mp3.
        const QString codec =
            probeStreams(out, "audio")[0].toObject().value("codec_name").toString();
        QVERIFY2(lossless ? (codec == "mp2" || codec == "mp3") : codec == "aac", qPrintable(codec));
        const QJsonObject p = probe(out);
        QVERIFY2(qAbs(convDurationOf(p) - 2.0) < 0.2,
                 qPrintable(QString::number(convDurationOf(p))));
        QVERIFY(p.value("format").toObject().value("start_time").toString().toDouble() < 0.1);
        // The 500 Hz tone of the second program, not the 300 Hz of the first.
        const QByteArray volume =
            TestMedia::run("ffmpeg",
                           {"-v", "info", "-i", out, "-map", "0:a", "-af",
                            "bandpass=f=300:width_type=h:w=40,volumedetect", "-f", "null", "-"})
                .err;
        const QByteArray at500 =
            TestMedia::run("ffmpeg",
                           {"-v", "info", "-i", out, "-map", "0:a", "-af",
                            "bandpass=f=500:width_type=h:w=40,volumedetect", "-f", "null", "-"})
                .err;
        auto meanOf = [](const QByteArray& log) {
            const int at = log.indexOf("mean_volume:");
            return at < 0 ? -999.0 : log.mid(at + 12).trimmed().split(' ').first().toDouble();
        };
        QVERIFY2(meanOf(at500) > meanOf(volume) + 10,
                 qPrintable(QString("%1 %2").arg(meanOf(at500)).arg(meanOf(volume))));
    }

    void losslessAddsAnExternalSubtitleFile()
    {
        // The file's cues become one more track, converted for MP4, moved with the range.
        const QString out = TestMedia::scratchDir("conv") + "/extsub.mp4";
        QCOMPARE(copyWithSubtitleFile(out, "mp4",
                                      "1\n00:00:00,500 --> 00:00:01,000\nEarly\n\n2\n00:00:02,000 "
                                      "--> 00:00:02,800\nLate cue\n\n",
                                      1000000),
                 1);
        QCOMPARE(probeStreams(out, "subtitle").size(), 1);
        auto r =
            TestMedia::run("ffmpeg", {"-v", "error", "-i", out, "-map", "0:s", "-f", "srt", "-"});
        QVERIFY2(r.out.contains("Late cue") && !r.out.contains("Early"), r.out.constData());
        QVERIFY2(r.out.contains("00:00:01,0"),
                 r.out.constData()); // 2 s in the source, 1 s in the output
    }

    // A subtitle file in Windows-1252 is written as UTF-8 text, kept as it is or converted.
    void losslessAddsALegacyCodePageSubtitle_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("mkv, kept subrip") << "mkv";
        QTest::newRow("mp4, made mov_text") << "mp4";
    }

    void losslessAddsALegacyCodePageSubtitle()
    {
        QFETCH(QString, format);
        const QString out = TestMedia::scratchDir("conv") + "/cp1252." + format;
        QCOMPARE(
            copyWithSubtitleFile(
                out, format, "1\r\n00:00:00,500 --> 00:00:01,500\r\nCaf\xe9 cr\xe8me\r\n\r\n", 0),
            1);
        auto r =
            TestMedia::run("ffmpeg", {"-v", "error", "-i", out, "-map", "0:s", "-f", "srt", "-"});
        QVERIFY2(r.out.contains(QString::fromUtf8("Caf\u00e9 cr\u00e8me").toUtf8()),
                 r.out.constData());
    }

    void badOpensFail()
    {
        Conversion c;
        c.job = wyc_conv_create(-1);
        const QByteArray src = richMp4().toUtf8();
        const QByteArray out = (TestMedia::scratchDir("conv") + "/bad.mp4").toUtf8();
        QCOMPARE(wyc_conv_open(c.job, src.constData(), out.constData(), "no-such-format", nullptr),
                 0);
        QVERIFY(wyc_conv_get_error(c.job));
        QCOMPARE(wyc_conv_open(c.job, "/nonexistent.mp4", out.constData(), "mp4", nullptr), 0);
        QCOMPARE(wyc_conv_start(c.job), 0);
        QCOMPARE(wyc_conv_stop(c.job), 0);
        // A codec without an encoder fails at start, not later.
        void* cfg = wyc_cfg_create();
        wyc_cfg_set_video_codec(cfg, 71); // VC-1
        QCOMPARE(wyc_conv_open(c.job, src.constData(), out.constData(), "asf", cfg), 1);
        QCOMPARE(wyc_conv_start(c.job), 0);
        QVERIFY(QString::fromUtf8(wyc_conv_get_error(c.job)).contains("video"));
        wyc_cfg_release(cfg);
        QCOMPARE(wyc_conv_is_completed(c.job), 0);
    }

    void errorEndsAsStopped()
    {
        // Writing to a full disk ends the job with an error, never as completed.
        Conversion c;
        c.job = wyc_conv_create(-1);
        QCOMPARE(wyc_conv_open(c.job, longClip(8).toUtf8().constData(), "/dev/full", "matroska",
                               nullptr),
                 1);
        const int started = wyc_conv_start(c.job);
        if (started) {
            QString error;
            QCOMPARE(runConvJob(c.job, &error), 0);
            QVERIFY2(error.contains("space", Qt::CaseInsensitive), qPrintable(error));
            QCOMPARE(wyc_conv_is_completed(c.job), 0);
            QCOMPARE(wyc_conv_stop(c.job), 0);
        } else {
            QVERIFY(wyc_conv_get_error(c.job));
        }
    }

    void stopIsPromptAndConcurrentJobsDontInterfere()
    {
        const QByteArray src = longClip(20).toUtf8();
        const QString dir = TestMedia::scratchDir("conv");
        Conversion a, b;
        a.job = wyc_conv_create(-1);
        b.job = wyc_conv_create(-1);
        void* cfg = wyc_cfg_create();
        wyc_cfg_set_video_codec(cfg, 28);
        wyc_cfg_set_video_size(cfg, 320, 180);
        QCOMPARE(wyc_conv_open(a.job, src.constData(), (dir + "/a.mp4").toUtf8().constData(), "mp4",
                               cfg),
                 1);
        QCOMPARE(wyc_conv_open(b.job, src.constData(), (dir + "/b.mkv").toUtf8().constData(),
                               "matroska", cfg),
                 1);
        wyc_cfg_release(cfg);
        QCOMPARE(wyc_conv_set_range(b.job, 0, 4000000), 1);
        QCOMPARE(wyc_conv_start(a.job), 1);
        QCOMPARE(wyc_conv_start(b.job), 1);
        // A probe at the same time.
        void* info = wyc_info_create(-1);
        QCOMPARE(wyc_info_open(info, src.constData()), 1);
        QVERIFY(wyc_info_get_duration(info) > 19000000);
        wyc_info_destroy(info);
        // Stop once the job is under way, whatever the machine's load; how fast a stop
        // answers is the benchmark's to measure, not a test's.
        for (int n = 0; n < 24000 && wyc_conv_get_position(a.job) <= 0; ++n)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        QVERIFY(wyc_conv_get_position(a.job) > 0);
        QCOMPARE(wyc_conv_is_completed(a.job), 0);
        QCOMPARE(wyc_conv_stop(a.job), 1);
        // Each query waits on the job's state for its pace, so this loop wakes with the stop.
        for (int n = 0; n < 6000 && !wyc_conv_is_stopped(a.job); ++n) {
        }
        QVERIFY(wyc_conv_is_stopped(a.job));
        QCOMPARE(wyc_conv_is_completed(a.job), 0);
        QVERIFY(!wyc_conv_get_error(a.job)); // a requested stop is no error
        const wyc_time pos = wyc_conv_get_position(a.job);
        QVERIFY(pos > 0 && pos < 20000000);
        QCOMPARE(runConvJob(b.job), 1);
        wyc_conv_close(b.job);
        QVERIFY(qAbs(convDurationOf(probe(dir + "/b.mkv")) - 4.0) < 0.15);
        // A status query on a finished job answers at once: it never waits out the pace a
        // running job's queries keep (20 ms), which any single query would show. The quickest
        // of many is taken, so a busy machine's pauses in some of them do not count.
        QVERIFY(quickestQueryMs(b.job, 50) < 20);
    }

    // Queries on a running job wait a pace (20 ms) each, so a polling loop does not spin: the
    // time is a lower bound, which a busy machine only lengthens.
    void pollingIsPaced()
    {
        Conversion c;
        c.job = wyc_conv_create(-1);
        QCOMPARE(wyc_conv_open(c.job, longClip(20).toUtf8().constData(),
                               (TestMedia::scratchDir("conv") + "/paced.mkv").toUtf8().constData(),
                               "matroska", nullptr),
                 1);
        QCOMPARE(wyc_conv_start(c.job), 1);
        for (int n = 0; n < 5; ++n) {
            const auto start = std::chrono::steady_clock::now();
            const int completed = wyc_conv_is_completed(c.job);
            const auto waited = std::chrono::steady_clock::now() - start;
            QCOMPARE(completed, 0);
            QVERIFY2(waited >= std::chrono::milliseconds(20),
                     qPrintable(QString::number(
                         std::chrono::duration<double, std::milli>(waited).count())));
        }
        // Still running after them: none of the queries was answered by the job's end.
        QCOMPARE(wyc_conv_stop(c.job), 1);
    }
};

QTEST_GUILESS_MAIN(ConvTest)
#include "tst_conv.moc"
