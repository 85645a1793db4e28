#include "KitImages.h"
#include "KitTestImages.h"
#include "QBaseImageDraw.h"
#include "ThreadStarts.h"

#include <QTemporaryDir>

#include <QPainter>
#include <QtTest>

using namespace KitTestImages;

class TestImageDraw : public QObject
{
    Q_OBJECT
private slots:
    void sourceIsDoubledIntoImagePixels();
    void pixmapSourceIsDoubled();
    void nineGridKeepsCornersAndStretchesEdges();
    void nineGridCornersShrinkWithSmallTarget();
    void wholeFrameScaledWithoutGrid();
    void roundedPathRadiusIsCapped_data();
    void roundedPathRadiusIsCapped();
    void sharedImageFollowsItsFile();
    void decodedAheadIsShared();
    void decodeAheadWithoutThreads();
};

// A 40 x 40 image whose top-left 20 x 20 pixels are red and the rest blue.
static QImage quadrantImage()
{
    QImage image = filled(40, 40, Qt::blue);
    QPainter p(&image);
    p.fillRect(0, 0, 20, 20, Qt::red);
    return image;
}

void TestImageDraw::sourceIsDoubledIntoImagePixels()
{
    QImage image = quadrantImage();
    image.setDevicePixelRatio(2);
    QImage canvas = filled(10, 10, Qt::white);
    {
        QPainter p(&canvas);
        QBaseImageDraw::drawImage(p, QRect(0, 0, 10, 10), QRect(0, 0, 10, 10), image);
    }
    // Logical (0, 0, 10, 10) is pixels (0, 0, 20, 20): all red, no blue at the edges.
    for (QPoint pt : {QPoint(0, 0), QPoint(9, 9), QPoint(9, 0), QPoint(5, 5)})
        QVERIFY2(near(canvas.pixelColor(pt), Qt::red),
                 qPrintable(QString("at %1,%2").arg(pt.x()).arg(pt.y())));
}

void TestImageDraw::pixmapSourceIsDoubled()
{
    QPixmap pixmap = QPixmap::fromImage(quadrantImage());
    QImage canvas = filled(20, 20, Qt::white);
    {
        QPainter p(&canvas);
        QBaseImageDraw::drawPixmap(p, QRect(0, 0, 20, 20), QRect(10, 10, 10, 10), pixmap);
    }
    // Logical (10, 10, 10, 10) is pixels (20, 20, 20, 20): all blue.
    QVERIFY(near(canvas.pixelColor(0, 0), Qt::blue));
    QVERIFY(near(canvas.pixelColor(19, 19), Qt::blue));
}

// A frame with a 2-pixel red border and a green interior, so corners and edges show.
static QImage borderedFrame(int pw, int ph)
{
    QImage image = filled(pw, ph, Qt::red);
    QPainter p(&image);
    p.fillRect(QRect(pw / 3, ph / 3, pw - 2 * (pw / 3), ph - 2 * (ph / 3)), Qt::green);
    return image;
}

void TestImageDraw::nineGridKeepsCornersAndStretchesEdges()
{
    // Logical 30 x 30 frame: corners of 10; its red band is the outer 10 logical pixels.
    QImage frame = borderedFrame(60, 60);
    frame.setDevicePixelRatio(2);
    QImage canvas = filled(200, 100, Qt::white);
    {
        QPainter p(&canvas);
        QBaseImageDraw::drawBtnImageBg(p, QRect(0, 0, 200, 100), frame, true);
    }
    // Corners stay 10 x 10 red; the centre is stretched green.
    QVERIFY(near(canvas.pixelColor(5, 5), Qt::red));
    QVERIFY(near(canvas.pixelColor(194, 94), Qt::red));
    QVERIFY(near(canvas.pixelColor(100, 5), Qt::red)); // top edge band
    QVERIFY(near(canvas.pixelColor(5, 50), Qt::red));  // left edge band
    QVERIFY(near(canvas.pixelColor(100, 50), Qt::green));
    QVERIFY(near(canvas.pixelColor(12, 12), Qt::green)); // just inside the corner
}

void TestImageDraw::nineGridCornersShrinkWithSmallTarget()
{
    // A 40 x 24 pixel frame (logical 20 x 12) on a 30 x 12 button: corners 6 x 4.
    QImage frame = filled(40, 24, Qt::green);
    {
        QPainter p(&frame);
        p.fillRect(0, 0, 12, 8, Qt::red); // its own top-left corner, 6 x 4 logical
    }
    frame.setDevicePixelRatio(2);
    QImage canvas = filled(30, 12, Qt::white);
    {
        QPainter p(&canvas);
        QBaseImageDraw::drawBtnImageBg(p, QRect(0, 0, 30, 12), frame, true);
    }
    QVERIFY(near(canvas.pixelColor(5, 3), Qt::red));
    QVERIFY(near(canvas.pixelColor(6, 3), Qt::green));
    QVERIFY(near(canvas.pixelColor(5, 4), Qt::green));
}

void TestImageDraw::wholeFrameScaledWithoutGrid()
{
    QImage frame = quadrantImage(); // red top-left quarter
    frame.setDevicePixelRatio(2);
    QImage canvas = filled(100, 100, Qt::white);
    {
        QPainter p(&canvas);
        QBaseImageDraw::drawBtnImageBg(p, QRect(0, 0, 100, 100), frame, false);
    }
    QVERIFY(near(canvas.pixelColor(45, 45), Qt::red));
    QVERIFY(near(canvas.pixelColor(55, 55), Qt::blue));
    QVERIFY(near(canvas.pixelColor(99, 0), Qt::blue));
}

void TestImageDraw::roundedPathRadiusIsCapped_data()
{
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<double>("radius");
    QTest::addColumn<double>("expected");
    QTest::newRow("wide capped") << QRectF(0, 0, 100, 20) << 50.0 << 10.0;
    QTest::newRow("small radius kept") << QRectF(0, 0, 100, 20) << 4.0 << 4.0;
    QTest::newRow("odd side truncated") << QRectF(10, 10, 15.7, 40) << 20.0 << 7.0;
}

void TestImageDraw::roundedPathRadiusIsCapped()
{
    QFETCH(QRectF, rect);
    QFETCH(double, radius);
    QFETCH(double, expected);
    const QPainterPath path = QBaseImageDraw::GetRoundedRectanglePath(rect, radius);
    // Starts at (x + w - r, y); the first line ends at (x + r, y).
    QCOMPARE(path.elementAt(0).x, rect.x() + rect.width() - expected);
    QCOMPARE(path.elementAt(0).y, rect.y());
    QCOMPARE(path.elementAt(1).x, rect.x() + expected);
    // The corner curves keep the path inside the rectangle but off its corner point.
    QVERIFY(!path.contains(rect.topLeft() + QPointF(0.5, 0.5)) || expected < 1);
    QVERIFY(path.contains(rect.center()));
}

// Decoded files are shared between callers: a second load gives the same pixels without a
// decode, a caller that paints on its copy does not change what others get, and a file that
// changes is read again.
void TestImageDraw::sharedImageFollowsItsFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("skin.png");
    QVERIFY(filled(8, 4, Qt::red).save(path));

    const QImage first = KitImages::sharedImage(path, 2);
    QCOMPARE(first.size(), QSize(8, 4));
    QCOMPARE(first.devicePixelRatio(), 2.0);
    QCOMPARE(first.pixelColor(0, 0), QColor(Qt::red));
    const QImage again = KitImages::sharedImage(path, 2);
    QCOMPARE(again.constBits(), first.constBits());
    // Another ratio is another image, and the skin loader gives ratio 2.
    QCOMPARE(KitImages::sharedImage(path).devicePixelRatio(), 1.0);
    QCOMPARE(KitImages::loadSkin(path).constBits(), first.constBits());

    QImage painted = KitImages::sharedImage(path, 2);
    painted.fill(Qt::green);
    QCOMPARE(KitImages::sharedImage(path, 2).pixelColor(0, 0), QColor(Qt::red));

    // A new picture in the same file.
    QVERIFY(filled(16, 6, Qt::blue).save(path));
    const QImage changed = KitImages::sharedImage(path, 2);
    QCOMPARE(changed.size(), QSize(16, 6));
    QCOMPARE(changed.pixelColor(0, 0), QColor(Qt::blue));

    // Missing or unreadable: null, as a plain load would give.
    QVERIFY(QFile::remove(path));
    QVERIFY(KitImages::sharedImage(path, 2).isNull());
    QVERIFY(KitImages::sharedImage(dir.path()).isNull());
    QFile junk(dir.filePath("junk.png"));
    QVERIFY(junk.open(QIODevice::WriteOnly) && junk.write("not a picture") > 0);
    junk.close();
    QVERIFY(KitImages::sharedImage(junk.fileName()).isNull());
}

// Files decoded ahead are what sharedImage() hands out, whether it comes before, during or
// after their decode: the same pixels, the same ratio, one copy; a missing or unreadable
// file is still null, and another ratio is still another image.
void TestImageDraw::decodedAheadIsShared()
{
    QTemporaryDir dir;
    QStringList paths;
    for (int i = 0; i < 12; ++i) {
        paths << dir.filePath(QString("skin%1.png").arg(i));
        QVERIFY(filled(10 + i, 4, i % 2 ? Qt::red : Qt::blue).save(paths.last()));
    }
    const QString missing = dir.filePath("missing.png");
    const QString junk = dir.filePath("junk.png");
    QFile junkFile(junk);
    QVERIFY(junkFile.open(QIODevice::WriteOnly) && junkFile.write("not a picture") > 0);
    junkFile.close();

    KitImages::decodeAhead(paths + QStringList{missing, junk});
    // Asked for again while still decoding: nothing is started twice.
    KitImages::decodeAhead(paths);
    for (int i = paths.size() - 1; i >= 0; --i) {
        const QImage image = KitImages::sharedImage(paths[i], 2);
        QCOMPARE(image.size(), QSize(10 + i, 4));
        QCOMPARE(image.devicePixelRatio(), 2.0);
        QCOMPARE(image.pixelColor(0, 0), QColor(i % 2 ? Qt::red : Qt::blue));
        QCOMPARE(KitImages::sharedImage(paths[i], 2).constBits(), image.constBits());
        QCOMPARE(KitImages::sharedImage(paths[i]).devicePixelRatio(), 1.0);
    }
    QVERIFY(KitImages::sharedImage(missing, 2).isNull());
    QVERIFY(KitImages::sharedImage(junk, 2).isNull());

    // Once decoded, a file that changes is read again, as without the decode ahead.
    QVERIFY(filled(3, 3, Qt::green).save(paths[0]));
    QCOMPARE(KitImages::sharedImage(paths[0], 2).size(), QSize(3, 3));
}

// No thread to decode on: a reader does not wait for a decode that never comes but decodes
// for itself; once threads can be had again, decoding ahead works as before.
void TestImageDraw::decodeAheadWithoutThreads()
{
    QTemporaryDir dir;
    QStringList paths;
    for (int i = 0; i < 6; ++i) {
        paths << dir.filePath(QString("bare%1.png").arg(i));
        QVERIFY(filled(5 + i, 3, Qt::green).save(paths.last()));
    }
    const int refused = ThreadStarts::refused();
    ThreadStarts::failNext(100);
    KitImages::decodeAhead(paths.mid(0, 3));
    ThreadStarts::failNext(0);
    QVERIFY(ThreadStarts::refused() > refused);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(KitImages::sharedImage(paths[i], 2).size(), QSize(5 + i, 3));

    KitImages::decodeAhead(paths.mid(3));
    for (int i = 3; i < 6; ++i) {
        const QImage image = KitImages::sharedImage(paths[i], 2);
        QCOMPARE(image.size(), QSize(5 + i, 3));
        QCOMPARE(KitImages::sharedImage(paths[i], 2).constBits(), image.constBits());
    }
}

QTEST_MAIN(TestImageDraw)
#include "tst_imagedraw.moc"
