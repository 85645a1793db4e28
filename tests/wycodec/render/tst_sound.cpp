// The sound edits applied by the renderer, measured on the samples it delivers.
#include <QtTest>
#include <cmath>
#include <vector>

#include "AudioEditor.h"
#include "RenderTestUtil.h"
#include "TestMedia.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/samplefmt.h>
}

using namespace wyc::render;

namespace
{
constexpr int kRate = 44100;

struct Tone {
    double freq, amp;
};

// Runs `seconds` of the tones through an editor in 1024-sample frames and returns
// the delivered mono float samples (first channel).
std::vector<float> run(const EditSettings& edits, const std::vector<Tone>& tones, double seconds,
                       bool* opened = nullptr, QString* error = nullptr)
{
    // The input is planar stereo and the output packed float, both at one rate, so a sample index
    // divided by kRate is a time on either side when no edit changes the length.
    AudioFormat in, out;
    in.sampleRate = kRate;
    in.sampleFmt = AV_SAMPLE_FMT_FLTP;
    out.sampleRate = kRate;
    out.sampleFmt = AV_SAMPLE_FMT_FLT;
    AudioEditor editor;
    const bool ok = editor.open(edits, in, out, 1024);
    if (opened)
        *opened = ok;
    if (error)
        *error = QString::fromStdString(editor.error());
    std::vector<float> result;
    // A refused open yields an empty vector; the flag and error text are already filled in above,
    // so the caller can tell why.
    if (!ok)
        return result;
    const int total = int(seconds * kRate);
    AVFrame* frame = av_frame_alloc();
    AVFrame* got = av_frame_alloc();
    // Pulls until the editor returns a negative value. Packed samples interleave the channels, so
    // stepping by the channel count picks the first one.
    auto drain = [&] {
        while (editor.pull(got) >= 0) {
            const float* p = reinterpret_cast<const float*>(got->data[0]);
            for (int i = 0; i < got->nb_samples; ++i)
                result.push_back(p[i * got->ch_layout.nb_channels]);
            av_frame_unref(got);
        }
    };
    for (int start = 0; start < total; start += 1024) {
        // av_frame_unref resets these fields after each push, and av_frame_get_buffer sizes the
        // buffers from them, so they are set again on every pass.
        frame->format = AV_SAMPLE_FMT_FLTP;
        frame->sample_rate = kRate;
        av_channel_layout_default(&frame->ch_layout, 2);
        // The last frame is usually short: 1 s is 44100 samples, which makes 43 full frames and
        // one of 68.
        frame->nb_samples = std::min(1024, total - start);
        av_frame_get_buffer(frame, 0);
        for (int c = 0; c < 2; ++c) {
            float* d = reinterpret_cast<float*>(frame->data[c]);
            for (int i = 0; i < frame->nb_samples; ++i) {
                double v = 0;
                // The phase follows the absolute index start + i, so the tone runs on across frame
                // borders; restarting it per frame would add clicks and spread its energy to other
                // frequencies.
                for (const Tone& t : tones)
                    v += t.amp * std::sin(2 * M_PI * t.freq * (start + i) / kRate);
                d[i] = float(v);
            }
        }
        // The time is in microseconds, 23219 for the second frame. The cast comes before the
        // multiplication because an int would overflow from start = 3072 on.
        editor.push(frame, uint64_t(start) * 1000000 / kRate);
        av_frame_unref(frame);
        drain();
    }
    // The null frame marks the end of the input, and the drain after it collects what the editor
    // still delivers.
    editor.push(nullptr, 0);
    drain();
    av_frame_free(&frame);
    av_frame_free(&got);
    return result;
}

// from and to are seconds in the delivered sound, not in the source, which matters once an edit
// changes the length.
double level(const std::vector<float>& s, double freq, double from, double to)
{
    return rt::toneLevel(s, freq, from, to, kRate);
}

// For amplitude ratios: 2 gives 6.02 and 0.5 gives -6.02.
double db(double ratio)
{
    return 20 * std::log10(ratio);
}
} // namespace

class TestRenderSound : public QObject
{
    Q_OBJECT
private slots:
    void volumeInDecibels_data();
    void volumeInDecibels();
    void rateAndSpeedChangeTheLength_data();
    void rateAndSpeedChangeTheLength();
    void equaliserRaisesItsBand();
    void backgroundMusicMixesLoopsAndWaits();
    void backgroundThatIsNoSoundIsRefused();
};

void TestRenderSound::volumeInDecibels_data()
{
    QTest::addColumn<unsigned>("volume");
    QTest::addColumn<double>("gainDb");
    QTest::newRow("double") << 200u << 6.02;
    QTest::newRow("half") << 50u << -6.02;
    QTest::newRow("unchanged") << 100u << 0.0;
}

void TestRenderSound::volumeInDecibels()
{
    QFETCH(unsigned, volume);
    QFETCH(double, gainDb);
    EditSettings edits;
    edits.volume = volume;
    const auto out = run(edits, {{440, 0.2}}, 1.0);
    // The level is measured up to 0.9 s, so the output must reach that far.
    QVERIFY(out.size() > size_t(kRate * 0.9));
    const double measured = db(level(out, 440, 0.1, 0.9) / 0.2);
    // Volume 200 should turn 0.2 into about 0.4, still below full scale. The 0.3 dB allowed is
    // about 3.5 % in amplitude.
    QVERIFY2(std::fabs(measured - gainDb) < 0.3, qPrintable(QString::number(measured)));
}

void TestRenderSound::rateAndSpeedChangeTheLength_data()
{
    QTest::addColumn<unsigned>("rate");
    QTest::addColumn<unsigned>("speed");
    QTest::addColumn<double>("pitch"); // where the 440 Hz tone ends up
    QTest::newRow("rate 200") << 200u << 100u << 880.0;
    QTest::newRow("rate 50") << 50u << 100u << 220.0;
    QTest::newRow("speed 200 keeps the pitch") << 100u << 200u << 440.0;
    QTest::newRow("speed 25") << 100u << 25u << 440.0;
    // Only the rate moves the pitch: 440 * 110 / 100 = 484, whatever the speed.
    QTest::newRow("both") << 110u << 150u << 484.0;
}

void TestRenderSound::rateAndSpeedChangeTheLength()
{
    QFETCH(unsigned, rate);
    QFETCH(unsigned, speed);
    QFETCH(double, pitch);
    EditSettings edits;
    edits.rate = rate;
    edits.speed = speed;
    const auto out = run(edits, {{440, 0.3}}, 2.0);
    const double expected = 2.0 * timeFactor(edits);
    const double seconds = double(out.size()) / kRate;
    // The tolerance is 5 % plus a fixed 0.03 s, so an expected 1 s may be off by 0.08 s.
    QVERIFY2(std::fabs(seconds - expected) < 0.05 * expected + 0.03,
             qPrintable(QString("%1 s, expected %2 s").arg(seconds).arg(expected)));
    // The window's end follows the real length, since a fixed one could lie past the end of a
    // shortened output.
    const double end = seconds * 0.8;
    // Tempo changes smear a pure tone a little; most of it stays at its pitch.
    QVERIFY2(level(out, pitch, 0.1, end) > 0.1,
             qPrintable(QString::number(level(out, pitch, 0.1, end))));
    // The old pitch must be gone, not just joined by the new one. At rate 100 the two are the same
    // tone, so there is nothing to check.
    if (rate != 100)
        QVERIFY(level(out, 440, 0.1, end) < 0.05);
}

void TestRenderSound::equaliserRaisesItsBand()
{
    EditSettings edits;
    edits.equalizer = {{3000, 12}};
    const auto out = run(edits, {{200, 0.1}, {3000, 0.1}}, 1.0);
    const double high = db(level(out, 3000, 0.2, 0.9) / 0.1),
                 low = db(level(out, 200, 0.2, 0.9) / 0.1);
    // A gain of 12 dB is a factor of about 4, so 0.1 should come out near 0.4; the 200 Hz check
    // below rules out a plain overall gain.
    QVERIFY2(high > 10 && high < 13, qPrintable(QString::number(high)));
    QVERIFY2(std::fabs(low) < 1.5, qPrintable(QString::number(low)));
}

void TestRenderSound::backgroundMusicMixesLoopsAndWaits()
{
    const QString music = TestMedia::fixture("bg_1000hz_half_second.wav",
                                             {"-f", "lavfi", "-i",
                                              "sine=frequency=1000:sample_rate=44100:duration=0.5",
                                              "-af", "volume=0.5"});
    QVERIFY(!music.isEmpty());
    // The music's level is measured through the editor rather than assumed, and the later checks
    // are relative to it.
    const double musicAmp = level(
        [&] {
            EditSettings onlyMusic;
            onlyMusic.backgrounds[0].file = music.toStdString();
            onlyMusic.backgrounds[0].loop = true;
            onlyMusic.backgrounds[0].weight = 100; // the source is silent at weight 100
            return run(onlyMusic, {{440, 0.2}}, 0.5);
        }(),
        1000, 0.05, 0.45);
    // A silent reference would make those relative checks meaningless.
    QVERIFY2(musicAmp > 0.03, qPrintable(QString::number(musicAmp)));

    EditSettings edits;
    edits.backgrounds[0].file = music.toStdString();
    edits.backgrounds[0].loop = true;
    edits.backgrounds[0].showStart = 500000;
    auto out = run(edits, {{440, 0.2}}, 2.5);
    // Weight 50 keeps both at full level; the music waits for its show time and loops.
    QVERIFY(level(out, 1000, 0.05, 0.45) < musicAmp * 0.1);
    // From 0.5 s on, a pass of the music starts every half second, so each window falls inside a
    // different pass and clear of the seams.
    for (double t : {0.6, 1.2, 1.7, 2.2})
        QVERIFY2(level(out, 1000, t, t + 0.2) > musicAmp * 0.9,
                 qPrintable(QString("at %1: %2").arg(t).arg(level(out, 1000, t, t + 0.2))));
    QVERIFY(std::fabs(level(out, 440, 0.6, 2.4) - 0.2) < 0.02);

    edits.backgrounds[0].loop = false;
    out = run(edits, {{440, 0.2}}, 2.5);
    // Without the loop the music plays once, from 0.5 s to 1.0 s.
    QVERIFY(level(out, 1000, 0.6, 0.95) > musicAmp * 0.9);
    QVERIFY(level(out, 1000, 1.1, 2.4) < musicAmp * 0.1);

    // Replacing the source while the music plays; a low weight quietens the music.
    edits.backgrounds[0].loop = true;
    edits.backgrounds[0].mixMode = 1;
    out = run(edits, {{440, 0.2}}, 2.0);
    // The source gives way only once the music starts; before 0.5 s it keeps its level.
    QVERIFY(level(out, 440, 0.6, 1.9) < 0.02);
    QVERIFY(level(out, 440, 0.05, 0.45) > 0.18);
    edits.backgrounds[0].mixMode = 0;
    edits.backgrounds[0].weight = 10;
    out = run(edits, {{440, 0.2}}, 2.0);
    // Full level is reached at weight 50, so weight 10 leaves 10 / 50 = 0.2 of it.
    QVERIFY(std::fabs(level(out, 1000, 0.6, 1.9) - musicAmp * 0.2) < musicAmp * 0.05);
}

void TestRenderSound::backgroundThatIsNoSoundIsRefused()
{
    const QString path = TestMedia::scratchDir("sound") + "/not-sound.mp3";
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("no sound here\n");
    f.close();
    EditSettings edits;
    edits.backgrounds[0].file = path.toStdString();
    // Starts as true, so the check below passes only if run() reported the refusal.
    bool opened = true;
    QString error;
    run(edits, {{440, 0.2}}, 0.2, &opened, &error);
    QVERIFY(!opened);
    QVERIFY2(error.contains("background"), qPrintable(error));
}

QTEST_GUILESS_MAIN(TestRenderSound)
#include "tst_sound.moc"
