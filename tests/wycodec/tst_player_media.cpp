// Sources the player shows like any other file: a raw H.264 stream, a clip shorter than
// one group of pictures, a clip cut short, and a fragmented MP4 whose length only its
// fragments give. Lengths are compared with ffprobe's.
#include <QtTest>

#include <QFile>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "PlayerTestUtil.h"
#include "TestMedia.h"
#include "WycFixtures.h"
#include "wycodec.h"

namespace
{

constexpr int kMediaWaitMs = 60000; // generous: the machine may be busy

QStringList x264(int gop)
{
    return {"-c:v",     "libx264", "-preset", "ultrafast", "-g", QString::number(gop),
            "-pix_fmt", "yuv420p"};
}

QString rawH264()
{
    return TestMedia::fixture(
        "wyc_media_raw.h264",
        QStringList{"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:d=2"} + x264(25) +
            QStringList{"-f", "h264"});
}

// Eight pictures in a group of 250: the decoder holds them all until the end of the stream.
QString shortClip()
{
    return TestMedia::fixture(
        "wyc_media_short.mp4",
        QStringList{"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:d=0.32", "-bf", "3"} +
            x264(250));
}

// The first half of the bytes of a 3 s clip in a single group of pictures, in a file of
// that name; `more` are further ffmpeg options of the whole clip.
QString firstHalf(const QString& name, const QStringList& more = {})
{
    const QString whole = TestMedia::fixture(
        "whole_" + name,
        QStringList{"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:d=3"} + more + x264(250));
    QFile f(whole);
    if (whole.isEmpty() || !f.open(QIODevice::ReadOnly))
        return QString();
    return TestMedia::placeFile(QFileInfo(whole).dir().filePath(name),
                                f.readAll().left(int(f.size() / 2)));
}

// Five pictures and their sound, in a group of 250 with B-pictures.
QString shortWithSound()
{
    return TestMedia::fixture(
        "wyc_media_short_sound.mp4",
        QStringList{"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:d=0.2", "-f", "lavfi", "-i",
                    "sine=frequency=440:duration=0.2", "-c:a", "aac", "-bf", "3"} +
            x264(250));
}

// Fragments only: the moov box holds no length.
QString fragmentedMp4()
{
    return TestMedia::fixture("wyc_media_frag.mp4",
                              QStringList{"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=30:d=1",
                                          "-f", "lavfi", "-i", "sine=frequency=440:duration=1",
                                          "-c:a", "aac", "-movflags", "frag_keyframe+empty_moov"} +
                                  x264(30));
}

// fragmentedMp4() as some recorders write it: its header gives every length as unknown (all ones)
// and no fragment index follows the fragments.
QString unknownLengthMp4()
{
    QFile f(fragmentedMp4());
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    QByteArray bytes = f.readAll();
    const int fragments = bytes.indexOf("moof");
    const int index = bytes.lastIndexOf("mfra");
    if (fragments < 0)
        return QString();
    if (index > fragments)
        bytes.truncate(index - 4);
    // Where each (version 0) header box keeps its duration, from its type.
    const QList<QPair<QByteArray, int>> fields{
        {"mvhd", 20}, {"tkhd", 24}, {"mdhd", 20}, {"mehd", 8}};
    for (const auto& [type, at] : fields)
        for (int i = bytes.indexOf(type); i > 0 && i < fragments; i = bytes.indexOf(type, i + 4))
            if (bytes.at(i + 4) == '\0' && i + at + 4 <= fragments)
                bytes.replace(i + at, 4, QByteArray(4, char(0xFF)));
    return TestMedia::placeFile(QFileInfo(f).dir().filePath("wyc_media_unknown.mp4"), bytes);
}

// WycFixtures::indexedVideo's first 30 pictures in one group with B-pictures, in a file
// of the given extension: an MPEG transport stream (m2ts: its 192-byte packet form), an
// MPEG program stream, Flash video. The first two demuxers seek by decoding time, and
// land past the only key frame when asked for the first picture's time.
QString oneGroup(const QString& ext)
{
    const QStringList format = ext == "mpg"   ? QStringList{"-f", "vob"}
                               : ext == "flv" ? QStringList{"-f", "flv"}
                               : ext == "m2ts"
                                   ? QStringList{"-f", "mpegts", "-mpegts_m2ts_mode", "1"}
                                   : QStringList{"-f", "mpegts"};
    return TestMedia::fixture(
        "wyc_media_one_group." + ext,
        WycFixtures::indexedVideo() +
            QStringList{"-g", "250", "-keyint_min", "250", "-frames:v", "30"} + format);
}

QString source(const QString& kind)
{
    if (kind == "raw")
        return rawH264();
    if (kind == "short")
        return shortClip();
    if (kind == "cut")
        return firstHalf("wyc_media_cut.mkv");
    if (kind == "cut mp4") // its index in front
        return firstHalf("wyc_media_cut.mp4", {"-movflags", "+faststart"});
    if (kind == "short sound")
        return shortWithSound();
    return fragmentedMp4();
}

struct Shown {
    std::mutex m;
    std::condition_variable cv;
    int pictures = 0;
    std::vector<int> indices; // of WycFixtures::indexedVideo's pictures
    static unsigned cb(void* user, void* frame)
    {
        auto* s = static_cast<Shown*>(user);
        const int index = PlayerTestUtil::frameIndex(frame);
        std::lock_guard<std::mutex> lock(s->m);
        ++s->pictures;
        s->indices.push_back(index);
        s->cv.notify_all();
        return 1;
    }
    bool wait(int n)
    {
        std::unique_lock<std::mutex> lock(m);
        return cv.wait_for(lock, std::chrono::milliseconds(kMediaWaitMs),
                           [&] { return pictures >= n; });
    }
    // Until the picture shown last is `index`.
    bool waitShowing(int index)
    {
        std::unique_lock<std::mutex> lock(m);
        return cv.wait_for(lock, std::chrono::milliseconds(kMediaWaitMs),
                           [&] { return !indices.empty() && indices.back() == index; });
    }
};

} // namespace

class PlayerMediaTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qputenv("SDL_AUDIODRIVER", "dummy");
        wyc_global_init(1, 1);
    }

    void firstPictureShown_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("pictures"); // played to the end
        QTest::newRow("raw H.264") << "raw" << 50;
        QTest::newRow("shorter than a group") << "short" << 8;
        QTest::newRow("short with sound") << "short sound" << 5;
        QTest::newRow("cut short") << "cut" << 0;
        QTest::newRow("cut short MP4") << "cut mp4" << 0;
        QTest::newRow("fragmented MP4") << "frag" << 30;
    }

    // Opened, the first picture shows; played, every picture there is shows and the
    // player completes.
    void firstPictureShown()
    {
        QFETCH(QString, kind);
        QFETCH(int, pictures);
        const QByteArray path = source(kind).toUtf8();
        QVERIFY(!path.isEmpty());
        Shown shown; // outlives the player that calls into it
        PlayerTestUtil::Player p;
        QVERIFY(wyc_player_set_original_video_frame_callback(p.h, &Shown::cb, &shown));
        QCOMPARE(wyc_player_open(p.h, path.constData(), 0, 0, 0, 0), 1);
        QCOMPARE(wyc_player_has_video(p.h), 1);
        QCOMPARE(wyc_player_show_video_frame(p.h), 1);
        QVERIFY2(shown.wait(1), "no first picture");
        {
            std::lock_guard<std::mutex> lock(shown.m);
            shown.pictures = 0;
        }
        QCOMPARE(wyc_player_play(p.h), 1);
        QVERIFY(PlayerTestUtil::waitCompleted(p.h));
        std::lock_guard<std::mutex> lock(shown.m);
        if (pictures > 0)
            QVERIFY2(shown.pictures >= pictures - 1,
                     qPrintable(QString("%1 pictures played").arg(shown.pictures)));
        else
            QVERIFY(shown.pictures > 0);
    }

    // A clip of one group of pictures: the first picture shows, a seek to any picture of the
    // group shows it, and playback shows every picture once, in order.
    void clipOfOneGroup_data()
    {
        QTest::addColumn<QString>("ext");
        for (const char* ext : {"ts", "m2ts", "mpg", "flv"})
            QTest::newRow(ext) << ext;
    }
    void clipOfOneGroup()
    {
        QFETCH(QString, ext);
        const QByteArray path = oneGroup(ext).toUtf8();
        QVERIFY(!path.isEmpty());
        constexpr wyc_time kFrameUs = 40000;
        Shown shown; // outlives the player that calls into it
        PlayerTestUtil::Player p;
        QVERIFY(wyc_player_set_original_video_frame_callback(p.h, &Shown::cb, &shown));
        QCOMPARE(wyc_player_open(p.h, path.constData(), 0, 0, 0, 0), 1);
        QCOMPARE(wyc_player_pause(p.h), 1);
        // Each seek is followed by showing the picture it chose.
        for (int index : {0, 17, 29, 1, 0}) {
            int before;
            {
                std::lock_guard<std::mutex> lock(shown.m);
                before = shown.pictures;
            }
            QCOMPARE(wyc_player_seek(p.h, wyc_time(index) * kFrameUs), 1);
            QCOMPARE(wyc_player_show_video_frame(p.h), 1);
            QVERIFY2(shown.wait(before + 1), "no picture after a seek");
            std::lock_guard<std::mutex> lock(shown.m);
            QCOMPARE(shown.indices.back(), index);
        }
        // Steps back and forth show the next picture either way, back to the first.
        QCOMPARE(wyc_player_seek(p.h, 29 * kFrameUs), 1);
        QCOMPARE(wyc_player_show_video_frame(p.h), 1);
        QVERIFY(shown.waitShowing(29));
        int at = 29;
        for (int step : {-1, -1, 1, -1, -1}) {
            at += step;
            QCOMPARE(wyc_player_frame_step(p.h, step), 1);
            QCOMPARE(wyc_player_show_video_frame(p.h), 1);
            QVERIFY2(shown.waitShowing(at), qPrintable(QString("a step to %1").arg(at)));
        }
        QCOMPARE(wyc_player_seek(p.h, 2 * kFrameUs), 1);
        QCOMPARE(wyc_player_show_video_frame(p.h), 1);
        QVERIFY(shown.waitShowing(2));
        for (int to : {1, 0}) {
            QCOMPARE(wyc_player_frame_step(p.h, -1), 1);
            QCOMPARE(wyc_player_show_video_frame(p.h), 1);
            QVERIFY2(shown.waitShowing(to), qPrintable(QString("a step to %1").arg(to)));
        }
        // The stop returns once a picture already on its way to the callback (the last show's
        // may still be) is out, so what comes after it is the playback alone.
        QCOMPARE(wyc_player_stop(p.h), 1);
        {
            std::lock_guard<std::mutex> lock(shown.m);
            shown.indices.clear();
            shown.pictures = 0;
        }
        QCOMPARE(wyc_player_play(p.h), 1);
        QVERIFY(PlayerTestUtil::waitCompleted(p.h));
        std::vector<int> expected(30);
        for (int i = 0; i < 30; ++i)
            expected[size_t(i)] = i;
        std::lock_guard<std::mutex> lock(shown.m);
        QStringList played;
        for (int i : shown.indices)
            played << QString::number(i);
        QVERIFY2(shown.indices == expected, qPrintable("played " + played.join(' ')));
    }

    // Probe, player and conversion job agree with ffprobe on the length of a fragmented MP4.
    // Where its header gives the length as unknown, which ffprobe reads as days, they take it
    // from the fragments: ffprobe's length of the same media with its header written.
    void fragmentedLength_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("peer"); // the same media, its length read right by ffprobe
        QTest::newRow("fragments only") << fragmentedMp4() << fragmentedMp4();
        QTest::newRow("unknown length") << unknownLengthMp4() << fragmentedMp4();
    }
    void fragmentedLength()
    {
        QFETCH(QString, path);
        QFETCH(QString, peer);
        QVERIFY(!path.isEmpty() && !peer.isEmpty());
        const double expected = WycFixtures::durationSeconds(peer);
        QVERIFY(expected > 0.9 && expected < 1.2);
        if (path != peer) // the fault is in the fixture
            QVERIFY(WycFixtures::durationSeconds(path) > 1000);
        const QByteArray p8 = path.toUtf8();

        void* info = wyc_info_create(-1);
        QCOMPARE(wyc_info_open(info, p8.constData()), 1);
        const double probed = wyc_info_get_duration(info) / 1e6;
        wyc_info_close(info);
        wyc_info_destroy(info);

        PlayerTestUtil::Player player;
        QCOMPARE(wyc_player_open(player.h, p8.constData(), 0, 0, 0, 0), 1);
        const double played = wyc_player_get_duration(player.h) / 1e6;

        void* cfg = wyc_cfg_create();
        wyc_cfg_set_video_codec(cfg, WYC_CODEC_H264);
        wyc_cfg_set_audio_codec(cfg, WYC_CODEC_AAC);
        const QString out = TestMedia::scratchDir("media") + "/frag_out.mp4";
        void* job = wyc_conv_create(-1);
        QCOMPARE(wyc_conv_open(job, p8.constData(), out.toUtf8().constData(), "mp4", cfg), 1);
        const double converted = wyc_conv_get_duration(job) / 1e6;
        wyc_conv_close(job);
        wyc_conv_destroy(job);
        wyc_cfg_release(cfg);

        for (double got : {probed, played, converted})
            QVERIFY2(qAbs(got - expected) < 0.05,
                     qPrintable(QString("probe %1 s, player %2 s, job %3 s, ffprobe %4 s")
                                    .arg(probed)
                                    .arg(played)
                                    .arg(converted)
                                    .arg(expected)));
    }
};

QTEST_GUILESS_MAIN(PlayerMediaTest)
#include "tst_player_media.moc"
