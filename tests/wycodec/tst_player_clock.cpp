// The player's clock when the sound starts after the picture: the sound output's lead-in
// on a simulated device clock, and a real clip whose sound starts a second late, played
// through SDL's disk driver; a seek and a stop while playing with the decoding thread held
// busy, and a stop with a picture on its way to its callback.
#include <QtTest>

#include <QFile>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "PlayerTestUtil.h"
#include "TestMedia.h"
#include "WycFixtures.h"
#include "player/AudioOut.h"
#include "player/Player.h"
#include "wycodec.h"

using wyc::player::AudioOut;
using wyc::player::State;

namespace
{

constexpr int kRate = AudioOut::kRate;
constexpr int kBlock = 1024;   // sample frames the device asks for at a time
constexpr int kWaitMs = 60000; // generous: the machine may be busy

// The numbered clip of the player tests with a tone that starts one second after its picture.
QByteArray lateSound()
{
    return TestMedia::fixture("wyc_clock_late_sound.mkv",
                              WycFixtures::indexedVideo({"-itsoffset", "1", "-f", "lavfi", "-i",
                                                         "sine=frequency=440:sample_rate=44100:"
                                                         "duration=2"})
                                  << "-c:a"
                                  << "pcm_s16le")
        .toUtf8();
}

int64_t steadyUs()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Each picture shown and the steady time it arrived at.
struct Arrivals {
    std::mutex m;
    std::vector<std::pair<int, int64_t>> shown;
    static unsigned cb(void* user, void* frame)
    {
        auto* a = static_cast<Arrivals*>(user);
        const int index = PlayerTestUtil::frameIndex(frame);
        const int64_t now = steadyUs();
        std::lock_guard<std::mutex> lock(a->m);
        a->shown.emplace_back(index, now);
        return 1;
    }
};

} // namespace

// Not the anonymous namespace: lambdas and local types of the test class, which has linkage,
// use them.
namespace wycodec_player_clock_detail
{
// Holds the player's decoding thread at its next unit of work while closed.
struct DecoderGate {
    std::mutex m;
    std::condition_variable cv;
    bool closed = false;
    bool held = false; // the decoding thread waits here

    void pass()
    {
        std::unique_lock<std::mutex> lock(m);
        if (!closed)
            return;
        held = true;
        cv.notify_all();
        cv.wait(lock, [this] { return !closed; });
        held = false;
    }
    bool closeAndWaitHeld()
    {
        std::unique_lock<std::mutex> lock(m);
        closed = true;
        return cv.wait_for(lock, std::chrono::milliseconds(kWaitMs), [this] { return held; });
    }
    void open()
    {
        std::lock_guard<std::mutex> lock(m);
        closed = false;
        cv.notify_all();
    }
};

// An edited-picture callback that, once armed, holds the next picture until let go: the
// original picture of the same show is then on its way, handed over after it.
struct HeldPicture {
    std::mutex m;
    std::condition_variable cv;
    bool armed = false, held = false, go = false;
    static unsigned cb(void* user, void*)
    {
        auto* h = static_cast<HeldPicture*>(user);
        std::unique_lock<std::mutex> lock(h->m);
        if (!h->armed)
            return 1;
        h->armed = false;
        h->held = true;
        h->cv.notify_all();
        h->cv.wait(lock, [h] { return h->go; });
        return 1;
    }
    bool armAndWaitHeld()
    {
        std::unique_lock<std::mutex> lock(m);
        armed = true;
        return cv.wait_for(lock, std::chrono::milliseconds(kWaitMs), [this] { return held; });
    }
    void letGo()
    {
        std::lock_guard<std::mutex> lock(m);
        go = true;
        cv.notify_all();
    }
};
} // namespace wycodec_player_clock_detail

namespace
{
using namespace wycodec_player_clock_detail;

// A call made on a thread of its own while the decoding thread is held: whether it returned
// meanwhile, and, once the gate is open again and the thread joined, what it returned.
class HeldCall
{
public:
    explicit HeldCall(std::function<bool()> call)
        : m_thread([this, call] {
              const bool r = call();
              std::lock_guard<std::mutex> lock(m_m);
              m_ok = r;
              m_returned = true;
              m_cv.notify_all();
          })
    {
    }
    ~HeldCall()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    bool returned()
    {
        std::unique_lock<std::mutex> lock(m_m);
        return m_cv.wait_for(lock, std::chrono::milliseconds(kWaitMs),
                             [this] { return m_returned; });
    }
    bool finish()
    {
        m_thread.join();
        return m_ok;
    }

private:
    std::mutex m_m;
    std::condition_variable m_cv;
    bool m_returned = false, m_ok = false;
    std::thread m_thread;
};

// The frame numbers of the pictures shown, in order.
struct Shown {
    std::mutex m;
    std::condition_variable cv;
    std::vector<int> indices;
    static unsigned cb(void* user, void* frame)
    {
        auto* s = static_cast<Shown*>(user);
        const int index = PlayerTestUtil::frameIndex(frame);
        std::lock_guard<std::mutex> lock(s->m);
        s->indices.push_back(index);
        s->cv.notify_all();
        return 1;
    }
    size_t count()
    {
        std::lock_guard<std::mutex> lock(m);
        return indices.size();
    }
    // Waits for a picture after the first `from`.
    bool waitForMore(size_t from)
    {
        std::unique_lock<std::mutex> lock(m);
        return cv.wait_for(lock, std::chrono::milliseconds(kWaitMs),
                           [&] { return indices.size() > from; });
    }
    // Waits for a picture numbered `index` or later among those from `from` on.
    bool waitFor(int index, size_t from = 0)
    {
        std::unique_lock<std::mutex> lock(m);
        return cv.wait_for(lock, std::chrono::milliseconds(kWaitMs), [&] {
            for (size_t i = from; i < indices.size(); ++i)
                if (indices[i] >= index)
                    return true;
            return false;
        });
    }
};

// Frames (stereo pairs) before the first one that is not silent; -1 when all are.
long firstSound(const std::vector<int16_t>& s)
{
    for (size_t i = 0; i + 1 < s.size(); i += 2)
        if (std::abs(s[i]) > 100 || std::abs(s[i + 1]) > 100)
            return long(i / 2);
    return -1;
}

// Plays the clip with the late sound into `shown` until picture `index`, then holds the
// decoding thread at its next unit of work.
bool playHeld(wyc::player::Player& p, DecoderGate& gate, Shown& shown, int index)
{
    const QByteArray path = lateSound();
    p.beforeDecodeWork = [&gate] { gate.pass(); };
    wyc::Source source;
    source.path = path.toStdString();
    return !path.isEmpty() && p.setCallback(1, &Shown::cb, &shown) && p.open(source, 0, 0) &&
           p.play() && shown.waitFor(index) && gate.closeAndWaitHeld();
}

} // namespace

class PlayerClockTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_disk = TestMedia::scratchDir("clock") + "/device.raw";
        QFile::remove(m_disk);
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIOFILE", m_disk.toUtf8());
        wyc_global_init(1, 1);
        const int yuvOnly[] = {WYC_PIXFMT_YUV420P};
        wyc_global_set_frame_formats(yuvOnly, 1);
    }

    // The device asks for blocks at its own pace from wall time 0; the system clock starts
    // at media `clockStart` then. The first sample plays at its own time on that clock, and
    // the sound's clock takes over there without a jump.
    void leadInOnTheSystemClock_data()
    {
        QTest::addColumn<double>("firstSample"); // media s
        QTest::addColumn<double>("clockStart");  // media s
        QTest::addColumn<double>("speed");       // media per wall
        QTest::addColumn<double>("silence");     // device s before the first sample
        QTest::newRow("a second late") << 1.0 << 0.0 << 1.0 << 1.0;
        QTest::newRow("with the picture") << 0.0 << 0.0 << 1.0 << 0.0;
        QTest::newRow("late after a seek") << 0.5 << 0.2 << 1.0 << 0.3;
        QTest::newRow("earlier than the clock") << 0.0 << 0.1 << 1.0 << 0.0;
        QTest::newRow("a second late at double speed") << 1.0 << 0.0 << 2.0 << 0.5;
    }

    void leadInOnTheSystemClock()
    {
        QFETCH(double, firstSample);
        QFETCH(double, clockStart);
        QFETCH(double, speed);
        QFETCH(double, silence);
        AudioOut out; // never opened: the test is its device
        const int serial = 7;
        out.flush(serial);
        const int64_t wall0 = 5000000;
        out.setSystemClock(serial, int64_t(clockStart * 1e6), wall0, speed);
        const double usPerFrame = 1e6 / kRate * speed;
        const std::vector<int16_t> tone(size_t(kRate) * 2, 1000); // one second of device time
        out.push(tone.data(), kRate, int64_t(firstSample * 1e6), usPerFrame, serial);

        std::vector<int16_t> device;
        std::vector<int16_t> block(kBlock * 2);
        int64_t sampleWall = -1, sampleClock = 0;
        for (int b = 0; device.size() < size_t(kRate) * 2 * 3; ++b) { // 3 s of stereo
            const int64_t wall = wall0 + int64_t(double(b) * kBlock * 1e6 / kRate);
            int64_t before = 0;
            const bool soundClockBefore = out.playedAt(serial, wall, speed, &before);
            out.fill(reinterpret_cast<uint8_t*>(block.data()), int(block.size() * 2), wall);
            device.insert(device.end(), block.begin(), block.end());
            int64_t clock = 0;
            const bool soundClock = out.playedAt(serial, wall, speed, &clock);
            const bool started = firstSound(device) >= 0;
            // Until the first sample plays, the clock is the system's.
            QCOMPARE(soundClock, started);
            if (started && sampleWall < 0) {
                QVERIFY(!soundClockBefore);
                sampleWall = wall;
                sampleClock = clock;
            }
        }
        const long first = firstSound(device);
        QVERIFY(first >= 0);
        // Within one sample of its own time on the system clock.
        QVERIFY2(std::abs(first - silence * kRate) <= 1.0,
                 qPrintable(QString("first sample after %1 s").arg(double(first) / kRate)));
        // The sound's clock takes over at the first sample's own time: where the system clock
        // was when the sound comes late (no jump), at that sample when it is early.
        const double system = clockStart * 1e6 + double(sampleWall - wall0) * speed;
        QVERIFY2(
            std::abs(double(sampleClock) - std::min(system, firstSample * 1e6)) <= usPerFrame + 1,
            qPrintable(
                QString("sound clock %1 µs, system clock %2 µs").arg(sampleClock).arg(system)));
        // Everything queued plays, once.
        long loud = 0;
        for (size_t i = 0; i < device.size(); i += 2)
            loud += device[i] == 1000;
        QCOMPARE(loud, long(kRate));
    }

    // A real clip whose sound starts a second after its picture: no picture arrives before
    // its time since play (the rate of the clip, +10 %, and one picture of slack), and the
    // whole tone reaches the device. A busy machine can only make pictures later.
    void lateSoundPlaysAtTheClipsRate()
    {
        const QByteArray path = lateSound();
        QVERIFY(!path.isEmpty());
        Arrivals a; // outlives the player that calls into it
        {
            PlayerTestUtil::Player p;
            QVERIFY(wyc_player_set_original_video_frame_callback(p.h, &Arrivals::cb, &a));
            QCOMPARE(wyc_player_open(p.h, path.constData(), 0, 0, 0, 0), 1);
            QCOMPARE(wyc_player_has_audio(p.h), 1);
            const int64_t start = steadyUs();
            QCOMPARE(wyc_player_play(p.h), 1);
            QVERIFY(PlayerTestUtil::waitCompleted(p.h));
            std::lock_guard<std::mutex> lock(a.m);
            QVERIFY(a.shown.size() >= 70);
            for (const auto& s : a.shown) {
                const double media = s.first * 0.04;
                const double wall = double(s.second - start) / 1e6;
                QVERIFY2(media <= 1.1 * wall + 0.04,
                         qPrintable(QString("picture %1 (%2 s) arrived %3 s after play")
                                        .arg(s.first)
                                        .arg(media)
                                        .arg(wall)));
            }
        }
        QFile f(m_disk);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        std::vector<int16_t> s(size_t(bytes.size()) / 2);
        memcpy(s.data(), bytes.constData(), s.size() * 2);
        long loud = 0;
        for (size_t i = 0; i + 1 < s.size(); i += 2)
            loud += std::abs(s[i]) > 100 || std::abs(s[i + 1]) > 100;
        // The tone is 2 s long; its zero crossings are quiet.
        QVERIFY2(loud > 1.8 * kRate && loud <= 2.0 * kRate + kBlock,
                 qPrintable(QString("%1 s of sound").arg(double(loud) / kRate)));
    }

    // While a knob is held on a paused picture every move seeks afresh: nothing is decoded
    // ahead of the picture found, which the next move's seek would throw away. Let go, the
    // player decodes ahead again.
    void heldKnobDecodesNothingAhead()
    {
        const QByteArray path = lateSound();
        QVERIFY(!path.isEmpty());
        Shown shown;
        std::mutex m;
        std::condition_variable cv;
        int passes = 0; // the decoding thread's rounds
        auto waitPasses = [&](int n) {
            std::unique_lock<std::mutex> lock(m);
            const int until = passes + n;
            return cv.wait_for(lock, std::chrono::milliseconds(kWaitMs),
                               [&] { return passes >= until; });
        };
        wyc::player::Player p(false);
        p.beforeDecodeWork = [&] {
            std::lock_guard<std::mutex> lock(m);
            ++passes;
            cv.notify_all();
        };
        QVERIFY(p.setCallback(1, &Shown::cb, &shown));
        wyc::Source source;
        source.path = path.toStdString();
        QVERIFY(p.open(source, 0, 0));
        QVERIFY(p.pause());
        QTRY_VERIFY_WITH_TIMEOUT(p.queuedPictures() > 0, kWaitMs); // paused, it decodes ahead

        QVERIFY(p.beginAsyncSeek(2000000));
        const size_t before = shown.count();
        QVERIFY(p.seek(40 * 40000));
        QVERIFY(shown.waitFor(0, before));
        const size_t found = p.queuedPictures();
        QVERIFY(waitPasses(20));
        QCOMPARE(p.queuedPictures(), found);

        QVERIFY(p.endAsyncSeek());
        QTRY_VERIFY_WITH_TIMEOUT(p.queuedPictures() > found, kWaitMs);
    }

    // Seeks while playing are handed to the decoding thread: with that thread held busy the
    // calls still return, the clock stands at the newest target, and once it runs only that
    // seek's picture and the ones after it are shown, whether playback goes on or was paused
    // meanwhile.
    void seekWhilePlayingNeverWaitsForTheDecoder_data()
    {
        QTest::addColumn<bool>("pauseMeanwhile");
        QTest::newRow("playing on") << false;
        QTest::newRow("paused meanwhile") << true;
    }

    void seekWhilePlayingNeverWaitsForTheDecoder()
    {
        QFETCH(bool, pauseMeanwhile);
        constexpr int kTarget = 50; // 2.0 s
        Shown shown;
        DecoderGate gate;
        {
            wyc::player::Player p(true);
            QVERIFY(playHeld(p, gate, shown, 3));

            HeldCall seeks([&] {
                const bool first = p.seek(1000000);
                return p.seek(kTarget * 40000) && first;
            });
            const bool returnedWhileHeld = seeks.returned();
            const int64_t clockWhileHeld = p.playTime();
            const size_t before = shown.count();
            if (pauseMeanwhile && returnedWhileHeld)
                QVERIFY(p.pause());
            gate.open();
            const bool ok = seeks.finish();
            QVERIFY2(returnedWhileHeld, "the seek waited for the decoding thread");
            QVERIFY(ok);
            QCOMPARE(clockWhileHeld, int64_t(kTarget) * 40000);

            QVERIFY(shown.waitFor(kTarget, before));
            if (pauseMeanwhile) {
                QCOMPARE(p.state(), State::Paused);
                QCOMPARE(p.videoTime(), int64_t(kTarget) * 40000);
            } else {
                QVERIFY(shown.waitFor(kTarget + 5, before));
            }
            std::lock_guard<std::mutex> lock(shown.m);
            // One picture may have been on its way to the callback as the seek was asked for;
            // none from before the target comes after it.
            size_t i = before;
            if (i < shown.indices.size() && shown.indices[i] != kTarget)
                ++i;
            QVERIFY(i < shown.indices.size());
            QCOMPARE(shown.indices[i], kTarget);
            for (; i < shown.indices.size(); ++i)
                QVERIFY2(shown.indices[i] >= kTarget,
                         qPrintable(QString("picture %1 after the seek").arg(shown.indices[i])));
        }
    }

    // A stop never waits for the decoding thread, even one held in the middle of its work:
    // it returns with the player stopped at 0, and whatever follows it once the decoder runs
    // again starts from the first picture (a show, playback, a step).
    void stopNeverWaitsForTheDecoder_data()
    {
        QTest::addColumn<QString>("then");
        QTest::addColumn<int>("expected"); // the first picture shown after it
        QTest::newRow("show") << "show" << 0;
        QTest::newRow("play") << "play" << 0;
        QTest::newRow("step") << "step" << 1;
    }

    void stopNeverWaitsForTheDecoder()
    {
        QFETCH(QString, then);
        QFETCH(int, expected);
        Shown shown;
        DecoderGate gate;
        {
            wyc::player::Player p(true);
            QVERIFY(playHeld(p, gate, shown, 10));

            HeldCall stop([&] { return p.stop(); });
            const bool returnedWhileHeld = stop.returned();
            const State stateWhileHeld = p.state();
            const int64_t clockWhileHeld = p.playTime(), videoWhileHeld = p.videoTime();
            const size_t before = shown.count();
            gate.open();
            const bool ok = stop.finish();
            QVERIFY2(returnedWhileHeld, "the stop waited for the decoding thread");
            QVERIFY(ok);
            QCOMPARE(stateWhileHeld, State::Stopped);
            QCOMPARE(clockWhileHeld, int64_t(0));
            QCOMPARE(videoWhileHeld, int64_t(0));

            if (then == "show") {
                QVERIFY(p.show());
            } else if (then == "play") {
                QVERIFY(p.play());
            } else {
                QVERIFY(p.step(1));
                QCOMPARE(p.videoTime(), int64_t(expected) * 40000);
            }
            // The stop dropped the pictures of the run it ended and waited out the callbacks:
            // none of them comes after it returned, not even one that was on its way.
            QVERIFY(shown.waitForMore(before));
            std::lock_guard<std::mutex> lock(shown.m);
            QVERIFY2(
                shown.indices[before] == expected,
                qPrintable(
                    QString("picture %1 came first after the stop").arg(shown.indices[before])));
        }
    }

    // A stop while a picture is on its way to its callback (its edited twin held in the other
    // callback) and the decoding thread is held, so that no rewind has run yet: the stop drops
    // the picture, and the first original picture after it is the start's.
    void stopDropsThePictureOnItsWay()
    {
        const QByteArray path = lateSound();
        QVERIFY(!path.isEmpty());
        Shown shown;
        HeldPicture edited;
        DecoderGate gate;
        {
            wyc::player::Player p(true);
            p.beforeDecodeWork = [&gate] { gate.pass(); };
            // Declared after the player, so gone before it: the player's threads end only
            // once the held callback returns.
            struct LetGo {
                HeldPicture& h;
                DecoderGate& g;
                ~LetGo()
                {
                    h.letGo();
                    g.open();
                }
            } letGo{edited, gate};
            QVERIFY(p.setCallback(1, &Shown::cb, &shown));
            QVERIFY(p.setCallback(0, &HeldPicture::cb, &edited));
            wyc::Source source;
            source.path = path.toStdString();
            QVERIFY(p.open(source, 0, 0));
            QVERIFY(p.play());
            QVERIFY(shown.waitFor(10));
            QVERIFY(edited.armAndWaitHeld());
            QVERIFY(gate.closeAndWaitHeld());
            // The original twin of the held picture comes after every one counted here.
            const size_t before = shown.count();

            HeldCall stop([&] { return p.stop(); });
            // The stop has ended the run (it waits for the held callback after that).
            QTRY_VERIFY_WITH_TIMEOUT(p.state() == State::Stopped, kWaitMs);
            edited.letGo();
            QVERIFY(stop.finish());
            gate.open();
            QVERIFY(p.show());
            // The presentation thread hands pictures over one after the other: the start's
            // comes after the held picture's twin, had that been handed over.
            QVERIFY(shown.waitFor(0, before));
            std::lock_guard<std::mutex> lock(shown.m);
            QVERIFY2(
                shown.indices[before] == 0,
                qPrintable(
                    QString("picture %1 came first after the stop").arg(shown.indices[before])));
        }
    }

private:
    QString m_disk;
};

QTEST_GUILESS_MAIN(PlayerClockTest)
#include "tst_player_clock.moc"
