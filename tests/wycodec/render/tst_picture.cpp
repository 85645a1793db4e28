// The picture edits drawn by the renderer, checked on the pixels it delivers.
#include <QDir>
#include <QFile>
#include <QtTest>
#include <functional>

#include "PictureEditor.h"
#include "PictureGeometry.h"
#include "RenderTestUtil.h"
#include "TestMedia.h"

extern "C" {
#include <libavutil/pixfmt.h>
}

using namespace wyc::render;
using rt::FramePtr;
using rt::Rgb;

namespace
{
// Rendered pixels are compared to these through rt::near rather than for equality, since scaling,
// blending and colour conversion can shift a channel by a few levels.
const Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255},
    kBlack{0, 0, 0}, kGrey{128, 128, 128};

// Red top left, green top right, blue bottom left, white bottom right, split at x = w / 2 and y =
// h / 2, so at the default size at 160 and 120. Four different colours let a test tell which part
// of the picture it is looking at. The caller owns the returned frame; the tests hand it straight
// to a FramePtr.
AVFrame* quadrants(int w = 320, int h = 240)
{
    return rt::makeFrame(w, h, [w, h](int x, int y) {
        if (y < h / 2)
            return x < w / 2 ? kRed : kGreen;
        return x < w / 2 ? kBlue : kWhite;
    });
}

// A picture of one colour, so any pixel that differs after rendering was drawn by the edit under
// test. The caller owns the frame.
AVFrame* flat(const Rgb& c, int w = 320, int h = 240)
{
    return rt::makeFrame(w, h, [c](int, int) { return c; });
}

// Renders one picture through a freshly opened editor; null on failure.
AVFrame* renderOnce(const PictureEditorSetup& setup, const AVFrame* src, uint64_t t = 0,
                    QString* error = nullptr)
{
    // The editor lives only for this call, so nothing carries over from one render to the next.
    // The returned frame outlives it and belongs to the caller.
    PictureEditor editor;
    if (!editor.open(setup, src->width, src->height, src->format, 1, 1)) {
        // The reason is copied out here because the editor is destroyed on return. On success the
        // caller's string is left untouched.
        if (error)
            *error = QString::fromStdString(editor.error());
        return nullptr;
    }
    AVFrame* out = av_frame_alloc();
    if (!editor.render(src, t, out)) {
        if (error)
            *error = QString::fromStdString(editor.error());
        // av_frame_free also sets the pointer to null, so the shared return below hands back null
        // after a failed render.
        av_frame_free(&out);
    }
    return out;
}

// Puts a file into the render scratch directory and returns its path. An existing file of that
// name is replaced, so tests may reuse names between rows and runs. The QFile closes as the
// function returns, which flushes the content before anyone opens the path.
QString writeFile(const QString& name, const QByteArray& content)
{
    const QString path = TestMedia::scratchDir("render") + "/" + name;
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(content);
    return path;
}

// Pixels of the picture that differ from the colour everywhere else.
QRect changedArea(const AVFrame* f, int baseLuma, int tolerance = 6)
{
    // Grows a bounding box one pixel at a time: hits at (10, 20) and (30, 25) alone give left 10,
    // top 20, width 21, height 6. With no hit the rectangle stays empty, which callers test with
    // isEmpty(). Only luma is compared, so a change of hue at equal brightness does not count, nor
    // does a difference of exactly the tolerance.
    QRect r;
    for (int y = 0; y < f->height; ++y)
        for (int x = 0; x < f->width; ++x)
            if (std::abs(rt::luma(f, x, y) - baseLuma) > tolerance)
                r = r.united(QRect(x, y, 1, 1));
    return r;
}
} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows that the
// slot of the same name reads with QFETCH. The class has no members: each test builds its own
// source picture, PictureEditorSetup and editor, then judges the delivered pixels or the layer
// boxes the editor reports. What tests can share is files on disk, such as red64x32.png, which
// several ask for under the same name with the same recipe.
class TestRenderPicture : public QObject
{
    Q_OBJECT
private slots:
    void cropRounding_data();
    void cropRounding();
    void cropKeepsQuadrant_data();
    void cropKeepsQuadrant();
    void turnAndMirrorMoveTheCorner_data();
    void turnAndMirrorMoveTheCorner();
    void fitPadsOrStretches();
    void colourFormulas_data();
    void colourFormulas();
    void saturationZeroIsGrey();
    void liveColourChangesDrawAsAFreshEditor();
    void overlaysBlendWithTheirMode();
    void frameOverlayDrawsItsBorder();
    void imageWatermarkAtItsRectangleWithAlpha();
    void imageLayerShaping_data();
    void imageLayerShaping();
    void textAboveOrBelowItsImage();
    void textWatermarkChangesOnlyItsBox();
    void subtitleOnlyDuringItsCueAtItsAlignment_data();
    void subtitleOnlyDuringItsCueAtItsAlignment();
    void textStyleChangesTheBox_data();
    void textStyleChangesTheBox();
    void draggedLayersMoveAndKeepTheirSize();
    void subtitleFileKinds_data();
    void subtitleFileKinds();
    void animatedWatermarkLoops();
    void closedCaptionsAreDrawn();
    void hostileValuesAreDrawnOrRefused();
};

// Each row gives a fraction of a length n with the whole pixels expected from cropSpan and
// cropOffset. Every expected value is even; a 4:2:0 picture has one chroma sample for two luma
// columns or rows, so an odd cut would split a sample.
void TestRenderPicture::cropRounding_data()
{
    QTest::addColumn<double>("fraction");
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("span");
    QTest::addColumn<int>("offset");
    QTest::newRow("whole") << 1.0 << 1920 << 1920 << 1920;
    QTest::newRow("half") << 0.5 << 1920 << 960 << 960;
    QTest::newRow("odd result cleared") << 0.3333 << 1081 << 360 << 360;
    // 0.0001 × 640 is 0.064, and both helpers give 0: neither raises the result to a minimum, so a
    // caller can receive an empty span.
    QTest::newRow("tiny") << 0.0001 << 640 << 0 << 0;
    // The row where the two helpers part. 0.99999 × 720 is 719.9928: the span goes up to 720,
    // keeping the full width, while the offset goes down past the odd 719 to 718. Using one helper
    // for both jobs would fail here.
    QTest::newRow("nearly whole") << 0.99999 << 720 << 720 << 718;
}

void TestRenderPicture::cropRounding()
{
    QFETCH(double, fraction);
    QFETCH(int, n);
    QFETCH(int, span);
    QFETCH(int, offset);
    QCOMPARE(cropSpan(fraction, n), span);
    QCOMPARE(cropOffset(fraction, n), offset);
}

// x and y are the crop's origin as fractions of the source; the colour is that of the quadrant
// starting there in quadrants().
void TestRenderPicture::cropKeepsQuadrant_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<int>("r");
    QTest::addColumn<int>("g");
    QTest::addColumn<int>("b");
    QTest::newRow("top left") << 0.0 << 0.0 << 255 << 0 << 0;
    QTest::newRow("top right") << 0.5 << 0.0 << 0 << 255 << 0;
    QTest::newRow("bottom left") << 0.0 << 0.5 << 0 << 0 << 255;
    QTest::newRow("bottom right") << 0.5 << 0.5 << 255 << 255 << 255;
}

void TestRenderPicture::cropKeepsQuadrant()
{
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(int, r);
    QFETCH(int, g);
    QFETCH(int, b);
    FramePtr src(quadrants());
    PictureEditorSetup setup;
    setup.edits.cropX = x;
    setup.edits.cropY = y;
    // Half of 320×240 is 160×120. The setup names no output size, so the picture is expected to
    // come out at the size of the crop.
    setup.edits.cropW = setup.edits.cropH = 0.5;
    FramePtr out(renderOnce(setup, src.get()));
    QVERIFY(out.get());
    QCOMPARE(out.get()->width, 160);
    QCOMPARE(out.get()->height, 120);
    // Away from the edges, where scaling may bleed, only the chosen quadrant shows.
    for (int py = 4; py < 116; py += 8)
        for (int px = 4; px < 156; px += 8)
            QVERIFY2(rt::near(rt::pixel(out.get(), px, py), Rgb{r, g, b}),
                     qPrintable(rt::describe(rt::pixel(out.get(), px, py))));
}

void TestRenderPicture::turnAndMirrorMoveTheCorner_data()
{
    QTest::addColumn<int>("rotate");
    QTest::addColumn<bool>("mirror");
    QTest::addColumn<int>("corner"); // 0 TL, 1 TR, 2 BR, 3 BL
    QTest::newRow("none") << 0 << false << 0;
    QTest::newRow("90") << 90 << false << 1;
    QTest::newRow("180") << 180 << false << 2;
    QTest::newRow("270") << 270 << false << 3;
    // Negative angles count the other way round, and the next row shows that an angle between
    // quarters goes to the nearest one. Both must give the same picture as the plain quarter turn.
    QTest::newRow("-90 is 270") << -90 << false << 3;
    QTest::newRow("88 rounds to 90") << 88 << false << 1;
    QTest::newRow("mirror") << 0 << true << 1;
    // This row pins the order of the two edits. Turning first takes the top left corner to the top
    // right, and the mirror brings it back to the top left, 0. Mirroring first would put it at the
    // top right and the turn would then carry it to the bottom right, 2.
    QTest::newRow("90 then mirror") << 90 << true << 0;
    QTest::newRow("180 then mirror") << 180 << true << 3;
    QTest::newRow("270 then mirror") << 270 << true << 2;
}

void TestRenderPicture::turnAndMirrorMoveTheCorner()
{
    QFETCH(int, rotate);
    QFETCH(bool, mirror);
    QFETCH(int, corner);
    // One white 32×32 patch in the top left corner of a black picture; where it ends up tells the
    // turn and the mirror apart.
    FramePtr src(
        rt::makeFrame(320, 240, [](int x, int y) { return x < 32 && y < 32 ? kWhite : kBlack; }));
    PictureEditorSetup setup;
    setup.edits.rotate = rotate;
    setup.edits.mirror = mirror;
    FramePtr out(renderOnce(setup, src.get()));
    QVERIFY(out.get());
    const int w = out.get()->width, h = out.get()->height;
    // A quarter turn swaps width and height. The remainder is also non-zero for -90 and 88, which
    // suits these rows; an added angle such as 2, nearest to no turn at all, would be taken for a
    // quarter turn here and need another test.
    const bool quarter = rotate % 180 != 0;
    QCOMPARE(w, quarter ? 240 : 320);
    QCOMPARE(h, quarter ? 320 : 240);
    // Listed clockwise from the top left to match the numbers in the corner column. The points lie
    // 10 pixels in from the edges, well inside the 32 pixel patch: at width 320 the right one is x
    // = 309 and the patch there covers 288 to 319.
    const QPoint corners[4] = {{10, 10}, {w - 11, 10}, {w - 11, h - 11}, {10, h - 11}};
    for (int i = 0; i < 4; ++i) {
        const int y = rt::luma(out.get(), corners[i].x(), corners[i].y());
        // All four corners are checked, the three others for being dark, so a picture with the
        // patch in two places or a white picture fails too.
        QVERIFY2(i == corner ? y > 200 : y < 40,
                 qPrintable(QString("corner %1 luma %2").arg(i).arg(y)));
    }
}

// Draws the same grey 320×240 picture into 640×360 three ways. One setup is changed between the
// renders, and since renderOnce opens a new editor each time, every render takes the edits as they
// stand at that moment.
void TestRenderPicture::fitPadsOrStretches()
{
    FramePtr src(flat(kGrey));
    PictureEditorSetup setup;
    setup.outputWidth = 640;
    setup.outputHeight = 360;
    // The bars are expected to be red, so the colour is laid out as alpha, red, green, blue from
    // the top byte down.
    setup.edits.padColor = 0xFFFF0000u;
    FramePtr padded(renderOnce(setup, src.get()));
    QVERIFY(padded.get());
    QCOMPARE(padded.get()->width, 640);
    // 4:3 in 16:9: content 480 wide in the middle, bars of the pad colour beside it.
    QVERIFY(rt::near(rt::pixel(padded.get(), 20, 180), kRed));
    QVERIFY(rt::near(rt::pixel(padded.get(), 620, 180), kRed));
    QVERIFY(rt::near(rt::pixel(padded.get(), 90, 180), kGrey));
    QVERIFY(rt::near(rt::pixel(padded.get(), 550, 180), kGrey));
    // At height 360 a 4:3 picture is 480 wide, which leaves (640 − 480) / 2 = 80 pixels on each
    // side. Columns 70 and 90 straddle that edge, so a bar more than about ten pixels off its
    // width fails.
    QVERIFY(rt::near(rt::pixel(padded.get(), 70, 180), kRed));

    // Without padding the content is stretched to the whole output, so even columns 2 and 637,
    // which were bars before, must be grey.
    setup.edits.pad = false;
    FramePtr stretched(renderOnce(setup, src.get()));
    QVERIFY(rt::near(rt::pixel(stretched.get(), 2, 180), kGrey));
    QVERIFY(rt::near(rt::pixel(stretched.get(), 637, 180), kGrey));

    // An explicit aspect of 1:1 in the same output: content 360 wide.
    setup.edits.pad = true;
    // The square content is 360 wide and the bars (640 − 360) / 2 = 140, hence the samples at 135
    // and 145. The explicit aspect overrides the source's own 4:3.
    setup.edits.aspectX = setup.edits.aspectY = 1;
    FramePtr square(renderOnce(setup, src.get()));
    QVERIFY(rt::near(rt::pixel(square.get(), 135, 180), kRed));
    QVERIFY(rt::near(rt::pixel(square.get(), 145, 180), kGrey));
}

// Brightness is an offset in luma levels with 0 as neutral; contrast is a percentage with 100 as
// neutral. The last row sets both, which shows that contrast is applied around 128 before the
// offset is added.
void TestRenderPicture::colourFormulas_data()
{
    QTest::addColumn<int>("brightness");
    QTest::addColumn<int>("contrast");
    QTest::newRow("brighter") << 51 << 100;
    QTest::newRow("darker") << -51 << 100;
    QTest::newRow("more contrast") << 0 << 200;
    QTest::newRow("less contrast") << 0 << 50;
    QTest::newRow("both") << 25 << 150;
}

void TestRenderPicture::colourFormulas()
{
    QFETCH(int, brightness);
    QFETCH(int, contrast);
    FramePtr src(flat(Rgb{90, 90, 90}));
    // The source luma is read from the picture rather than computed from RGB 90, so the conversion
    // done by makeFrame does not enter the comparison.
    const int y0 = rt::luma(src.get(), 10, 10);
    PictureEditorSetup setup;
    setup.edits.brightness = brightness;
    setup.edits.contrast = contrast;
    FramePtr out(renderOnce(setup, src.get()));
    QVERIFY(out.get());
    // Y' = c × (Y − 128) + 128 + offset, clamped (eq's fixed point steps are 2.5 levels).
    const double v = contrast / 100.0 * (y0 - 128) + 128 + brightness;
    // With a source luma of 93, the row "both" would give 1.5 × (93 − 128) + 128 + 25 = 100.5,
    // rounded to 101. The clamp keeps the expectation within 0 to 255 for rows that push it past
    // either end.
    const int expected = std::max(0, std::min(255, int(std::lround(v))));
    const int got = rt::luma(out.get(), 100, 100);
    QVERIFY2(std::abs(got - expected) <= 4,
             qPrintable(QString("luma %1, expected %2").arg(got).arg(expected)));
}

void TestRenderPicture::saturationZeroIsGrey()
{
    FramePtr src(quadrants());
    PictureEditorSetup setup;
    setup.edits.saturation = 0;
    FramePtr out(renderOnce(setup, src.get()));
    QVERIFY(out.get());
    // The steps of 13 and 17 are odd, so the samples fall on even and odd rows and columns alike
    // and reach all four coloured quadrants.
    for (int y = 1; y < 240; y += 13)
        for (int x = 1; x < 320; x += 17) {
            const Rgb c = rt::pixel(out.get(), x, y);
            // Grey means equal channels. Only the neighbouring differences are bounded, and the
            // brightness itself is not judged.
            QVERIFY2(std::abs(c.r - c.g) <= 4 && std::abs(c.g - c.b) <= 4,
                     qPrintable(rt::describe(c)));
        }
}

namespace
{
// The first differing byte of two YUV 4:2:0 pictures' planes, or "" when they are equal.
QString firstDifference(const AVFrame* a, const AVFrame* b)
{
    // Must come first: the loops below take their bounds from a alone and would read past the end
    // of a smaller b.
    if (a->width != b->width || a->height != b->height || a->format != b->format)
        return "size or format";
    for (int p = 0; p < 3; ++p) {
        // Planes 1 and 2 hold chroma at half size, rounded up so that an odd size keeps its last
        // sample: 321 columns of luma go with 161 of chroma.
        const int w = p ? (a->width + 1) / 2 : a->width, h = p ? (a->height + 1) / 2 : a->height;
        // Each frame is indexed with its own linesize, since two frames of equal width may have
        // rows padded differently. The padding is not compared.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (a->data[p][y * a->linesize[p] + x] != b->data[p][y * b->linesize[p] + x])
                    return QString("plane %1 at %2,%3").arg(p).arg(x).arg(y);
    }
    // A null QString counts as empty, so callers need only isEmpty().
    return QString();
}
} // namespace

// A live editor taken through a row of colour changes (sent to its running graph where the
// graph has the filter, built again where a filter comes or goes, or the crop changes too)
// draws each exactly as an editor opened with those values; and each change shows.
void TestRenderPicture::liveColourChangesDrawAsAFreshEditor()
{
    // One set of colour values for the live editor, not a change relative to the step before. The
    // crop defaults to the full width, so the early steps can leave it out.
    struct Step {
        const char* name;
        int brightness, contrast, saturation, hue;
        double cropW = 1;
    };
    // Order matters: each step starts from the editor state the one before left behind.
    // Neighbouring steps must also give visibly different pictures, because the loop requires
    // every change to show. "neutral" comes after strong colours so that removing them is tested,
    // and "brighter again" after it so that they have to come back.
    const Step steps[] = {
        {"brighter", 51, 100, 100, 0},
        {"darker", -40, 100, 100, 0},
        {"contrast and saturation", -40, 150, 60, 0},
        {"a hue", -40, 150, 60, 30},
        {"another hue", -40, 150, 60, -60},
        {"cropped too", 20, 150, 60, -60, 0.5},
        {"neutral", 0, 100, 100, 0, 0.5},
        {"brighter again", 80, 100, 100, 0, 0.5},
    };
    FramePtr src(quadrants());
    PictureEditorSetup setup;
    PictureEditor live;
    QVERIFY(live.open(setup, 320, 240, AV_PIX_FMT_YUV420P, 1, 1));
    FramePtr before(av_frame_alloc());
    // The unedited picture is what the first step is compared with. Rendering it also means that
    // the editor has already drawn once before the first change arrives.
    QVERIFY(live.render(src.get(), 0, before.get()));
    for (const Step& s : steps) {
        setup.edits.brightness = s.brightness;
        setup.edits.contrast = s.contrast;
        setup.edits.saturation = s.saturation;
        setup.edits.hue = s.hue;
        setup.edits.cropW = s.cropW;
        QVERIFY2(live.setPicture(setup.edits), s.name);
        FramePtr got(av_frame_alloc());
        QVERIFY2(live.render(src.get(), 0, got.get()), s.name);
        // The reference comes from the same setup and source, so the two pictures are compared
        // byte for byte with no tolerance. Anything left over from earlier steps in the live
        // editor would show up.
        FramePtr fresh(renderOnce(setup, src.get()));
        QVERIFY2(fresh.get(), s.name);
        const QString difference = firstDifference(got.get(), fresh.get());
        QVERIFY2(difference.isEmpty(), qPrintable(QString("%1: %2").arg(s.name, difference)));
        // Guards against both editors ignoring a value: they would then agree with each other but
        // also with the previous picture.
        QVERIFY2(!firstDifference(got.get(), before.get()).isEmpty(), s.name);
        // Swapping the held pointers keeps each frame with exactly one owner. This step's picture
        // becomes the one to compare with next, and the older one goes with got at the end of the
        // pass.
        std::swap(before.f, got.f);
    }
}

// Lays a mid grey over the whole of a picture with three different channels, so that each channel
// gives its own result for the mode.
void TestRenderPicture::overlaysBlendWithTheirMode()
{
    const QString grey = rt::picture("grey128.png", "color=c=0x808080:s=64x48");
    QVERIFY(!grey.isEmpty());
    FramePtr src(flat(Rgb{200, 100, 50}));
    // Per channel, with picture p and overlay 128, the expected values follow these rules. Mode 0
    // replaces. Mode 1 is 255 − (255 − p) × 127 / 255, so 200 gives 228. Mode 2 is p × 128 / 255,
    // so 200 gives 100. In mode 3 mid grey leaves the picture as it was. Mode 4 adds and clamps,
    // 200 + 128 to 255. Mode 5 keeps the larger value and mode 6 the smaller.
    struct Case {
        unsigned mode;
        Rgb expected;
    } cases[] = {{0, {128, 128, 128}}, {1, {228, 178, 153}}, {2, {100, 50, 25}},
                 {3, {200, 100, 50}},  {4, {255, 228, 178}}, {5, {200, 128, 128}},
                 {6, {128, 100, 50}}};
    for (const Case& c : cases) {
        PictureEditorSetup setup;
        WatermarkImage& overlay = setup.edits.watermarks[SlotEffect].image;
        overlay.file = grey.toStdString();
        // Width and height are fractions of the picture, so the 64×48 image is stretched over all
        // of it. The sample points near two opposite corners check that it reaches the edges.
        overlay.width = overlay.height = 1;
        overlay.mixMode = c.mode;
        FramePtr out(renderOnce(setup, src.get()));
        QVERIFY(out.get());
        for (QPoint p : {QPoint(2, 2), QPoint(160, 120), QPoint(317, 237)})
            QVERIFY2(rt::near(rt::pixel(out.get(), p.x(), p.y()), c.expected, 12),
                     qPrintable(QString("mode %1: %2")
                                    .arg(c.mode)
                                    .arg(rt::describe(rt::pixel(out.get(), p.x(), p.y())))));
    }
}

void TestRenderPicture::frameOverlayDrawsItsBorder()
{
    // The alpha expression makes columns 10 to 149 and rows 10 to 109 fully transparent and the
    // rest opaque blue. The commas inside it are escaped because the filter graph syntax would
    // otherwise take them as separators between filters.
    const QString border = rt::picture("frame_border.png",
                                       "color=c=blue:s=160x120,format=rgba,geq=r=0:g=0:b=255:a='if("
                                       "between(X\\,10\\,149)*between(Y\\,10\\,109)\\,0\\,255)'");
    QVERIFY(!border.isEmpty());
    FramePtr src(flat(kGrey));
    PictureEditorSetup setup;
    WatermarkImage& frame = setup.edits.watermarks[SlotFrame].image;
    frame.file = border.toStdString();
    frame.width = frame.height = 1;
    FramePtr out(renderOnce(setup, src.get()));
    QVERIFY(out.get());
    // Stretched from 160×120 to 320×240 the border is 20 pixels wide: (6, 120), (160, 6) and (313,
    // 233) lie on it, while (160, 120) and (40, 40) see through the hole.
    QVERIFY(rt::near(rt::pixel(out.get(), 6, 120), kBlue));
    QVERIFY(rt::near(rt::pixel(out.get(), 160, 6), kBlue));
    QVERIFY(rt::near(rt::pixel(out.get(), 313, 233), kBlue));
    QVERIFY(rt::near(rt::pixel(out.get(), 160, 120), kGrey));
    QVERIFY(rt::near(rt::pixel(out.get(), 40, 40), kGrey));
}

void TestRenderPicture::imageWatermarkAtItsRectangleWithAlpha()
{
    const QString red = rt::picture("red64x32.png", "color=c=red:s=64x32");
    QVERIFY(!red.isEmpty());
    FramePtr src(flat(kBlack));
    PictureEditorSetup setup;
    // A reference into the setup, so the changes made to wm further down reach the later
    // renderOnce calls that use the same setup.
    WatermarkImage& wm = setup.edits.watermarks[SlotUser].image;
    wm.file = red.toStdString();
    wm.x = 0.25;
    wm.y = 0.5;
    wm.width = 0.2;
    wm.height = 0.1;
    wm.alpha = 128;
    PictureEditor editor;
    QVERIFY(editor.open(setup, 320, 240, AV_PIX_FMT_YUV420P, 1, 1));
    // The box is known as soon as the editor is open, before any picture is rendered, and is given
    // in the same fractions as the watermark's rectangle.
    const LayerBox box = editor.imageBox(SlotUser);
    QCOMPARE(box.x, 0.25);
    QCOMPARE(box.y, 0.5);
    QCOMPARE(box.w, 0.2);
    QCOMPARE(box.h, 0.1);
    FramePtr out(av_frame_alloc());
    QVERIFY(editor.render(src.get(), 0, out.get()));
    // 64×24 pixels at (80, 120), half opaque red over black.
    QVERIFY2(rt::near(rt::pixel(out.get(), 112, 132), Rgb{128, 0, 0}, 16),
             qPrintable(rt::describe(rt::pixel(out.get(), 112, 132))));
    QVERIFY(rt::near(rt::pixel(out.get(), 82, 122), Rgb{128, 0, 0}, 20));
    // The rectangle covers columns 80 to 143 and rows 120 to 143. These four points lie about four
    // pixels outside it, one on each side, so a misplaced or oversized image is caught.
    QVERIFY(rt::near(rt::pixel(out.get(), 76, 132), kBlack, 8));
    QVERIFY(rt::near(rt::pixel(out.get(), 148, 132), kBlack, 8));
    QVERIFY(rt::near(rt::pixel(out.get(), 112, 148), kBlack, 8));
    QVERIFY(rt::near(rt::pixel(out.get(), 112, 116), kBlack, 8));

    // The same picture handed over as bytes instead of a file.
    QFile png(red);
    QVERIFY(png.open(QIODevice::ReadOnly));
    const QByteArray bytes = png.readAll();
    // The path is emptied so that the image can only come from the bytes. The vector holds its own
    // copy of them.
    wm.file.clear();
    wm.data = std::make_shared<const std::vector<uint8_t>>(bytes.begin(), bytes.end());
    FramePtr fromBytes(renderOnce(setup, src.get()));
    QVERIFY(fromBytes.get());
    QVERIFY(rt::near(rt::pixel(fromBytes.get(), 112, 132), Rgb{128, 0, 0}, 16));

    // Hidden before its show time.
    wm.showStart = 1000000;
    // Times are in microseconds: the picture at 0.5 s comes before the watermark's start at 1 s.
    FramePtr early(renderOnce(setup, src.get(), 500000));
    QVERIFY(rt::near(rt::pixel(early.get(), 112, 132), kBlack, 8));
}

// Each row names the colour expected in the left and the right half of the watermark's rectangle.
void TestRenderPicture::imageLayerShaping_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("leftColour"); // 0 red, 1 blue, 2 untouched (black)
    QTest::addColumn<int>("rightColour");
    QTest::newRow("as it is") << 0 << 0 << 1;
    QTest::newRow("mirrored") << 1 << 1 << 0;
    // The crop starts at 0.5 and is 0.5 wide, so the right half is what is kept. It is stretched
    // over the whole rectangle, which is why both sides are blue.
    QTest::newRow("right half cropped") << 2 << 1 << 1;
    // White in the mask keeps the image and black hides it, so the black picture shows through on
    // the right. The mask is only 16×16 and still has to cover the whole image.
    QTest::newRow("masked to its left half") << 3 << 0 << 2;
}

void TestRenderPicture::imageLayerShaping()
{
    QFETCH(int, kind);
    QFETCH(int, leftColour);
    QFETCH(int, rightColour);
    const QString halves = rt::picture(
        "red_blue_halves.png", "color=c=red:s=64x32,drawbox=x=32:y=0:w=32:h=32:color=blue:t=fill");
    const QString mask = rt::picture(
        "mask_left_white.png", "color=c=white:s=16x16,drawbox=x=8:y=0:w=8:h=16:color=black:t=fill");
    FramePtr src(flat(kBlack));
    PictureEditorSetup setup;
    WatermarkImage& wm = setup.edits.watermarks[SlotUser].image;
    wm.file = halves.toStdString();
    wm.width = 0.5;
    wm.height = 0.5; // 160×120 at the top left
    if (kind == 1)
        wm.mirror = true;
    if (kind == 2) {
        wm.cropX = 0.5;
        wm.cropW = 0.5;
    }
    if (kind == 3)
        wm.maskFile = mask.toStdString();
    FramePtr out(renderOnce(setup, src.get()));
    QVERIFY(out.get());
    const Rgb colours[3] = {kRed, {0, 0, 255}, kBlack};
    // Columns 30 and 130 lie well to either side of the seam at 80. The tolerance of 40 is wide
    // because scaling and shared chroma samples mix the colours, yet red, blue and black stay far
    // apart. Column 200 lies beyond the 160 pixel wide rectangle.
    QVERIFY2(rt::near(rt::pixel(out.get(), 30, 60), colours[leftColour], 40),
             qPrintable(rt::describe(rt::pixel(out.get(), 30, 60))));
    QVERIFY2(rt::near(rt::pixel(out.get(), 130, 60), colours[rightColour], 40),
             qPrintable(rt::describe(rt::pixel(out.get(), 130, 60))));
    QVERIFY(rt::near(rt::pixel(out.get(), 200, 60), kBlack, 8));
}

// The image fills the whole picture, so text drawn beneath it is hidden completely and not one
// bright sample may be left. Drawn above, the large white letters leave many.
void TestRenderPicture::textAboveOrBelowItsImage()
{
    const QString red = rt::picture("red64x32.png", "color=c=red:s=64x32");
    FramePtr src(flat(kBlack));
    for (bool topmost : {true, false}) {
        PictureEditorSetup setup;
        WatermarkSlot& slot = setup.edits.watermarks[SlotUser];
        slot.image.file = red.toStdString();
        slot.image.width = slot.image.height = 1;
        slot.text.text = "WWWW";
        slot.text.size = 200;
        slot.text.topmost = topmost;
        FramePtr out(renderOnce(setup, src.get()));
        QVERIFY(out.get());
        int white = 0;
        for (int y = 0; y < 240; y += 2)
            for (int x = 0; x < 320; x += 2)
                white += rt::luma(out.get(), x, y) > 200;
        QVERIFY2(topmost ? white > 50 : white == 0, qPrintable(QString::number(white)));
    }
}

// Checks that the box reported for a text really encloses what is drawn, including the outline,
// which the editor has to count as part of the text.
void TestRenderPicture::textWatermarkChangesOnlyItsBox()
{
    FramePtr src(flat(kGrey));
    const int base = rt::luma(src.get(), 0, 0);
    PictureEditorSetup setup;
    WatermarkText& text = setup.edits.watermarks[SlotUser].text;
    text.text = "Quorvel";
    text.size = 120;
    text.x = 0.1;
    text.y = 0.2;
    text.outlineSize = 3;
    PictureEditor editor;
    QVERIFY(editor.open(setup, 320, 240, AV_PIX_FMT_YUV420P, 1, 1));
    const LayerBox box = editor.textBox(SlotUser);
    QVERIFY(box.w > 0.2 && box.h > 0.05);
    // The box need not start exactly at the requested position; the allowances come to about 10
    // columns and 12 rows of the 320×240 picture.
    QVERIFY(std::abs(box.x - 0.1) < 0.03 && std::abs(box.y - 0.2) < 0.05);
    FramePtr out(av_frame_alloc());
    QVERIFY(editor.render(src.get(), 0, out.get()));
    const QRect changed = changedArea(out.get(), base);
    // The box is given in fractions and int() cuts the products down, so the pixel rectangle gets
    // a margin of two on each side: the origin moves by −2 and the size grows by 4.
    const QRect boxPx(int(box.x * 320) - 2, int(box.y * 240) - 2, int(box.w * 320) + 4,
                      int(box.h * 240) + 4);
    QVERIFY(!changed.isEmpty());
    QVERIFY2(boxPx.contains(changed), qPrintable(QString("changed %1,%2 %3x%4")
                                                     .arg(changed.x())
                                                     .arg(changed.y())
                                                     .arg(changed.width())
                                                     .arg(changed.height())));
    // White fill and black outline: both lighter and darker pixels inside.
    int lighter = 0, darker = 0;
    for (int y = changed.top(); y <= changed.bottom(); ++y)
        for (int x = changed.left(); x <= changed.right(); ++x) {
            lighter += rt::luma(out.get(), x, y) > base + 60;
            darker += rt::luma(out.get(), x, y) < base - 60;
        }
    QVERIFY(lighter > 50);
    QVERIFY(darker > 20);
}

// The picture is 240 rows high, so each band is 80 rows: top 0 to 79, middle 80 to 159, bottom 160
// to 239.
void TestRenderPicture::subtitleOnlyDuringItsCueAtItsAlignment_data()
{
    QTest::addColumn<int>("align");
    QTest::addColumn<int>("band"); // 0 top, 1 middle, 2 bottom third
    QTest::newRow("bottom") << 0 << 2;
    QTest::newRow("top") << 16 << 0;
    QTest::newRow("middle") << 32 << 1;
}

void TestRenderPicture::subtitleOnlyDuringItsCueAtItsAlignment()
{
    QFETCH(int, align);
    QFETCH(int, band);
    const QString srt = writeFile("cue.srt", "1\n00:00:01,000 --> 00:00:02,000\nHello there\n\n");
    FramePtr src(flat(kBlack));
    PictureEditorSetup setup;
    setup.edits.subtitle.file = srt.toStdString();
    setup.edits.subtitleStyle.align = align;
    setup.edits.subtitleStyle.size = 30;
    PictureEditor editor;
    QVERIFY2(editor.open(setup, 320, 240, AV_PIX_FMT_YUV420P, 1, 1), editor.error().c_str());
    const int base = rt::luma(src.get(), 0, 0);
    // Half a second before the cue starts and half a second after it ends.
    for (uint64_t t : {500000ull, 2500000ull}) {
        FramePtr out(av_frame_alloc());
        QVERIFY(editor.render(src.get(), t, out.get()));
        QVERIFY(changedArea(out.get(), base).isEmpty());
    }
    FramePtr out(av_frame_alloc());
    // This time lies before the 2.5 s just rendered, so the editor also has to draw correctly when
    // time runs backwards, as it does when someone seeks.
    QVERIFY(editor.render(src.get(), 1500000, out.get()));
    const QRect changed = changedArea(out.get(), base);
    // Turning the subtitles off on the fly (the preview does) leaves the picture alone.
    PictureEditor live;
    QVERIFY(live.open(setup, 320, 240, AV_PIX_FMT_YUV420P, 1, 1));
    // A default SubtitleChoice stands for no subtitles. The picture is then rendered at 1.5 s, in
    // the middle of the cue, where the text would show if it were still active.
    QVERIFY(live.setSubtitles(SubtitleChoice(), nullptr));
    FramePtr off(av_frame_alloc());
    QVERIFY(live.render(src.get(), 1500000, off.get()));
    QVERIFY(changedArea(off.get(), base).isEmpty());
    QVERIFY(!changed.isEmpty());
    // QRect's bottom is the last row inside it, so the comparison is strict: the middle band
    // accepts 80 to 159. The whole text has to fit in its band.
    QVERIFY2(changed.top() >= band * 80 && changed.bottom() < (band + 1) * 80,
             qPrintable(QString("rows %1..%2").arg(changed.top()).arg(changed.bottom())));
    // Centred horizontally.
    QVERIFY(std::abs((changed.left() + changed.right()) / 2 - 160) < 12);
    // A delay of one second shows the cue one second later.
    PictureEditorSetup delayed = setup;
    // In microseconds; a positive delay moves the cue from 1 to 2 s to 2 to 3 s. The picture at
    // 1.5 s must therefore be empty and the one at 2.5 s must not.
    delayed.edits.subtitleStyle.delay = 1000000;
    PictureEditor late;
    QVERIFY(late.open(delayed, 320, 240, AV_PIX_FMT_YUV420P, 1, 1));
    for (uint64_t t : {1500000ull, 2500000ull}) {
        FramePtr frame(av_frame_alloc());
        QVERIFY(late.render(src.get(), t, frame.get()));
        QCOMPARE(changedArea(frame.get(), base).isEmpty(), t == 1500000ull);
    }
}

// The limits are ratios to the box of the same text without the style. Height has only a lower
// limit, while width is bounded on both sides: "scale y 200", for one, must leave the width within
// a tenth.
void TestRenderPicture::textStyleChangesTheBox_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<double>("minWidthRatio");
    QTest::addColumn<double>("maxWidthRatio");
    QTest::addColumn<double>("minHeightRatio");
    QTest::newRow("bold") << 0 << 1.03 << 1.3 << 0.9;
    QTest::newRow("spacing") << 1 << 1.3 << 3.0 << 0.9;
    QTest::newRow("scale x 200") << 2 << 1.8 << 2.2 << 0.9;
    QTest::newRow("scale y 200") << 3 << 0.9 << 1.1 << 1.7;
    QTest::newRow("thick outline") << 4 << 1.05 << 1.5 << 1.1;
    // A long single line is much wider than high. Standing upright it swaps the two, so the width
    // shrinks to half or less and the height at least doubles.
    QTest::newRow("quarter turn") << 5 << 0.1 << 0.5 << 2.0;
    QTest::newRow("bigger size") << 6 << 1.8 << 2.2 << 1.7;
}

void TestRenderPicture::textStyleChangesTheBox()
{
    QFETCH(int, kind);
    QFETCH(double, minWidthRatio);
    QFETCH(double, maxWidthRatio);
    QFETCH(double, minHeightRatio);
    // Measures a text's box by opening an editor without rendering anything. Outline and shadow
    // are set to zero before the style runs, so the box holds the letters alone and the thick
    // outline row is the only one that adds to them.
    auto box = [](const std::function<void(WatermarkText&)>& style) {
        PictureEditorSetup setup;
        WatermarkText& t = setup.edits.watermarks[SlotUser].text;
        t.text = "Styled text";
        t.size = 30;
        t.outlineSize = 0;
        t.shadowOffset = 0;
        style(t);
        PictureEditor editor;
        editor.open(setup, 640, 480, AV_PIX_FMT_YUV420P, 1, 1);
        return editor.textBox(SlotUser);
    };
    const LayerBox plain = box([](WatermarkText&) {});
    const LayerBox styled = box([kind](WatermarkText& t) {
        switch (kind) {
        case 0:
            t.bold = true;
            break;
        case 1:
            t.spacingH = 8;
            break;
        case 2:
            t.scaleX = 200;
            break;
        case 3:
            t.scaleY = 200;
            break;
        case 4:
            t.outlineSize = 6;
            break;
        case 5:
            t.angle = 90;
            break;
        case 6:
            t.size = 60;
            break;
        }
    });
    // Both are divisors below; a zero would turn the ratios into infinity or NaN instead of a
    // clear failure.
    QVERIFY(plain.w > 0 && plain.h > 0);
    const double rw = styled.w / plain.w, rh = styled.h / plain.h;
    QVERIFY2(rw >= minWidthRatio && rw <= maxWidthRatio && rh >= minHeightRatio,
             qPrintable(QString("width ×%1, height ×%2").arg(rw).arg(rh)));
}

// Repeats what happens when a layer is dragged: setSlot is called on an open editor and the boxes
// are read back at once, with no render in between.
void TestRenderPicture::draggedLayersMoveAndKeepTheirSize()
{
    const QString red = rt::picture("red64x32.png", "color=c=red:s=64x32");
    PictureEditorSetup setup;
    WatermarkSlot& slot = setup.edits.watermarks[SlotUser];
    slot.image.file = red.toStdString();
    slot.image.width = 0.2;
    slot.image.height = 0.1;
    slot.text.text = "Drag me";
    slot.text.size = 40;
    PictureEditor editor;
    QVERIFY(editor.open(setup, 320, 240, AV_PIX_FMT_YUV420P, 1, 1));
    const LayerBox text0 = editor.textBox(SlotUser), image0 = editor.imageBox(SlotUser);
    for (double pos : {0.3, 0.55, 0.95}) {
        // The text and the image move together. y is half of x and reaches 0.475 at most, so it is
        // the right edge that is tested and not the bottom.
        slot.text.x = slot.image.x = pos;
        slot.text.y = slot.image.y = pos / 2;
        QVERIFY(editor.setSlot(SlotUser, slot));
        const LayerBox text = editor.textBox(SlotUser), image = editor.imageBox(SlotUser);
        QCOMPARE(text.w, text0.w);
        QCOMPARE(image.h, image0.h);
        // At the position, or pushed back inside the picture at its right edge.
        QVERIFY(std::abs(text.x - std::min(pos, 1 - text.w)) < 0.01);
        // For the image 0.2 wide, 0.3 and 0.55 are taken as given, while 0.95 would leave the
        // picture and is pulled back to 1 − 0.2 = 0.8. The layer is shifted, not cut or shrunk,
        // which is why the sizes are compared with the first boxes.
        QVERIFY(std::abs(image.x - std::min(pos, 1 - image.w)) < 0.01);
        QVERIFY(std::abs(image.y - pos / 2) < 0.01);
    }
}

// The same cue in four formats, starting at 1 s in each, so one set of sample times serves all the
// rows.
void TestRenderPicture::subtitleFileKinds_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("ends"); // the cue has an end before 2.5 s
    QTest::newRow("ass")
        << "cue.ass"
        << QByteArray(
               "[Script Info]\nScriptType: v4.00+\nPlayResX: 384\nPlayResY: 288\n\n"
               "[V4+ Styles]\nFormat: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, "
               "OutlineColour, BackColour, Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, "
               "Spacing, Angle, BorderStyle, Outline, Shadow, Alignment, MarginL, MarginR, "
               "MarginV, Encoding\nStyle: Default,Arial,20,&H00FFFFFF,&H00FFFFFF,&H00000000,"
               "&H00000000,0,0,0,0,100,100,0,0,1,1,0,2,10,10,10,1\n\n[Events]\nFormat: Layer, "
               "Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n"
               "Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,Hello there\n")
        << true;
    QTest::newRow("vtt") << "cue.vtt"
                         << QByteArray("WEBVTT\n\n00:00:01.000 --> 00:00:02.000\nHello there\n\n")
                         << true;
    // The second sync point, at 2000 ms, carries only a blank; it is what takes the text off the
    // screen.
    QTest::newRow("sami") << "cue.smi"
                          << QByteArray("<SAMI><HEAD><TITLE>t</TITLE></HEAD><BODY>\n<SYNC "
                                        "Start=1000><P Class=ENCC>Hello there\n"
                                        "<SYNC Start=2000><P Class=ENCC>&nbsp;\n</BODY></SAMI>\n")
                          << true;
    // This format gives only start times. The first line may stay until the next one begins at 3
    // s, so the check at 2.5 s is skipped for this row.
    QTest::newRow("lrc") << "cue.lrc" << QByteArray("[00:01.00]Hello there\n[00:03.00]Next line\n")
                         << false;
}

void TestRenderPicture::subtitleFileKinds()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(bool, ends);
    FramePtr src(flat(kBlack));
    const int base = rt::luma(src.get(), 0, 0);
    PictureEditorSetup setup;
    setup.edits.subtitle.file = writeFile(name, content).toStdString();
    PictureEditor editor;
    QVERIFY2(editor.open(setup, 320, 240, AV_PIX_FMT_YUV420P, 1, 1), editor.error().c_str());
    // Draws one black picture at the given time with the same open editor and tells whether
    // anything appeared on it.
    auto drawnAt = [&](uint64_t t) {
        FramePtr out(av_frame_alloc());
        editor.render(src.get(), t, out.get());
        return !changedArea(out.get(), base).isEmpty();
    };
    QVERIFY(!drawnAt(500000));
    QVERIFY(drawnAt(1500000));
    if (ends)
        QVERIFY(!drawnAt(2500000));
}

void TestRenderPicture::animatedWatermarkLoops()
{
    // Two clips of half a second at two pictures per second give one red and one blue picture, so
    // a full round lasts one second.
    const QString gif = TestMedia::fixture(
        "red_blue.gif", {"-f", "lavfi", "-i", "color=c=red:s=32x32:r=2:d=0.5", "-f", "lavfi", "-i",
                         "color=c=blue:s=32x32:r=2:d=0.5", "-filter_complex",
                         "[0][1]concat=n=2:v=1", "-loop", "0"});
    QVERIFY(!gif.isEmpty());
    FramePtr src(flat(kBlack));
    PictureEditorSetup setup;
    WatermarkImage& wm = setup.edits.watermarks[SlotUser].image;
    wm.file = gif.toStdString();
    // The rectangle is 160×120 at the top left, and colourAt samples its centre.
    wm.width = wm.height = 0.5;
    wm.loop = true;
    PictureEditor editor;
    QVERIFY2(editor.open(setup, 320, 240, AV_PIX_FMT_YUV420P, 1, 1), editor.error().c_str());
    auto colourAt = [&](uint64_t t) {
        FramePtr out(av_frame_alloc());
        editor.render(src.get(), t, out.get());
        return rt::pixel(out.get(), 80, 60);
    };
    // The GIF palette makes the blue a darker one.
    auto red = [](const Rgb& c) { return c.r > 180 && c.b < 60; };
    auto blue = [](const Rgb& c) { return c.b > 120 && c.r < 60; };
    QVERIFY(red(colourAt(250000)));
    QVERIFY(blue(colourAt(750000)));
    // 1.25 s is 0.25 s into the second round, so red shows again.
    QVERIFY(red(colourAt(1250000)));
    // Without the loop the last picture stays.
    wm.loop = false;
    // wm refers to this slot, so passing the slot carries the changed loop flag. The next picture
    // is asked for at the same time as the last, so the editor has to draw it anew by the new
    // rule: past the end of the animation the blue picture holds.
    QVERIFY(editor.setSlot(SlotUser, setup.edits.watermarks[SlotUser]));
    QVERIFY(blue(colourAt(1250000)));
}

void TestRenderPicture::closedCaptionsAreDrawn()
{
    // CEA-608 pop-on caption "HI" carried as A53 side data, one byte pair per picture:
    // resume caption loading (twice), the letters, end of caption (twice).
    const uint8_t pairs[][2] = {{0x94, 0x20}, {0x94, 0x20}, {0xC8, 0x49}, {0x94, 0x2F},
                                {0x94, 0x2F}, {0x80, 0x80}, {0x80, 0x80}, {0x80, 0x80}};
    PictureEditorSetup setup;
    setup.edits.subtitle.closedCaptions = true;
    setup.edits.subtitleStyle.size = 40;
    PictureEditor editor;
    QVERIFY2(editor.open(setup, 320, 240, AV_PIX_FMT_YUV420P, 1, 1), editor.error().c_str());
    int litBefore = 0, litAfter = 0;
    // The captions build up over the pictures, so all of them go through the same editor in order.
    // The first three only load the text; the pair that shows it arrives with the fourth.
    for (size_t i = 0; i < sizeof pairs / sizeof pairs[0]; ++i) {
        FramePtr src(flat(kBlack));
        // The side data belongs to the source frame, so each pass makes a new frame that carries
        // just its own three bytes. It has to be attached before the frame is rendered.
        AVFrameSideData* sd = av_frame_new_side_data(src.get(), AV_FRAME_DATA_A53_CC, 3);
        QVERIFY(sd);
        sd->data[0] = 0xFC; // valid, field 1
        sd->data[1] = pairs[i][0];
        sd->data[2] = pairs[i][1];
        FramePtr out(av_frame_alloc());
        // Pictures are 40000 µs apart, that is 25 per second.
        QVERIFY(editor.render(src.get(), uint64_t(i) * 40000, out.get()));
        const int lit = changedArea(out.get(), rt::luma(src.get(), 0, 0)).isEmpty() ? 0 : 1;
        (i < 3 ? litBefore : litAfter) += lit;
    }
    QCOMPARE(litBefore, 0);
    // Five pictures follow from the one that first ends the caption. Asking for three lit ones
    // allows for the text to appear up to two pictures late.
    QVERIFY(litAfter >= 3);
}

// Feeds in input that a user's files or text fields might hold. The outcome has to be either a
// picture or a refusal with a reason.
void TestRenderPicture::hostileValuesAreDrawnOrRefused()
{
    FramePtr src(flat(kGrey));
    const int base = rt::luma(src.get(), 0, 0);
    // A watermark that is no picture: refused with a reason, or left out when asked to.
    PictureEditorSetup setup;
    // The name says PNG but the content is text, so the file can be found and read and fails only
    // as a picture.
    setup.edits.watermarks[SlotUser].image.file =
        writeFile("not-an-image.png", "this is plain text, not a picture\n").toStdString();
    QString error;
    QVERIFY(!renderOnce(setup, src.get(), 0, &error));
    QVERIFY2(error.contains("watermark"), qPrintable(error));
    // Strict is the default, as the refusal above shows. With it off the editor leaves the
    // watermark out and must deliver the picture unchanged.
    setup.strictSources = false;
    FramePtr lenient(renderOnce(setup, src.get()));
    QVERIFY(lenient.get());
    QVERIFY(changedArea(lenient.get(), base).isEmpty());

    // Quotes, colons, brackets, commas and backslashes in a path are only a path.
    const QString red = rt::picture("red64x32.png", "color=c=red:s=64x32");
    const QString odd = TestMedia::scratchDir("render") + "/it's a [test]; x:y, \\z=1.png";
    // QFile::copy does not overwrite, so a file left by an earlier run would make it fail.
    QFile::remove(odd);
    QVERIFY(QFile::copy(red, odd));
    PictureEditorSetup pathSetup;
    pathSetup.edits.watermarks[SlotUser].image.file = odd.toStdString();
    pathSetup.edits.watermarks[SlotUser].image.width =
        pathSetup.edits.watermarks[SlotUser].image.height = 0.25;
    FramePtr drawn(renderOnce(pathSetup, src.get()));
    QVERIFY(drawn.get());
    // A quarter of 320×240 is 80×60 at the top left, so (20, 20) lies inside the red image.
    QVERIFY(rt::near(rt::pixel(drawn.get(), 20, 20), kRed));

    // Override tags and escapes in a text stay text: the box of a tag that would make
    // the glyphs huge stays the size of plain text of that length.
    auto textBox = [&](const std::string& text, const std::string& font = std::string()) {
        PictureEditorSetup s;
        s.edits.watermarks[SlotUser].text.text = text;
        s.edits.watermarks[SlotUser].text.font = font;
        s.edits.watermarks[SlotUser].text.size = 40;
        PictureEditor editor;
        editor.open(s, 320, 240, AV_PIX_FMT_YUV420P, 1, 1);
        return editor.textBox(SlotUser);
    };
    const LayerBox plain = textBox("abcdefghijk");
    const LayerBox tagged = textBox("{\\fs200}X\\Nk");
    // If the size tag were obeyed, the X would be set at 200 instead of 40, and if \N were obeyed
    // there would be two lines; either would exceed 1.5 times the height of one plain line.
    QVERIFY(tagged.h > 0 && tagged.h < plain.h * 1.5);
    // The twelve characters are about as many as in the plain text. If the tag were swallowed,
    // only a few letters would remain and the box would be far narrower.
    QVERIFY(tagged.w > plain.w * 0.6);
    // A font that does not exist falls back to a present one.
    QVERIFY(textBox("abc", "No Such Font Family 12345").w > 0.05);

    // A playlist posing as a subtitle or a picture is not followed to the files it names.
    writeFile("secret.srt", "1\n00:00:00,000 --> 00:00:09,000\nSecret\n\n");
    // The named subtitle is valid, lies in the same directory and covers 0 to 9 s. Following the
    // list would therefore succeed, and the failure of open() shows that it was not followed.
    const QString playlist = writeFile("list.srt", "ffconcat version 1.0\nfile 'secret.srt'\n");
    PictureEditorSetup listSetup;
    listSetup.edits.subtitle.file = playlist.toStdString();
    PictureEditor listEditor;
    QVERIFY(!listEditor.open(listSetup, 320, 240, AV_PIX_FMT_YUV420P, 1, 1));
    // Here too the playlist points to a real PNG, so a refusal cannot come from a missing target.
    const QString m3u = writeFile("mark.png", "#EXTM3U\n#EXTINF:1,\nfile:" + red.toUtf8() + "\n");
    PictureEditorSetup m3uSetup;
    m3uSetup.edits.watermarks[SlotUser].image.file = m3u.toStdString();
    QString m3uError;
    QVERIFY(!renderOnce(m3uSetup, src.get(), 0, &m3uError));
    QVERIFY2(m3uError.contains("watermark"), qPrintable(m3uError));

    // Broken cue times: drawn or ignored, never a crash.
    const QString broken = writeFile("broken.srt", "1\n00:00:05,000 --> 00:00:01,000\nbackwards\n\n"
                                                   "2\n99:99:99,999 --> xx\n{\\fs400}huge\n\n"
                                                   "3\n00:00:00,500 --> 00:00:00,900\nfine\n\n");
    PictureEditorSetup subSetup;
    subSetup.edits.subtitle.file = broken.toStdString();
    PictureEditor subEditor;
    if (subEditor.open(subSetup, 320, 240, AV_PIX_FMT_YUV420P, 1, 1)) {
        // The times fall before every cue, inside the one well-formed cue (0.5 to 0.9 s), between
        // the backwards cue's end and start (1 and 5 s), and after both of these.
        for (uint64_t t : {0ull, 700000ull, 3000000ull, 7000000ull}) {
            FramePtr out(av_frame_alloc());
            QVERIFY(subEditor.render(src.get(), t, out.get()));
        }
    } else {
        // Refusing the file is allowed, but not without a message.
        QVERIFY(!subEditor.error().empty());
    }
}

// Runs the tests on a QCoreApplication, so no display is needed. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestRenderPicture)
#include "tst_picture.moc"
