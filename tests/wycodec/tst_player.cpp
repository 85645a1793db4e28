// The player and its frames on real media: transport, seeks and steps read back
// through the frame index each test picture carries, live edits, sound read back
// through SDL's disk driver, and the callback and frame lifetimes.
#include <QtTest>

#include <QFile>
#include <QImage>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "PlayerTestUtil.h"
#include "TestMedia.h"
#include "WycFixtures.h"
#include "wycodec.h"

namespace
{

constexpr int kFrames = 75; // 3 s at 25 fps
constexpr wyc_time kFrameUs = 40000;
constexpr int kWaitMs = 60000; // generous: the machine may be busy
// Amplitude of each channel of the test tones: lavfi's sine (1/8 of full scale)
// made stereo at -3 dB per channel.
const double kTone = 32768 / 8.0 * M_SQRT1_2;

QByteArray indexedWithSound()
{
    return TestMedia::fixture(
               "wyc_player_indexed.mp4",
               WycFixtures::indexedVideo({"-f", "lavfi", "-i", "sine=frequency=440:duration=3"})
                   << "-c:a"
                   << "aac"
                   << "-shortest")
        .toUtf8();
}

QByteArray indexedSilent()
{
    return TestMedia::fixture("wyc_player_indexed_silent.mp4", WycFixtures::indexedVideo() << "-an")
        .toUtf8();
}

// Two sound tracks at 440 and 660 Hz, 1.5 s, as plain PCM (no codec delay).
QByteArray twoTones()
{
    return TestMedia::fixture("wyc_player_tones.mka",
                              {"-f", "lavfi", "-i",
                               "sine=frequency=440:sample_rate=44100:duration=1.5", "-f", "lavfi",
                               "-i", "sine=frequency=660:sample_rate=44100:duration=1.5", "-map",
                               "0:a", "-map", "1:a", "-c:a", "pcm_s16le", "-ac", "2"})
        .toUtf8();
}

QByteArray backgroundTone()
{
    return TestMedia::fixture("wyc_player_bg.wav",
                              {"-f", "lavfi", "-i",
                               "sine=frequency=1000:sample_rate=44100:duration=0.3", "-ac", "2",
                               "-c:a", "pcm_s16le"})
        .toUtf8();
}

// Collects what the two callbacks receive.
struct Collector {
    std::mutex m;
    std::condition_variable cv;
    std::vector<int> indices;      // original pictures
    std::vector<int> editedBefore; // for each original picture, the edited ones handed out before
    int edited = 0;
    int editedFormat = -1, editedW = 0, editedH = 0;
    QByteArray editedBytes; // the last edited picture, tightly packed planes

    static unsigned original(void* user, void* frame)
    {
        auto* c = static_cast<Collector*>(user);
        const int i = PlayerTestUtil::frameIndex(frame);
        std::lock_guard<std::mutex> lock(c->m);
        c->indices.push_back(i);
        c->editedBefore.push_back(c->edited);
        c->cv.notify_all();
        return 1;
    }
    static unsigned editedCb(void* user, void* frame)
    {
        auto* c = static_cast<Collector*>(user);
        const int f = wyc_frame_get_video_format(frame);
        const int w = wyc_frame_get_video_width(frame), h = wyc_frame_get_video_height(frame);
        const QByteArray bytes = PlayerTestUtil::packedPlanes(frame);
        std::lock_guard<std::mutex> lock(c->m);
        ++c->edited;
        c->editedFormat = f;
        c->editedW = w;
        c->editedH = h;
        c->editedBytes = bytes;
        c->cv.notify_all();
        return 1;
    }
    size_t count()
    {
        std::lock_guard<std::mutex> lock(m);
        return indices.size();
    }
    bool waitIndices(size_t n)
    {
        std::unique_lock<std::mutex> lock(m);
        return cv.wait_for(lock, std::chrono::milliseconds(kWaitMs),
                           [&] { return indices.size() >= n; });
    }
    bool waitLast(int index)
    {
        std::unique_lock<std::mutex> lock(m);
        return cv.wait_for(lock, std::chrono::milliseconds(kWaitMs),
                           [&] { return !indices.empty() && indices.back() == index; });
    }
    // Until an original picture comes after the n-th edited one.
    bool waitOriginalAfter(int n)
    {
        std::unique_lock<std::mutex> lock(m);
        return cv.wait_for(lock, std::chrono::milliseconds(kWaitMs),
                           [&] { return !editedBefore.empty() && editedBefore.back() >= n; });
    }
    bool waitEdited(int n)
    {
        std::unique_lock<std::mutex> lock(m);
        return cv.wait_for(lock, std::chrono::milliseconds(kWaitMs), [&] { return edited >= n; });
    }
    int last()
    {
        std::lock_guard<std::mutex> lock(m);
        return indices.empty() ? -2 : indices.back();
    }
    // The n-th picture delivered, once it has come.
    int at(size_t n)
    {
        std::unique_lock<std::mutex> lock(m);
        const bool came = cv.wait_for(lock, std::chrono::milliseconds(kWaitMs),
                                      [&] { return indices.size() > n; });
        return came ? indices[n] : -3;
    }
    // What was wrong with the pictures since the `from`-th, played on from the paused picture
    // `paused`: that picture again or the next first, then frame by frame. Empty when right.
    QString playedOnFrom(size_t from, int paused)
    {
        std::lock_guard<std::mutex> lock(m);
        if (indices.size() <= from)
            return "nothing played";
        if (indices[from] != paused && indices[from] != paused + 1)
            return QString("played from %1").arg(indices[from]);
        for (size_t i = from + 1; i < indices.size(); ++i)
            if (indices[i] != indices[i - 1] + 1)
                return QString("%1 after %2").arg(indices[i]).arg(indices[i - 1]);
        return {};
    }
};

// Shows the current picture and returns its index.
int shownIndex(void* p, Collector& c)
{
    const size_t before = c.count();
    if (!wyc_player_show_video_frame(p) || !c.waitIndices(before + 1))
        return -3;
    return c.last();
}

// The silent indexed clip opened with its pictures counted, and a knob held on it.
bool holdKnob(PlayerTestUtil::Player& p, Collector& c, wyc_time tolerance)
{
    return wyc_player_set_original_video_frame_callback(p.h, &Collector::original, &c) &&
           wyc_player_open(p.h, indexedSilent().constData(), 0, 0, 0, 0) == 1 &&
           wyc_player_begin_async_seek(p.h, tolerance) == 1;
}

QByteArray shownEdited(void* p, Collector& c)
{
    int before;
    {
        std::lock_guard<std::mutex> lock(c.m);
        before = c.edited;
    }
    if (!wyc_player_show_video_frame(p) || !c.waitEdited(before + 1))
        return QByteArray();
    std::lock_guard<std::mutex> lock(c.m);
    return c.editedBytes;
}

// A refresh while paused hands the re-rendered picture to the callbacks too: wait
// for it, so that it cannot be taken for a later show's picture.
bool refreshed(void* p, Collector& c)
{
    int before;
    {
        std::lock_guard<std::mutex> lock(c.m);
        before = c.edited;
    }
    return wyc_player_refresh_video_frame(p) == 1 && c.waitEdited(before + 1);
}

// The player's event callback: the slots whose picture the loader has read.
struct Events {
    std::mutex m;
    std::condition_variable cv;
    std::vector<int> images;

    static void cb(void* user, int event, int value)
    {
        auto* e = static_cast<Events*>(user);
        std::lock_guard<std::mutex> lock(e->m);
        if (event == WYC_PLAYER_EVENT_WATERMARK_IMAGE)
            e->images.push_back(value);
        e->cv.notify_all();
    }
    // Until the current slot waits for no picture. The event follows each read, and a
    // refresh places what was read, as the editing window does on the event.
    bool imageRead(void* p)
    {
        for (;;) {
            size_t seen;
            {
                std::lock_guard<std::mutex> lock(m);
                seen = images.size();
            }
            if (wyc_player_refresh_video_frame(p) != 1)
                return false;
            if (wyc_player_get_watermark_image_loading(p) == 0)
                return true;
            std::unique_lock<std::mutex> lock(m);
            if (!cv.wait_for(lock, std::chrono::milliseconds(kWaitMs),
                             [&] { return images.size() > seen; }))
                return false;
        }
    }
    // Until `count` pictures have been read, placed or not.
    bool reads(size_t count)
    {
        std::unique_lock<std::mutex> lock(m);
        return cv.wait_for(lock, std::chrono::milliseconds(kWaitMs),
                           [&] { return images.size() >= count; });
    }
};

QByteArray capture(void* p)
{
    unsigned char* bmp = wyc_player_capture_video_image(p, 0, 0, 0);
    if (!bmp)
        return QByteArray();
    const int size = int(bmp[2] | bmp[3] << 8 | bmp[4] << 16 | unsigned(bmp[5]) << 24);
    const QByteArray out(reinterpret_cast<const char*>(bmp), size);
    wyc_player_free_video_image(p, bmp);
    return out;
}

// Interleaved 16-bit stereo written by SDL's disk driver.
struct Sound {
    std::vector<int16_t> s;
    static constexpr int kRate = 44100;

    // 10 ms blocks whose level is above silence.
    std::vector<int> loudBlocks() const
    {
        std::vector<int> out;
        const size_t block = kRate / 100 * 2;
        for (size_t b = 0; (b + 1) * block <= s.size(); ++b) {
            double e = 0;
            for (size_t i = b * block; i < (b + 1) * block; ++i)
                e += double(s[i]) * s[i];
            if (std::sqrt(e / block) > 100)
                out.push_back(int(b));
        }
        return out;
    }
    double seconds() const { return loudBlocks().size() / 100.0; }
    double rms() const
    {
        double e = 0;
        size_t n = 0;
        const size_t block = kRate / 100 * 2;
        for (int b : loudBlocks())
            for (size_t i = b * block; i < (b + 1) * block; ++i, ++n)
                e += double(s[i]) * s[i];
        return n ? std::sqrt(e / n) : 0;
    }
    // Relative power of a frequency in the loud part (left channel), Goertzel.
    double power(double freq) const
    {
        const double k = 2 * std::cos(2 * M_PI * freq / kRate);
        double s1 = 0, s2 = 0, total = 0;
        const size_t block = kRate / 100 * 2;
        for (int b : loudBlocks())
            for (size_t i = b * block; i < (b + 1) * block; i += 2) {
                const double x = s[i] / 32768.0;
                const double s0 = x + k * s1 - s2;
                s2 = s1;
                s1 = s0;
                total += x * x;
            }
        const double p = s1 * s1 + s2 * s2 - k * s1 * s2;
        return total > 0 ? p / total : 0;
    }
};

// The sound the device took, without its silences: before playing, while paused, or
// where a decoder slowed down by a busy machine left the device short (runs of zero
// frames, which the test tones never hold).
Sound readSound(const QString& path)
{
    Sound out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return out;
    const QByteArray b = f.readAll();
    std::vector<int16_t> s(size_t(b.size()) / 2);
    memcpy(s.data(), b.constData(), s.size() * 2);
    size_t zeros = 0;
    for (size_t i = 0; i + 1 < s.size(); i += 2) {
        zeros = !s[i] && !s[i + 1] ? zeros + 1 : 0;
        out.s.push_back(s[i]);
        out.s.push_back(s[i + 1]);
        if (zeros >= 8)
            out.s.resize(out.s.size() - (zeros == 8 ? 16 : 2));
    }
    return out;
}

// Sends the sound of the players opened next to a new file of that name; its path.
QString diskAudio(const QString& name)
{
    const QString out = TestMedia::scratchDir("sound") + "/" + name + ".raw";
    QFile::remove(out);
    qputenv("SDL_AUDIODRIVER", "disk");
    qputenv("SDL_DISKAUDIOFILE", out.toUtf8());
    return out;
}

using PlayerTestUtil::Player;
using PlayerTestUtil::waitCompleted;

} // namespace

class PlayerTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        wyc_global_init(1, 1);
        const int formats[] = {WYC_PIXFMT_YUV420P, WYC_PIXFMT_BGRA};
        wyc_global_set_frame_formats(formats, 2);
        QVERIFY(!indexedWithSound().isEmpty());
        QVERIFY(!indexedSilent().isEmpty());
    }

    void badHandlesAnswerZero()
    {
        void* info = wyc_info_create(-1);
        void* dead = wyc_player_create(-1);
        QVERIFY(dead);
        QCOMPARE(wyc_player_destroy(dead), 1);
        int notAHandle = 0;
        for (void* h : {static_cast<void*>(nullptr), dead, info, static_cast<void*>(&notAHandle)}) {
            QCOMPARE(wyc_player_open(h, indexedSilent().constData(), 0, 0, 0, 0), 0);
            QCOMPARE(wyc_player_play(h), 0);
            QCOMPARE(wyc_player_stop(h), 0);
            QCOMPARE(wyc_player_seek(h, 0), 0);
            QCOMPARE(wyc_player_is_stopped(h), 0);
            QCOMPARE(wyc_player_get_duration(h), 0ull);
            QCOMPARE(wyc_player_set_video_mirror(h, 1), 0);
            QCOMPARE(wyc_player_get_watermark_text_width(h), 0.0);
            QVERIFY(!wyc_player_capture_video_image(h, 0, 0, 0));
            QVERIFY(!wyc_player_add_ref(h));
            QCOMPARE(wyc_player_close(h), 0);
            QCOMPARE(wyc_player_destroy(h), 0);
        }
        QCOMPARE(wyc_info_open_with_player(info, dead), 0);
        QCOMPARE(wyc_info_destroy(info), 1);
        QCOMPARE(wyc_frame_get_video_format(nullptr), -1);
        QCOMPARE(wyc_frame_get_video_width(nullptr), 0);
        QVERIFY(!wyc_frame_get_video_data(nullptr, 0));
        QCOMPARE(wyc_frame_release(nullptr), 0);
        QVERIFY(!wyc_frame_add_ref(nullptr));
        void* empty = wyc_frame_create();
        QCOMPARE(wyc_frame_get_video_format(empty), -1);
        QVERIFY(!wyc_frame_get_video_data(empty, 0));
        QCOMPARE(wyc_frame_get_video_stride(empty, 0), 0);
        QCOMPARE(wyc_frame_release(empty), 1);
    }

    // A phone clip is stored sideways with a display matrix: the player shows it upright, as a
    // conversion writes it, and reports the upright size and shape, which the edits work on.
    void turnedSourceShownUpright()
    {
        const QString clip = WycFixtures::turnedClip();
        QVERIFY(!clip.isEmpty());
        Player p;
        QCOMPARE(wyc_player_open(p.h, clip.toUtf8().constData(), 0, 0, 0, 0), 1);
        QCOMPARE(wyc_player_get_video_width(p.h), 120);
        QCOMPARE(wyc_player_get_video_height(p.h), 160);
        QCOMPARE(wyc_player_get_video_aspect_x(p.h), 3);
        QCOMPARE(wyc_player_get_video_aspect_y(p.h), 4);
        QImage shown;
        QVERIFY(shown.loadFromData(capture(p.h)));
        QCOMPARE(shown.size(), QSize(120, 160));
        const QColor top(shown.pixel(60, 8)), middle(shown.pixel(60, 80)),
            bottom(shown.pixel(60, 152));
        QVERIFY2(top.red() > 200 && top.blue() < 60, qPrintable(top.name()));
        QVERIFY2(middle.red() < 40 && middle.blue() < 40, qPrintable(middle.name()));
        QVERIFY2(bottom.blue() > 200 && bottom.red() < 60, qPrintable(bottom.name()));
    }

    // A flipping display matrix (a mirrored and maybe turned phone clip) shows as drawn.
    void mirroredSourceShownAsDrawn()
    {
        for (bool quarter : {false, true}) {
            const QString clip = WycFixtures::mirroredClip(quarter);
            QVERIFY(!clip.isEmpty());
            Player p;
            QCOMPARE(wyc_player_open(p.h, clip.toUtf8().constData(), 0, 0, 0, 0), 1);
            QImage shown;
            QVERIFY(shown.loadFromData(capture(p.h)));
            QCOMPARE(shown.size(), QSize(120, 160));
            const QString fault = WycFixtures::mirrorFault(
                [&](int x, int y) { return QColor(shown.pixel(x, y)); }, 120, 160);
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
        }
    }

    void stateTable()
    {
        Collector c; // outlives the player that calls into it
        Player p;
        QVERIFY(wyc_player_set_original_video_frame_callback(p.h, &Collector::original, &c));
        QCOMPARE(wyc_player_pause(p.h), 0); // nothing open
        QCOMPARE(wyc_player_open(p.h, indexedWithSound().constData(), 0, 0, 0, 0), 1);
        QCOMPARE(wyc_player_is_stopped(p.h), 1);
        QCOMPARE(wyc_player_is_completed(p.h), 0);
        QCOMPARE(wyc_player_get_play_time(p.h), 0ull);
        QCOMPARE(wyc_player_has_video(p.h), 1);
        QCOMPARE(wyc_player_has_audio(p.h), 1);
        QCOMPARE(wyc_player_get_video_width(p.h), 320);
        QCOMPARE(wyc_player_get_video_height(p.h), 240);
        QCOMPARE(wyc_player_get_video_aspect_x(p.h), 4);
        QCOMPARE(wyc_player_get_video_aspect_y(p.h), 3);
        QVERIFY(qAbs(qint64(wyc_player_get_duration(p.h)) - 3000000) < 100000);
        QCOMPARE(shownIndex(p.h, c), 0);

        QCOMPARE(wyc_player_play(p.h), 1);
        QCOMPARE(wyc_player_is_running(p.h), 1);
        QVERIFY(c.waitIndices(c.count() + 3));
        QCOMPARE(wyc_player_pause(p.h), 1);
        QCOMPARE(wyc_player_is_paused(p.h), 1);
        QVERIFY(wyc_player_get_play_time(p.h) > 0);
        QCOMPARE(wyc_player_stop(p.h), 1);
        QCOMPARE(wyc_player_is_stopped(p.h), 1);
        QCOMPARE(wyc_player_get_play_time(p.h), 0ull);
        QCOMPARE(wyc_player_stop(p.h), 1);  // stopped already
        QCOMPARE(wyc_player_pause(p.h), 1); // from stopped

        // stop, seek, play starts at the seek
        QCOMPARE(wyc_player_stop(p.h), 1);
        QCOMPARE(wyc_player_seek(p.h, 40 * kFrameUs), 1);
        const size_t before = c.count();
        QCOMPARE(wyc_player_play(p.h), 1);
        QVERIFY(c.waitIndices(before + 1));
        {
            std::lock_guard<std::mutex> lock(c.m);
            QCOMPARE(c.indices[before], 40);
        }

        // play after the end starts over
        QVERIFY(waitCompleted(p.h));
        QCOMPARE(wyc_player_is_stopped(p.h), 1);
        const size_t atEnd = c.count();
        QCOMPARE(wyc_player_play(p.h), 1);
        QVERIFY(c.waitIndices(atEnd + 1));
        {
            std::lock_guard<std::mutex> lock(c.m);
            QCOMPARE(c.indices[atEnd], 0);
        }

        // close, then reopen: edits back to the defaults, callbacks kept
        QCOMPARE(wyc_player_close(p.h), 1);
        QCOMPARE(wyc_player_is_stopped(p.h), 0);
        QCOMPARE(wyc_player_get_duration(p.h), 0ull);
        QCOMPARE(wyc_player_set_video_crop(p.h, 0, 0, 0.5, 0.5), 1);
        QCOMPARE(wyc_player_open(p.h, indexedSilent().constData(), 0, 0, 0, 0), 1);
        unsigned char* bmp = wyc_player_capture_video_image(p.h, 0, 0, 0);
        QVERIFY(bmp);
        QCOMPARE(wyc_image_get_size(bmp) > 320u * 240u * 4u, true);
        QCOMPARE(int(bmp[18] | bmp[19] << 8), 320);
        QCOMPARE(wyc_player_free_video_image(p.h, bmp), 1);
        QCOMPARE(shownIndex(p.h, c), 0);

        // an info handle on the player's media
        void* info = wyc_info_create(-1);
        QCOMPARE(wyc_info_open_with_player(info, p.h), 1);
        QCOMPARE(wyc_info_get_program_count(info) >= 1u, true);
        QCOMPARE(wyc_info_destroy(info), 1);

        // destroy while playing, without stop
        void* other = wyc_player_create(-1);
        QCOMPARE(wyc_player_open(other, indexedWithSound().constData(), 0, 0, 0, 0), 1);
        QCOMPARE(wyc_player_play(other), 1);
        QCOMPARE(wyc_player_destroy(other), 1);
        QCOMPARE(wyc_player_play(other), 0);
    }

    void programsOfATransportStream()
    {
        Collector c;
        Player p;
        wyc_player_set_original_video_frame_callback(p.h, &Collector::original, &c);
        QCOMPARE(
            wyc_player_open(p.h, WycFixtures::threeProgramTs().toUtf8().constData(), 0, 0, 0, 0),
            1);
        const wyc_time whole = wyc_player_get_duration(p.h);
        QVERIFY(whole > 0);
        for (int program : {1, 2, 0}) {
            QCOMPARE(wyc_player_set_program_index(p.h, program), 1);
            QCOMPARE(wyc_player_has_video(p.h), 1);
            QCOMPARE(wyc_player_has_audio(p.h), 1);
            QVERIFY(qAbs(qint64(wyc_player_get_duration(p.h)) - qint64(whole)) < 500000);
            QVERIFY(wyc_player_get_video_time(p.h) < 100000); // each program's own timeline
            QVERIFY(shownIndex(p.h, c) != -3);
        }
        QCOMPARE(wyc_player_set_program_index(p.h, 3), 0);
        QCOMPARE(wyc_player_set_program_index(p.h, unsigned(-1)), 0);
        void* info = wyc_info_create(-1);
        QCOMPARE(wyc_player_set_program_index(p.h, 2), 1);
        QCOMPARE(wyc_info_open_with_player(info, p.h), 1);
        QCOMPARE(QByteArray(wyc_info_get_program_name(info)), QByteArray("Gamma"));
        QCOMPARE(wyc_info_destroy(info), 1);
    }

    void playsEveryFrameOnce_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::newRow("with sound") << indexedWithSound();
        QTest::newRow("without sound") << indexedSilent();
    }

    void playsEveryFrameOnce()
    {
        QFETCH(QByteArray, path);
        Collector c; // outlives the player that calls into it
        Player p;
        wyc_player_set_original_video_frame_callback(p.h, &Collector::original, &c);
        wyc_player_set_video_frame_callback(p.h, &Collector::editedCb, &c);
        QCOMPARE(wyc_player_open(p.h, path.constData(), 0, 0, 0, 0), 1);
        wyc_player_set_time_interval(p.h, 50000);
        QCOMPARE(wyc_player_play(p.h), 1);
        QVERIFY(waitCompleted(p.h));
        std::vector<int> expected(kFrames);
        for (int i = 0; i < kFrames; ++i)
            expected[size_t(i)] = i;
        {
            std::lock_guard<std::mutex> lock(c.m);
            QCOMPARE(c.indices, expected);
            QCOMPARE(c.edited, kFrames);
            QCOMPARE(c.editedFormat, WYC_PIXFMT_BGRA);
            QCOMPARE(c.editedW, 320);
        }
        // The clock ran to the end of the media.
        QVERIFY(wyc_player_get_play_time(p.h) >= 2900000);
        QCOMPARE(wyc_player_is_stopped(p.h), 1);
    }

    void seekTable_data()
    {
        QTest::addColumn<qulonglong>("position");
        QTest::addColumn<int>("index");
        QTest::newRow("key frame") << qulonglong(12 * kFrameUs) << 12;
        QTest::newRow("mid GOP") << qulonglong(17 * kFrameUs + 1000) << 17;
        QTest::newRow("between frames") << qulonglong(30 * kFrameUs - 1) << 29;
        QTest::newRow("last frame") << qulonglong(74 * kFrameUs) << 74;
        QTest::newRow("past the end") << qulonglong(9000000) << 74;
        QTest::newRow("start") << qulonglong(0) << 0;
    }

    void seekTable()
    {
        QFETCH(qulonglong, position);
        QFETCH(int, index);
        Collector c; // outlives the player that calls into it
        Player p;
        wyc_player_set_original_video_frame_callback(p.h, &Collector::original, &c);
        QCOMPARE(wyc_player_open(p.h, indexedWithSound().constData(), 0, 0, 0, 0), 1);
        QCOMPARE(wyc_player_pause(p.h), 1);
        QCOMPARE(wyc_player_seek(p.h, position), 1);
        QCOMPARE(shownIndex(p.h, c), index);
        QCOMPARE(wyc_player_get_video_time(p.h), wyc_time(index) * kFrameUs);
    }

    void frameSteps()
    {
        Collector c; // outlives the player that calls into it
        Player p;
        wyc_player_set_original_video_frame_callback(p.h, &Collector::original, &c);
        QCOMPARE(wyc_player_open(p.h, indexedWithSound().constData(), 0, 0, 0, 0), 1);
        QCOMPARE(wyc_player_seek(p.h, 13 * kFrameUs), 1);
        struct Step {
            int direction, result, index;
        };
        // Back across the GOP boundary at 12 and forward again, then both ends.
        const Step steps[] = {{-1, 1, 12}, {-1, 1, 11}, {-1, 1, 10}, {+1, 1, 11},
                              {+1, 1, 12}, {+1, 1, 13}, {+1, 1, 14}, {-1, 1, 13}};
        for (const Step& s : steps) {
            const size_t before = c.count();
            QVERIFY2(wyc_player_frame_step(p.h, s.direction) == s.result,
                     qPrintable(QString("step %1 to %2, at %3")
                                    .arg(s.direction)
                                    .arg(s.index)
                                    .arg(wyc_player_get_video_time(p.h))));
            QVERIFY(c.waitIndices(before + 1)); // the stepped picture is delivered
            QCOMPARE(c.last(), s.index);
            QCOMPARE(wyc_player_get_video_time(p.h), wyc_time(s.index) * kFrameUs);
            QCOMPARE(wyc_player_is_paused(p.h), 1);
        }
        QCOMPARE(wyc_player_seek(p.h, 0), 1);
        QCOMPARE(wyc_player_frame_step(p.h, -1), 0);
        QCOMPARE(wyc_player_get_video_time(p.h), 0ull);
        QCOMPARE(wyc_player_seek(p.h, 74 * kFrameUs), 1);
        QCOMPARE(wyc_player_frame_step(p.h, +1), 0);
        QCOMPARE(wyc_player_get_video_time(p.h), 74 * kFrameUs);
        QCOMPARE(wyc_player_frame_step(p.h, -1), 1);
        QCOMPARE(wyc_player_get_video_time(p.h), 73 * kFrameUs);

        // A step while playing pauses first; playing on continues after the step.
        QCOMPARE(wyc_player_seek(p.h, 20 * kFrameUs), 1);
        QCOMPARE(wyc_player_frame_step(p.h, -1), 1);
        QCOMPARE(wyc_player_get_video_time(p.h), 19 * kFrameUs);
        // The seek's and the step's pictures arrive from the presentation thread; count
        // from the step's, which is the last one while paused.
        QVERIFY(c.waitLast(19));
        const size_t before = c.count();
        QCOMPARE(wyc_player_play(p.h), 1);
        QVERIFY(c.waitIndices(before + 3));
        QCOMPARE(wyc_player_frame_step(p.h, +1), 1);
        QCOMPARE(wyc_player_is_paused(p.h), 1);
        // Playing may show the paused picture again first, then goes on frame by frame.
        const QString played = c.playedOnFrom(before, 19);
        QVERIFY2(played.isEmpty(), qPrintable(played));
    }

    void asyncSeeksEndAccurately()
    {
        Collector c; // outlives the player that calls into it
        Player p;
        QVERIFY(holdKnob(p, c, 2000000));
        wyc_time target = 0;
        for (int i = 0; i < 50; ++i) {
            target = wyc_time((i * 7919) % kFrames) * kFrameUs + 1000;
            QCOMPARE(wyc_player_seek(p.h, target), 1);
        }
        QCOMPARE(wyc_player_end_async_seek(p.h), 1);
        QCOMPARE(wyc_player_get_video_time(p.h), target - 1000);
        QCOMPARE(shownIndex(p.h, c), int((target - 1000) / kFrameUs));
    }

    // A held knob: each sought picture is delivered as soon as it is found, whether or not the
    // caller asks to show it, and a show asked for meanwhile does not draw the one before again.
    void heldKnobShowsEachPictureWhenFound()
    {
        Collector c; // outlives the player that calls into it
        Player p;
        QVERIFY(holdKnob(p, c, 0));
        const struct {
            int frame;
            bool show;
        } moves[] = {{40, true}, {12, false}, {63, true}, {5, false}};
        for (const auto& move : moves) {
            const size_t before = c.count();
            QCOMPARE(wyc_player_seek(p.h, wyc_time(move.frame) * kFrameUs + 1000), 1);
            if (move.show)
                QCOMPARE(wyc_player_show_video_frame(p.h), 1);
            QVERIFY(c.waitIndices(before + 1));
            std::lock_guard<std::mutex> lock(c.m);
            QCOMPARE(c.indices[before], move.frame);
        }
        QCOMPARE(wyc_player_end_async_seek(p.h), 1);
    }

    // A knob held with a tolerance finds the key frame before the target (every 12th picture
    // here, with B-frames) and decodes it alone; what goes on from that picture while the
    // knob is still held, a step or playback, goes on frame by frame and does not end there.
    void heldKnobKeyFrameThenOnward()
    {
        Collector c; // outlives the player that calls into it
        Player p;
        QVERIFY(holdKnob(p, c, 2000000));
        // Each move delivers its own picture, once: no show is asked for, so none is still on
        // its way when the next move's picture is counted.
        size_t before = c.count();
        QCOMPARE(wyc_player_seek(p.h, 30 * kFrameUs + 1000), 1);
        QCOMPARE(c.at(before++), 24);
        QCOMPARE(wyc_player_frame_step(p.h, +1), 1);
        QCOMPARE(c.at(before++), 25);
        QCOMPARE(wyc_player_frame_step(p.h, +1), 1);
        QCOMPARE(c.at(before++), 26);

        QCOMPARE(wyc_player_seek(p.h, 40 * kFrameUs + 1000), 1);
        QCOMPARE(c.at(before++), 36);
        QCOMPARE(c.count(), before);
        QCOMPARE(wyc_player_play(p.h), 1);
        QVERIFY(c.waitLast(50));
        QCOMPARE(wyc_player_pause(p.h), 1);
        // Playing may show the held picture again first.
        const QString played = c.playedOnFrom(before, 36);
        QVERIFY2(played.isEmpty(), qPrintable(played));
        QCOMPARE(wyc_player_end_async_seek(p.h), 1);
    }

    void liveEditsWhilePaused()
    {
        Collector c; // outlives the player that calls into it
        Player p;
        wyc_player_set_video_frame_callback(p.h, &Collector::editedCb, &c);
        QCOMPARE(wyc_player_open(p.h, indexedSilent().constData(), 160, 120, 0, 0), 1);
        QCOMPARE(wyc_player_pause(p.h), 1);
        const QByteArray plain = shownEdited(p.h, c);
        QCOMPARE(plain.size(), 160 * 120 * 4);
        QCOMPARE(wyc_player_set_video_mirror(p.h, 1), 1);
        const QByteArray mirrored = shownEdited(p.h, c);
        QVERIFY(mirrored != plain);

        // Inside a bracket nothing shows until its end; then both changes at once.
        QCOMPARE(wyc_player_begin_settings(p.h), 1);
        QCOMPARE(wyc_player_set_video_mirror(p.h, 0), 1);
        QCOMPARE(shownEdited(p.h, c), mirrored);
        QCOMPARE(wyc_player_set_video_y_offset(p.h, unsigned(-60)), 1);
        QCOMPARE(shownEdited(p.h, c), mirrored);
        QCOMPARE(wyc_player_end_settings(p.h), 1);
        const QByteArray darker = shownEdited(p.h, c);
        QVERIFY(darker != mirrored && darker != plain);
        // The same two values set outside a bracket give the same picture.
        QCOMPARE(wyc_player_set_video_y_offset(p.h, 0), 1);
        QCOMPARE(shownEdited(p.h, c), plain);
        QCOMPARE(wyc_player_set_video_y_offset(p.h, unsigned(-60)), 1);
        QCOMPARE(shownEdited(p.h, c), darker);

        // Subtitles from a stream object: the cue shows at its time only.
        const QByteArray cue("1\n00:00:00,000 --> 00:00:05,000\nFrom a stream\n\n");
        void* stream = wyc_stream_create_memory(cue.constData(), unsigned(cue.size()), 0);
        QCOMPARE(wyc_player_set_subtitle_stream(p.h, stream), 1);
        QCOMPARE(wyc_stream_release(stream), 1);
        const QByteArray withCue = shownEdited(p.h, c);
        QVERIFY(withCue != darker);
        QCOMPARE(wyc_player_set_subtitle_text_angle(p.h, 15), 1);
        const QByteArray turned = shownEdited(p.h, c);
        QVERIFY(turned != withCue && turned != darker);
        QCOMPARE(wyc_player_set_subtitle_index(p.h, unsigned(-1)), 1);
        QCOMPARE(shownEdited(p.h, c), darker);

        // A quarter turn swaps the content aspect inside the padded output.
        QCOMPARE(wyc_player_set_video_rotate(p.h, 90), 1);
        QCOMPARE(shownEdited(p.h, c).size(), 160 * 120 * 4);
        // The watermark boxes exist after a refresh, also before any picture is shown again.
        QCOMPARE(wyc_player_set_watermark_index(p.h, 0), 1);
        QCOMPARE(wyc_player_set_watermark_text(p.h, "Quorvel"), 1);
        QCOMPARE(wyc_player_set_watermark_text_position(p.h, 0.25, 0.5), 1);
        QVERIFY(refreshed(p.h, c));
        const double width = wyc_player_get_watermark_text_width(p.h);
        QVERIFY(width > 0.05);
        QVERIFY(wyc_player_get_watermark_text_height(p.h) > 0.01);
        QVERIFY(qAbs(wyc_player_get_watermark_text_pos_x(p.h) - 0.25) < 0.01);
        // A drag moves the box and keeps its size.
        QCOMPARE(wyc_player_set_watermark_text_position(p.h, 0.4, 0.5), 1);
        QVERIFY(refreshed(p.h, c));
        QVERIFY(qAbs(wyc_player_get_watermark_text_pos_x(p.h) - 0.4) < 0.01);
        QCOMPARE(wyc_player_get_watermark_text_width(p.h), width);
        // Lines of a text aligned left or right: other pictures, the same box.
        QCOMPARE(wyc_player_set_watermark_text(p.h, "A\nlonger line"), 1);
        QCOMPARE(wyc_player_set_watermark_text_align(p.h, 1), 1);
        const QByteArray left = shownEdited(p.h, c);
        QVERIFY(refreshed(p.h, c));
        const double box = wyc_player_get_watermark_text_width(p.h);
        QCOMPARE(wyc_player_set_watermark_text_align(p.h, 2), 1);
        QVERIFY(shownEdited(p.h, c) != left);
        QVERIFY(refreshed(p.h, c));
        QVERIFY2(qAbs(wyc_player_get_watermark_text_width(p.h) - box) < 4.0 / 160, // glyph bearings
                 qPrintable(QString("%1 %2").arg(box * 160).arg(
                     wyc_player_get_watermark_text_width(p.h) * 160)));
        QCOMPARE(wyc_player_get_watermark_image_width(p.h), 0.0);
        QCOMPARE(wyc_player_set_watermark_text(p.h, nullptr), 1);
        QVERIFY(refreshed(p.h, c));
        QCOMPARE(wyc_player_get_watermark_text_width(p.h), 0.0);
    }

    // A new edited picture (a slider dragged) goes to the edited callback alone, with the edits
    // as they are, the same as a full show draws; a full show asked for first stays full, and
    // a picture the original callback has not had yet goes to it too.
    void showNewFrameDrawsTheEditedPictureAlone()
    {
        Collector c; // outlives the player that calls into it
        Player p;
        wyc_player_set_video_frame_callback(p.h, &Collector::editedCb, &c);
        wyc_player_set_original_video_frame_callback(p.h, &Collector::original, &c);
        QCOMPARE(wyc_player_show_new_video_frame(p.h), 0); // nothing open
        QCOMPARE(wyc_player_open(p.h, indexedSilent().constData(), 160, 120, 0, 0), 1);
        QCOMPARE(wyc_player_pause(p.h), 1);
        QCOMPARE(wyc_player_seek(p.h, 30 * kFrameUs), 1);
        int seekEdited;
        {
            std::lock_guard<std::mutex> lock(c.m);
            seekEdited = c.edited;
        }
        QCOMPARE(shownIndex(p.h, c), 30);
        // That show's edited picture came before its original: none is still on its way when
        // a count is taken below, where it would be taken for the next show's.
        QVERIFY(c.waitEdited(seekEdited + 1));
        const QByteArray plain = shownEdited(p.h, c);
        {
            int full;
            {
                std::lock_guard<std::mutex> lock(c.m);
                full = c.edited;
            }
            QVERIFY(c.waitOriginalAfter(full)); // that show's original, which follows
        }

        for (const int offset : {-60, 40, 0}) {
            QCOMPARE(wyc_player_set_video_y_offset(p.h, unsigned(offset)), 1);
            const size_t originals = c.count();
            int before;
            {
                std::lock_guard<std::mutex> lock(c.m);
                before = c.edited;
            }
            QCOMPARE(wyc_player_show_new_video_frame(p.h), 1);
            QVERIFY(c.waitEdited(before + 1));
            QByteArray drawn;
            {
                std::lock_guard<std::mutex> lock(c.m);
                drawn = c.editedBytes;
            }
            QCOMPARE(drawn != plain, offset != 0);
            QCOMPARE(shownEdited(p.h, c), drawn); // a full show draws the same
            int full;
            {
                std::lock_guard<std::mutex> lock(c.m);
                full = c.edited;
            }
            // A show of both hands out its original after its edited picture, one show after
            // the other: an original of the edited show alone would have come before it.
            QVERIFY(c.waitOriginalAfter(full));
            QCOMPARE(c.count(), originals + 1);
            QCOMPARE(c.last(), 30);
        }

        // A full show already asked for keeps its original picture.
        const size_t originals = c.count();
        QCOMPARE(wyc_player_show_video_frame(p.h), 1);
        QCOMPARE(wyc_player_show_new_video_frame(p.h), 1);
        QVERIFY(c.waitIndices(originals + 1));
        QCOMPARE(c.last(), 30);

        // Another picture (a seek, found or still on its way) goes to both callbacks.
        QCOMPARE(wyc_player_seek(p.h, 40 * kFrameUs), 1);
        QCOMPARE(wyc_player_show_new_video_frame(p.h), 1);
        QVERIFY(c.waitLast(40));
    }

    // Watermark pictures are read on the player's own thread: setting one returns at once,
    // the slot draws nothing until the event, then the picture and its box. A capture waits
    // for the read; a picture chosen over another while it is read is the one that shows.
    void watermarkPicturesAreReadInTheBackground()
    {
        const QByteArray small = WycFixtures::stillPng().toUtf8(); // 96 x 64
        const QByteArray large =
            TestMedia::fixture(
                "wyc_player_large.jpg",
                {"-f", "lavfi", "-i", "testsrc2=size=2400x1600:duration=1", "-frames:v", "1"})
                .toUtf8();
        QVERIFY(!large.isEmpty());
        Collector c; // outlives the player that calls into it
        Events events;
        Player p;
        wyc_player_set_video_frame_callback(p.h, &Collector::editedCb, &c);
        QCOMPARE(wyc_player_set_event_callback(p.h, &Events::cb, &events), 1);
        QCOMPARE(wyc_player_open(p.h, indexedSilent().constData(), 640, 360, 0, 0), 1);
        QCOMPARE(wyc_player_pause(p.h), 1);
        const QByteArray plain = capture(p.h);
        QVERIFY(!plain.isEmpty());

        // A capture taken while the picture is read waits for it.
        QCOMPARE(wyc_player_set_watermark_index(p.h, 0), 1);
        QCOMPARE(wyc_player_set_watermark_image_file(p.h, small.constData()), 1);
        QCOMPARE(wyc_player_set_watermark_image_position(p.h, 0.5, 0.25), 1);
        QCOMPARE(wyc_player_refresh_video_frame(p.h), 1);
        if (wyc_player_get_watermark_image_loading(p.h))
            QCOMPARE(wyc_player_get_watermark_image_width(p.h), 0.0); // nothing drawn yet
        const QByteArray marked = capture(p.h);
        QVERIFY(!marked.isEmpty() && marked != plain);
        QVERIFY(events.imageRead(p.h));
        QCOMPARE(capture(p.h), marked);
        {
            std::lock_guard<std::mutex> lock(events.m);
            QCOMPARE(events.images, std::vector<int>{0});
        }
        QCOMPARE(wyc_player_refresh_video_frame(p.h), 1);
        QVERIFY(qAbs(wyc_player_get_watermark_image_width(p.h) - 48 / 640.0) < 1.5 / 640);
        QCOMPARE(wyc_player_get_watermark_image_pos_x(p.h), 0.5);

        // The large picture chosen and at once replaced by the small one again: the small
        // one shows, whatever the order the reads end in. Moving it reads nothing again.
        QCOMPARE(wyc_player_set_watermark_image_file(p.h, large.constData()), 1);
        QCOMPARE(wyc_player_refresh_video_frame(p.h), 1);
        QCOMPARE(wyc_player_set_watermark_image_file(p.h, small.constData()), 1);
        QCOMPARE(wyc_player_refresh_video_frame(p.h), 1);
        QVERIFY(events.imageRead(p.h));
        QCOMPARE(capture(p.h), marked);
        QCOMPARE(wyc_player_set_watermark_image_position(p.h, 0.1, 0.1), 1);
        QCOMPARE(wyc_player_refresh_video_frame(p.h), 1);
        QCOMPARE(wyc_player_get_watermark_image_loading(p.h), 0);
        QCOMPARE(wyc_player_get_watermark_image_pos_x(p.h), 0.1);
        QVERIFY(qAbs(wyc_player_get_watermark_image_width(p.h) - 48 / 640.0) < 1.5 / 640);

        // The large one: laid out at its own size relative to 720 lines, wider than the picture.
        QCOMPARE(wyc_player_set_watermark_image_file(p.h, large.constData()), 1);
        QCOMPARE(wyc_player_refresh_video_frame(p.h), 1);
        QVERIFY(events.imageRead(p.h));
        QVERIFY(refreshed(p.h, c));
        QCOMPARE(wyc_player_get_watermark_image_width(p.h), 1.0);
        QCOMPARE(wyc_player_get_watermark_image_height(p.h), 1.0);

        // Taken away while it is read: nothing shows, and the late read is dropped.
        QCOMPARE(wyc_player_set_watermark_image_file(p.h, nullptr), 1);
        QCOMPARE(wyc_player_refresh_video_frame(p.h), 1);
        QCOMPARE(wyc_player_set_watermark_image_file(p.h, large.constData()), 1);
        QCOMPARE(wyc_player_refresh_video_frame(p.h), 1);
        QCOMPARE(wyc_player_set_watermark_image_file(p.h, nullptr), 1);
        QCOMPARE(wyc_player_refresh_video_frame(p.h), 1);
        QCOMPARE(wyc_player_get_watermark_image_loading(p.h), 0);
        QCOMPARE(capture(p.h), plain);
        QCOMPARE(wyc_player_get_watermark_image_width(p.h), 0.0);

        // A player destroyed while it reads a picture ends cleanly and calls no one after.
        {
            Player q;
            QCOMPARE(wyc_player_set_event_callback(q.h, &Events::cb, &events), 1);
            QCOMPARE(wyc_player_open(q.h, indexedSilent().constData(), 640, 360, 0, 0), 1);
            QCOMPARE(wyc_player_set_watermark_image_file(q.h, large.constData()), 1);
            QCOMPARE(wyc_player_refresh_video_frame(q.h), 1);
        }
        QCOMPARE(wyc_player_set_event_callback(p.h, nullptr, nullptr), 1);
    }

    // The window asks, after a refresh, whether the picture is still read, and takes its
    // box when not. A read that ends between the two must still answer "loading", or the
    // window keeps an empty box: the picture counts as loading until the editor places it.
    void pictureReadButNotPlacedIsStillLoading()
    {
        const QByteArray small = WycFixtures::stillPng().toUtf8(); // 96 x 64
        Events events;
        Player p;
        QCOMPARE(wyc_player_set_event_callback(p.h, &Events::cb, &events), 1);
        // Opened and not shown: nothing renders by itself, so only a refresh places the picture.
        QCOMPARE(wyc_player_open(p.h, indexedSilent().constData(), 640, 360, 0, 0), 1);
        QCOMPARE(wyc_player_set_watermark_index(p.h, 0), 1);
        QCOMPARE(wyc_player_set_watermark_image_file(p.h, small.constData()), 1);
        QCOMPARE(wyc_player_refresh_video_frame(p.h), 1);
        QVERIFY(events.reads(1));
        QCOMPARE(wyc_player_get_watermark_image_width(p.h), 0.0);
        QCOMPARE(wyc_player_get_watermark_image_loading(p.h), 1);
        QCOMPARE(wyc_player_refresh_video_frame(p.h), 1);
        QCOMPARE(wyc_player_get_watermark_image_loading(p.h), 0);
        QVERIFY(qAbs(wyc_player_get_watermark_image_width(p.h) - 48 / 640.0) < 1.5 / 640);
        QCOMPARE(wyc_player_set_event_callback(p.h, nullptr, nullptr), 1);
    }

    // A player's own choice of the edited format outranks the global one from its next
    // picture on; -1 gives the choice back and an unknown code changes nothing.
    void editedFormatOfOnePlayer()
    {
        const int both[] = {WYC_PIXFMT_YUV420P, WYC_PIXFMT_BGRA};
        wyc_global_set_frame_formats(both, 2);
        QCOMPARE(wyc_player_set_video_frame_format(nullptr, WYC_PIXFMT_YUV420P), 0);
        Collector c; // outlives the player that calls into it
        Player p;
        wyc_player_set_video_frame_callback(p.h, &Collector::editedCb, &c);
        QCOMPARE(wyc_player_open(p.h, indexedSilent().constData(), 0, 0, 0, 0), 1);
        const struct {
            int asked, answer, format, bytesPerPixelTimes2;
        } steps[] = {
            {WYC_PIXFMT_YUV420P, 1, WYC_PIXFMT_YUV420P, 3},
            {7, 0, WYC_PIXFMT_YUV420P, 3},
            {-1, 1, WYC_PIXFMT_BGRA, 8},
            {WYC_PIXFMT_YUV420P, 1, WYC_PIXFMT_YUV420P, 3},
            {WYC_PIXFMT_BGRA, 1, WYC_PIXFMT_BGRA, 8},
        };
        for (const auto& s : steps) {
            QCOMPARE(wyc_player_set_video_frame_format(p.h, s.asked), s.answer);
            const QByteArray bytes = shownEdited(p.h, c);
            std::lock_guard<std::mutex> lock(c.m);
            QCOMPARE(c.editedFormat, s.format);
            QCOMPARE(bytes.size(), c.editedW * c.editedH * s.bytesPerPixelTimes2 / 2);
        }
    }

    // Declaring format 0 only, the edited planes at t equal those of an FFV1
    // conversion with the same edits, decoded at t by the ffmpeg command line.
    void previewEqualsOutput()
    {
        const int yuvOnly[] = {WYC_PIXFMT_YUV420P};
        wyc_global_set_frame_formats(yuvOnly, 1);
        const QString srt = TestMedia::scratchDir("preview") + "/cue.srt";
        {
            QFile f(srt);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("1\n00:00:00,400 --> 00:00:01,200\nBurned line\n\n");
        }
        const QByteArray png = WycFixtures::stillPng().toUtf8();
        const QByteArray sub = srt.toUtf8();
        const int frame = 15;

        // The same edits through either family's setters.
        auto edits = [&](auto setCrop, auto setRotate, auto setMirror, auto setPad, auto setColour,
                         auto slot, auto text, auto textPos, auto image, auto imagePos,
                         auto subtitle) {
            setCrop(0.1, 0.05, 0.8, 0.9);
            setRotate(90);
            setMirror(1);
            setPad(1, 0xFF204060u);
            setColour();
            slot(0);
            text("Quorvel");
            textPos(0.1, 0.1);
            image(png.constData());
            imagePos(0.6, 0.6);
            subtitle(sub.constData());
        };

        void* cfg = wyc_cfg_create();
        wyc_cfg_set_video_codec(cfg, 34); // FFV1
        wyc_cfg_set_audio_codec(cfg, WYC_CODEC_NONE);
        wyc_cfg_set_video_size(cfg, 640, 360);
        wyc_cfg_set_frame_rate(cfg, 25, 1);
        edits([&](double x, double y, double w,
                  double h) { wyc_cfg_set_video_crop(cfg, x, y, w, h); },
              [&](int d) { wyc_cfg_set_video_rotate(cfg, d); },
              [&](unsigned m) { wyc_cfg_set_video_mirror(cfg, m); },
              [&](unsigned p, unsigned c) { wyc_cfg_set_video_pad_and_color(cfg, p, c); },
              [&] {
                  wyc_cfg_set_video_brightness(cfg, 20);
                  wyc_cfg_set_video_saturation(cfg, 130);
                  wyc_cfg_set_video_contrast(cfg, 110);
                  wyc_cfg_set_video_hue(cfg, 30);
              },
              [&](int s) { wyc_cfg_set_watermark_index(cfg, s); },
              [&](const char* t) { wyc_cfg_set_watermark_text(cfg, t); },
              [&](double x, double y) { wyc_cfg_set_watermark_text_position(cfg, x, y); },
              [&](const char* f) { wyc_cfg_set_watermark_image_file(cfg, f); },
              [&](double x, double y) { wyc_cfg_set_watermark_image_position(cfg, x, y); },
              [&](const char* f) { wyc_cfg_set_subtitle_file(cfg, f); });
        const QString out = TestMedia::scratchDir("preview") + "/edited.mkv";
        void* job = wyc_conv_create(-1);
        QCOMPARE(wyc_conv_open(job, indexedSilent().constData(), out.toUtf8().constData(),
                               "matroska", cfg),
                 1);
        QCOMPARE(wyc_conv_start(job), 1);
        QElapsedTimer t;
        t.start();
        while (!wyc_conv_is_completed(job) && !wyc_conv_is_stopped(job) && t.elapsed() < 240000) {
        }
        QCOMPARE(wyc_conv_is_completed(job), 1);
        wyc_conv_close(job);
        wyc_conv_destroy(job);
        wyc_cfg_release(cfg);
        const TestMedia::RunResult r = TestMedia::run(
            "ffmpeg", {"-v", "error", "-i", out, "-vf", QString("select=eq(n\\,%1)").arg(frame),
                       "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "yuv420p", "-"});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out.size(), 640 * 360 * 3 / 2);

        Collector c; // outlives the player that calls into it
        Player p;
        wyc_player_set_video_frame_callback(p.h, &Collector::editedCb, &c);
        QCOMPARE(wyc_player_open(p.h, indexedSilent().constData(), 640, 360, 0, 0), 1);
        void* h = p.h;
        edits([&](double x, double y, double w,
                  double hh) { wyc_player_set_video_crop(h, x, y, w, hh); },
              [&](int d) { wyc_player_set_video_rotate(h, unsigned(d)); },
              [&](unsigned m) { wyc_player_set_video_mirror(h, m); },
              [&](unsigned pad, unsigned col) { wyc_player_set_video_pad_and_color(h, pad, col); },
              [&] {
                  wyc_player_set_video_y_offset(h, 20);
                  wyc_player_set_video_saturation(h, 130);
                  wyc_player_set_video_contrast(h, 110);
                  wyc_player_set_video_hue(h, 30);
              },
              [&](int s) { wyc_player_set_watermark_index(h, unsigned(s)); },
              [&](const char* text) { wyc_player_set_watermark_text(h, text); },
              [&](double x, double y) { wyc_player_set_watermark_text_position(h, x, y); },
              [&](const char* f) { wyc_player_set_watermark_image_file(h, f); },
              [&](double x, double y) { wyc_player_set_watermark_image_position(h, x, y); },
              [&](const char* f) { wyc_player_set_subtitle_file(h, f); });
        QCOMPARE(wyc_player_seek(h, frame * kFrameUs), 1);
        Events events;
        QCOMPARE(wyc_player_set_event_callback(h, &Events::cb, &events), 1);
        QCOMPARE(wyc_player_refresh_video_frame(h), 1);
        QVERIFY(events.imageRead(h));
        // A picture drawn before the read may still be on its way to the callback: let it pass.
        QVERIFY(refreshed(h, c));
        const QByteArray preview = shownEdited(h, c);
        {
            std::lock_guard<std::mutex> lock(c.m);
            QCOMPARE(c.editedFormat, WYC_PIXFMT_YUV420P);
            QCOMPARE(c.editedW, 640);
            QCOMPARE(c.editedH, 360);
        }
        QCOMPARE(preview.size(), r.out.size());
        int differ = 0;
        for (int i = 0; i < preview.size(); ++i)
            differ += preview[i] != r.out[i];
        QCOMPARE(differ, 0);

        // The capture is that picture as a BMP.
        unsigned char* bmp = wyc_player_capture_video_image(h, 0, 0, 0);
        QVERIFY(bmp);
        QCOMPARE(int(bmp[18] | bmp[19] << 8), 640);
        QCOMPARE(int(bmp[22] | bmp[23] << 8), 360);
        wyc_player_free_video_image(h, bmp);

        // The boxes the getters give hold the layers the output shows: the picture's
        // own size relative to 720 lines, at its position.
        QCOMPARE(wyc_player_refresh_video_frame(h), 1);
        QCOMPARE(wyc_player_get_watermark_image_pos_x(h), 0.6);
        QCOMPARE(wyc_player_get_watermark_image_pos_y(h), 0.6);
        QVERIFY(qAbs(wyc_player_get_watermark_image_width(h) - 48 / 640.0) < 1.5 / 640);
        QVERIFY(qAbs(wyc_player_get_watermark_image_height(h) - 32 / 360.0) < 1.5 / 360);
        QVERIFY(qAbs(wyc_player_get_watermark_text_pos_x(h) - 0.1) < 0.01);
        QVERIFY(qAbs(wyc_player_get_watermark_text_pos_y(h) - 0.1) < 0.01);
        QVERIFY(wyc_player_get_watermark_text_width(h) > 0.05);
        QVERIFY(wyc_player_get_watermark_text_height(h) > 0.02);
        QCOMPARE(wyc_player_set_event_callback(h, nullptr, nullptr), 1);
        const int both[] = {WYC_PIXFMT_YUV420P, WYC_PIXFMT_BGRA};
        wyc_global_set_frame_formats(both, 2);
    }

    void sound_data()
    {
        QTest::addColumn<int>("track");
        QTest::addColumn<int>("volume");
        QTest::addColumn<int>("rate");
        QTest::addColumn<bool>("background");
        QTest::addColumn<double>("frequency");
        QTest::addColumn<double>("gainDb");
        QTest::addColumn<double>("seconds");
        QTest::newRow("first track") << 0 << 100 << 100 << false << 440.0 << 0.0 << 1.5;
        QTest::newRow("second track") << 1 << 100 << 100 << false << 660.0 << 0.0 << 1.5;
        QTest::newRow("volume 50") << 0 << 50 << 100 << false << 440.0 << -6.0 << 1.5;
        QTest::newRow("volume 200") << 0 << 200 << 100 << false << 440.0 << 6.0 << 1.5;
        QTest::newRow("rate 200") << 0 << 100 << 200 << false << 880.0 << 0.0 << 0.75;
        QTest::newRow("background looped") << 0 << 100 << 100 << true << 440.0 << 99.0 << 1.5;
    }

    void sound()
    {
        QFETCH(int, track);
        QFETCH(int, volume);
        QFETCH(int, rate);
        QFETCH(bool, background);
        QFETCH(double, frequency);
        QFETCH(double, gainDb);
        QFETCH(double, seconds);
        const QString out = diskAudio(QTest::currentDataTag());
        unsigned char* wave = nullptr;
        {
            Player p;
            QCOMPARE(wyc_player_open(p.h, twoTones().constData(), 0, 0, 0, 0), 1);
            QCOMPARE(wyc_player_has_video(p.h), 0);
            QCOMPARE(wyc_player_set_audio_index(p.h, track), 1);
            QCOMPARE(wyc_player_set_audio_volume(p.h, unsigned(volume)), 1);
            QCOMPARE(wyc_player_set_audio_rate(p.h, unsigned(rate)), 1);
            if (background) {
                QCOMPARE(wyc_player_begin_settings(p.h), 1);
                QCOMPARE(wyc_player_set_audio_background_index(p.h, 0), 1);
                QCOMPARE(wyc_player_set_audio_background_file(p.h, backgroundTone().constData()),
                         1);
                QCOMPARE(wyc_player_set_audio_background_loop(p.h, 1), 1);
                QCOMPARE(wyc_player_set_audio_background_weight(p.h, 50), 1);
                QCOMPARE(wyc_player_end_settings(p.h), 1);
            }
            QCOMPARE(wyc_player_play(p.h), 1);
            QVERIFY(waitCompleted(p.h));
            wave = wyc_player_get_audio_wave_data(p.h, 1);
            QVERIFY(wave);
            const QByteArray block(reinterpret_cast<char*>(wave),
                                   44 + int(wave[40] | wave[41] << 8));
            QCOMPARE(wyc_player_free_audio_wave_data(p.h, wave), 1);
            QCOMPARE(wyc_player_free_audio_wave_data(p.h, nullptr), 1);
            wave = reinterpret_cast<unsigned char*>(const_cast<char*>(block.constData()));
            QCOMPARE(QByteArray(reinterpret_cast<char*>(wave), 4), QByteArray("RIFF"));
            QCOMPARE(QByteArray(reinterpret_cast<char*>(wave) + 8, 4), QByteArray("WAVE"));
            const unsigned rateField =
                wave[24] | wave[25] << 8 | wave[26] << 16 | unsigned(wave[27]) << 24;
            QCOMPARE(rateField, 32000u);
            const unsigned bytes =
                wave[40] | wave[41] << 8 | wave[42] << 16 | unsigned(wave[43]) << 24;
            QVERIFY(bytes > 0 && bytes <= 6400);
            if (!background) {
                // Magnitudes near the tone's level: mean of |l + r| for a sine of amplitude A is
                // 4A/π.
                double sum = 0;
                for (unsigned i = 0; i < bytes / 2; ++i)
                    sum += wave[44 + 2 * i] | wave[45 + 2 * i] << 8;
                const double expected = 4 * kTone * std::pow(10, gainDb / 20) / M_PI;
                QVERIFY2(std::abs(sum / (bytes / 2) / expected - 1) < 0.25,
                         qPrintable(QString::number(sum / (bytes / 2))));
            }
        }
        qputenv("SDL_AUDIODRIVER", "dummy");
        const Sound s = readSound(out);
        QVERIFY2(std::abs(s.seconds() - seconds) < seconds * 0.1,
                 qPrintable(QString::number(s.seconds())));
        if (background) {
            // Both tones all through: the 0.3 s background loops.
            QVERIFY(s.power(1000) > 0.1 * s.power(440));
            Sound tail;
            tail.s.assign(s.s.begin() + long(s.s.size() * 2 / 3), s.s.end());
            QVERIFY(tail.power(1000) > 0.1 * tail.power(440));
        } else {
            const double level = 20 * std::log10(s.rms() / (kTone / std::sqrt(2.0)));
            QVERIFY2(std::abs(level - gainDb) < 1.0, qPrintable(QString::number(level)));
            const double other = frequency == 440 ? 660 : 440;
            QVERIFY(s.power(frequency) > 10 * s.power(other));
        }
    }

    // Settings changed once sound is decoded and queued (after it started playing) hold
    // for every sample the device takes after the call, and no sound is lost or doubled.
    void soundChangedAfterDecoding_data()
    {
        QTest::addColumn<int>("volume");
        QTest::addColumn<int>("rate");
        QTest::addColumn<bool>("paused");
        QTest::newRow("volume 50") << 50 << 100 << true;
        QTest::newRow("rate 200") << 100 << 200 << true;
        // The device goes on taking the old samples while the new ones are made.
        QTest::newRow("volume 50 while playing") << 50 << 100 << false;
        QTest::newRow("rate 200 while playing") << 100 << 200 << false;
    }

    void soundChangedAfterDecoding()
    {
        QFETCH(int, volume);
        QFETCH(int, rate);
        QFETCH(bool, paused);
        const QString out = diskAudio(QString("changed-") + QTest::currentDataTag());
        // Waits until samples reached the device: their level values (32000 Hz), empty on a
        // timeout.
        auto nextWave = [](void* h) {
            QElapsedTimer t;
            t.start();
            unsigned char* w = nullptr;
            while (!(w = wyc_player_get_audio_wave_data(h, 1)) && t.elapsed() < kWaitMs)
                std::this_thread::yield();
            std::vector<double> values;
            if (w) {
                const unsigned n = (w[40] | w[41] << 8 | w[42] << 16) / 2;
                for (unsigned i = 0; i < n; ++i)
                    values.push_back(w[44 + 2 * i] | w[45 + 2 * i] << 8);
                wyc_player_free_audio_wave_data(h, w);
            }
            return values;
        };
        {
            Player p;
            QCOMPARE(wyc_player_open(p.h, twoTones().constData(), 0, 0, 0, 0), 1);
            QCOMPARE(wyc_player_play(p.h), 1);
            QVERIFY(!nextWave(p.h).empty());
            if (!paused) {
                QCOMPARE(wyc_player_set_audio_volume(p.h, unsigned(volume)), 1);
                QCOMPARE(wyc_player_set_audio_rate(p.h, unsigned(rate)), 1);
            } else {
                // The device takes nothing more while paused; the levels of what it took are
                // dropped.
                QCOMPARE(wyc_player_pause(p.h), 1);
                wyc_player_free_audio_wave_data(p.h, wyc_player_get_audio_wave_data(p.h, 1));
                QCOMPARE(wyc_player_set_audio_volume(p.h, unsigned(volume)), 1);
                QCOMPARE(wyc_player_set_audio_rate(p.h, unsigned(rate)), 1);
                QCOMPARE(wyc_player_play(p.h), 1);
                // The first samples the device takes after the change have it: the level of the
                // volume, or the magnitude of the 880 Hz tone (which repeats at 1760 Hz) for the
                // rate.
                const std::vector<double> wave = nextWave(p.h);
                QVERIFY(!wave.empty());
                double mean = 0;
                for (double v : wave)
                    mean += v / wave.size();
                const double expected = 4 * kTone * volume / 100 / M_PI;
                QVERIFY2(std::abs(mean / expected - 1) < 0.25, qPrintable(QString::number(mean)));
                auto power = [&](double freq) {
                    const double k = 2 * std::cos(2 * M_PI * freq / 32000);
                    double s1 = 0, s2 = 0;
                    for (double v : wave) {
                        const double s0 = v - mean + k * s1 - s2;
                        s2 = s1;
                        s1 = s0;
                    }
                    return s1 * s1 + s2 * s2 - k * s1 * s2;
                };
                if (rate == 200)
                    QVERIFY2(power(1760) > power(880),
                             qPrintable(QString("%1 %2").arg(power(880)).arg(power(1760))));
            }
            QVERIFY(waitCompleted(p.h));
        }
        qputenv("SDL_AUDIODRIVER", "dummy");
        // The sound cut into 10 ms blocks, each as edited before the change or after it:
        // the old ones all come first, and together they hold the 1.5 s once.
        const Sound s = readSound(out);
        const size_t block = Sound::kRate / 100 * 2;
        int before = 0, after = 0, oldAfterNew = 0;
        for (size_t b = 0; (b + 1) * block <= s.s.size(); ++b) {
            Sound one;
            one.s.assign(s.s.begin() + long(b * block), s.s.begin() + long((b + 1) * block));
            const bool old = rate != 100
                                 ? one.power(440) > one.power(880)
                                 : one.rms() > kTone / std::sqrt(2.0) * std::pow(10, -3 / 20.0);
            oldAfterNew += old && after > 0;
            ++(old ? before : after);
        }
        QVERIFY2(before > 0 && (after > 0 || !paused) && oldAfterNew == 0,
                 qPrintable(QString::number(oldAfterNew)));
        const double media = (before + after * rate / 100.0) / 100;
        QVERIFY2(
            std::abs(media - 1.5) < 0.05,
            qPrintable(QString("%1 s before, %2 s after").arg(before / 100.0).arg(after / 100.0)));
    }

    void withoutAudioDevice()
    {
        qputenv("SDL_AUDIODRIVER", "no-such-driver");
        {
            Collector c;
            Player p;
            wyc_player_set_original_video_frame_callback(p.h, &Collector::original, &c);
            QCOMPARE(wyc_player_open(p.h, indexedWithSound().constData(), 0, 0, 0, 0), 1);
            QCOMPARE(wyc_player_has_audio(p.h), 1);
            QCOMPARE(wyc_player_play(p.h), 1);
            QVERIFY(waitCompleted(p.h));
            QCOMPARE(int(c.count()), kFrames);
            QVERIFY(!wyc_player_get_audio_wave_data(p.h, 1));
        }
        qputenv("SDL_AUDIODRIVER", "dummy");
    }

    // A callback that sleeps while another thread swaps it, stops, closes or
    // destroys: once those return, the old user data may be freed.
    void callbacksNeverOutliveTheirRemoval()
    {
        struct Target {
            std::atomic<int> inside{0};
            std::atomic<int> calls{0};
            std::mutex m;
            std::condition_variable cv;
        };
        static std::atomic<int> violations{0};
        auto cb = [](void* user, void*) -> unsigned {
            auto* t = static_cast<Target*>(user);
            if (t->inside.fetch_add(1) != 0)
                violations.fetch_add(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            t->inside.fetch_sub(1);
            {
                std::lock_guard<std::mutex> lock(t->m);
                t->calls.fetch_add(1);
            }
            t->cv.notify_all();
            return 1;
        };
        void* player = wyc_player_create(-1);
        QCOMPARE(wyc_player_open(player, indexedSilent().constData(), 64, 48, 0, 0), 1);
        for (int round = 0; round < 200; ++round) {
            auto* target = new Target;
            wyc_player_set_video_frame_callback(player, cb, target);
            if (round % 2)
                wyc_player_set_original_video_frame_callback(player, cb, target);
            wyc_player_play(player);
            wyc_player_show_video_frame(player);
            {
                std::unique_lock<std::mutex> lock(target->m);
                QVERIFY(target->cv.wait_for(lock, std::chrono::milliseconds(kWaitMs), [&] {
                    return target->calls.load() > 0 || target->inside.load() > 0;
                }));
            }
            std::thread other([&] {
                switch (round % 4) {
                case 0:
                    wyc_player_set_video_frame_callback(player, nullptr, nullptr);
                    wyc_player_set_original_video_frame_callback(player, nullptr, nullptr);
                    break;
                case 1:
                    wyc_player_stop(player);
                    wyc_player_set_video_frame_callback(player, nullptr, nullptr);
                    wyc_player_set_original_video_frame_callback(player, nullptr, nullptr);
                    break;
                case 2:
                    wyc_player_close(player);
                    break;
                default:
                    wyc_player_destroy(player);
                    break;
                }
            });
            other.join();
            QCOMPARE(target->inside.load(), 0);
            delete target; // a later call would be a use after free
            if (round % 4 == 2) {
                wyc_player_set_video_frame_callback(player, nullptr, nullptr);
                wyc_player_set_original_video_frame_callback(player, nullptr, nullptr);
                QCOMPARE(wyc_player_open(player, indexedSilent().constData(), 64, 48, 0, 0), 1);
            } else if (round % 4 == 3) {
                player = wyc_player_create(-1);
                QCOMPARE(wyc_player_open(player, indexedSilent().constData(), 64, 48, 0, 0), 1);
            }
        }
        wyc_player_destroy(player);
        QCOMPARE(violations.load(), 0);
    }

    // A show that has not run yet is dropped by stop, close and open: the next
    // picture delivered after those is the new one, never the stale one late.
    void pendingShowsAreDropped()
    {
        Collector c;
        Player p;
        wyc_player_set_original_video_frame_callback(p.h, &Collector::original, &c);
        QCOMPARE(wyc_player_open(p.h, indexedSilent().constData(), 0, 0, 0, 0), 1);
        for (int round = 0; round < 12; ++round) {
            QCOMPARE(wyc_player_seek(p.h, 30 * kFrameUs), 1);
            QCOMPARE(wyc_player_show_video_frame(p.h), 1);
            switch (round % 3) {
            case 0:
                QCOMPARE(wyc_player_stop(p.h), 1);
                break;
            case 1:
                QCOMPARE(wyc_player_close(p.h), 1);
                QCOMPARE(wyc_player_open(p.h, indexedSilent().constData(), 0, 0, 0, 0), 1);
                break;
            default:
                QCOMPARE(wyc_player_open(p.h, indexedSilent().constData(), 0, 0, 0, 0), 1);
                break;
            }
            const size_t after = c.count();
            QCOMPARE(wyc_player_show_video_frame(p.h), 1);
            QVERIFY(c.waitIndices(after + 1));
            std::lock_guard<std::mutex> lock(c.m);
            QCOMPARE(c.indices[after], 0);
        }
    }

    void framesOutliveTheirPlayer()
    {
        struct Keep {
            std::mutex m;
            std::condition_variable cv;
            void* frame = nullptr;
        } keep;
        auto cb = [](void* user, void* frame) -> unsigned {
            auto* k = static_cast<Keep*>(user);
            std::lock_guard<std::mutex> lock(k->m);
            if (!k->frame)
                k->frame = wyc_frame_add_ref(frame);
            k->cv.notify_all();
            return 1;
        };
        void* p = wyc_player_create(-1);
        wyc_player_set_original_video_frame_callback(p, cb, &keep);
        QCOMPARE(wyc_player_open(p, indexedSilent().constData(), 0, 0, 0, 0), 1);
        QCOMPARE(wyc_player_seek(p, 33 * kFrameUs), 1);
        QCOMPARE(wyc_player_show_video_frame(p), 1);
        {
            std::unique_lock<std::mutex> lock(keep.m);
            QVERIFY(keep.cv.wait_for(lock, std::chrono::milliseconds(kWaitMs),
                                     [&] { return keep.frame; }));
        }
        QCOMPARE(wyc_player_destroy(p), 1);
        QCOMPARE(PlayerTestUtil::frameIndex(keep.frame), 33);
        QCOMPARE(wyc_frame_get_video_width(keep.frame), 320);
        QCOMPARE(wyc_frame_get_video_stride(keep.frame, 1) >= 160, true);
        QCOMPARE(wyc_frame_get_video_stride(keep.frame, 3), 0);
        QVERIFY(!wyc_frame_get_video_data(keep.frame, 0xFFFFFFFFu));
        void* again = wyc_frame_add_ref(keep.frame);
        QCOMPARE(again, keep.frame);
        QCOMPARE(wyc_frame_release(again), 1);
        int released = 0;
        std::thread([&] { released = wyc_frame_release(keep.frame); }).join();
        QCOMPARE(released, 1);

        // Its last reference gone, the handle answers as no frame, and never reads the
        // freed picture (AddressSanitizer would stop the test on that read); a frame made
        // since does not answer to the old handle either.
        void* next = wyc_frame_create();
        QVERIFY(next != keep.frame);
        QCOMPARE(wyc_frame_release(keep.frame), 0);
        QVERIFY(!wyc_frame_add_ref(keep.frame));
        QCOMPARE(wyc_frame_get_video_format(keep.frame), -1);
        QCOMPARE(wyc_frame_get_video_width(keep.frame), 0);
        QCOMPARE(wyc_frame_get_video_height(keep.frame), 0);
        QCOMPARE(wyc_frame_get_video_stride(keep.frame, 0), 0);
        QVERIFY(!wyc_frame_get_video_data(keep.frame, 0));
        QCOMPARE(wyc_frame_release(next), 1);
        QCOMPARE(wyc_frame_release(next), 0);
    }
};

QTEST_GUILESS_MAIN(PlayerTest)
#include "tst_player.moc"
