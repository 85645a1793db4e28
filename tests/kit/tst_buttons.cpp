/*
 * Renders push buttons, check boxes and radio buttons and reads single pixels of the result, so
 * that a flat colour tells which picture, frame or badge was drawn. A test makes its pictures in
 * memory, or as files through save() and scratch(), hands them to a new widget, sends it events,
 * then compares grab() output and the getters with expected values. Pictures hold two pixels per
 * logical pixel, so expected sizes are half the picture's. Timers are tested by polling for the
 * other picture, then by asking the event dispatcher that none is left. Except in the signal order
 * test, no window is shown.
 */
#include "KitTestImages.h"
#include "QZQBaseButton.h"
#include "QZQCheckBox.h"
#include "QZQRadioButton.h"
#include "TestMedia.h"

#include <QAbstractEventDispatcher>
#include <QButtonGroup>
#include <QSignalSpy>
#include <QtMath>
#include <QtTest>

using namespace KitTestImages;

// How long a blink or flicker may take to show its other picture: far beyond its interval, so
// that only a timer that never fires fails, however busy the machine.
static const int kBlinkWaitMs = 60000;

// The index is the button state: 0 normal, 1 hover, 2 pressed, 3 disabled. The colours must stay
// far apart, or near() could no longer tell one frame from another.
static const QVector<QColor> kFrames = {QColor(200, 0, 0), QColor(0, 200, 0), QColor(0, 0, 200),
                                        QColor(90, 90, 90)};

// One pixel is enough because a frame has a single colour. The middle is taken from the image's
// own size, so it holds at any screen scale, while the fixed coordinates in the tests count image
// pixels and match logical ones at scale 1.
static QColor centre(QWidget& w)
{
    const QImage shot = w.grab().toImage();
    return shot.pixelColor(shot.width() / 2, shot.height() / 2);
}

// Delivery is direct, without the event queue, so a state check on the next line already sees the
// effect. Hover can thus be tested on a widget that is not on screen.
static void sendEvent(QWidget* w, QEvent::Type type)
{
    QEvent e(type);
    QApplication::sendEvent(w, &e);
}

// The advance is fractional and widget widths are whole, hence the rounding up. Expected widths
// are built from this because the font differs between machines.
static int textWidth(const QAbstractButton& b)
{
    return qCeil(QFontMetricsF(b.font()).horizontalAdvance(b.text()));
}

// Use a new name for each picture: saving under a name already taken replaces the earlier file.
static QString scratch(const QString& name)
{
    return QDir(TestMedia::scratchDir()).filePath(name);
}

// Qt Test runs the private slots in the order declared here, and a slot ending in _data supplies
// the rows for the one named before the suffix. The tests share no widget, so one can be moved or
// removed alone.
class TestButtons : public QObject
{
    Q_OBJECT
private slots:
    void plainButtonWithoutSprite();
    void spriteSizesButton();
    void spriteSetterKeepsCallersImage();
    void stateFrames();
    void pressReleaseSignalsAndOrder();
    void checkedShowsPressedFrame();
    void staticButtonKeepsOwnersState();
    void textRectCompletedAtFirstPaint();
    void iconCentredOnceAndKept();
    void badge_data();
    void badge();
    void badgeWidensPastNinetyNine();
    void badgeBlinkStopsOnReset();
    void flickerAlternatesFrames();

    void checkBoxPictureGeometry_data();
    void checkBoxPictureGeometry();
    void checkBoxCentredAndGrown();
    void checkBoxAdjustSize();
    void checkBoxClickAnywhereToggles();
    void checkBoxDisabledHalfAndText();
    void checkBoxMissingPictures();
    void checkBoxPartialWithoutPicture();
    void radioButtonModeInvertsOnPress();
    void radioPicturesFollowCheck();
};

void TestButtons::plainButtonWithoutSprite()
{
    QZQBaseButton button;
    button.setText(QStringLiteral("Plain"));
    QVERIFY(!button.isCustomDraw());
    // A failed load must be reported by the return value and must leave the button in platform
    // drawing.
    QVERIFY(!button.setButtonImage(QStringLiteral("/nonexistent/btn.png"), true));
    QVERIFY(!button.isCustomDraw());
    // No picture has sized the button, so it gets a size here.
    button.resize(80, 30);
    // Painted by the platform style: not one of the sprite colours.
    for (const QColor& c : kFrames)
        QVERIFY(!near(centre(button), c, 10));
}

void TestButtons::spriteSizesButton()
{
    QZQBaseButton button;
    // Four frames of 66 pixels make a 264 x 56 picture; at two pixels per logical one, a frame is
    // 33 x 28, the size expected below.
    const QString path = save(sprite(66, 56, kFrames), scratch("btn264.png"));
    QVERIFY(button.setButtonImage(path, false));
    QVERIFY(button.isCustomDraw());
    QCOMPARE(button.size(), QSize(33, 28));
    QCOMPARE(button.textRect(), QRect(0, 0, 33, 28));
    // Frame 1 is pixel columns 66..131: the hover frame is all green.
    sendEvent(&button, QEvent::Enter);
    // The first and last logical pixels are compared, (0, 0) and (32, 27), so a frame that is
    // shifted or too small is noticed at the edges as well.
    const QImage shot = button.grab().toImage();
    QVERIFY(near(shot.pixelColor(0, 0), kFrames[1]));
    QVERIFY(near(shot.pixelColor(32, 27), kFrames[1]));
}

// The pointer stays the caller's property: the button must neither mark the image as double
// density nor read it later.
void TestButtons::spriteSetterKeepsCallersImage()
{
    QZQBaseButton button;
    QImage* mine = new QImage(sprite(20, 20, kFrames));
    button.setButtonImage(mine, true, false);
    // Double density is a property of the image object, so setting it on the caller's image
    // instead of on a copy would show up as a ratio of 2.
    QCOMPARE(mine->devicePixelRatio(), 1.0);
    // Painting the original white before deleting it makes a button that still reads it fail on
    // the colour below, not just on freed memory.
    QPainter(mine).fillRect(mine->rect(), Qt::white);
    delete mine; // the button must not depend on it
    QCOMPARE(button.size(), QSize(10, 10));
    QVERIFY(near(centre(button), kFrames[0]));
}

// Walks one button through its states; after each step the state number and the frame drawn must
// agree.
void TestButtons::stateFrames()
{
    QZQBaseButton button;
    QImage image = sprite(40, 40, kFrames);
    button.setButtonImage(image, true);
    // The four text colours follow the frame order, so state 2 gives cyan and state 3 gives gray
    // in the checks below.
    button.setTextColor(Qt::white, Qt::yellow, Qt::cyan, Qt::gray);
    QCOMPARE(button.getBtnState(), 0);
    QVERIFY(near(centre(button), kFrames[0]));
    sendEvent(&button, QEvent::Enter);
    QCOMPARE(button.getBtnState(), 1);
    QVERIFY(near(centre(button), kFrames[1]));
    QTest::mousePress(&button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QCOMPARE(button.getBtnState(), 2);
    QVERIFY(near(centre(button), kFrames[2]));
    QCOMPARE(button.currentDrawColor(), QColor(Qt::cyan));
    // Leaving while pressed keeps it pressed.
    sendEvent(&button, QEvent::Leave);
    QCOMPARE(button.getBtnState(), 2);
    // Release of an unchecked button goes to normal, even under the pointer.
    QTest::mouseRelease(&button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QCOMPARE(button.getBtnState(), 0);
    QVERIFY(near(centre(button), kFrames[0]));
    button.setEnabled(false);
    QCOMPARE(button.getBtnState(), 3);
    QVERIFY(near(centre(button), kFrames[3]));
    QCOMPARE(button.currentDrawColor(), QColor(Qt::gray));
    // A disabled button ignores the pointer entering it, and enabling it again leads to normal,
    // not to hover, although Enter was the last pointer event.
    sendEvent(&button, QEvent::Enter);
    QCOMPARE(button.getBtnState(), 3);
    button.setEnabled(true);
    QCOMPARE(button.getBtnState(), 0);
}

// The button's own release signal must come before clicked, so a slot on it runs ahead of the
// click's handler.
void TestButtons::pressReleaseSignalsAndOrder()
{
    QWidget window;
    window.setGeometry(100, 100, 200, 100);
    QZQBaseButton button(&window);
    QImage image = sprite(40, 40, kFrames);
    button.setButtonImage(image, true);
    button.move(30, 20);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QStringList order;
    int downX = -1;
    // The lambdas capture locals by reference; that holds because the button, and its connections
    // with it, ends with this function.
    connect(&button, &QZQBaseButton::mouseDown, this, [&](QMouseEvent*, int x) {
        downX = x;
        order << "down";
    });
    connect(&button, &QZQBaseButton::mouseRelease, this,
            [&](QMouseEvent*, int) { order << "release"; });
    connect(&button, &QZQBaseButton::mouseMove, this, [&](QMouseEvent*, int) { order << "move"; });
    connect(&button, &QAbstractButton::clicked, this, [&] { order << "clicked"; });
    QTest::mousePress(&button, Qt::LeftButton, Qt::NoModifier, QPoint(7, 5));
    // A move is caused by no button but reports the left one as held, which is what a drag looks
    // like to the widget.
    QMouseEvent move(QEvent::MouseMove, QPointF(8, 5), button.mapToGlobal(QPoint(8, 5)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&button, &move);
    QTest::mouseRelease(&button, Qt::LeftButton, Qt::NoModifier, QPoint(7, 5));
    QCOMPARE(order, QStringList({"down", "move", "release", "clicked"}));
    QCOMPARE(downX, 7);
    // The move went to x 8, so 7 shows that the value is not left at the move's position.
    QCOMPARE(button.getMouseMapValue(), 7);
    // A right press counts for nothing; a disabled button emits nothing.
    order.clear();
    // The check at the end covers both cases at once, since either would have added a name to the
    // cleared list.
    QTest::mousePress(&button, Qt::RightButton, Qt::NoModifier, QPoint(7, 5));
    button.setEnabled(false);
    QTest::mouseClick(&button, Qt::LeftButton, Qt::NoModifier, QPoint(7, 5));
    QVERIFY(order.isEmpty());
}

// State number and picture part ways here: the number follows the pointer, while being checked
// decides the frame.
void TestButtons::checkedShowsPressedFrame()
{
    QZQBaseButton button;
    QImage image = sprite(40, 40, kFrames);
    button.setButtonImage(image, true);
    button.setCheckable(true);
    sendEvent(&button, QEvent::Enter);
    QTest::mouseClick(&button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QVERIFY(button.isChecked());
    // Released over a button that was not yet checked: normal state, but a checked
    // button always draws the pressed frame.
    QCOMPARE(button.getBtnState(), 0);
    QVERIFY(near(centre(button), kFrames[2]));
    QTest::mouseClick(&button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QVERIFY(!button.isChecked());
    QCOMPARE(button.getBtnState(), 1); // was checked before this release
}

// With the static flag set, the state belongs to the caller: leaving, disabling, entering and
// releasing must not change it, and even the disabled button draws the hover frame.
void TestButtons::staticButtonKeepsOwnersState()
{
    QZQBaseButton button;
    QImage image = sprite(40, 40, kFrames);
    button.setButtonImage(image, true);
    button.setStaticState(true);
    button.setBtnState(1);
    sendEvent(&button, QEvent::Leave);
    QCOMPARE(button.getBtnState(), 1);
    button.setEnabled(false);
    sendEvent(&button, QEvent::Enter);
    QTest::mouseRelease(&button, Qt::LeftButton);
    QCOMPARE(button.getBtnState(), 1);
    QVERIFY(near(centre(button), kFrames[1]));
    // Any other state draws the whole sprite unscaled.
    button.setBtnState(7);
    const QImage shot = button.grab().toImage();
    // The sprite is 80 logical pixels wide and the button 20, so just frame 0 is visible. Were the
    // sprite squeezed to fit, a frame would take 5 pixels and x 15 would show frame 3.
    QVERIFY(near(shot.pixelColor(5, 10), kFrames[0]));
    QVERIFY(near(shot.pixelColor(15, 10), kFrames[0])); // frame 0 is 20 logical wide
}

// A rectangle given with no size is a position whose size is filled in when the button is painted.
void TestButtons::textRectCompletedAtFirstPaint()
{
    QZQBaseButton button;
    QImage image = sprite(40, 40, kFrames);
    button.setButtonImage(image, true);
    button.resize(100, 40);
    button.setText(QStringLiteral("A long text that cannot fit into the button at all"));
    button.setBtnIcon(filled(8, 8, Qt::white));
    // The 8 x 8 icon is 4 x 4 logical, so it covers x 5..8 and y 6..9; (9, 10) is the first pixel
    // beyond its corner.
    button.setIconRect(QRect(5, 6, 0, 0));
    button.setTextRect(QRect(30, 0, 0, 0));
    // This picture is thrown away; the painting itself completes the text rectangle. QRect corners
    // are inclusive, so 30..124 is a width of 95, running past the button's last column, 99.
    button.grab();
    QCOMPARE(button.textRect(), QRect(QPoint(30, 0), QPoint(124, 39)));
    // The icon is drawn at (5, 6) at its logical size.
    const QImage shot = button.grab().toImage();
    QVERIFY(near(shot.pixelColor(5, 6), Qt::white));
    QVERIFY(near(shot.pixelColor(8, 9), Qt::white));
    QVERIFY(!near(shot.pixelColor(9, 10), Qt::white));
}

void TestButtons::iconCentredOnceAndKept()
{
    QZQBaseButton button;
    QImage image = sprite(40, 40, kFrames);
    button.setButtonImage(image, true);
    button.resize(40, 20);
    button.setBtnIcon(filled(20, 10, Qt::white)); // logical 10 x 5
    // A position of -1, -1 asks for centring: x is (40 - 10) / 2 = 15 and y is (20 - 5) / 2 = 7
    // rounded down, so the icon covers 15..24 by 7..11.
    button.setIconRect(QRect(-1, -1, 0, 0));
    QImage shot = button.grab().toImage();
    QVERIFY(near(shot.pixelColor(15, 7), Qt::white));
    QVERIFY(near(shot.pixelColor(24, 11), Qt::white));
    QVERIFY(!near(shot.pixelColor(14, 7), Qt::white));
    // The position found at the first paint replaces the -1 pair. Centring again in 80 x 40 would
    // move the icon to x 35, and (15, 7) would no longer be white.
    button.resize(80, 40);
    shot = button.grab().toImage();
    QVERIFY(near(shot.pixelColor(15, 7), Qt::white));
}

// The rows sit at the edges: 0 has no badge, 99 is the last count shown as a plain number, and 100
// is the first to become "99+".
void TestButtons::badge_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("shown");
    QTest::newRow("none") << 0 << false;
    QTest::newRow("one") << 1 << true;
    QTest::newRow("forty-two") << 42 << true;
    QTest::newRow("ninety-nine") << 99 << true;
    QTest::newRow("hundred") << 100 << true;
}

void TestButtons::badge()
{
    QFETCH(int, count);
    QFETCH(bool, shown);
    QZQBaseButton button;
    // Black faces keep the colour tests apart: high blue means the white number, since the orange
    // has none, and high red means badge or number but not face.
    QImage image = sprite(40, 40, {Qt::black, Qt::black, Qt::black, Qt::black});
    button.setButtonImage(image, true);
    button.resize(100, 40);
    for (int i = 0; i < count; ++i)
        button.addItemCount();
    QCOMPARE(button.itmeCount(), count);
    // On a button 100 wide the circle takes columns 80..99 and rows 0..19, so (89, 2) is inside
    // near its top, (78, 10) just left of it and (90, 25) below it.
    const QImage shot = button.grab().toImage();
    // The default badge is a 20 x 20 circle in the top-right corner while the number fits
    // in it; "99+" may widen it to the left.
    QCOMPARE(near(shot.pixelColor(89, 2), QColor(255, 120, 0), 10), shown);
    if (count < 100)
        QVERIFY(near(shot.pixelColor(78, 10), Qt::black));
    QVERIFY(near(shot.pixelColor(90, 25), Qt::black));
    // The number is drawn in white inside the badge.
    if (shown)
        QVERIFY(inkInsideBadge(
            shot, QRect(50, 0, 50, 24), [](const QColor& c) { return c.blue() > 200; },
            [](const QColor& c) { return c.red() > 200; }));
}

void TestButtons::badgeWidensPastNinetyNine()
{
    // The main window's small badge: "99+" is too wide for its 14-pixel circle, so the badge
    // grows to the left into a pill of the same height.
    QZQBaseButton button;
    QImage image = sprite(40, 40, {Qt::black, Qt::black, Qt::black, Qt::black});
    button.setButtonImage(image, true);
    button.resize(100, 40);
    // The 14-pixel circle would start at column 86, so anything drawn at column 84 proves the
    // growth to the left. Its rows are 0..13, so row 16 stays black unless the badge also grew in
    // height.
    button.setTagRect(QRect(-1, -1, 14, 14));
    button.setTagPixelSize(10);
    for (int i = 0; i < 100; ++i)
        button.addItemCount();
    // The wide tolerance of 60 in the first check lets a faint edge pixel still pass for the face;
    // a real badge or number colour does not.
    const QImage shot = button.grab().toImage();
    // Left of where the circle would start, badge or text; below it, the face.
    QVERIFY(!near(shot.pixelColor(84, 7), Qt::black, 60));
    QVERIFY(near(shot.pixelColor(84, 16), Qt::black));
    QVERIFY(inkInsideBadge(
        shot, QRect(50, 0, 50, 24), [](const QColor& c) { return c.blue() > 200; },
        [](const QColor& c) { return c.red() > 200; }));
}

void TestButtons::badgeBlinkStopsOnReset()
{
    QZQBaseButton button;
    QImage image = sprite(40, 40, {Qt::black, Qt::black, Qt::black, Qt::black});
    button.setButtonImage(image, true);
    button.resize(100, 40);
    // The first colour equals the default orange, so blue can come just from the other phase of
    // the blink.
    button.setTagBgAlternateColor(QColor(255, 120, 0), QColor(0, 0, 255));
    button.setAlternateEffect(true, 20);
    button.addItemCount();
    // Waiting runs the event loop, which lets the timer fire, and each poll paints afresh. The
    // pixel (83, 10) lies near the badge's left edge, clear of the digit.
    QVERIFY(QTest::qWaitFor(
        [&] { return near(button.grab().toImage().pixelColor(83, 10), QColor(0, 0, 255), 10); },
        kBlinkWaitMs));
    // The reset must take effect at once: no events are processed before the count, the picture
    // and the timers are checked.
    button.resetCount();
    QCOMPARE(button.itmeCount(), 0);
    QVERIFY(near(button.grab().toImage().pixelColor(83, 10), Qt::black));
    // The blink's timer went with the count: nothing is left that could bring the badge back.
    QVERIFY(QAbstractEventDispatcher::instance()->registeredTimers(&button).isEmpty());
}

void TestButtons::flickerAlternatesFrames()
{
    QZQBaseButton button;
    QImage image = sprite(40, 40, kFrames);
    button.setButtonImage(image, true);
    button.startFlicker(15);
    // No event loop has run since the start, so the timer cannot yet have moved the flicker to its
    // next phase.
    QVERIFY(near(centre(button), kFrames[2])); // phase 0: pressed frame
    QVERIFY(QTest::qWaitFor([&] { return near(centre(button), kFrames[1]); }, kBlinkWaitMs));
    button.stopFlicker();
    // The flicker overrides the drawn frame without changing the state, so stopping it brings back
    // the normal frame.
    QVERIFY(near(centre(button), kFrames[0]));
    QVERIFY(QAbstractEventDispatcher::instance()->registeredTimers(&button).isEmpty());
}

// Both rows must give the same 17 x 17 check picture: 34 / 2 directly, or 68 split into an enabled
// and a disabled half of 34 pixels each.
void TestButtons::checkBoxPictureGeometry_data()
{
    QTest::addColumn<int>("pixelWidth");
    QTest::addColumn<bool>("disabledHalf");
    QTest::newRow("one picture 34 x 34") << 34 << false;
    QTest::newRow("two halves 68 x 34") << 68 << true;
}

void TestButtons::checkBoxPictureGeometry()
{
    QFETCH(int, pixelWidth);
    QFETCH(bool, disabledHalf);
    QZQCheckBox box;
    box.setText(QStringLiteral("Merge all into one file"));
    QImage on = filled(pixelWidth, 34, Qt::green);
    QImage off = filled(pixelWidth, 34, Qt::red);
    box.setCheckImage(&on, &off, nullptr, disabledHalf, true);
    box.adjustSize();
    // A 17 x 17 check rectangle; the text begins at 22.
    QCOMPARE(box.width(), 17 + 5 + textWidth(box));
    QCOMPARE(box.height(), qMax(17, box.fontMetrics().height()));
    box.setChecked(false);
    const QImage shot = box.grab().toImage();
    // The picture is centred in height, rounding down: a box 22 high gives (22 - 17) / 2 = 2, so
    // rows 2..18. The samples are two opposite corners and the column just right of the picture.
    const int top = (box.height() - 17) / 2;
    QVERIFY(near(shot.pixelColor(0, top), Qt::red));
    QVERIFY(near(shot.pixelColor(16, top + 16), Qt::red));
    QVERIFY(!near(shot.pixelColor(17, top + 8), Qt::red));
}

void TestButtons::checkBoxCentredAndGrown()
{
    QZQCheckBox box;
    box.resize(100, 30);
    QImage on = filled(34, 34, Qt::green);
    QImage off = filled(34, 34, Qt::red);
    box.setCheckImage(&on, &off, nullptr, false, true);
    box.setChecked(true);
    // In a height of 30 the picture starts at (30 - 17) / 2 = 6 and ends at row 22, so rows 5 and
    // 23 must be free of it.
    QImage shot = box.grab().toImage();
    QVERIFY(near(shot.pixelColor(5, 6), Qt::green));
    QVERIFY(!near(shot.pixelColor(5, 5), Qt::green));
    QVERIFY(near(shot.pixelColor(5, 22), Qt::green));
    QVERIFY(!near(shot.pixelColor(5, 23), Qt::green));
    // A box lower than its picture grows to the picture's height.
    QZQCheckBox low;
    // The size is set before the picture, because it is setCheckImage() that raises the height
    // from 10 to 17; the width stays.
    low.resize(100, 10);
    low.setCheckImage(&on, &off, nullptr, false, true);
    QCOMPARE(low.size(), QSize(100, 17));
}

void TestButtons::checkBoxAdjustSize()
{
    QZQCheckBox box;
    QImage on = filled(26, 26, Qt::green);
    box.setCheckImage(&on, &on, nullptr, false, true);
    box.setText(QString());
    box.adjustSize();
    // Without text the gap of 5 is dropped too, leaving the 26 / 2 = 13 of the picture alone.
    QCOMPARE(box.width(), 13);
}

// A stock check box takes clicks on its mark and label; this one must take them over its whole
// width. The text begins at 18, so x 290 is far out in the blank part.
void TestButtons::checkBoxClickAnywhereToggles()
{
    QZQCheckBox box;
    QImage on = filled(26, 26, Qt::green);
    box.setCheckImage(&on, &on, nullptr, false, true);
    box.setText(QStringLiteral("x"));
    box.resize(300, 20);
    // Counting both signals shows that one click toggles once, not twice or silently.
    QSignalSpy clicked(&box, &QAbstractButton::clicked);
    QSignalSpy changed(&box, &QCheckBox::stateChanged);
    QTest::mouseClick(&box, Qt::LeftButton, Qt::NoModifier, QPoint(290, 10));
    QVERIFY(box.isChecked());
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(changed.count(), 1);
}

void TestButtons::checkBoxDisabledHalfAndText()
{
    QZQCheckBox box;
    QImage on(68, 34, QImage::Format_ARGB32);
    on.fill(Qt::green);
    // The temporary painter ends with this statement, so the image is finished before the box
    // receives it. The left half stays green for enabled and the right half is blue for disabled.
    QPainter(&on).fillRect(34, 0, 34, 34, Qt::blue);
    box.setCheckImage(&on, &on, nullptr, true, true);
    box.setChecked(true);
    box.setText(QStringLiteral("MMMMMMMM"));
    QPalette palette = box.palette();
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(105, 104, 119));
    // Red is set for active and inactive windows alike, so whichever group applies, text painted
    // in an enabled colour is caught by the scan below.
    palette.setColor(QPalette::Active, QPalette::WindowText, Qt::red);
    palette.setColor(QPalette::Inactive, QPalette::WindowText, Qt::red);
    box.setPalette(palette);
    box.adjustSize();
    QVERIFY(near(box.grab().toImage().pixelColor(8, box.height() / 2), Qt::green));
    box.setEnabled(false);
    const QImage shot = box.grab().toImage();
    QVERIFY(near(shot.pixelColor(8, box.height() / 2), Qt::blue));
    // The text ink uses the disabled window-text colour, and it is not elided.
    QCOMPARE(box.width(), 17 + 5 + textWidth(box));
    // Smoothed glyph edges mix with the background, so one pixel close to the grey is enough,
    // while a single reddish one fails. The scan starts at 22 to skip the picture.
    bool grey = false;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 22; x < shot.width(); ++x) {
            QVERIFY(!near(shot.pixelColor(x, y), Qt::red, 60));
            grey = grey || near(shot.pixelColor(x, y), QColor(105, 104, 119), 25);
        }
    QVERIFY(grey);
}

// The checked picture decides whether the box draws itself; the unchecked one may be absent.
void TestButtons::checkBoxMissingPictures()
{
    QZQCheckBox box;
    box.setCheckImage(QStringLiteral("/nonexistent/on.png"), QStringLiteral("/nonexistent/off.png"),
                      QString(), false);
    QVERIFY(!box.isCustomDraw());
    // An unchecked picture that fails to load still makes a custom box that draws
    // nothing for the unchecked state.
    const QString on = save(filled(26, 26, Qt::green), scratch("on.png"));
    box.setCheckImage(on, QStringLiteral("/nonexistent/off.png"), QString(), false);
    QVERIFY(box.isCustomDraw());
    // The height equals the 13 logical pixels of the picture, so there is no vertical offset and
    // (6, 6) is its middle.
    box.resize(40, 13);
    QImage shot = box.grab().toImage();
    QVERIFY(!near(shot.pixelColor(6, 6), Qt::green));
    box.setChecked(true);
    shot = box.grab().toImage();
    QVERIFY(near(shot.pixelColor(6, 6), Qt::green));
    // A null first picture leaves the box without pictures.
    QImage off = filled(26, 26, Qt::red);
    // The box had pictures until now, so this also shows that a null checked picture takes the
    // earlier set away.
    box.setCheckImage(nullptr, &off, nullptr, false, true);
    QVERIFY(!box.isCustomDraw());
}

void TestButtons::checkBoxPartialWithoutPicture()
{
    QZQCheckBox box;
    QImage on = filled(26, 26, Qt::green);
    QImage off = filled(26, 26, Qt::red);
    box.setCheckImage(&on, &off, nullptr, false, true);
    box.setTristate(true);
    box.setCheckState(Qt::PartiallyChecked);
    box.resize(40, 13);
    // With no picture for the partial state, neither of the other two may stand in for it.
    QImage shot = box.grab().toImage();
    QVERIFY(!near(shot.pixelColor(6, 6), Qt::green));
    QVERIFY(!near(shot.pixelColor(6, 6), Qt::red));
    QImage partial = filled(26, 26, Qt::blue);
    // Replacing the pictures keeps the check state, so the blue one appears without setting the
    // state again.
    box.setCheckImage(&on, &off, &partial, false, true);
    shot = box.grab().toImage();
    QVERIFY(near(shot.pixelColor(6, 6), Qt::blue));
}

// The third argument makes one four-frame sprite serve as the whole button, where checked shows
// the pressed frame. The shared parent makes the two buttons exclude each other, as radio buttons
// do by default.
void TestButtons::radioButtonModeInvertsOnPress()
{
    QWidget parent;
    QZQRadioButton first(&parent);
    QZQRadioButton second(&parent);
    const QString path = save(sprite(40, 40, kFrames), scratch("radio.png"));
    first.setCheckImage(path, QString(), true, false);
    second.setCheckImage(path, QString(), true, false);
    QCOMPARE(first.size(), QSize(20, 20));
    // Fitting to the contents must keep the frame's 20 x 20 size.
    first.adjustSize();
    QCOMPARE(first.size(), QSize(20, 20));
    QTest::mousePress(&first, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QVERIFY(first.isChecked()); // checked already at the press
    // The press has already checked the button, so the release must not invert it a second time.
    QTest::mouseRelease(&first, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QVERIFY(first.isChecked());
    QVERIFY(near(centre(first), kFrames[2]));
    // The only checked radio button of its group stays checked.
    QTest::mouseClick(&first, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QVERIFY(first.isChecked());
    QTest::mouseClick(&second, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QVERIFY(second.isChecked());
    QVERIFY(!first.isChecked());
}

// Here two separate pictures stand beside a text, 12 logical pixels wide each, so x 6 is the
// middle of the picture.
void TestButtons::radioPicturesFollowCheck()
{
    QZQRadioButton radio;
    const QString on = save(filled(24, 24, Qt::green), scratch("radio_on.png"));
    const QString off = save(filled(24, 24, Qt::red), scratch("radio_off.png"));
    radio.setCheckImage(on, off, false, false);
    radio.setText(QStringLiteral("Option"));
    radio.adjustSize();
    QCOMPARE(radio.width(), 12 + 5 + textWidth(radio));
    const int y = radio.height() / 2;
    QVERIFY(near(radio.grab().toImage().pixelColor(6, y), Qt::red));
    // Checks the button from code, without a mouse event, and the picture must follow as it would
    // for a click.
    radio.seedClick();
    QVERIFY(radio.isChecked());
    QVERIFY(near(radio.grab().toImage().pixelColor(6, y), Qt::green));
}

// Creates the application object before the tests run, which widgets need. The moc output is
// included below because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestButtons)
#include "tst_buttons.moc"
