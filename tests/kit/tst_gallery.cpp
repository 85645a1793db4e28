#include "TestMedia.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QtTest>

// Runs the kit gallery on the X server of the test and reads back its screenshot
// (kept in the build folder as kit-gallery.png for review).
class TestGallery : public QObject
{
    Q_OBJECT
private slots:
    void screenshotShowsEveryPart();
};

static bool galleryNear(const QColor& a, const QColor& b, int tolerance)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
           qAbs(a.blue() - b.blue()) <= tolerance;
}

static bool anyPixel(const QImage& image, const QRect& area, const QColor& color, int tolerance)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (galleryNear(image.pixelColor(x, y), color, tolerance))
                return true;
    return false;
}

void TestGallery::screenshotShowsEveryPart()
{
    const QString build = qEnvironmentVariable("VC_BUILD_DIR");
    const QString shot = build + "/kit-gallery.png";
    QFile::remove(shot);
    const TestMedia::RunResult r =
        TestMedia::run(build + "/bin/kitgallery", {"--grab", shot}, 90000);
    QVERIFY2(r.exitCode == 0, r.err.constData());
    QImage image(shot);
    QVERIFY(!image.isNull());
    QCOMPARE(image.size(), QSize(1040, 700));
    QVERIFY(galleryNear(image.pixelColor(1020, 690), QColor(38, 31, 55), 2));
    // The highlighted menu item, the count badge and the message box's text.
    QVERIFY(anyPixel(image, QRect(362, 230, 30, 20), QColor(255, 132, 65), 3));
    QVERIFY(anyPixel(image, QRect(640, 30, 30, 24), QColor(255, 120, 0), 3));
    QVERIFY(anyPixel(image, QRect(480, 470, 200, 40), QColor(214, 214, 214), 40));
    // The frameless dialog and message box were drawn (not the plain background).
    QVERIFY(!galleryNear(image.pixelColor(180, 520), QColor(38, 31, 55), 2));
    QVERIFY(!galleryNear(image.pixelColor(550, 520), QColor(38, 31, 55), 2));
    // The column of inputs: combo face, progress fill, busy dots, and the video
    // surface showing the frames fed to it (colour bars and the moving band).
    QVERIFY(!galleryNear(image.pixelColor(800, 174), QColor(38, 31, 55), 2));
    QVERIFY(anyPixel(image, QRect(722, 372, 100, 12), QColor(6, 176, 37), 3));
    QVERIFY(anyPixel(image, QRect(720, 462, 32, 32), QColor(255, 132, 65), 40));
    QVERIFY(anyPixel(image, QRect(725, 288, 200, 30), QColor(214, 214, 214), 40));
    const QRect surface(822, 462, 188, 104);
    QVERIFY(anyPixel(image, surface, QColor(60, 200, 80), 6));
    QVERIFY(anyPixel(image, surface, QColor(30, 160, 220), 6));
    QVERIFY(anyPixel(image, surface, QColor(255, 132, 65), 6));
}

QTEST_GUILESS_MAIN(TestGallery)
#include "tst_gallery.moc"
