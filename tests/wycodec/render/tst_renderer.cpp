// The video renderer as conversions use it: output size, frame grid and retiming,
// range start, and subtitles whose packets arrive from the demuxer.
#include <QTextCodec>
#include <QtTest>
#include <cstring>

#include "EditRenderer.h"
#include "ImageLayer.h"
#include "RenderTestUtil.h"
#include "TestMedia.h"
#include "charset.h"

extern "C" {
#include <libavformat/avformat.h>
}

using namespace wyc::render;

namespace
{
const rt::Rgb kRendererBlack{0, 0, 0};

// Describes a decoded or made frame as the renderer's input. Only size and pixel format are taken
// from the frame; other fields of the source keep their defaults, so a test with an embedded
// subtitle stream sets subtitleParams on the result itself.
VideoEditRenderer::Source sourceOf(const AVFrame* f)
{
    VideoEditRenderer::Source s;
    s.width = f->width;
    s.height = f->height;
    s.pixfmt = AVPixelFormat(f->format);
    return s;
}

// Feeds `count` copies of a picture at `fps` from source time 0 and collects the output.
std::vector<AVFrame*> feed(VideoEditRenderer& r, const AVFrame* f, int count, int fps)
{
    // Times are in microseconds: at 25 fps picture 1 goes in at 40000 and picture 49 at 1960000.
    // The index is widened to Time before the multiplication, so the product isn't computed in
    // int. The flush after the loop collects what the renderer still holds back, so a count taken
    // from the result is the final one. The caller owns the frames and releases them with freeAll.
    std::vector<AVFrame*> out;
    for (int i = 0; i < count; ++i)
        r.process(f, Time(i) * 1000000 / fps, out);
    r.flush(out);
    return out;
}

// av_frame_free nulls only the loop's copy of each pointer, so the vector is cleared as well to
// leave no stale pointers in it.
void freeAll(std::vector<AVFrame*>& frames)
{
    for (AVFrame* f : frames)
        av_frame_free(&f);
    frames.clear();
}
} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data fills the table for
// the slot of the same name, which then runs once per row. The column names and types there must
// match the QFETCH calls exactly.
class TestRenderRenderer : public QObject
{
    Q_OBJECT
private slots:
    void outputSize_data();
    void outputSize();
    void frameGridFollowsRateSpeedAndRange_data();
    void frameGridFollowsRateSpeedAndRange();
    void rangeOpensWithThePictureOnScreen_data();
    void rangeOpensWithThePictureOnScreen();
    void embeddedSubtitlePacketsAreBurntIn();
    void pictureSubtitlesAreScaledIn();
    void bigWatermarkDecodedOnceAtItsOwnSize();
    void subtitleFileCharsets_data();
    void subtitleFileCharsets();
};

void TestRenderRenderer::outputSize_data()
{
    QTest::addColumn<int>("rotate");
    QTest::addColumn<unsigned>("ax");
    QTest::addColumn<unsigned>("ay");
    QTest::addColumn<int>("reqW");
    QTest::addColumn<int>("reqH");
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    // The source is 320x240 in each row. Zero for an aspect part or a requested side means that it
    // isn't set.
    QTest::newRow("source size") << 0 << 0u << 0u << 0 << 0 << 320 << 240;
    QTest::newRow("quarter turn swaps") << 90 << 0u << 0u << 0 << 0 << 240 << 320;
    // The height stays and the width follows: 240 * 16 / 9 is 426.67, which comes out as 426.
    QTest::newRow("aspect 16:9 from the height") << 0 << 16u << 9u << 0 << 0 << 426 << 240;
    // Rotated by 90 the source would give 240x320, but a requested size is taken as it stands and
    // isn't swapped.
    QTest::newRow("requested size wins") << 90 << 0u << 0u << 1280 << 720 << 1280 << 720;
}

void TestRenderRenderer::outputSize()
{
    QFETCH(int, rotate);
    QFETCH(unsigned, ax);
    QFETCH(unsigned, ay);
    QFETCH(int, reqW);
    QFETCH(int, reqH);
    QFETCH(int, w);
    QFETCH(int, h);
    EditSettings e;
    e.rotate = rotate;
    e.aspectX = ax;
    e.aspectY = ay;
    VideoEditRenderer::Source s;
    s.width = 320;
    s.height = 240;
    s.pixfmt = AV_PIX_FMT_YUV420P;
    int gw = 0, gh = 0;
    VideoEditRenderer::outputSize(e, s, reqW, reqH, &gw, &gh);
    QCOMPARE(gw, w);
    QCOMPARE(gh, h);
}

void TestRenderRenderer::frameGridFollowsRateSpeedAndRange_data()
{
    QTest::addColumn<unsigned>("rate");
    QTest::addColumn<unsigned>("speed");
    QTest::addColumn<qulonglong>("rangeStart");
    QTest::addColumn<int>("expected"); // output pictures at 25 fps
    // Each row gets 50 source pictures at 25 fps, that is 2 seconds. Rate 200 plays them in 1
    // second and leaves 25 pictures, speed 50 stretches them to 4 seconds and gives 100, and a
    // start at 1 second leaves the second half, 25.
    QTest::newRow("plain") << 100u << 100u << 0ull << 50;
    QTest::newRow("rate 200 halves") << 200u << 100u << 0ull << 25;
    QTest::newRow("speed 50 doubles") << 100u << 50u << 0ull << 100;
    QTest::newRow("range from 1 s") << 100u << 100u << 1000000ull << 25;
}

void TestRenderRenderer::frameGridFollowsRateSpeedAndRange()
{
    QFETCH(unsigned, rate);
    QFETCH(unsigned, speed);
    QFETCH(qulonglong, rangeStart);
    QFETCH(int, expected);
    rt::FramePtr src(rt::makeFrame(64, 48, [](int, int) { return kRendererBlack; }));
    // A type is set on the input on purpose, so that the check at the end of the test proves the
    // renderer clears it instead of passing it through.
    src.get()->pict_type = AV_PICTURE_TYPE_I;
    EditSettings e;
    e.rate = rate;
    e.speed = speed;
    VideoEditRenderer r;
    VideoEditRenderer::Output o;
    o.width = 64;
    o.height = 48;
    o.frameRate = {25, 1};
    QVERIFY(r.open(e, sourceOf(src.get()), o, rangeStart));
    auto out = feed(r, src.get(), 50, 25);
    // One picture more or less is allowed for rounding at the end of the stream. The smallest
    // expected count is 25, so once this passes, front() below has a picture to refer to.
    QVERIFY2(std::abs(int(out.size()) - expected) <= 1, qPrintable(QString::number(out.size())));
    // Output timestamps count frames of the output grid from the start of the range, not from the
    // start of the source, so they begin at 0 in the row that starts at 1 second too.
    QCOMPARE(out.front()->pts, 0);
    for (size_t i = 1; i < out.size(); ++i)
        QCOMPARE(out[i]->pts, out[i - 1]->pts + 1);
    // The encoder picks its own picture types.
    QCOMPARE(int(out.front()->pict_type), int(AV_PICTURE_TYPE_NONE));
    freeAll(out);
}

void TestRenderRenderer::rangeOpensWithThePictureOnScreen_data()
{
    // Source pictures at these times (ms), each of its own grey; the output at 25 fps.
    QTest::addColumn<QList<int>>("times");
    QTest::addColumn<int>("rangeStartMs");
    QTest::addColumn<QList<int>>("shown"); // the source picture (ms) on each output frame
    QList<int> sparse;                     // every third picture for a second, then every one
    for (int t = 0; t < 1000; t += 120)
        sparse << t;
    for (int t = 1000; t < 1400; t += 40)
        sparse << t;
    QList<int> even;
    for (int t = 0; t < 1400; t += 40)
        even << t;
    // Output frames fall at 900, 940, 980, 1020 and 1060 ms. The picture of 840 lasts until 960,
    // so it fills the first two. At 940 the next picture is exactly half a frame (20 ms) away,
    // which isn't near enough to bring it forward.
    QTest::newRow("variable rate, start in a long picture")
        << sparse << 900 << QList<int>{840, 840, 960, 1000, 1040};
    QTest::newRow("start on a picture") << even << 1000 << QList<int>{1000, 1040, 1080};
    // At 1010 the picture of 1040 is 30 ms ahead, more than the 20 ms that make half a frame, so
    // the one of 1000 opens the output.
    QTest::newRow("next picture over half a frame away")
        << even << 1010 << QList<int>{1000, 1040, 1080};
    // At 1030 the picture of 1040 is only 10 ms ahead, so it is taken as the opening one.
    QTest::newRow("next picture within half a frame") << even << 1030 << QList<int>{1040, 1080};
    // No picture reaches the start, so the last one seen is shown, which can only be settled at
    // the flush.
    QTest::newRow("start after the last picture")
        << QList<int>{0, 40, 80} << 2000 << QList<int>{80};
    // The picture stamped 40 arrives after the one of 240 and must not take its place. The one of
    // 240 then covers the frames at 300, 340, 380, 420 and 460, and the one of 480 appears at 500.
    QTest::newRow("a picture stamped out of order before the start")
        << QList<int>{0, 120, 240, 40, 480} << 300 << QList<int>{240, 240, 240, 240, 240, 480};
}

// The picture on screen at the range start opens the output, as a player shows it: not
// dropped because it began earlier, and not replaced by a later one.
void TestRenderRenderer::rangeOpensWithThePictureOnScreen()
{
    QFETCH(QList<int>, times);
    QFETCH(int, rangeStartMs);
    QFETCH(QList<int>, shown);
    // The grey rises by 6 for every 40 ms, so 1000 gives 166 and 1040 gives 172. That keeps
    // neighbours apart under the tolerance of 2 used below. The latest time in the tables, 1360,
    // gives 220, so the modulo never wraps and no two source pictures share a grey.
    auto grey = [](int ms) { return 16 + (ms / 40) * 6 % 220; };
    // The expected brightness is measured on a frame made the same way as the input, so the test
    // needs no assumption about how RGB is converted to luma.
    auto lumaOf = [&](int ms) {
        const int v = grey(ms);
        rt::FramePtr f(rt::makeFrame(64, 48, [v](int, int) { return rt::Rgb{v, v, v}; }));
        return rt::luma(f.get(), 32, 24);
    };
    VideoEditRenderer r;
    VideoEditRenderer::Output o;
    o.width = 64;
    o.height = 48;
    o.frameRate = {25, 1};
    std::vector<AVFrame*> out;
    // The renderer is opened at the first picture, because its source description is taken from a
    // frame.
    bool opened = false;
    for (int ms : times) {
        const int v = grey(ms);
        rt::FramePtr f(rt::makeFrame(64, 48, [v](int, int) { return rt::Rgb{v, v, v}; }));
        if (!opened)
            QVERIFY(opened =
                        r.open(EditSettings(), sourceOf(f.get()), o, Time(rangeStartMs) * 1000));
        QVERIFY(r.process(f.get(), Time(ms) * 1000, out));
    }
    QVERIFY(r.flush(out));
    // The whole output as luma@pts, for the failure messages.
    QStringList got;
    for (const AVFrame* f : out)
        got << QString("%1@%2").arg(rt::luma(f, 32, 24)).arg(f->pts);
    // Only the opening frames are compared; a row may list fewer pictures than the output has.
    QVERIFY2(int(out.size()) >= shown.size(), qPrintable(got.join(' ')));
    for (int i = 0; i < shown.size(); ++i) {
        QVERIFY2(out[size_t(i)]->pts == i, qPrintable(got.join(' ')));
        QVERIFY2(std::abs(rt::luma(out[size_t(i)], 32, 24) - lumaOf(shown[i])) <= 2,
                 qPrintable(QString("frame %1 should show the picture at %2 ms: %3")
                                .arg(i)
                                .arg(shown[i])
                                .arg(got.join(' '))));
    }
    freeAll(out);
}

void TestRenderRenderer::embeddedSubtitlePacketsAreBurntIn()
{
    const QString srt = TestMedia::scratchDir("renderer") + "/cue.srt";
    {
        QFile f(srt);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("1\n00:00:01,000 --> 00:00:02,000\nBurnt in\n\n");
    }
    // FFV1 is lossless, so the black source stays black and lit pixels in the output can only come
    // from the subtitle.
    const QString mkv = TestMedia::fixture(
        "black_with_srt.mkv", {"-f", "lavfi", "-i", "color=c=black:s=320x240:r=10:d=3", "-i", srt,
                               "-map", "0:v", "-map", "1:s", "-c:v", "ffv1", "-c:s", "srt"});
    QVERIFY(!mkv.isEmpty());
    AVFormatContext* fmt = nullptr;
    QCOMPARE(avformat_open_input(&fmt, mkv.toUtf8().constData(), nullptr, nullptr), 0);
    QVERIFY(avformat_find_stream_info(fmt, nullptr) >= 0);
    const int vs = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const int ss = av_find_best_stream(fmt, AVMEDIA_TYPE_SUBTITLE, -1, -1, nullptr, 0);
    QVERIFY(vs >= 0 && ss >= 0);
    const AVCodec* codec = avcodec_find_decoder(fmt->streams[vs]->codecpar->codec_id);
    AVCodecContext* dec = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(dec, fmt->streams[vs]->codecpar);
    QCOMPARE(avcodec_open2(dec, codec, nullptr), 0);

    EditSettings e;
    e.subtitle.index = 0;
    e.subtitleStyle.size = 28;
    VideoEditRenderer::Source s;
    s.width = dec->width;
    s.height = dec->height;
    s.pixfmt = dec->pix_fmt;
    // Borrowed from the open demuxer, which is closed only after the last picture has been
    // rendered.
    s.subtitleParams = fmt->streams[ss]->codecpar;
    VideoEditRenderer::Output o;
    o.width = 320;
    o.height = 240;
    o.frameRate = {10, 1};
    VideoEditRenderer r;
    QVERIFY2(r.open(e, s, o, 0), r.error().c_str());

    std::vector<AVFrame*> out;
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    // Converts stream ticks to microseconds: in a 1/1000 time base, 1000 becomes 1000000. Negative
    // times are clamped to 0 before the conversion to Time.
    auto us = [](int64_t v, AVRational tb) {
        return Time(std::max<int64_t>(0, av_rescale_q(v, tb, {1, 1000000})));
    };
    while (av_read_frame(fmt, pkt) >= 0) {
        const AVRational tb = fmt->streams[pkt->stream_index]->time_base;
        // Subtitle packets go to the renderer undecoded, in the order the demuxer returns them,
        // mixed with the pictures as in a conversion. Only video packets pass through the decoder
        // here.
        if (pkt->stream_index == ss) {
            r.addSubtitlePacket(pkt, us(pkt->pts, tb), us(pkt->duration, tb));
        } else if (pkt->stream_index == vs && avcodec_send_packet(dec, pkt) >= 0) {
            while (avcodec_receive_frame(dec, frame) >= 0) {
                r.process(frame, us(frame->best_effort_timestamp, tb), out);
                av_frame_unref(frame);
            }
        }
        av_packet_unref(pkt);
    }
    r.flush(out);
    QVERIFY(out.size() >= 29);
    // Returns the number of bright pixels and the topmost row that has one. With none lit, the row
    // is the picture height.
    auto lit = [](const AVFrame* f) {
        int n = 0, top = f->height;
        for (int y = 0; y < f->height; ++y)
            for (int x = 0; x < f->width; ++x)
                if (rt::luma(f, x, y) > 100) {
                    ++n;
                    top = std::min(top, y);
                }
        return std::make_pair(n, top);
    };
    for (size_t i = 0; i < out.size(); ++i) {
        const auto [n, top] = lit(out[i]);
        // At 10 fps the cue from 1 to 2 seconds covers about frames 10 to 19. Frames 9, 10, 19 and
        // 20 lie at its edges and aren't checked, so rounding by a frame doesn't fail the test.
        // Within the cue the text must also stay below row 160 of 240, in the bottom third.
        const bool inCue = i >= 11 && i <= 18, outside = i <= 8 || i >= 21;
        if (inCue)
            QVERIFY2(n > 50 && top > 160,
                     qPrintable(QString("frame %1: %2 lit from row %3").arg(i).arg(n).arg(top)));
        if (outside)
            QVERIFY2(n == 0, qPrintable(QString("frame %1: %2 lit").arg(i).arg(n)));
    }
    freeAll(out);
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avcodec_free_context(&dec);
    avformat_close_input(&fmt);
}

void TestRenderRenderer::pictureSubtitlesAreScaledIn()
{
    // A DVD subtitle made with FFmpeg's encoder: a white 40×20 block at (100, 200) of a
    // 720×480 canvas, shown from 1 s to 2 s.
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_DVD_SUBTITLE);
    QVERIFY(codec);
    AVCodecContext* enc = avcodec_alloc_context3(codec);
    enc->width = 720;
    enc->height = 480;
    enc->time_base = {1, 1000};
    QCOMPARE(avcodec_open2(enc, codec, nullptr), 0);
    // Each pixel has index 1, which is opaque white in the palette below.
    std::vector<uint8_t> indices(40 * 20, 1);
    uint32_t palette[4] = {0x00000000u, 0xFFFFFFFFu, 0xFF000000u, 0xFF808080u};
    AVSubtitleRect rect{};
    rect.type = SUBTITLE_BITMAP;
    rect.x = 100;
    rect.y = 200;
    rect.w = 40;
    rect.h = 20;
    rect.nb_colors = 4;
    rect.data[0] = indices.data();
    rect.linesize[0] = 40;
    rect.data[1] = reinterpret_cast<uint8_t*>(palette);
    AVSubtitleRect* rects[1] = {&rect};
    AVSubtitle sub{};
    sub.num_rects = 1;
    sub.rects = rects;
    // Display times are in milliseconds relative to pts, while pts itself is in microseconds.
    sub.start_display_time = 0;
    sub.end_display_time = 1000;
    sub.pts = 1000000;
    std::vector<uint8_t> packet(65536);
    const int size = avcodec_encode_subtitle(enc, packet.data(), int(packet.size()), &sub);
    QVERIFY(size > 0);
    AVCodecParameters* par = avcodec_parameters_alloc();
    // Copied after the encoder was opened, so that the parameters include the canvas size and
    // whatever extradata it set up.
    avcodec_parameters_from_context(par, enc);

    rt::FramePtr black(rt::makeFrame(360, 240, [](int, int) { return kRendererBlack; }));
    EditSettings e;
    e.subtitle.index = 0;
    VideoEditRenderer::Source s = sourceOf(black.get());
    s.subtitleParams = par;
    VideoEditRenderer::Output o;
    o.width = 360;
    o.height = 240;
    o.frameRate = {0, 1}; // one picture per source picture
    VideoEditRenderer r;
    QVERIFY2(r.open(e, s, o, 0), r.error().c_str());
    AVPacket* pkt = av_packet_alloc();
    QCOMPARE(av_new_packet(pkt, size), 0);
    std::memcpy(pkt->data, packet.data(), size_t(size));
    r.addSubtitlePacket(pkt, 1000000, 1000000);
    std::vector<AVFrame*> out;
    // One picture before, one during and one after the subtitle. With no fixed output rate each
    // comes out of its own process call, so all three are there without a flush.
    for (Time t : {500000ull, 1500000ull, 2500000ull})
        QVERIFY(r.process(black.get(), t, out));
    QCOMPARE(out.size(), size_t(3));
    // The canvas is scaled to the picture: the block lands at (50, 100), 20×10.
    QVERIFY(rt::luma(out[0], 60, 105) < 40);
    QVERIFY2(rt::luma(out[1], 60, 105) > 180,
             qPrintable(QString::number(rt::luma(out[1], 60, 105))));
    // The block covers columns 50 to 69, so column 80 lies to its right and must stay black. This
    // catches a subtitle drawn at its unscaled width.
    QVERIFY(rt::luma(out[1], 80, 105) < 40);
    QVERIFY(rt::luma(out[2], 60, 105) < 40);
    freeAll(out);
    av_packet_free(&pkt);
    avcodec_parameters_free(&par);
    avcodec_free_context(&enc);
}

// A picture larger than any output is decoded once, scaled down, and shared by every layer
// that shows it; it keeps its own size for the layout.
void TestRenderRenderer::bigWatermarkDecodedOnceAtItsOwnSize()
{
    const QString path = TestMedia::scratchDir("watermark") + "/big.png";
    // Writes to the same path each time, replacing the file, so the second call later in the test
    // changes a picture that has already been loaded.
    auto make = [&](const char* colour, const char* size) {
        return TestMedia::run("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i",
                                         QString("color=c=%1:s=%2").arg(colour, size), "-frames:v",
                                         "1", "-pix_fmt", "rgb48be", path})
                   .exitCode == 0;
    };
    QVERIFY(make("red", "5000x2500"));
    std::string error;
    auto first = sharedPictures(path.toStdString(), nullptr, 300, error);
    QVERIFY2(first, error.c_str());
    const DecodedPicture& p = first->front();
    // The longer side is brought down to the limit and the 2:1 shape is kept, while fullW and
    // fullH still hold the size in the file.
    QCOMPARE(p.bitmap.w, kDecodedSide);
    QCOMPARE(p.bitmap.h, kDecodedSide / 2);
    QCOMPARE(p.fullW, 5000);
    QCOMPARE(p.fullH, 2500);
    QVERIFY(p.bitmap.px[0] > 240 && p.bitmap.px[2] < 15);

    WatermarkImage e;
    e.file = path.toStdString();
    ImageLayer a, b;
    QVERIFY(a.load(e, error) && b.load(e, error));
    // Comparing the pointers shows that it is the same set, not an equal one decoded again.
    QVERIFY(sharedPictures(path.toStdString(), nullptr, 300, error) == first);
    // Its own size at 720 lines is 5000 x 2500; on 144 lines, a fifth of it.
    a.update(e, 1280, 144);
    QVERIFY2(qAbs(a.box().w - 1000.0 / 1280) < 0.002, qPrintable(QString::number(a.box().w)));
    // Half the output width is 640 pixels; at 2:1 the height is 320, or 0.44 of 720 lines.
    e.width = 0.5;
    b.update(e, 1280, 720);
    QVERIFY2(qAbs(b.box().h - 320.0 / 720) < 0.002, qPrintable(QString::number(b.box().h)));

    // Gone from every layer, it is still at hand for the next one; a changed file is read again.
    first.reset();
    // With first reset and both layers replaced, the test holds no reference to the set any more.
    a = ImageLayer();
    b = ImageLayer();
    // A plain pointer, so that the test itself doesn't keep the set alive. It is used for
    // comparison only and never dereferenced.
    const PictureSet* kept = sharedPictures(path.toStdString(), nullptr, 300, error).get();
    QVERIFY(kept == &*sharedPictures(path.toStdString(), nullptr, 300, error));
    QVERIFY(make("blue", "5000x2000"));
    auto changed = sharedPictures(path.toStdString(), nullptr, 300, error);
    QVERIFY(changed && changed.get() != kept);
    QVERIFY(changed->front().bitmap.px[2] > 240);
}

// Only a text that is not UTF-8 gets a character set, and that one reads it back right.
void TestRenderRenderer::subtitleFileCharsets_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("legacy");
    const QString text =
        QString::fromUtf8("Caf\u00e9 cr\u00e8me \u00e0 la fran\u00e7aise, \u20ac5\n");
    QTest::newRow("ascii") << QByteArray("plain text\n") << false;
    QTest::newRow("utf-8") << text.toUtf8() << false;
    QTest::newRow("utf-8 with a BOM") << QByteArray("\xef\xbb\xbf") + text.toUtf8() << false;
    // The length is passed explicitly, two bytes per UTF-16 unit, because the plain letters
    // contain zero bytes that would end a C string.
    QTest::newRow("utf-16 with a BOM")
        << QByteArray("\xff\xfe") +
               QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2)
        << false;
    QTest::newRow("windows-1252") << QTextCodec::codecForName("Windows-1252")->fromUnicode(text)
                                  << true;
    // In UTF-8 the byte e9 opens a three-byte sequence, and the line feed after it can't continue
    // one.
    QTest::newRow("a lone high byte") << QByteArray("abc \xe9\n") << true;
    // The byte c3 needs one more byte, but the text ends there.
    QTest::newRow("cut utf-8") << QByteArray("abc \xc3") << true;
}

void TestRenderRenderer::subtitleFileCharsets()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, legacy);
    const QString path = TestMedia::scratchDir("charset") + "/sub.srt";
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    // Closed before the check so that the bytes are written out when the file is read by its path.
    f.close();
    const std::string charset = wyc::textFileCharset(path.toStdString());
    QCOMPARE(!charset.empty(), legacy);
    // Only the windows-1252 row gets here; the other legacy rows have no known text to compare.
    // The decoded text is compared rather than the name, so another name for a compatible set
    // passes. The euro sign tells Windows-1252 from Latin-1, where its byte 80 is a control
    // character.
    if (legacy && bytes.contains("Caf")) {
        QTextCodec* codec = QTextCodec::codecForName(charset.c_str());
        QVERIFY2(codec, charset.c_str());
        QCOMPARE(codec->toUnicode(bytes),
                 QTextCodec::codecForName("Windows-1252")->toUnicode(bytes));
    }
    // A file that can't be opened gives an empty name, the same answer as for UTF-8.
    QVERIFY(wyc::textFileCharset(path.toStdString() + ".missing").empty());
}

// The guiless main creates only a QCoreApplication, so no display is needed. The moc file is
// included below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestRenderRenderer)
#include "tst_renderer.moc"
