/*
 * Checks the static helpers of QUiAnyUtiliy and QZQCommonPlatfromApi, and how QImageWidget paints
 * a picture cut into nine cells. The _data functions fill tables that feed the test of the same
 * name row by row. The paint tests render a widget into a transparent image and compare single
 * pixels. initTestCase() saves the shared picture as m_nine; each of its cells has a colour of its
 * own, so a sampled colour tells which cell was drawn there.
 */
#include "../kit/KitTestImages.h"

#include <QImageWidget.h>
#include <QUiAnyUtiliy.h>
#include <QZQCommonPlatfromApi.h>

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

using KitTestImages::near;

// The drawing rule of the first set and its static helpers.
class TestDrawing : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void byteCounts_data();
    void byteCounts();
    void freeNames_data();
    void freeNames();
    void timesRoundTrip();
    void fontFamiliesResolve();
    void ninePatchCells_data();
    void ninePatchCells();
    void backgroundSetters();
    void grabbing();
    void overlayHelpersIgnoreMissingWindows();

private:
    QTemporaryDir m_dir;
    QString m_nine;
};

// A 90 x 90 pixel picture (45 x 45 logical) of nine 30-pixel cells, each its own colour.
static const QColor kCells[9] = {Qt::red,   Qt::green,           Qt::blue,
                                 Qt::cyan,  Qt::magenta,         Qt::yellow,
                                 Qt::black, QColor(255, 128, 0), Qt::white};

// Cell i sits in column i % 3 and row i / 3, so cell 5 starts at (60, 30). The painter has to end
// before the image is saved.
void TestDrawing::initTestCase()
{
    QImage nine(90, 90, QImage::Format_ARGB32);
    QPainter p(&nine);
    for (int i = 0; i < 9; ++i)
        p.fillRect((i % 3) * 30, (i / 3) * 30, 30, 30, kCells[i]);
    p.end();
    m_nine = KitTestImages::save(nine, m_dir.filePath("nine.png"));
}

void TestDrawing::byteCounts_data()
{
    QTest::addColumn<qulonglong>("bytes");
    QTest::addColumn<QString>("text");
    // The ULL suffix matters: a number streamed into a row must have exactly the column's type,
    // and 1 << 40 would overflow an int.
    QTest::newRow("zero") << 0ULL << "0 B";
    QTest::newRow("below a KB") << 1023ULL << "1023 B";
    QTest::newRow("one KB") << 1024ULL << "1.00 KB";
    QTest::newRow("KB and a half") << 1536ULL << "1.50 KB";
    // 1048575 is one short of a MB, so it stays in KB, where 1023.999 rounds up to 1024.00.
    QTest::newRow("last KB") << 1048575ULL << "1024.00 KB";
    QTest::newRow("one MB") << 1048576ULL << "1.00 MB";
    QTest::newRow("one GB") << 1073741824ULL << "1.00 GB";
    QTest::newRow("one T") << (1ULL << 40) << "1.00 T";
    // The units stop at T, so 2^64 - 1 divided by 2^40 is shown as 2^24 = 16777216.
    QTest::newRow("largest") << ~0ULL << "16777216.00 T";
}

void TestDrawing::byteCounts()
{
    QFETCH(qulonglong, bytes);
    QFETCH(QString, text);
    QCOMPARE(QUiAnyUtiliy::converSize(bytes), text);
}

void TestDrawing::freeNames_data()
{
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("dir");
    QTest::addColumn<QString>("ext");
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("isDir");
    QTest::addColumn<QString>("expected");
    QTest::newRow("free") << QStringList() << ""
                          << "mp4"
                          << "" << false << "clip.mp4";
    // The counter starts at 1 and goes up until the name is free; it stands before the extension.
    QTest::newRow("taken twice") << QStringList{"clip.mp4", "clip-1.mp4"} << ""
                                 << "mp4"
                                 << "" << false << "clip-2.mp4";
    QTest::newRow("doubled slashes") << QStringList{"clip.mp4"} << "//"
                                     << "mp4"
                                     << "" << false << "clip-1.mp4";
    // %1 takes the counter, so the space and the brackets come from the row's own format.
    QTest::newRow("own format") << QStringList{"clip.mp4"} << ""
                                << "mp4"
                                << " (%1)" << false << "clip (1).mp4";
    QTest::newRow("no extension") << QStringList{"clip"} << ""
                                  << ""
                                  << "" << false << "clip-1";
    // The trailing slash makes freeNames() create a folder. When a folder name is wanted, only an
    // existing folder blocks it, so the plain file in the next row leaves "clip" free.
    QTest::newRow("folder") << QStringList{"clip/"} << ""
                            << ""
                            << "" << true << "clip-1";
    QTest::newRow("a file is no folder") << QStringList{"clip"} << ""
                                         << ""
                                         << "" << true << "clip";
}

void TestDrawing::freeNames()
{
    QFETCH(QStringList, existing);
    QFETCH(QString, dir);
    QFETCH(QString, ext);
    QFETCH(QString, format);
    QFETCH(bool, isDir);
    QFETCH(QString, expected);
    // A new directory for each row keeps the names of one row from blocking those of the next.
    QTemporaryDir folder;
    for (const QString& name : existing) {
        if (name.endsWith('/')) {
            QVERIFY(QDir(folder.path()).mkdir(name));
        } else {
            QFile f(folder.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
    }
    // dir is appended to the path unchanged, and the result is the bare name without the path.
    QCOMPARE(QUiAnyUtiliy::findValidPathName(folder.path() + dir, "clip", ext, format, isDir),
             expected);
}

void TestDrawing::timesRoundTrip()
{
    // The integer counts microseconds: 3723004000 is 3723.004 s, which is 1 h (3600) + 2 min (120)
    // + 3 s + 4 ms. The value does not fit a signed 32-bit int.
    const QTime t = QUiAnyUtiliy::intConvertToTime(3723004000LL);
    QCOMPARE(t, QTime(1, 2, 3, 4));
    QCOMPARE(QUiAnyUtiliy::timeConvertToInt(t), 3723004000LL);
    QCOMPARE(QUiAnyUtiliy::intConvertToTime(0), QTime(0, 0, 0, 0));
    QCOMPARE(QUiAnyUtiliy::getDpiScale(), 1.0f);
}

void TestDrawing::fontFamiliesResolve()
{
    const QStringList all = QFontDatabase().families(QFontDatabase::Latin);
    const QStringList names = QUiAnyUtiliy::familieNames(QFontDatabase::Latin);
    // The helper may return fewer families than Qt lists. On a machine without fonts this loop
    // checks nothing, and the comparison after it accepts an empty result only in that case.
    for (const QString& name : names)
        QVERIFY(all.contains(name));
    QCOMPARE(names.isEmpty(), all.isEmpty());
}

// The nine cells of the fixture drawn into targets larger than, smaller than and
// under three pixels in each direction. Each row samples one point per cell that is
// drawn and the colour expected there (an invalid colour: the background shows).
void TestDrawing::ninePatchCells_data()
{
    QTest::addColumn<QSize>("target");
    QTest::addColumn<QVector<QPoint>>("points");
    // cells[i] is the kCells index expected at points[i], so both lists of a row need the same
    // length. In the 120-wide target x = 117 falls in the right column, 105 to 119, and the middle
    // stretches over the 90 columns between the corners.
    QTest::addColumn<QVector<int>>("cells");
    // Larger: corners stay 15 x 15, edges and centre stretch.
    QTest::newRow("larger") << QSize(120, 90)
                            << QVector<QPoint>{{2, 2},    {60, 2}, {117, 2}, {2, 45},  {60, 45},
                                               {117, 45}, {2, 87}, {60, 87}, {117, 87}}
                            << QVector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8};
    // Smaller: corners a third of the target (10 x 6).
    QTest::newRow("smaller") << QSize(30, 18)
                             << QVector<QPoint>{{1, 1},  {15, 1}, {28, 1},  {1, 9},  {15, 9},
                                                {28, 9}, {1, 16}, {15, 16}, {28, 16}}
                             << QVector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8};
    // Under three pixels wide: corners and side edges have no width; the top edge,
    // centre and bottom edge squeeze their whole rows into the two columns.
    QTest::newRow("two wide") << QSize(2, 45)
                              << QVector<QPoint>{{0, 3}, {1, 3}, {0, 22}, {1, 22}, {0, 42}, {1, 42}}
                              << QVector<int>{0, 2, 3, 5, 6, 8};
    // Under three pixels high: the left edge, centre and right edge take the height.
    QTest::newRow("two high") << QSize(45, 2)
                              << QVector<QPoint>{{3, 0}, {3, 1}, {22, 0}, {22, 1}, {42, 0}, {42, 1}}
                              << QVector<int>{0, 6, 1, 7, 2, 8};
}

// Where a target is two pixels wide, a whole source row ends up in two columns: x = 0 shows the
// left cell, x = 1 the right one, and the middle cell is not seen.
void TestDrawing::ninePatchCells()
{
    QFETCH(QSize, target);
    QFETCH(QVector<QPoint>, points);
    QFETCH(QVector<int>, cells);
    QImageWidget widget;
    QVERIFY(widget.SetImageBackgroud(m_nine, false));
    // Some targets lie below the picture's own 45 x 45, and the sample points hold only if the
    // widget really takes that size.
    widget.resize(target);
    QImage shot(target, QImage::Format_ARGB32);
    shot.fill(Qt::transparent);
    widget.render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
    for (int i = 0; i < points.size(); ++i)
        QVERIFY2(near(shot.pixelColor(points[i]), kCells[cells[i]], 8),
                 qPrintable(QString("cell %1 at %2,%3 is %4")
                                .arg(cells[i])
                                .arg(points[i].x())
                                .arg(points[i].y())
                                .arg(shot.pixelColor(points[i]).name())));
}

void TestDrawing::backgroundSetters()
{
    QImageWidget widget;
    widget.resize(50, 40);
    // A missing file keeps the widget as it was.
    QVERIFY(!widget.SetImageBackgroud(m_dir.filePath("missing.png"), true));
    QCOMPARE(widget.size(), QSize(50, 40));
    widget.setBackgroundImage(m_dir.filePath("missing.png"), false);
    QCOMPARE(widget.size(), QSize(50, 40));
    // Without image or colour nothing is painted; a colour fills the widget.
    QImage shot(50, 40, QImage::Format_ARGB32);
    shot.fill(Qt::transparent);
    widget.render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
    // DrawChildren leaves out the window background, so alpha 0 shows that the widget painted
    // nothing itself.
    QCOMPARE(shot.pixelColor(25, 20).alpha(), 0);
    widget.setBackgroundColor(10, 20, 30);
    widget.render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
    QCOMPARE(shot.pixelColor(25, 20), QColor(10, 20, 30));

    const QString big =
        KitTestImages::save(KitTestImages::filled(600, 400, Qt::red), m_dir.filePath("big.png"));
    widget.setBackgroundImage(big, false);
    // 600 x 400 pixels count as 300 x 200, which also becomes the minimum size. Each corner is a
    // third, rounded down: 300 / 3 = 100 and 200 / 3 = 66.
    QCOMPARE(widget.size(), QSize(300, 200));
    QCOMPARE(widget.minimumSize(), QSize(300, 200));
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(widget.corner(i).width, 100);
        QCOMPARE(widget.corner(i).height, 66);
    }
    QVERIFY(widget.SetImageBackgroud(m_nine, false));
    QCOMPARE(widget.size(), QSize(300, 200));
    QVERIFY(!QImageWidget::GetApplicationPath().isEmpty());
}

void TestDrawing::grabbing()
{
    QWidget parent;
    auto* widget = new QImageWidget(&parent);
    widget->move(5, 5);
    const auto drag = [&] {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(101, 101),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &press);
        QMouseEvent move(QEvent::MouseMove, QPointF(20, 30), QPointF(120, 130), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(20, 30), QPointF(120, 130),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &release);
    };
    drag();
    QCOMPARE(widget->pos(), QPoint(5, 5));
    widget->SetGrabEnable(true);
    QVERIFY(widget->GetGrabEnable());
    drag();
    // The widget's corner lands on the global point of the move. Adding the pointer's travel of
    // (19, 29) to (5, 5) would give (24, 34) instead.
    QCOMPARE(widget->pos(), QPoint(120, 130));
}

void TestDrawing::overlayHelpersIgnoreMissingWindows()
{
    // The calls with nullptr pass by simply returning.
    QZQCommonPlatfromApi::setWindowsIgnoresMouse(nullptr);
    QZQCommonPlatfromApi::setMacTransBackgroundColor(nullptr, Qt::blue);
    QWidget hidden;
    QZQCommonPlatfromApi::setWindowsIgnoresMouse(&hidden);
    // The helper must neither show a window that is not on screen nor set its input flag.
    QVERIFY(!hidden.isVisible());
    QVERIFY(!(hidden.windowFlags() & Qt::WindowTransparentForInput));
    QUiAnyUtiliy::QDpiScaleInit();
}

QTEST_MAIN(TestDrawing)
#include "tst_drawing.moc"
