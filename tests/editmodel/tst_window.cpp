// The video element window on a real display (Xvfb): fitting the surface to the video's shape,
// its signals, full screen and the mouse.
#include <QtTest>

#include "QMediaElementWindow.h"
#include "TestMedia.h"

// Each private slot is a test that Qt Test runs by itself, building its own QMediaElementWindow so
// no state passes between them. The usual path is to size the window, hand it a video size through
// setVideoElementSize, then read back the fitted rectangle or the recorded signals. Tests that
// need real events or painting first show the window and wait until it is exposed.
class TestWindow : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this slot once, after the last test function.
    void cleanupTestCase() { TestMedia::pinLoadedLibraries(); }
    void fit_data();
    void fit();
    void refusesEmptySizes();
    void resizeDoesNotRefit();
    void clicksAndFullScreen();
    void framesReachTheSurface();
};

void TestWindow::fit_data()
{
    // The column names and types must match the QFETCH lines in fit(), or the fetch fails at run
    // time.
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QSize>("video");
    QTest::addColumn<QRect>("element");
    // Full width gives a height of 800 * 1080 / 1920 = 450, and the 150 left over split into bars
    // of 75.
    QTest::newRow("16:9 in 4:3") << QSize(800, 600) << QSize(1920, 1080) << QRect(0, 75, 800, 450);
    QTest::newRow("4:3 in 16:9") << QSize(1280, 720) << QSize(640, 480) << QRect(160, 0, 960, 720);
    QTest::newRow("equal") << QSize(640, 360) << QSize(1280, 720) << QRect(0, 0, 640, 360);
    // One spare column halves to 0 in integer division, so the element stays at x = 0.
    QTest::newRow("odd difference") << QSize(801, 600) << QSize(4, 3) << QRect(0, 0, 800, 600);
    // The spare height is 601 - 450 = 151, and half of it rounds down to 75.
    QTest::newRow("odd bar") << QSize(800, 601) << QSize(16, 9) << QRect(0, 75, 800, 450);
}

void TestWindow::fit()
{
    QFETCH(QSize, window);
    QFETCH(QSize, video);
    QFETCH(QRect, element);
    QMediaElementWindow w;
    // The window gets its size before the video does, because the fit uses the window size at the
    // time of the call.
    w.resize(window);
    QSignalSpy spy(&w, &QMediaElementWindow::emitVideoElementSizeChange);
    w.setVideoElementSize(video.width(), video.height());
    QCOMPARE(w.getVideoElementRect(), element);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.last().at(0).toRect(), element);
}

void TestWindow::refusesEmptySizes()
{
    QMediaElementWindow w;
    w.resize(800, 600);
    w.setVideoElementSize(1920, 1080);
    const QRect before = w.getVideoElementRect();
    // The spy starts after the valid size was set, so a count of 0 speaks only for the refused
    // ones.
    QSignalSpy spy(&w, &QMediaElementWindow::emitVideoElementSizeChange);
    for (const QSize& s : {QSize(0, 480), QSize(640, 0), QSize(-4, 3)})
        w.setVideoElementSize(s.width(), s.height());
    QCOMPARE(spy.size(), 0);
    QCOMPARE(w.getVideoElementRect(), before);
    QCOMPARE(w.videoSize(), QSize(1920, 1080));
}

void TestWindow::resizeDoesNotRefit()
{
    QMediaElementWindow w;
    w.resize(800, 600);
    w.setVideoElementSize(4, 3);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.resize(400, 300);
    // Lets the pending resize be handled before the check; the element keeps 800x600 although the
    // window was asked to shrink to 400x300.
    QCoreApplication::processEvents();
    QCOMPARE(w.getVideoElementRect(), QRect(0, 0, 800, 600));
}

void TestWindow::clicksAndFullScreen()
{
    QMediaElementWindow w;
    w.resize(640, 360);
    w.setVideoElementSize(16, 9);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    int press = 0;
    connect(&w, &QMediaElementWindow::emitMousePressEvent, this, [&](QMouseEvent*) { ++press; });
    QSignalSpy playPause(&w, &QMediaElementWindow::emitPlayOrPause);
    QSignalSpy full(&w, &QMediaElementWindow::emitFullScreen);
    QSignalSpy showBtn(&w, &QMediaElementWindow::emitShowBtn);
    QSignalSpy fitted(&w, &QMediaElementWindow::emitVideoElementSizeChange);

    QTest::mouseClick(&w, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    QCOMPARE(press, 1);
    QCOMPARE(playPause.size(), 1);
    QTest::mouseMove(&w, QPoint(120, 100));
    QCOMPARE(showBtn.size(), 0); // only in full screen

    // A double click also sends ordinary presses, so the press and play counts are checked before
    // this point.
    QTest::mouseDClick(&w, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    QCOMPARE(full.size(), 1);
    QTRY_VERIFY(w.isFullScreen());
    // Without a window manager the size may stay: the band is measured on whatever height it has.
    const int h = w.height();
    // The band's edge is strict: at a height of 360, y = 280 reports false and y = 281 reports
    // true.
    QMouseEvent above(QEvent::MouseMove, QPointF(10, h - 80), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QMouseEvent band(QEvent::MouseMove, QPointF(10, h - 79), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    // sendEvent delivers synchronously and leaves ownership here, so stack events work and the spy
    // can be read at once.
    QCoreApplication::sendEvent(&w, &above);
    QCoreApplication::sendEvent(&w, &band);
    QCOMPARE(showBtn.size(), 2);
    QCOMPARE(showBtn.at(0).at(0).toBool(), false);
    QCOMPARE(showBtn.at(1).at(0).toBool(), true);
    // A 16:9 video spans the full width only while the window is no wider than 16:9.
    QCOMPARE(w.getVideoElementRect().width(), w.width());

    QTest::mouseDClick(&w, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    QCOMPARE(full.size(), 2);
    QTRY_VERIFY(!w.isFullScreen());
}

void TestWindow::framesReachTheSurface()
{
    QMediaElementWindow w;
    w.resize(320, 240);
    w.setVideoElementSize(4, 4);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Four rows of four pixels at four bytes each make 64 bytes, and a row takes the 16 bytes
    // passed to showImage. The buffer lives until the test ends, so it outlasts the waiting and
    // the grab.
    QVector<unsigned char> pixels(4 * 4 * 4, 0);
    for (int i = 0; i < pixels.size(); i += 4) {
        pixels[i] = 0;
        pixels[i + 1] = 0;
        pixels[i + 2] = 255; // red in blue-green-red-alpha order
        pixels[i + 3] = 255;
    }
    w.showImage(pixels.data(), 4, 4, 16);
    QTRY_COMPARE(w.m_videoElement->frameSize(), QSize(4, 4));
    const QImage shot = w.grab().toImage();
    const QColor centre = shot.pixelColor(shot.width() / 2, shot.height() / 2);
    QVERIFY2(centre.red() > 200 && centre.green() < 50, qPrintable(centre.name()));
    // A square video in 320x240 fits as 240x240 from x = 40, so this point lies left of the
    // picture.
    const QColor corner = shot.pixelColor(2, 2);
    QVERIFY(corner.red() < 20); // the black bar
}

QTEST_MAIN(TestWindow)
#include "tst_window.moc"
