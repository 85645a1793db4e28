// The gallery's "Editing" page on the test's X server, read back from its screenshot (kept
// in the build folder as screenshots/editing-gallery.png for review).
#include <QtTest>

#include "TestMedia.h"

class TestEditingGallery : public QObject
{
    Q_OBJECT
private slots:
    void pageShowsEveryWidget();
};

static bool anyPixel(const QImage& image, const QRect& area, const QColor& c, int tol)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor p = image.pixelColor(x, y);
            if (qAbs(p.red() - c.red()) <= tol && qAbs(p.green() - c.green()) <= tol &&
                qAbs(p.blue() - c.blue()) <= tol)
                return true;
        }
    return false;
}

void TestEditingGallery::pageShowsEveryWidget()
{
    const QString build = qEnvironmentVariable("VC_BUILD_DIR");
    QDir().mkpath(build + "/screenshots");
    const QString shot = build + "/screenshots/editing-gallery.png";
    QFile::remove(shot);
    const TestMedia::RunResult r =
        TestMedia::run(build + "/bin/kitgallery", {"--page", "editing", "--grab", shot}, 90000);
    QVERIFY2(r.exitCode == 0, r.err.constData());
    const QImage image(shot);
    QCOMPARE(image.size(), QSize(1040, 720));
    // Transport bars (panel colour), the dashed crop frame's white edge over the red quadrant,
    // the picture well's red, the strip's panel and the toast's text.
    QVERIFY(anyPixel(image, QRect(20, 92, 660, 26), QColor(44, 36, 64), 2));
    QVERIFY(anyPixel(image, QRect(28, 300, 160, 4), Qt::white, 10));
    QVERIFY(anyPixel(image, QRect(724, 254, 40, 50), Qt::red, 10));
    QVERIFY(anyPixel(image, QRect(20, 504, 660, 92), QColor(44, 36, 64), 2));
    QVERIFY(anyPixel(image, QRect(730, 560, 250, 60), QColor(214, 214, 214), 40));
    // The selected item's colour and the accent of the colour button's swatch.
    QVERIFY(anyPixel(image, QRect(905, 253, 16, 16), QColor(255, 132, 65), 3));
}

QTEST_GUILESS_MAIN(TestEditingGallery)
#include "tst_gallery.moc"
