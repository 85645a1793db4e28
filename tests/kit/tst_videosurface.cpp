#include "QZQVideoShowWidget.h"
#include "TestMedia.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QtTest>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

struct Rgb {
    int r, g, b;
};

// BT.601 limited range, as the surface's shader inverts it.
void rgbToYuv(Rgb c, int& y, int& u, int& v)
{
    y = qBound(16, qRound(16 + 0.257 * c.r + 0.504 * c.g + 0.098 * c.b), 235);
    u = qBound(16, qRound(128 - 0.148 * c.r - 0.291 * c.g + 0.439 * c.b), 240);
    v = qBound(16, qRound(128 + 0.439 * c.r - 0.368 * c.g - 0.071 * c.b), 240);
}

// A picture of `width` x `height`: the top quarter green, below it red left of
// `boundary` and blue from there on.
Rgb patternAt(int x, int y, int height, int boundary)
{
    if (y < height / 4)
        return {0, 200, 0};
    return x < boundary ? Rgb{220, 20, 20} : Rgb{20, 20, 220};
}

std::vector<unsigned char> bgraFrame(int width, int height, int stride, int boundary)
{
    std::vector<unsigned char> buf(size_t(stride) * height, 0x55); // padding shows nothing
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Rgb c = patternAt(x, y, height, boundary);
            unsigned char* p = &buf[size_t(y) * stride + x * 4];
            p[0] = c.b, p[1] = c.g, p[2] = c.r, p[3] = 255;
        }
    return buf;
}

} // namespace

// Not the anonymous namespace: lambdas of the test class, which has linkage, capture one.
namespace kit_videosurface_detail
{
struct YuvFrame {
    std::vector<unsigned char> planes[3];
    int lines[3];
};
} // namespace kit_videosurface_detail

namespace
{
using namespace kit_videosurface_detail;

YuvFrame yuvFrame(int width, int height, int boundary, int pad)
{
    YuvFrame f;
    const int cw = (width + 1) / 2, ch = (height + 1) / 2;
    f.lines[0] = width + pad;
    f.lines[1] = f.lines[2] = cw + pad;
    f.planes[0].assign(size_t(f.lines[0]) * height, 0xEE);
    f.planes[1].assign(size_t(f.lines[1]) * ch, 0xEE); // padding full of colour
    f.planes[2].assign(size_t(f.lines[2]) * ch, 0xEE);
    int y, u, v;
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < width; ++x) {
            rgbToYuv(patternAt(x, row, height, boundary), y, u, v);
            f.planes[0][size_t(row) * f.lines[0] + x] = uchar(y);
            f.planes[1][size_t(row / 2) * f.lines[1] + x / 2] = uchar(u);
            f.planes[2][size_t(row / 2) * f.lines[2] + x / 2] = uchar(v);
        }
    return f;
}

void expectColour(const QImage& img, double fx, double fy, Rgb want, const char* where)
{
    const QColor got = img.pixelColor(int(fx * img.width()), int(fy * img.height()));
    const int tol = 14;
    if (qAbs(got.red() - want.r) > tol || qAbs(got.green() - want.g) > tol ||
        qAbs(got.blue() - want.b) > tol)
        QFAIL(qPrintable(QString("%1 at (%2, %3): got (%4,%5,%6), want (%7,%8,%9)")
                             .arg(where)
                             .arg(fx)
                             .arg(fy)
                             .arg(got.red())
                             .arg(got.green())
                             .arg(got.blue())
                             .arg(want.r)
                             .arg(want.g)
                             .arg(want.b)));
}

// The widget's own framebuffer as it stands, without the repaint grabFramebuffer() does first.
QImage framebufferAsItIs(QZQVideoShowWidget* w)
{
    w->makeCurrent();
    QImage img(w->width(), w->height(), QImage::Format_RGBA8888);
    w->context()->functions()->glReadPixels(0, 0, w->width(), w->height(), GL_RGBA,
                                            GL_UNSIGNED_BYTE, img.bits());
    w->doneCurrent();
    return img.mirrored(); // rows come bottom first
}

// Collects the kit's traces (category "vc.kit", switched on for the capture), one line
// each; the producer thread writes them, so the collection is locked.
class LogCapture
{
public:
    LogCapture()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("vc.kit.debug=true"));
        s_lines.clear();
        m_previous = qInstallMessageHandler(&LogCapture::collect);
    }
    QByteArray finish()
    {
        qInstallMessageHandler(m_previous);
        QLoggingCategory::setFilterRules(QString());
        std::lock_guard<std::mutex> lock(s_mutex);
        return s_lines;
    }

private:
    static void collect(QtMsgType, const QMessageLogContext& context, const QString& message)
    {
        if (qstrcmp(context.category, "vc.kit") != 0)
            return;
        std::lock_guard<std::mutex> lock(s_mutex);
        s_lines += message.toUtf8() + '\n';
    }
    static inline std::mutex s_mutex;
    static inline QByteArray s_lines;
    QtMessageHandler m_previous = nullptr;
};

} // namespace

class TestVideoSurface : public QObject
{
    Q_OBJECT
    QZQVideoShowWidget* w = nullptr;

    void waitDrained() { QTRY_COMPARE_WITH_TIMEOUT(w->pendingFrames(), 0, 10000); }

private slots:
    void init()
    {
        w = new QZQVideoShowWidget;
        w->resize(202, 202);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        TestMedia::pinLoadedLibraries();
    }
    void cleanup()
    {
        delete w;
        w = nullptr;
    }

    void textureDimensions()
    {
        const int cases[][2] = {{0, 128},   {1, 128},     {128, 128},
                                {129, 256}, {1080, 2048}, {1920, 2048}};
        for (auto& c : cases)
            QCOMPARE(QZQVideoShowWidget::textureDimension(c[0]), c[1]);
    }

    void rgbSizesAndScales()
    {
        std::vector<unsigned char> buf = bgraFrame(100, 50, 400, 50);
        w->showImage(buf.data(), 100, 50, 400);
        waitDrained();
        QCOMPARE(w->frameSize(), QSize(100, 50));
        QCOMPARE(w->textureSize(), QSize(128, 128));
        QCOMPARE(w->textureScale(), QSizeF(0.78125, 0.390625));
    }

    void yuvSizesAndScales()
    {
        YuvFrame f = yuvFrame(1920, 1080, 960, 0);
        unsigned char* planes[3] = {f.planes[0].data(), f.planes[1].data(), f.planes[2].data()};
        w->showYUVImage(planes, 1920, 1080, f.lines);
        waitDrained();
        QVERIFY(w->hasYUVProgram());
        QCOMPARE(w->textureSize(), QSize(2048, 2048));
        QCOMPARE(w->textureScale(), QSizeF(0.9375, 0.52734375));
    }

    // A moving BGRA pattern of odd width with row padding, fed from a worker thread.
    void movingBgraFromWorker()
    {
        const int width = 101, height = 61, stride = 416;
        std::thread producer([&] {
            for (int k = 0; k < 4; ++k) {
                std::vector<unsigned char> buf = bgraFrame(width, height, stride, 20 + 20 * k);
                w->showImage(buf.data(), width, height, stride);
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
        QTRY_VERIFY_WITH_TIMEOUT(w->frameSize() == QSize(width, height) && w->pendingFrames() == 0,
                                 10000);
        producer.join();
        waitDrained();
        const QImage img = w->grabFramebuffer();
        expectColour(img, 0.5, 0.1, {0, 200, 0}, "top band");
        expectColour(img, 0.1, 0.6, {220, 20, 20}, "left");
        expectColour(img, 0.7, 0.6, {220, 20, 20}, "left of the last boundary");
        expectColour(img, 0.95, 0.6, {20, 20, 220}, "right");
    }

    // Odd width and odd height, chroma padding full of colour, from a worker.
    void movingYuvFromWorker()
    {
        const int width = 101, height = 201;
        std::thread producer([&] {
            for (int k = 0; k < 4; ++k) {
                YuvFrame f = yuvFrame(width, height, 20 + 20 * k, 7);
                unsigned char* planes[3] = {f.planes[0].data(), f.planes[1].data(),
                                            f.planes[2].data()};
                w->showYUVImage(planes, width, height, f.lines);
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
        producer.join();
        waitDrained();
        QCOMPARE(w->frameSize(), QSize(width, height));
        const QImage img = w->grabFramebuffer();
        expectColour(img, 0.5, 0.1, {0, 200, 0}, "top band");
        expectColour(img, 0.1, 0.6, {220, 20, 20}, "left");
        expectColour(img, 0.7, 0.6, {220, 20, 20}, "left of the last boundary");
        expectColour(img, 0.95, 0.6, {20, 20, 220}, "right");
        expectColour(img, 0.95, 0.995, {20, 20, 220}, "repeated last row");
    }

    // Frames of both kinds mixed in one queue are each drawn as what they are, and
    // the kind uploaded last is the one shown.
    void mixedKindsDrawTheLastUploaded()
    {
        const int width = 64, height = 64;
        std::vector<unsigned char> rgb = bgraFrame(width, height, width * 4, 64); // all red below
        YuvFrame yuv = yuvFrame(width, height, 0, 0);                             // all blue below
        unsigned char* planes[3] = {yuv.planes[0].data(), yuv.planes[1].data(),
                                    yuv.planes[2].data()};
        std::thread producer([&] {
            w->showImage(rgb.data(), width, height, width * 4);
            w->showYUVImage(planes, width, height, yuv.lines);
        });
        producer.join();
        waitDrained();
        expectColour(w->grabFramebuffer(), 0.5, 0.6, {20, 20, 220}, "YUV after RGB");
        w->showImage(rgb.data(), width, height, width * 4);
        waitDrained();
        expectColour(w->grabFramebuffer(), 0.5, 0.6, {220, 20, 20}, "RGB after YUV");
    }

    // Preparing before the first picture builds the program and leaves the framebuffer as it
    // was (the background, not the throwaway draw's black); the pictures after it are drawn
    // at their own sizes. After a picture, or without a context, it does nothing.
    void prepareYUV()
    {
        w->setBackgroundColor(QColor(10, 100, 30));
        w->prepareYUV();
        QVERIFY(w->hasYUVProgram());
        QCOMPARE(w->frameSize(), QSize(0, 0));
        QCOMPARE(w->textureSize(), QSize(0, 0));
        expectColour(framebufferAsItIs(w), 0.5, 0.5, {10, 100, 30}, "prepared");
        YuvFrame f = yuvFrame(1920, 1080, 960, 0);
        unsigned char* planes[3] = {f.planes[0].data(), f.planes[1].data(), f.planes[2].data()};
        w->showYUVImage(planes, 1920, 1080, f.lines);
        waitDrained();
        QCOMPARE(w->textureSize(), QSize(2048, 2048));
        const QImage img = w->grabFramebuffer();
        expectColour(img, 0.5, 0.1, {0, 200, 0}, "top band");
        expectColour(img, 0.1, 0.6, {220, 20, 20}, "left");
        expectColour(img, 0.9, 0.6, {20, 20, 220}, "right");

        std::vector<unsigned char> rgb = bgraFrame(40, 40, 160, 20);
        QZQVideoShowWidget second;
        second.resize(100, 100);
        second.prepareYUV(); // never shown: no context
        QVERIFY(!second.hasYUVProgram());
        second.show();
        QVERIFY(QTest::qWaitForWindowExposed(&second));
        second.showImage(rgb.data(), 40, 40, 160);
        QTRY_COMPARE_WITH_TIMEOUT(second.pendingFrames(), 0, 10000);
        expectColour(second.grabFramebuffer(), 0.1, 0.6, {220, 20, 20}, "picture drawn");
        second.prepareYUV();
        QVERIFY(!second.hasYUVProgram());
        expectColour(framebufferAsItIs(&second), 0.1, 0.6, {220, 20, 20}, "picture kept");
    }

    void emptyFrameShowsBackground()
    {
        std::vector<unsigned char> buf = bgraFrame(40, 40, 160, 20);
        w->showImage(buf.data(), 40, 40, 160);
        waitDrained();
        w->setBackgroundColor(QColor(10, 100, 30));
        w->showImage(nullptr, 0, 0, 0);
        waitDrained();
        QCOMPARE(w->frameSize(), QSize(0, 0));
        const QImage img = w->grabFramebuffer();
        expectColour(img, 0.5, 0.5, {10, 100, 30}, "centre");
        expectColour(img, 0.1, 0.1, {10, 100, 30}, "corner");
    }

    void slowConsumerDropsFrames_data()
    {
        QTest::addColumn<bool>("yuv");
        QTest::newRow("rgb") << false;
        QTest::newRow("yuv") << true;
    }
    void slowConsumerDropsFrames()
    {
        QFETCH(bool, yuv);
        YuvFrame f = yuvFrame(16, 16, 8, 0);
        unsigned char* planes[3] = {f.planes[0].data(), f.planes[1].data(), f.planes[2].data()};
        std::vector<unsigned char> rgb = bgraFrame(16, 16, 64, 8);
        LogCapture capture;
        std::thread producer([&] { // the user-interface thread is not drawing meanwhile
            for (int k = 0; k < 12; ++k) {
                if (yuv)
                    w->showYUVImage(planes, 16, 16, f.lines);
                else
                    w->showImage(rgb.data(), 16, 16, 64);
            }
            if (yuv)
                w->showYUVImage(nullptr, 0, 0, nullptr);
            else
                w->showImage(nullptr, 0, 0, 0);
        });
        producer.join();
        const QByteArray out = capture.finish();
        QCOMPARE(w->pendingFrames(), 10); // nine with data and the empty one
        const QByteArray line = yuv ? "showYUVImage too slow...\n" : "showImage too slow...\n";
        QCOMPARE(out, line + line + line);
        waitDrained();
        QCOMPARE(w->frameSize(), QSize(0, 0));
    }

    // Pictures queued behind one another: the newest is uploaded at once, the older ones are
    // dropped rather than uploaded for a repaint that shows only the last.
    void newestQueuedPictureIsUploaded()
    {
        YuvFrame big = yuvFrame(32, 32, 16, 0);
        YuvFrame small = yuvFrame(16, 16, 8, 0);
        unsigned char* first[3] = {big.planes[0].data(), big.planes[1].data(),
                                   big.planes[2].data()};
        unsigned char* last[3] = {small.planes[0].data(), small.planes[1].data(),
                                  small.planes[2].data()};
        std::thread producer([&] { // queued: the user-interface thread is not drawing meanwhile
            w->showYUVImage(first, 32, 32, big.lines);
            w->showYUVImage(last, 16, 16, small.lines);
        });
        producer.join();
        QCOMPARE(w->pendingFrames(), 2);
        w->drawYUVImageData(); // the first of the two queued calls
        QCOMPARE(w->frameSize(), QSize(16, 16));
        QCOMPARE(w->pendingFrames(), 0);
        QCoreApplication::processEvents(); // the second finds nothing left
        QCOMPARE(w->frameSize(), QSize(16, 16));
    }

    void resetBuildsAfresh()
    {
        YuvFrame f = yuvFrame(32, 32, 16, 0);
        unsigned char* planes[3] = {f.planes[0].data(), f.planes[1].data(), f.planes[2].data()};
        w->showYUVImage(planes, 32, 32, f.lines);
        waitDrained();
        QVERIFY(w->hasYUVProgram());
        w->reset();
        QVERIFY(!w->hasYUVProgram());
        QCOMPARE(w->frameSize(), QSize(0, 0));
        QCOMPARE(w->textureScale(), QSizeF(1.0, 1.0));
        expectColour(w->grabFramebuffer(), 0.5, 0.5, {0, 0, 0}, "after reset");
        w->showYUVImage(planes, 32, 32, f.lines);
        waitDrained();
        QVERIFY(w->hasYUVProgram());
        expectColour(w->grabFramebuffer(), 0.9, 0.9, {20, 20, 220}, "after the new upload");
    }

    // Frames queued before the widget has a context are discarded, not kept.
    void withoutContextFramesAreDiscarded()
    {
        QZQVideoShowWidget hidden;
        std::vector<unsigned char> buf = bgraFrame(8, 8, 32, 4);
        hidden.showImage(buf.data(), 8, 8, 32);
        QCOMPARE(hidden.pendingFrames(), 0);
        QCOMPARE(hidden.frameSize(), QSize(0, 0));
    }
};

QTEST_MAIN(TestVideoSurface)
#include "tst_videosurface.moc"
