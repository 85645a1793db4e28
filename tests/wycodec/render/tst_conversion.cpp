// The item's edits in real conversions: outputs are read back with ffmpeg and
// ffprobe, never through the library.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>
#include <cstring>
#include <functional>

#include "RenderTestUtil.h"
#include "TestMedia.h"
#include "wycodec.h"

using rt::Rgb;

namespace
{
const Rgb kRed{255, 0, 0}, kWhite{255, 255, 255}, kBlack{0, 0, 0}, kGrey{128, 128, 128};
// Sound is both encoded and read back at this rate, so a sample's index divided by it is its time
// in the output.
constexpr int kRate = 44100;

// Four 160x120 tiles make a 320x240 picture: red top left, lime top right, blue bottom left, white
// bottom right. The sample points in pictureEdits depend on this layout.
QString quadrantClip()
{
    return TestMedia::fixture("quadrants_2s.mp4",
                              {"-f",
                               "lavfi",
                               "-i",
                               "color=c=red:s=160x120:d=2:r=25",
                               "-f",
                               "lavfi",
                               "-i",
                               "color=c=lime:s=160x120:d=2:r=25",
                               "-f",
                               "lavfi",
                               "-i",
                               "color=c=blue:s=160x120:d=2:r=25",
                               "-f",
                               "lavfi",
                               "-i",
                               "color=c=white:s=160x120:d=2:r=25",
                               "-filter_complex",
                               "[0][1][2][3]xstack=inputs=4:layout=0_0|w0_0|0_h0|w0_h0",
                               "-c:v",
                               "libx264",
                               "-crf",
                               "10",
                               "-pix_fmt",
                               "yuv420p"});
}

// The white 40x40 mark sits in one corner only, so each turn or mirror puts it in a place that can
// be told apart.
QString cornerClip()
{
    return TestMedia::fixture(
        "corner_2s.mp4",
        {"-f", "lavfi", "-i",
         "color=c=black:s=320x240:d=2:r=25,drawbox=x=0:y=0:w=40:h=40:color=white:t=fill", "-c:v",
         "libx264", "-crf", "10", "-pix_fmt", "yuv420p"});
}

// Grey picture, 440 Hz in the first audio track and 880 Hz in the second.
QString twoTrackClip()
{
    // Different tones tell the tracks apart in an output, and FLAC stores them without loss, so
    // the measured levels start from known values.
    return TestMedia::fixture(
        "grey_two_tracks_3s.mkv",
        {"-f",   "lavfi", "-i",       "color=c=0x808080:s=320x240:d=3:r=25",
         "-f",   "lavfi", "-i",       "sine=frequency=440:sample_rate=44100:duration=3,volume=2",
         "-f",   "lavfi", "-i",       "sine=frequency=880:sample_rate=44100:duration=3,volume=2",
         "-map", "0",     "-map",     "1",
         "-map", "2",     "-c:v",     "libx264",
         "-crf", "10",    "-pix_fmt", "yuv420p",
         "-c:a", "flac"});
}

// The same with a subtitle track, for the lossless copies.
QString twoTracksWithSubtitles()
{
    const QString srt = TestMedia::scratchDir("conversion") + "/track.srt";
    QFile f(srt);
    f.open(QIODevice::WriteOnly);
    f.write("1\n00:00:00,500 --> 00:00:01,500\nTrack text\n\n");
    // Closed before ffmpeg is started, so that it finds the whole cue on disk.
    f.close();
    // Maps the picture and both sound tracks of the first input and the cue of the second. The
    // later -c:s overrides the plain copy for subtitles only.
    return TestMedia::fixture("two_tracks_subs.mkv", {"-i", twoTrackClip(), "-i", srt, "-map", "0",
                                                      "-map", "1", "-c", "copy", "-c:s", "srt"});
}

// Replaces what an earlier run left under that name. The QFile closes as it goes out of scope, so
// the content is written out before a caller uses the path.
QString writeFile(const QString& name, const QByteArray& content)
{
    const QString path = TestMedia::scratchDir("conversion") + "/" + name;
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(content);
    return path;
}

// `output` is filled in even when the job fails; `error` is read only when `ok` stays false.
struct Result {
    bool ok = false;
    QString error;
    QString output;
};

// One transcoding job the way the converter runs it: H.264 + AAC in MP4.
Result convert(const QString& source, const QString& name, const std::function<void(void*)>& edit,
               const char* format = "mp4", bool lossless = false)
{
    Result r;
    r.output = TestMedia::scratchDir("conversion") + "/" + name;
    void* cfg = wyc_cfg_create();
    if (!lossless) {
        wyc_cfg_op1(cfg, 1);
        wyc_cfg_op2(cfg, 1);
        wyc_cfg_set_video_codec(cfg, WYC_CODEC_H264);
        wyc_cfg_set_audio_codec(cfg, WYC_CODEC_AAC);
        wyc_cfg_set_audio_channels(cfg, 2);
        wyc_cfg_set_audio_sample_rate(cfg, kRate);
        wyc_cfg_set_audio_bitrate(cfg, 192000);
        wyc_cfg_set_video_quality(cfg, 90);
    } else {
        wyc_cfg_set_video_codec(cfg, 0);
        wyc_cfg_set_audio_codec(cfg, 0);
    }
    // Runs after the defaults, so a test can override them, and before the job is opened with
    // these settings.
    edit(cfg);
    void* job = lossless ? wyc_conv_create_lossless(-1) : wyc_conv_create(-1);
    // Each step runs only if the one before returned 1, and a failure falls through to the error
    // text below. The toUtf8() temporaries live until the whole condition is evaluated, so their
    // pointers hold during the open call.
    if (wyc_conv_open(job, source.toUtf8().constData(), r.output.toUtf8().constData(), format,
                      cfg) == 1 &&
        wyc_conv_set_range(job, 0, 0) == 1 && wyc_conv_start(job) == 1) {
        QElapsedTimer t;
        t.start();
        // Polls for at most two minutes. A job that runs out of time leaves `ok` false, like one
        // that stopped, so a hang becomes a test failure.
        while (t.elapsed() < 120000) {
            // Asked before the stopped state, so a job that reports both counts as a success.
            if (wyc_conv_is_completed(job)) {
                r.ok = true;
                break;
            }
            if (wyc_conv_is_stopped(job))
                break;
        }
    }
    // The text has to be fetched while the job still exists, before the close and destroy below.
    if (!r.ok)
        r.error = QString::fromUtf8(wyc_conv_get_error(job));
    wyc_conv_close(job);
    wyc_conv_destroy(job);
    wyc_cfg_release(cfg);
    return r;
}

// One decoded picture as packed RGB, three bytes a pixel with no padding between rows. A width of
// 0 means that there is no picture; at() does not check its coordinates, so tests look at the
// width first.
struct Picture {
    int w = 0, h = 0;
    QByteArray rgb;
    Rgb at(int x, int y) const
    {
        // In a picture 320 wide, pixel (1, 2) starts at byte (2 × 320 + 1) × 3 = 1923.
        const auto* p = reinterpret_cast<const uint8_t*>(rgb.constData()) + (size_t(y) * w + x) * 3;
        return {p[0], p[1], p[2]};
    }
};

// Picks the streams of one codec_type from ffprobe's list, in file order. Output that is not valid
// JSON yields an empty array, so a broken file counts as having no streams.
QJsonArray streams(const QString& path, const QString& type)
{
    QJsonArray out;
    const QJsonArray all =
        QJsonDocument::fromJson(TestMedia::ffprobeJson(path)).object().value("streams").toArray();
    for (const auto& s : all)
        if (s.toObject().value("codec_type").toString() == type)
            out.append(s);
    return out;
}

double duration(const QString& path)
{
    return QJsonDocument::fromJson(TestMedia::ffprobeJson(path))
        .object()
        .value("format")
        .toObject()
        .value("duration")
        .toString()
        .toDouble();
}

// The pictures are retimed with the sound.
double videoDuration(const QString& path)
{
    const QJsonArray v = streams(path, "video");
    return v.isEmpty() ? 0 : v[0].toObject().value("duration").toString().toDouble();
}

Picture frameAt(const QString& path, double seconds)
{
    Picture p;
    const QJsonArray v = streams(path, "video");
    if (v.isEmpty())
        return p;
    p.w = v[0].toObject().value("width").toInt();
    p.h = v[0].toObject().value("height").toInt();
    // With -ss after the input, ffmpeg decodes from the start and drops pictures up to the time
    // asked for, so the result does not depend on where key frames lie.
    auto r =
        TestMedia::run("ffmpeg", {"-v", "error", "-i", path, "-ss", QString::number(seconds),
                                  "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
    p.rgb = r.out;
    // A time past the end or a failed run gives too few bytes: 320x240 needs exactly 230400. The
    // size is then cleared, so that callers see no picture rather than reading past the buffer.
    if (p.rgb.size() != p.w * p.h * 3)
        p.w = p.h = 0;
    return p;
}

// White subtitle pixels in the bottom part of a 320x240 picture.
int subtitlePixels(const Picture& p)
{
    int n = 0;
    // These bounds are fixed for 320x240, and a smaller picture would be read outside its rows.
    // Asking for high red and high blue keeps the grey 128 background out.
    for (int y = 160; y < 230; ++y)
        for (int x = 20; x < 300; ++x)
            n += p.at(x, y).r > 220 && p.at(x, y).b > 220;
    return n;
}

std::vector<float> sound(const QString& path)
{
    // Takes the first sound track only and mixes it to mono, so a test that picks a track finds it
    // here whatever its number was in the source.
    auto r = TestMedia::run("ffmpeg", {"-v", "error", "-i", path, "-map", "0:a:0", "-ac", "1",
                                       "-ar", QString::number(kRate), "-f", "f32le", "-"});
    // The division drops an incomplete last sample, and the copy below takes just the whole ones.
    std::vector<float> s(size_t(r.out.size()) / sizeof(float));
    std::memcpy(s.data(), r.out.constData(), s.size() * sizeof(float));
    return s;
}

double level(const std::vector<float>& s, double f, double from, double to)
{
    return rt::toneLevel(s, f, from, to, kRate);
}
} // namespace

// Slots ending in _data fill a table, and QtTest runs the slot of the same name once for each row.
// initTestCase runs before them, so the library is initialised ahead of the first conversion.
class TestRenderConversion : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { wyc_global_init(1, 1); }
    void pictureEdits_data();
    void pictureEdits();
    void layersOnlyWhereAndWhenTheyBelong();
    void legacyCodePageSubtitleIsBurntIn();
    void soundEdits_data();
    void soundEdits();
    void backgroundMusicLoopsInTheOutput();
    void losslessCopiesTheChosenTracksOnly();
    void hostileSourcesFailOrStayData();
    void cropCalculatorGivesTheOutputSize();
};

void TestRenderConversion::pictureEdits_data()
{
    // The numbers select the source clip, the edit and the checks in pictureEdits, and name the
    // output file. A new row needs a number of its own and a case in both switches.
    QTest::addColumn<int>("kind");
    QTest::newRow("quadrant crop") << 0;
    QTest::newRow("turn and mirror") << 1;
    QTest::newRow("4:3 padded into 16:9") << 2;
    QTest::newRow("saturation 0") << 3;
    QTest::newRow("brightness and contrast") << 4;
}

void TestRenderConversion::pictureEdits()
{
    QFETCH(int, kind);
    const QString src = kind == 1 ? cornerClip() : kind == 4 ? twoTrackClip() : quadrantClip();
    QVERIFY(!src.isEmpty());
    const Result r = convert(src, QString("picture_%1.mp4").arg(kind), [kind](void* cfg) {
        switch (kind) {
        case 0:
            // Position and size are fractions of the picture: half of 320x240 from the middle on
            // is the 160x120 white tile.
            wyc_cfg_set_video_crop(cfg, 0.5, 0.5, 0.5, 0.5);
            break;
        case 1:
            wyc_cfg_set_video_rotate(cfg, 90);
            wyc_cfg_set_video_mirror(cfg, 1);
            break;
        case 2:
            wyc_cfg_set_video_size(cfg, 640, 360);
            // The colour is opaque red, which the checks expect in the bars beside the picture.
            wyc_cfg_set_video_pad_and_color(cfg, 1, 0xFFFF0000u);
            break;
        case 3:
            wyc_cfg_set_video_saturation(cfg, 0);
            break;
        case 4:
            wyc_cfg_set_video_brightness(cfg, 40);
            wyc_cfg_set_video_contrast(cfg, 150);
            break;
        }
    });
    QVERIFY2(r.ok, qPrintable(r.error));
    const Picture p = frameAt(r.output, 1.0);
    QVERIFY(p.w > 0);
    switch (kind) {
    case 0:
        QCOMPARE(p.w, 160);
        QCOMPARE(p.h, 120);
        // Points near two corners and in the middle: a crop that starts too early would show
        // another tile at (8, 8).
        for (QPoint q : {QPoint(8, 8), QPoint(80, 60), QPoint(150, 110)})
            QVERIFY2(rt::near(p.at(q.x(), q.y()), kWhite, 30),
                     qPrintable(rt::describe(p.at(q.x(), q.y()))));
        break;
    case 1:
        // 90° clockwise takes the top-left marker to the top right; the mirror brings it back left.
        QCOMPARE(p.w, 240);
        // The turn swaps the sides, 320x240 to 240x320. Without the mirror the mark would be at
        // (227, 12), so the three black corners matter as much as the white one.
        QCOMPARE(p.h, 320);
        QVERIFY(rt::near(p.at(12, 12), kWhite, 40));
        QVERIFY(rt::near(p.at(227, 12), kBlack, 40));
        QVERIFY(rt::near(p.at(12, 307), kBlack, 40));
        QVERIFY(rt::near(p.at(227, 307), kBlack, 40));
        break;
    case 2:
        // Scaled by 1.5, the 320x240 picture is 480x360, which leaves bars of (640 - 480) / 2 = 80
        // on each side. So x = 30 and 610 lie in the bars, while (500, 300) is source point (280,
        // 200) in the white tile.
        QCOMPARE(p.w, 640);
        QCOMPARE(p.h, 360);
        QVERIFY2(rt::near(p.at(30, 180), kRed, 40), qPrintable(rt::describe(p.at(30, 180))));
        QVERIFY(rt::near(p.at(610, 180), kRed, 40));
        QVERIFY(rt::near(p.at(120, 90), kRed, 40));    // the picture's own red quadrant
        QVERIFY(rt::near(p.at(500, 300), kWhite, 40)); // and its white one
        break;
    case 3:
        // One point in each tile. Nearly equal channels mean that no colour is left; how bright
        // each grey is does not matter here.
        for (QPoint q : {QPoint(40, 30), QPoint(240, 30), QPoint(40, 200), QPoint(240, 200)}) {
            const Rgb c = p.at(q.x(), q.y());
            QVERIFY2(std::abs(c.r - c.g) < 10 && std::abs(c.g - c.b) < 10,
                     qPrintable(rt::describe(c)));
        }
        break;
    case 4: {
        // 128 → 1.5 × (128 − 128) + 128 + 40 in luma terms: a lighter grey.
        const Rgb c = p.at(160, 120);
        // Grey 128 is luma 126 in limited range: 1.5 × (126 - 128) + 168 = 165, which reads back
        // as 1.164 × 149, about 173.
        QVERIFY2(c.r > 165 && c.r < 190 && std::abs(c.r - c.b) < 8, qPrintable(rt::describe(c)));
        break;
    }
    }
}

void TestRenderConversion::layersOnlyWhereAndWhenTheyBelong()
{
    const QString red = rt::picture("red64x32.png", "color=c=red:s=64x32");
    // The alpha is 0 for X 10 to 149 and Y 10 to 109 and 255 elsewhere: a blue edge 10 pixels wide
    // around a clear middle. Stretched over 320x240 the edge becomes 20 wide. The commas are
    // escaped so that the filter parser does not split the expression.
    const QString border = rt::picture("frame_border.png",
                                       "color=c=blue:s=160x120,format=rgba,geq=r=0:g=0:b=255:a='if("
                                       "between(X\\,10\\,149)*between(Y\\,10\\,109)\\,0\\,255)'");
    const QString srt =
        writeFile("layers.srt", "1\n00:00:01,000 --> 00:00:02,000\nSubtitle line\n\n");
    QVERIFY(!red.isEmpty() && !border.isEmpty());
    const Result r = convert(twoTrackClip(), "layers.mp4", [&](void* cfg) {
        wyc_cfg_set_watermark_max_count(cfg, 3);
        // The index picks the watermark that the calls after it fill in. Number 1 is left unset
        // between 0 and 2, so a gap must not stop the later one from being drawn.
        wyc_cfg_set_watermark_index(cfg, 0);
        wyc_cfg_set_watermark_image_file(cfg, red.toUtf8().constData());
        wyc_cfg_set_watermark_image_position(cfg, 0.5, 0.25);
        wyc_cfg_set_watermark_image_size(cfg, 0.25, 0.25);
        wyc_cfg_set_watermark_image_alpha(cfg, 255);
        wyc_cfg_set_watermark_text(cfg, "MARK");
        wyc_cfg_set_watermark_text_position(cfg, 0.1, 0.4);
        wyc_cfg_set_watermark_text_size(cfg, 90);
        wyc_cfg_set_watermark_text_color(cfg, 0xFF000000u);
        wyc_cfg_set_watermark_index(cfg, 2);
        wyc_cfg_set_watermark_image_file(cfg, border.toUtf8().constData());
        wyc_cfg_set_watermark_image_size(cfg, 1, 1);
        wyc_cfg_set_subtitle_file(cfg, srt.toUtf8().constData());
        wyc_cfg_set_subtitle_text_size(cfg, 24);
    });
    QVERIFY2(r.ok, qPrintable(r.error));
    // The cue runs from 1 to 2 seconds, so one picture is taken before it and one in its middle.
    const Picture before = frameAt(r.output, 0.5), during = frameAt(r.output, 1.5);
    QVERIFY(before.w == 320 && during.w == 320);
    // Frame overlay border, and the grey inside it.
    QVERIFY2(rt::near(before.at(6, 120), Rgb{0, 0, 255}, 50),
             qPrintable(rt::describe(before.at(6, 120))));
    QVERIFY(rt::near(before.at(60, 40), kGrey, 20));
    // The image watermark covers its rectangle (160..240, 60..120) and nothing around it.
    QVERIFY2(rt::near(before.at(200, 90), kRed, 50), qPrintable(rt::describe(before.at(200, 90))));
    // These two points lie 10 pixels outside the rectangle, left of it and below it.
    QVERIFY(rt::near(before.at(150, 90), kGrey, 20));
    QVERIFY(rt::near(before.at(200, 130), kGrey, 20));
    // Black text darkens its area below.
    int dark = 0;
    // Starts at the text's position, 0.1 × 320 = 32 and 0.4 × 240 = 96. The area ends where the
    // red image begins and keeps clear of the blue edge, whose red channel is dark too.
    for (int y = 96; y < 150; ++y)
        for (int x = 32; x < 160; ++x)
            dark += before.at(x, y).r < 50;
    QVERIFY2(dark > 100, qPrintable(QString::number(dark)));
    // The subtitle shows in the bottom part only during its cue.
    QCOMPARE(subtitlePixels(before), 0);
    // The overlay's bottom edge also falls into the counted rows, but blue lacks the red that the
    // count asks for, so it adds nothing.
    QVERIFY2(subtitlePixels(during) > 40, qPrintable(QString::number(subtitlePixels(during))));
}

// A subtitle file in Windows-1252 (as many are) shows like a UTF-8 one.
void TestRenderConversion::legacyCodePageSubtitleIsBurntIn()
{
    // The accented letters are single bytes, which is not valid UTF-8 here. The literal is split
    // after \xe7 because the "a" that follows would otherwise be read as another hex digit of the
    // escape.
    const QString srt = writeFile("cp1252.srt", "1\r\n00:00:01,000 --> 00:00:02,000\r\n"
                                                "Caf\xe9 cr\xe8me \xe0 la fran\xe7"
                                                "aise\r\n\r\n");
    const Result r = convert(twoTrackClip(), "cp1252.mp4", [&](void* cfg) {
        wyc_cfg_set_subtitle_file(cfg, srt.toUtf8().constData());
        wyc_cfg_set_subtitle_text_size(cfg, 24);
    });
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(subtitlePixels(frameAt(r.output, 0.5)), 0);
    const int during = subtitlePixels(frameAt(r.output, 1.5));
    QVERIFY2(during > 40, qPrintable(QString::number(during)));
}

void TestRenderConversion::soundEdits_data()
{
    // As for the pictures, the number picks both the edit and its check. All rows use the
    // two-track clip.
    QTest::addColumn<int>("kind");
    QTest::newRow("second track") << 0;
    QTest::newRow("volume 200") << 1;
    QTest::newRow("volume 50") << 2;
    QTest::newRow("speed 200") << 3;
    QTest::newRow("rate 50") << 4;
    QTest::newRow("equaliser at 440") << 5;
    QTest::newRow("no audio") << 6;
}

void TestRenderConversion::soundEdits()
{
    QFETCH(int, kind);
    const QString src = twoTrackClip();
    QVERIFY(!src.isEmpty());
    const Result r = convert(src, QString("sound_%1.mp4").arg(kind), [kind](void* cfg) {
        double f = 440, g = 12;
        switch (kind) {
        case 0:
            wyc_cfg_set_audio_index(cfg, 1);
            break;
        case 1:
            wyc_cfg_set_audio_volume(cfg, 200);
            break;
        case 2:
            wyc_cfg_set_audio_volume(cfg, 50);
            break;
        case 3:
            wyc_cfg_set_audio_speed(cfg, 200);
            break;
        case 4:
            wyc_cfg_set_audio_rate(cfg, 50);
            break;
        case 5:
            // One band at the tone's own frequency. A gain of 12 dB is a factor of 3.98, which
            // takes 0.25 to about 0.995, just within full scale.
            wyc_cfg_set_audio_equalize(cfg, &f, &g, 1);
            break;
        case 6:
            // Index -1 leaves the sound out; tracks count from 0, so the 1 used above is the 880
            // Hz one.
            wyc_cfg_set_audio_index(cfg, -1);
            break;
        }
    });
    QVERIFY2(r.ok, qPrintable(r.error));
    // Without a sound track there is nothing to measure, so this row ends before the sound is
    // decoded.
    if (kind == 6) {
        QCOMPARE(streams(r.output, "audio").size(), 0);
        QCOMPARE(streams(r.output, "video").size(), 1);
        return;
    }
    const std::vector<float> s = sound(r.output);
    const double length = double(s.size()) / kRate;
    const double base =
        0.25; // 440 Hz at volume=2 of lavfi's 1/8 amplitude, through the stereo downmix
    // The window follows the real length, since speed and rate change it: 0.3 to 2.7 for 3
    // seconds, 0.3 to 1.2 for 1.5. Leaving out both ends keeps the start and stop of the sound
    // from blurring the level.
    const double l440 = level(s, 440, 0.3, length - 0.3), l880 = level(s, 880, 0.3, length - 0.3);
    // The gain against the unedited tone: twice the amplitude is +6.02 dB and half is -6.02. The
    // floor of 1e-9 keeps the logarithm finite when the tone is missing, as with the second track.
    const double db = 20 * std::log10(std::max(1e-9, l440 / base));
    switch (kind) {
    case 0:
        QVERIFY2(l880 > 0.15 && l440 < 0.01, qPrintable(QString("%1 %2").arg(l440).arg(l880)));
        break;
    case 1:
        QVERIFY2(std::fabs(db - 6.02) < 0.8, qPrintable(QString::number(db)));
        break;
    case 2:
        QVERIFY2(std::fabs(db + 6.02) < 0.8, qPrintable(QString::number(db)));
        break;
    case 3:
        // Double speed turns 3 seconds into 1.5, for the pictures as well as the sound. The tone
        // must still be found at 440 Hz: speed keeps the pitch.
        QVERIFY2(std::fabs(duration(r.output) - 1.5) < 0.15,
                 qPrintable(QString::number(duration(r.output))));
        QVERIFY2(std::fabs(videoDuration(r.output) - 1.5) < 0.15,
                 qPrintable(QString::number(videoDuration(r.output))));
        QVERIFY(l440 > 0.1);
        break;
    case 4:
        // Half rate stretches 3 seconds to 6 and, unlike speed, lowers the pitch with it, so 440
        // Hz is looked for at 220.
        QVERIFY2(std::fabs(duration(r.output) - 6.0) < 0.3,
                 qPrintable(QString::number(duration(r.output))));
        QVERIFY2(std::fabs(videoDuration(r.output) - 6.0) < 0.3,
                 qPrintable(QString::number(videoDuration(r.output))));
        QVERIFY(level(s, 220, 0.3, length - 0.3) > 0.15);
        break;
    case 5:
        QVERIFY2(db > 10 && db < 13.5, qPrintable(QString::number(db)));
        break;
    }
}

void TestRenderConversion::backgroundMusicLoopsInTheOutput()
{
    // The 1000 Hz tone differs from both tones of the clip, so it can be measured alone. Its
    // amplitude is 1/8 × 0.5 = 0.0625, not far above the 0.05 asked for below.
    const QString music = TestMedia::fixture("bg_1000hz_half_second.wav",
                                             {"-f", "lavfi", "-i",
                                              "sine=frequency=1000:sample_rate=44100:duration=0.5",
                                              "-af", "volume=0.5"});
    const Result r = convert(twoTrackClip(), "background.mp4", [&](void* cfg) {
        wyc_cfg_set_audio_background_index(cfg, 0);
        wyc_cfg_set_audio_background_file(cfg, music.toUtf8().constData());
        wyc_cfg_set_audio_background_loop(cfg, 1);
        wyc_cfg_set_audio_background_mix_mode(cfg, 0);
        wyc_cfg_set_audio_background_volume(cfg, 100);
        wyc_cfg_set_audio_background_weight(cfg, 50);
        // The music starts one second in, given in microseconds, and the end of 0 sets no limit:
        // it must still be heard near the end of the clip.
        wyc_cfg_set_audio_background_show_time(cfg, 1000000, 0);
        wyc_cfg_set_audio_background_split_time(cfg, 0, 0);
    });
    QVERIFY2(r.ok, qPrintable(r.error));
    const auto s = sound(r.output);
    // Silent at 1000 Hz before its start; the window stops at 0.9 to stay clear of the first note.
    QVERIFY(level(s, 1000, 0.2, 0.9) < 0.005);
    // Each window lies inside another half-second pass of the file: 1.0 to 1.5, 1.5 to 2.0 and so
    // on. Music played only once would pass the first and fail the other three.
    for (double t : {1.1, 1.6, 2.1, 2.6})
        QVERIFY2(level(s, 1000, t, t + 0.3) > 0.05,
                 qPrintable(QString("%1: %2").arg(t).arg(level(s, 1000, t, t + 0.3))));
    // The clip's own 0.25 tone must stay nearly whole under the music.
    QVERIFY(level(s, 440, 1.1, 2.9) > 0.2);
}

void TestRenderConversion::losslessCopiesTheChosenTracksOnly()
{
    const QString src = twoTracksWithSubtitles();
    QVERIFY(!src.isEmpty());
    const Result r = convert(
        src, "lossless_second_track.mkv",
        [](void* cfg) {
            wyc_cfg_set_audio_index(cfg, 0);
            // Each bit stands for one track, the lowest for the first: 0x2 keeps the second sound
            // track alone, and the subtitle mask of 0 keeps none.
            wyc_cfg_set_audio_track_mask(cfg, 0x2);
            wyc_cfg_op5(cfg, "");
            wyc_cfg_set_subtitle_index(cfg, 0);
            wyc_cfg_op6(cfg, "");
            wyc_cfg_set_subtitle_track_mask(cfg, 0);
        },
        "matroska", true);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(streams(r.output, "video").size(), 1);
    QCOMPARE(streams(r.output, "audio").size(), 1);
    QCOMPARE(streams(r.output, "subtitle").size(), 0);
    const auto s = sound(r.output);
    // The count alone cannot say which track was kept; the 880 Hz tone shows that it is the
    // second.
    QVERIFY(level(s, 880, 0.3, 2.7) > 0.15 && level(s, 440, 0.3, 2.7) < 0.01);

    const Result both = convert(
        src, "lossless_all.mkv",
        [](void* cfg) {
            // Both sound bits and the first subtitle bit are set, so the same source must now keep
            // everything it has.
            wyc_cfg_set_audio_track_mask(cfg, 0x3);
            wyc_cfg_set_subtitle_index(cfg, 0);
            wyc_cfg_set_subtitle_track_mask(cfg, 0x1);
        },
        "matroska", true);
    QVERIFY2(both.ok, qPrintable(both.error));
    QCOMPARE(streams(both.output, "audio").size(), 2);
    QCOMPARE(streams(both.output, "subtitle").size(), 1);
}

void TestRenderConversion::hostileSourcesFailOrStayData()
{
    const QString notImage =
        writeFile("not-a-picture.png", "plain text pretending to be a picture\n");
    // The image cannot be decoded, so the job has to fail, and its message has to name the
    // watermark rather than leave it out silently.
    const Result bad = convert(twoTrackClip(), "bad_watermark.mp4", [&](void* cfg) {
        wyc_cfg_set_watermark_index(cfg, 0);
        wyc_cfg_set_watermark_image_file(cfg, notImage.toUtf8().constData());
    });
    QVERIFY(!bad.ok);
    QVERIFY2(bad.error.contains("watermark"), qPrintable(bad.error));

    // Quotes, colons, brackets, commas, semicolons and backslashes: a path stays a path,
    // and subtitle text stays text.
    const QString odd = TestMedia::scratchDir("conversion") + "/it's [a]; b:c, d\\e=1.srt";
    QFile::remove(odd);
    QFile f(odd);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // {\fs300} is an ASS tag for a huge font and drawtext the name of an ffmpeg filter; both must
    // arrive as plain text. The cue covers the whole clip, so any picture shows it.
    f.write("1\n00:00:00,000 --> 00:00:03,000\n{\\fs300}x'y:z[0],\\N;drawtext=text=1\n\n");
    f.close();
    const Result good = convert(twoTrackClip(), "odd_names.mp4", [&](void* cfg) {
        wyc_cfg_set_subtitle_file(cfg, odd.toUtf8().constData());
        wyc_cfg_set_subtitle_text_size(cfg, 16);
        // The font name carries the same special characters as the path, and the conversion must
        // succeed with it.
        wyc_cfg_set_subtitle_text_font(cfg, "No: Such ' Font [x]");
    });
    QVERIFY2(good.ok, qPrintable(good.error));
    const Picture p = frameAt(good.output, 1.0);
    QVERIFY(p.w == 320);
    int lit = 0, litTop = 0;
    // Counts bright pixels in the whole picture and, apart, those in its top half, rows 0 to 119.
    // The grey background of 128 stays below the limit.
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x)
            if (p.at(x, y).r > 220) {
                ++lit;
                litTop += y < p.h / 2;
            }
    // Drawn small at the bottom: the override in the text was not obeyed.
    QVERIFY2(lit > 20 && litTop == 0, qPrintable(QString("%1 %2").arg(lit).arg(litTop)));
}

void TestRenderConversion::cropCalculatorGivesTheOutputSize()
{
    // The size shown while dragging a crop is the size the conversion makes.
    const double x = 0.1, y = 0.05, w = 0.333, h = 0.61;
    // 0.333 × 320 = 106.56 and 0.61 × 240 = 146.4, which have to come out as the even sizes 106
    // and 146.
    void* crop = wyc_crop_create(320, 240, x, y, w, h);
    QVERIFY(crop);
    const unsigned cw = wyc_crop_get_width(crop), ch = wyc_crop_get_height(crop);
    QCOMPARE(cw, 106u); // 16.16 rounding, even
    QCOMPARE(ch, 146u);
    QCOMPARE(wyc_crop_free(crop), 1);
    // The freed handle is asked once more and must answer 0; the sizes needed below were read
    // before it was released.
    QCOMPARE(wyc_crop_get_width(crop), 0u);
    // A source without width has no crop, so no handle may come back.
    QVERIFY(!wyc_crop_create(0, 240, 0, 0, 1, 1));
    // The clip is 320x240, the size given to the calculator, so the same four fractions must lead
    // to the same output size.
    const Result r = convert(quadrantClip(), "crop_size.mp4",
                             [&](void* cfg) { wyc_cfg_set_video_crop(cfg, x, y, w, h); });
    QVERIFY2(r.ok, qPrintable(r.error));
    const QJsonObject v = streams(r.output, "video").at(0).toObject();
    QCOMPARE(unsigned(v.value("width").toInt()), cw);
    QCOMPARE(unsigned(v.value("height").toInt()), ch);
}

// Runs the tests with a core application only, so no display is needed.
QTEST_GUILESS_MAIN(TestRenderConversion)
#include "tst_conversion.moc"
