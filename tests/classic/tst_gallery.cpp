#include "TestMedia.h"

#include "../kit/KitTestImages.h"

#include <QFile>
#include <QImage>
#include <QtTest>

using KitTestImages::near;

// Runs the gallery's Classic page on the X server of the test and reads back its
// screenshot (kept in the build folder as classic-gallery.png for review).
class TestClassicGallery : public QObject
{
    Q_OBJECT
private slots:
    void screenshotShowsEveryPart();
};

static bool anyPixel(const QImage& image, const QRect& area, const QColor& color, int tolerance)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (near(image.pixelColor(x, y), color, tolerance))
                return true;
    return false;
}

void TestClassicGallery::screenshotShowsEveryPart()
{
    const QString build = qEnvironmentVariable("VC_BUILD_DIR");
    const QString shot = build + "/classic-gallery.png";
    QFile::remove(shot);
    const TestMedia::RunResult r =
        TestMedia::run(build + "/bin/kitgallery", {"--page", "classic", "--grab", shot}, 90000);
    QVERIFY2(r.exitCode == 0, r.err.constData());
    const QImage image(shot);
    QVERIFY(!image.isNull());
    QCOMPARE(image.size(), QSize(1040, 700));
    const QColor page(38, 31, 55);
    const QColor accent(255, 132, 65);
    QVERIFY(near(image.pixelColor(1020, 690), page, 2));
    // The pressed button's accent text, the badge, a checked mark, the open menu's
    // highlighted entry and the progress fill.
    QVERIFY(anyPixel(image, QRect(240, 34, 96, 24), accent, 40));
    QVERIFY(anyPixel(image, QRect(640, 36, 30, 22), QColor(255, 0, 0), 40));
    QVERIFY(anyPixel(image, QRect(500, 98, 16, 20), accent, 30));
    QVERIFY(anyPixel(image, QRect(412, 200, 100, 14), accent, 3));
    QVERIFY(anyPixel(image, QRect(20, 294, 100, 10), accent, 40));
    // The nine-patch dialog and the level bars fed a sine block: bars in the middle,
    // none at the very left, where the sine starts from 0.
    QVERIFY(!near(image.pixelColor(180, 520), page, 2));
    QVERIFY(anyPixel(image, QRect(500, 600, 40, 45), accent, 3));
    QVERIFY(!anyPixel(image, QRect(420, 420, 12, 200), accent, 3));
}

QTEST_GUILESS_MAIN(TestClassicGallery)
#include "tst_gallery.moc"
