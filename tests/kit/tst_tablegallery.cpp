#include "TestMedia.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QtTest>

// Runs the kit gallery's Table page and reads back its screenshot (kept in the build
// folder as kit-gallery-table.png for review).
class TestTableGallery : public QObject
{
    Q_OBJECT
private slots:
    void tablePageShowsEveryPart();
};

static bool nearColour(const QColor& a, const QColor& b, int tolerance)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
           qAbs(a.blue() - b.blue()) <= tolerance;
}

static int countPixels(const QImage& image, const QRect& area, const QColor& color, int tolerance)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (nearColour(image.pixelColor(x, y), color, tolerance))
                ++n;
    return n;
}

void TestTableGallery::tablePageShowsEveryPart()
{
    const QString build = qEnvironmentVariable("VC_BUILD_DIR");
    const QString shot = build + "/kit-gallery-table.png";
    QFile::remove(shot);
    const TestMedia::RunResult r =
        TestMedia::run(build + "/bin/kitgallery", {"--table", "--grab", shot}, 90000);
    QVERIFY2(r.exitCode == 0, r.err.constData());
    QImage image(shot);
    QVERIFY(!image.isNull());
    QCOMPARE(image.size(), QSize(700, 280));
    // Table at (20, 40): a 25-px header, then six 27-px rows sorted by size text:
    // 1.9 GB, 120.9 MB (deleted, selected), 3.2 GB (hovered), 412.6 MB, 640.0 MB
    // (selected), 88.4 MB.
    const QRect table(20, 40, 660, 25 + 6 * 27);
    auto row = [&](int r) {
        return QRect(table.left(), table.top() + 25 + r * 27, table.width(), 26);
    };
    auto background = [&](int r) { return image.pixelColor(235, row(r).top() + 3); };
    QVERIFY(nearColour(background(0), QColor(31, 24, 48), 2));
    QVERIFY(nearColour(background(2), QColor(44, 36, 64), 2)); // hovered
    QVERIFY(nearColour(background(3), QColor(36, 29, 55), 2));
    QVERIFY(nearColour(background(4), QColor(71, 53, 117), 2)); // selected
    QVERIFY(nearColour(background(5), QColor(36, 29, 55), 2));
    // The deleted row keeps its accent text while selected; the other selected row is white.
    QVERIFY(countPixels(image, row(1), QColor(255, 132, 65), 30) > 20);
    QVERIFY(countPixels(image, row(4), QColor(255, 255, 255), 30) > 20);
    // The hovered row carries its three buttons in the last column, no other row does.
    auto marks = [&](int r) {
        const QRect area(table.left() + 530, row(r).top(), 130, row(r).height());
        return area.width() * area.height() - countPixels(image, area, background(r), 6);
    };
    QVERIFY(marks(2) > 100);
    QCOMPARE(marks(0), 0);
    QCOMPARE(marks(3), 0);
    // The header: its background, the sort arrow over "Size" and the partly checked box.
    QVERIFY(!nearColour(image.pixelColor(300, 52), QColor(38, 31, 55), 2));
    const int sizeRight = table.left() + 230 + 80 + 90 - 1;
    QVERIFY(countPixels(image, QRect(sizeRight - 14, 44, 14, 16), QColor(214, 214, 214), 60) > 3);
    QVERIFY(countPixels(image, QRect(table.left() + 5, 46, 14, 14), QColor(255, 132, 65), 30) > 3);
    // No cell button shows up as a widget of its own.
    QVERIFY(nearColour(image.pixelColor(6, 6), QColor(38, 31, 55), 2));
}

QTEST_GUILESS_MAIN(TestTableGallery)
#include "tst_tablegallery.moc"
