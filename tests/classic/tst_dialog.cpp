/*
 * Drives QNinePointsImageDialog without calling show(): press(), drag() and release() build mouse
 * events that mouse() hands straight to the widget, and dialogShot() renders it into an image
 * whose pixels can be checked. initTestCase() writes the background picture that later tests load
 * through m_bg. Dialogs are local to a test, so no drag or resize state passes between tests. For
 * a resize the order matters: a move without buttons picks the zone, the press starts the action,
 * and the first drag is used up without effect.
 */
#include "../kit/KitTestImages.h"

#include <QImageButton.h>
#include <QNinePointsImageDialog.h>

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

using KitTestImages::near;

// The nine-patch dialog base: background, title, buttons, drag band, edge zones and
// the resize step, driven by mouse events at global positions.
class TestDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void background();
    void missingBackground();
    void titleAndButtons();
    void dragBand_data();
    void dragBand();
    void zones_data();
    void zones();
    void resizeSteps();
    void resizeLimits_data();
    void resizeLimits();
    void maximise();

private:
    // One test object serves the whole run, so this directory and the picture in it outlive the
    // single tests.
    QTemporaryDir m_dir;
    QString m_bg;
};

class Dialog : public QNinePointsImageDialog
{
public:
    using QNinePointsImageDialog::m_closeBtn;
    using QNinePointsImageDialog::m_maxBtn;
    using QNinePointsImageDialog::m_minBtn;
};

// The local position is worked out from the global one at each call, so a dialog that has just
// moved still gets a matching pair. sendEvent() returns after the handler has run, so a test can
// check the result on its next line.
static void mouse(QWidget& w, QEvent::Type type, QPoint global,
                  Qt::MouseButtons held = Qt::NoButton, Qt::MouseButton button = Qt::NoButton)
{
    QMouseEvent e(type, QPointF(w.mapFromGlobal(global)), QPointF(global), button, held,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &e);
}

static void press(QWidget& w, QPoint global)
{
    mouse(w, QEvent::MouseButtonPress, global, Qt::LeftButton, Qt::LeftButton);
}

static void drag(QWidget& w, QPoint global)
{
    mouse(w, QEvent::MouseMove, global, Qt::LeftButton);
}

// Qt leaves the released button out of the held mask, so the mask is empty while the button
// argument names the left one.
static void release(QWidget& w, QPoint global)
{
    mouse(w, QEvent::MouseButtonRelease, global, Qt::NoButton, Qt::LeftButton);
}

// DrawChildren without DrawWindowBackground keeps the palette background out of the shot. With the
// transparent start, the alpha read back comes from what the dialog itself paints.
static QImage dialogShot(QWidget& w)
{
    QImage image(w.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    w.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

void TestDialog::initTestCase()
{
    // 400 x 300 pixels: a red frame of 30 pixels around a blue middle.
    QImage bg(400, 300, QImage::Format_ARGB32);
    bg.fill(Qt::red);
    QPainter(&bg).fillRect(30, 30, 340, 240, Qt::blue);
    m_bg = KitTestImages::save(bg, m_dir.filePath("bg.png"));
}

void TestDialog::background()
{
    Dialog dialog;
    dialog.setBackgroundImage(m_bg, false);
    // The picture counts at half its pixel size, so 400 x 300 becomes 200 x 150. The default
    // corners are a third of that, rounded down: 200 / 3 = 66 and 150 / 3 = 50.
    QCOMPARE(dialog.size(), QSize(200, 150));
    QCOMPARE(dialog.minimumSize(), QSize(200, 150));
    QCOMPARE(dialog.corner(0).width, 66);
    QCOMPARE(dialog.corner(3).height, 50);
    // At its own size the image is shown unchanged.
    QImage image = dialogShot(dialog);
    QVERIFY(near(image.pixelColor(5, 5), Qt::red));
    QVERIFY(near(image.pixelColor(100, 75), Qt::blue));
    QVERIFY(near(image.pixelColor(194, 144), Qt::red));
    // Larger: corners keep their size, the middle stretches.
    Dialog large;
    large.setBackgroundImage(m_bg, true);
    const rectSize c(20, 20);
    large.setGridViewInfo(c, c, c, c);
    large.resize(400, 300);
    image = dialogShot(large);
    QVERIFY(near(image.pixelColor(10, 10), Qt::red));
    QVERIFY(near(image.pixelColor(390, 290), Qt::red));
    // x = 25 lies past the 20-wide left column, where the source is already blue. Scaled as one
    // piece, the 15-wide frame would grow to 30 and this point would be red.
    QVERIFY(near(image.pixelColor(25, 150), Qt::blue));
    QVERIFY(near(image.pixelColor(200, 10), Qt::red));
}

void TestDialog::missingBackground()
{
    Dialog dialog;
    dialog.resize(240, 160);
    dialog.setBackgroundImage(m_dir.filePath("missing.png"), false);
    QCOMPARE(dialog.size(), QSize(240, 160));
    const QColor fill = dialogShot(dialog).pixelColor(120, 80);
    QCOMPARE(fill.alpha(), 100);
    QVERIFY(near(fill, QNinePointsImageDialog::kPlainFill, 2));
    dialog.setBackgroundImage(m_bg, false);
    // A failed load after a good one keeps both the earlier picture and its size.
    dialog.setBackgroundImage(m_dir.filePath("missing.png"), false);
    QCOMPARE(dialog.size(), QSize(200, 150));
    QVERIFY(near(dialogShot(dialog).pixelColor(100, 75), Qt::blue));
}

void TestDialog::titleAndButtons()
{
    Dialog dialog;
    dialog.setBackgroundImage(m_bg, false);
    QCOMPARE(dialog.titleRect().width(), 200);
    // The zero width and height are filled in by the time the shot below is taken: 200, the
    // dialog's width, and a height of 20.
    dialog.setTitleRect(QRect(0, 8, 0, 0));
    dialog.setTextColor(Qt::white);
    dialog.setTextPixelSize(12);
    // U+2588 is a full block, so the title is a solid bar. At about 12 pixels a glyph, eight of
    // them span some 96 pixels, from 52 to 148, which leaves x = 40 to the background.
    dialog.setTitle(QString(8, QChar(0x2588)));
    QImage image = dialogShot(dialog);
    QCOMPARE(dialog.titleRect(), QRect(0, 8, 200, 20));
    // Centred: white at the middle of the band, red at its ends.
    QVERIFY(near(image.pixelColor(100, 18), Qt::white, 30));
    QVERIFY(near(image.pixelColor(5, 18), Qt::red));
    QVERIFY(near(image.pixelColor(40, 18), Qt::blue));
    // Once filled in, the title band keeps its size.
    dialog.setFixedSize(300, 150);
    dialogShot(dialog);
    QCOMPARE(dialog.titleRect(), QRect(0, 8, 200, 20));

    const QString sprite =
        KitTestImages::save(KitTestImages::sprite(24, 24, {Qt::red, Qt::green, Qt::blue, Qt::gray}),
                            m_dir.filePath("close.png"));
    dialog.addCloseBtn(sprite, true);
    QPointer<QImageButton> first = dialog.m_closeBtn;
    QCOMPARE(first->geometry(), QRect(16, 13, 12, 12));
    dialog.addCloseBtn(sprite, false);
    // No event loop runs between the two calls, so the old button must be deleted at once for the
    // QPointer to be null here.
    QVERIFY(first.isNull());
    QVERIFY(dialog.m_closeBtn->isHidden());
    dialog.addMinBtn(sprite, true);
    dialog.addMaxBtn(sprite, true);
    // The hidden close button still holds its slot. From x = 16 the others follow in steps of 20:
    // a 12-wide button and a gap of 8.
    QCOMPARE(dialog.m_minBtn->pos(), QPoint(36, 13));
    QCOMPARE(dialog.m_maxBtn->pos(), QPoint(56, 13));
    QVERIFY(!dialog.m_minBtn->isEnabled());
    QVERIFY(!dialog.m_maxBtn->isEnabled());
    dialog.addRestoreBtn(sprite, true);
    QCOMPARE(dialog.findChildren<QImageButton*>().size(), 3);
}

void TestDialog::dragBand_data()
{
    QTest::addColumn<int>("moveTop");
    QTest::addColumn<int>("y");
    QTest::addColumn<bool>("moves");
    // -1 leaves the default band in place. The band height is exclusive: 100 covers rows 0 to 99,
    // and 30 covers rows 0 to 29.
    QTest::newRow("default band") << -1 << 99 << true;
    QTest::newRow("below the default band") << -1 << 100 << false;
    QTest::newRow("last row of 30") << 30 << 29 << true;
    QTest::newRow("below 30") << 30 << 30 << false;
}

void TestDialog::dragBand()
{
    QFETCH(int, moveTop);
    QFETCH(int, y);
    QFETCH(bool, moves);
    Dialog dialog;
    dialog.setBackgroundImage(m_bg, false);
    dialog.setFixedSize(200, 150);
    dialog.move(100, 100);
    if (moveTop >= 0)
        dialog.setMoveTop(moveTop);
    const QPoint start(200, 100 + y);
    press(dialog, start);
    drag(dialog, start + QPoint(30, 20));
    release(dialog, start + QPoint(30, 20));
    QCOMPARE(dialog.pos(), moves ? QPoint(130, 120) : QPoint(100, 100));
    // A fixed dialog does not maximise on a double click; a disabled band never drags.
    mouse(dialog, QEvent::MouseButtonDblClick, start, Qt::LeftButton, Qt::LeftButton);
    QVERIFY(!dialog.isMaximized());
    dialog.setMoveEnabled(false);
    const QPoint before = dialog.pos();
    press(dialog, dialog.pos() + QPoint(50, 5));
    drag(dialog, dialog.pos() + QPoint(80, 25));
    QCOMPARE(dialog.pos(), before);
}

// Zones over a dialog at (100, 100) of 200 x 150: right edge 299, bottom 249.
void TestDialog::zones_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("zone");
    QTest::addColumn<int>("zoneWithoutSides");
    QTest::addColumn<int>("cursor");
    // Zones run clockwise from 1 at the left edge to 8 at the bottom-left corner, and 0 means
    // none. The left band covers local x 0 to 4, so x = 5 is already inside. Without the sides
    // only 3 and 7 remain: a corner gives 0 and does not fall back to the top or bottom edge.
    QTest::newRow("left edge") << QPoint(104, 150) << 1 << 0 << int(Qt::SizeHorCursor);
    QTest::newRow("top-left") << QPoint(100, 100) << 2 << 0 << int(Qt::SizeFDiagCursor);
    QTest::newRow("top edge") << QPoint(200, 104) << 3 << 3 << int(Qt::SizeVerCursor);
    QTest::newRow("top-right") << QPoint(299, 102) << 4 << 0 << int(Qt::SizeBDiagCursor);
    QTest::newRow("right edge") << QPoint(295, 200) << 5 << 0 << int(Qt::SizeHorCursor);
    QTest::newRow("bottom-right") << QPoint(297, 247) << 6 << 0 << int(Qt::SizeFDiagCursor);
    QTest::newRow("bottom edge") << QPoint(150, 249) << 7 << 7 << int(Qt::SizeVerCursor);
    QTest::newRow("bottom-left") << QPoint(101, 245) << 8 << 0 << int(Qt::SizeBDiagCursor);
    QTest::newRow("inside") << QPoint(105, 150) << 0 << 0 << int(Qt::ArrowCursor);
    QTest::newRow("corner band is 4") << QPoint(105, 104) << 3 << 3 << int(Qt::SizeVerCursor);
}

void TestDialog::zones()
{
    QFETCH(QPoint, point);
    QFETCH(int, zone);
    QFETCH(int, zoneWithoutSides);
    QFETCH(int, cursor);
    Dialog dialog;
    dialog.setGeometry(100, 100, 200, 150);
    mouse(dialog, QEvent::MouseMove, point);
    QCOMPARE(dialog.resizeZone(), zone);
    QCOMPARE(int(dialog.cursor().shape()), cursor);
    dialog.setHorizontalEnable(false);
    mouse(dialog, QEvent::MouseMove, point);
    QCOMPARE(dialog.resizeZone(), zoneWithoutSides);
    // A dialog that may not be resized keeps its zone.
    dialog.setVariableResize(false);
    // This point is on the top edge and would give zone 3, so the rows that expect 0 show that the
    // move is ignored.
    mouse(dialog, QEvent::MouseMove, QPoint(200, 104));
    QCOMPARE(dialog.resizeZone(), zoneWithoutSides);
}

void TestDialog::resizeSteps()
{
    Dialog dialog;
    dialog.setGeometry(100, 100, 200, 150);
    dialog.setMinimumSize(50, 50);
    // Grab the right edge 2 pixels inside it.
    mouse(dialog, QEvent::MouseMove, QPoint(297, 150));
    QCOMPARE(dialog.resizeZone(), 5);
    press(dialog, QPoint(297, 150));
    drag(dialog, QPoint(307, 150));
    QCOMPARE(dialog.width(), 200); // the first move of the dialog's life is skipped
    // The grab offset is kept: the pointer at 317 plus 2 pixels puts the right edge at 319, a
    // width of 220.
    drag(dialog, QPoint(317, 150));
    QCOMPARE(dialog.geometry(), QRect(QPoint(100, 100), QPoint(319, 249)));
    // Drag moves take effect alternately. This one, at 327, is passed over, and the next, at 337,
    // takes the edge from 319 to 339.
    drag(dialog, QPoint(327, 150));
    QCOMPARE(dialog.width(), 220);
    drag(dialog, QPoint(337, 150));
    QCOMPARE(dialog.width(), 240);
    release(dialog, QPoint(337, 150));
    // After the release a plain move only looks for a zone.
    mouse(dialog, QEvent::MouseMove, QPoint(200, 180));
    QCOMPARE(dialog.width(), 240);
    QCOMPARE(dialog.resizeZone(), 0);
}

// One applied step per row: which edges move for a drag past a limit.
void TestDialog::resizeLimits_data()
{
    const QRect screen = QGuiApplication::primaryScreen()->virtualGeometry();
    const int AH = QGuiApplication::primaryScreen()->availableGeometry().height();
    QTest::addColumn<QPoint>("grab");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QRect>("expected");
    // Geometry (100, 100)-(299, 249), minimum 100 x 80, grabbed exactly on the edge.
    QTest::newRow("left, within") << QPoint(100, 150) << QPoint(90, 150)
                                  << QRect(QPoint(90, 100), QPoint(299, 249));
    // A step that reaches a limit is refused, not cut short. Here the edges would differ by 299 -
    // 199 = 100, which equals the minimum, so the left edge stays at 100.
    QTest::newRow("left, down to the minimum")
        << QPoint(100, 150) << QPoint(199, 150) << QRect(QPoint(100, 100), QPoint(299, 249));
    QTest::newRow("right, desktop width")
        << QPoint(299, 150) << QPoint(100 + screen.width() - 4, 150)
        << QRect(QPoint(100, 100), QPoint(299, 249));
    QTest::newRow("bottom, available height")
        << QPoint(200, 249) << QPoint(200, 100 + AH) << QRect(QPoint(100, 100), QPoint(299, 249));
    QTest::newRow("top, to the minimum")
        << QPoint(200, 100) << QPoint(200, 169) << QRect(QPoint(100, 100), QPoint(299, 249));
    // Width and height are judged apart: 200 - 100 = 100 refuses the new right edge, while the
    // bottom edge still follows to 280.
    QTest::newRow("corner, one edge at its limit")
        << QPoint(299, 249) << QPoint(200, 280) << QRect(QPoint(100, 100), QPoint(299, 280));
}

void TestDialog::resizeLimits()
{
    QFETCH(QPoint, grab);
    QFETCH(QPoint, to);
    QFETCH(QRect, expected);
    Dialog dialog;
    dialog.setGeometry(100, 100, 200, 150);
    dialog.setMinimumSize(100, 80);
    // This move sets the zone that the press then uses. Grabbing exactly on the edge makes the
    // offset 0, so the pointer's coordinate becomes the new edge.
    mouse(dialog, QEvent::MouseMove, grab);
    QVERIFY(dialog.resizeZone() != 0);
    press(dialog, grab);
    drag(dialog, grab); // skipped: the first step
    drag(dialog, to);
    QCOMPARE(dialog.geometry(), expected);
}

void TestDialog::maximise()
{
    Dialog dialog;
    dialog.setGeometry(100, 100, 200, 150);
    QScreen* screen = QGuiApplication::primaryScreen();
    mouse(dialog, QEvent::MouseButtonDblClick, QPoint(150, 150), Qt::LeftButton, Qt::LeftButton);
    QVERIFY(dialog.isMaximized());
    QCOMPARE(dialog.geometry(),
             QRect(0, 0, screen->virtualGeometry().width(), screen->availableGeometry().height()));
    // While maximised neither a drag nor the zones act.
    mouse(dialog, QEvent::MouseMove, QPoint(2, 300));
    // At the normal size a point 2 pixels from the left would be in zone 1.
    QCOMPARE(dialog.resizeZone(), 0);
    press(dialog, QPoint(50, 10));
    drag(dialog, QPoint(80, 30));
    QCOMPARE(dialog.pos(), QPoint(0, 0));
    release(dialog, QPoint(80, 30));
    // Called while maximised, OnBtnMax() goes back to the geometry held before the double click.
    dialog.OnBtnMax();
    QVERIFY(!dialog.isMaximized());
    QCOMPARE(dialog.geometry(), QRect(100, 100, 200, 150));
}

QTEST_MAIN(TestDialog)
#include "tst_dialog.moc"
