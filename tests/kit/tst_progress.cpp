/*
 * Checks how a progress bar, its ring form and the slider built on it turn numbers into text,
 * geometry, painted pixels and signals. Pictures come from small files written to a scratch folder
 * or from KitTestImages, and painted results are sampled pixel by pixel at points well inside the
 * expected areas. Mouse and most key events are sent straight to the widget, so its value and the
 * signal spies can be read on the very next line. The slider tests share one slider that is
 * rebuilt around each test. main() runs the two test objects in turn and merges their results.
 */
#include "KitTestImages.h"
#include "QZQBaseButton.h"
#include "QZQBaseProgress.h"
#include "QZQBaseSlider.h"

#include <QSignalSpy>
#include <QtTest>

namespace
{

using KitTestImages::snap;

// A plain image of w x h pixels.
QString image(const QString& name, int w, int h, QColor colour)
{
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(colour);
    // The name decides the file, so a second call with the same name overwrites the first picture.
    // Pictures used together need different names, as track.png and fill.png have.
    const QString path = TestMedia::scratchDir("skins") + "/" + name;
    img.save(path);
    return path;
}

// A mouse event at a point of `w` (global position set from it).
void mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons held = Qt::LeftButton)
{
    // Qt reports a move with no causing button and puts the pressed ones in the held set. A press
    // or release names the left button as its cause.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    // Local and global positions describe the same point, so it makes no difference which of them
    // a handler reads. Callers pass NoButton as held for a release, because the button is already
    // up by then.
    QMouseEvent e(type, at, w->mapToGlobal(at), button, held, Qt::NoModifier);
    // sendEvent() returns only after the handlers have run, which is why the event may live on the
    // stack.
    QCoreApplication::sendEvent(w, &e);
}

// Colours expected from a bar without pictures, where it is filled and where it is not. They are
// compared exactly, so sample points must stay away from blended edges.
const QColor kHighlight(6, 176, 37);
const QColor kWindow(230, 230, 230);

} // namespace

class TestProgress : public QObject
{
    Q_OBJECT
private slots:
    void valueIsClampedAndAnnounced()
    {
        QZQBaseProgress bar;
        QSignalSpy spy(&bar, &QZQBaseProgress::valueChanged);
        bar.setValue(150.0);
        QCOMPARE(bar.value(), 100.0);
        // The int argument takes the same clamping as the double above.
        bar.setValue(150); // clamps back to the same value and still announces it
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.last().at(0).toDouble(), 100.0);
        // 100 equals the stored value, so nothing is sent and the count stays at 2, unlike 150,
        // which ended at the same 100 but was announced.
        bar.setValue(100.0);
        QCOMPARE(spy.count(), 2);
        bar.setValue(-3.0);
        QCOMPARE(bar.value(), 0.0);
        QCOMPARE(spy.count(), 3);
    }

    // A range change may move the value, but it sends no valueChanged. Code that mirrors the value
    // has to read it again after changing the range.
    void rangeSwapsAndClampsQuietly()
    {
        QZQBaseProgress bar;
        bar.setValue(80.0);
        QSignalSpy spy(&bar, &QZQBaseProgress::valueChanged);
        // Ends given in the wrong order are exchanged, so this is the range 0 to 100 and the value
        // stays 80.
        bar.setRange(100, 0);
        QCOMPARE(bar.minimum(), 0.0);
        QCOMPARE(bar.maximum(), 100.0);
        // The new maximum lies below the value, which is pulled down from 80 to 50.
        bar.setMaximum(50);
        QCOMPARE(bar.value(), 50.0);
        // A minimum above the maximum exchanges the two instead of moving one to the other: 60 and
        // 50 become the range 50 to 60. The value 50 is still inside it.
        bar.setMinimum(60);
        QCOMPARE(bar.minimum(), 50.0);
        QCOMPARE(bar.maximum(), 60.0);
        QCOMPARE(bar.value(), 50.0);
        QCOMPARE(spy.count(), 0);
    }

    // Each row gives a format, the number of decimals, the upper end of a range that starts at 0,
    // a value and the text expected from them.
    void textFormats_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("max");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("default") << "%p%" << 1 << 100.0 << 42.0 << "42.0%";
        // For the range 0 to 100, %m prints 101, one more than the maximum.
        QTest::newRow("value and maximum") << "%v of %m" << 0 << 100.0 << 42.0 << "42 of 101";
        // The percentage is the share of the range, not the value: 50 of 200 is 25.
        QTest::newRow("percent of 200") << "%p%" << 0 << 200.0 << 50.0 << "25%";
        QTest::newRow("two decimals") << "%v" << 2 << 1000.0 << 12.5 << "12.50";
        QTest::newRow("upper case is no placeholder") << "%V %P" << 0 << 100.0 << 5.0 << "%V %P";
        // With both ends at 0 there is no width to divide by, and the share is shown as 0.
        QTest::newRow("empty range") << "%p%" << 0 << 0.0 << 0.0 << "0%";
    }
    void textFormats()
    {
        QFETCH(QString, format);
        QFETCH(int, decimals);
        QFETCH(double, max);
        QFETCH(double, value);
        QFETCH(QString, text);
        QZQBaseProgress bar;
        // The range goes in before the value. A row with a value above the default maximum of 100
        // would otherwise be clamped before its own range applied.
        bar.setRange(0, max);
        bar.setFormat(format);
        bar.setDecimals(decimals);
        bar.setDecimals(-1); // ignored
        bar.setValue(value);
        QCOMPARE(bar.getFormatValue(), text);
    }

    // The length of the rounded ends follows the height of the bar until a track picture is
    // loaded, then the height of the picture. Switching the ends off gives 0 whatever was set.
    void capRule()
    {
        QZQBaseProgress bar;
        bar.resize(100, 20);
        QCOMPARE(bar.getDefaultCircle(), 10); // half of the bar's height
        bar.setCircleLenght(7);
        // The picture is 10 pixels high, so the length becomes 5. That also replaces the 7 set
        // just above, as circleLenght() shows.
        QVERIFY(bar.setBottomImage(image("track10.png", 40, 10, Qt::darkGray)));
        QCOMPARE(bar.getDefaultCircle(), 5);
        QCOMPARE(bar.circleLenght(), 5);
        bar.setCircle(false);
        QCOMPARE(bar.getDefaultCircle(), 0);
        QVERIFY(!bar.setBottomImage(KitTestImages::missing()));
    }

    void offsetsThatLeaveNoRoomAreDropped()
    {
        QZQBaseProgress bar;
        bar.resize(100, 10);
        // 30 at the start and 20 at the end leave 100 - 30 - 20 = 50 columns, 30 to 79 with both
        // ends counted.
        bar.setOffset(30, 20);
        QCOMPARE(bar.getTLOffset(), 30);
        QCOMPARE(bar.getBgRect(), QRect(QPoint(30, 0), QPoint(79, 9)));
        // 60 and 40 use up the whole 100 pixels. Both offsets then fall back to 0; neither is
        // merely shortened.
        bar.setOffset(60, 40);
        QCOMPARE(bar.getTLOffset(), 0);
        QCOMPARE(bar.getRBOffset(), 0);
    }

    // A thick track image widens the bar when it is set, and painting never
    // resizes the widget.
    void trackImageFitsTheBarOnce()
    {
        QZQBaseProgress bar;
        bar.resize(100, 4);
        // Only the thickness grows, from 4 to 12. The length stays 100 although the picture is
        // just 60 long.
        bar.setBottomImage(image("track12.png", 60, 12, Qt::darkGray));
        QCOMPARE(bar.size(), QSize(100, 12));
        // Making the bar thin again after the picture is set shows that painting does not repeat
        // the fitting.
        bar.resize(100, 4);
        snap(bar);
        QCOMPARE(bar.size(), QSize(100, 4));

        QZQBaseProgress vertical;
        // The policy comes before the picture, since the fitting happens when the picture is set
        // and has to know which side is the thickness. Here that is the width, which goes from 3
        // to 14 while the height stays 80.
        vertical.setProgressPolicy(QZQBaseProgress::VerticalBar);
        vertical.resize(3, 80);
        vertical.setBottomImage(image("vtrack.png", 14, 60, Qt::darkGray));
        QCOMPARE(vertical.size(), QSize(14, 80));
    }

    void generatedFillFollowsValue()
    {
        QZQBaseProgress bar;
        bar.resize(100, 10);
        // An empty format leaves no text that could cover the sampled pixels.
        bar.setFormat(QString());
        bar.setValue(50.0);
        QImage img = snap(bar);
        // Half of 100 columns is filled, so the edge lies near column 50 and the samples at 25 and
        // 75 are far from it on either side.
        QCOMPARE(img.pixelColor(25, 5), kHighlight);
        QCOMPARE(img.pixelColor(75, 5), kWindow);

        QZQBaseProgress vertical;
        vertical.setProgressPolicy(QZQBaseProgress::VerticalBar);
        vertical.resize(10, 100);
        vertical.setFormat(QString());
        vertical.setValue(25.0);
        img = snap(vertical);
        // A vertical bar fills from the bottom: 25 % of 100 rows is about rows 75 to 99, which
        // takes in row 90 but not row 40.
        QCOMPARE(img.pixelColor(5, 90), kHighlight);
        QCOMPARE(img.pixelColor(5, 40), kWindow);

        // At the minimum no sliver of fill may remain, even close to the bottom edge.
        vertical.setValue(0.0);
        img = snap(vertical);
        QCOMPARE(img.pixelColor(5, 95), kWindow);
    }

    void skinnedFillFollowsValue()
    {
        QZQBaseProgress bar;
        bar.resize(100, 10);
        bar.setFormat(QString());
        bar.setCircle(false);
        QVERIFY(bar.setBottomImage(image("track.png", 200, 20, Qt::blue)));
        QVERIFY(bar.setTopImage(image("fill.png", 200, 20, Qt::red)));
        bar.setValue(30.0);
        const QImage img = snap(bar);
        // 30 % of 100 columns ends near column 30, so column 10 shows the red fill and column 60
        // the blue track.
        QCOMPARE(img.pixelColor(10, 5), QColor(Qt::red));
        QCOMPARE(img.pixelColor(60, 5), QColor(Qt::blue));
    }

    // An empty range draws and maps without dividing by zero.
    void emptyRangeIsHarmless()
    {
        QZQBaseSlider slider;
        slider.resize(100, 10);
        // Equal ends make the width of the range 0, the number that painting and the mapping of
        // the pointer would divide by.
        slider.setRange(5, 5);
        slider.setValue(5.0);
        QImage img = snap(slider);
        QCOMPARE(img.pixelColor(50, 5), kWindow);
        QSignalSpy spy(&slider, &QZQBaseSlider::sendProgressValue);
        mouse(&slider, QEvent::MouseButtonPress, QPoint(50, 5));
        QCOMPARE(slider.value(), 5.0);
        // The press may or may not send a fraction. If it does, the fraction has to be 0, not
        // infinity or NaN.
        for (const QVariantList& args : spy)
            QCOMPARE(args.at(0).toDouble(), 0.0);
        QZQBaseProgress ring;
        ring.setProgressPolicy(QZQBaseProgress::RoundProgress);
        ring.resize(30, 30);
        // The ring draws its share as an angle, which needs the same care. This part passes if
        // painting simply returns.
        ring.setRange(0, 0);
        snap(ring);
    }

    void ringShowsItsShare()
    {
        QZQBaseProgress ring;
        ring.setProgressPolicy(QZQBaseProgress::RoundProgress);
        ring.setBarStyle(QZQBaseProgress::PieStyle);
        ring.setFormat(QString());
        ring.resize(40, 40);
        QImage empty = snap(ring);
        // At 0 this point is fully transparent, so the colour found there later can only come from
        // the value.
        QCOMPARE(qAlpha(empty.pixel(30, 10)), 0);
        ring.setValue(25.0); // a quarter, clockwise from the top
        const QImage img = snap(ring);
        // The centre is (20, 20). The point (28, 12) lies up and to the right of it, in the first
        // quarter clockwise from the top; the two points checked next lie in the third and fourth
        // quarters.
        QCOMPARE(img.pixelColor(28, 12), kHighlight);
        QCOMPARE(qAlpha(img.pixel(12, 28)), 0);
        QCOMPARE(qAlpha(img.pixel(12, 12)), 0);
    }
};

// Qt Test calls init() and cleanup() around each test function and each data row, so changes to
// the slider do not leak into the next one. The common setup is a 100 x 20 slider with a 20 x 20
// handle, which leaves a track from 10 to 90 for the default range 0 to 100. The arithmetic in the
// tests rests on these numbers.
class TestSlider : public QObject
{
    Q_OBJECT
    QZQBaseSlider* slider = nullptr;

private slots:
    void init()
    {
        slider = new QZQBaseSlider;
        slider->resize(100, 20);
        slider->setFormat(QString());
        QVERIFY(slider->setBtnImage(KitTestImages::sprite("handle.png", 20, 20)));
        slider->show();
    }
    void cleanup()
    {
        // Qt Test runs this after a failed check in a test function too, so the slider is freed on
        // that path as well.
        delete slider;
        slider = nullptr;
    }

    // Each offset is at least half the handle's width, which keeps the handle inside the slider at
    // both ends. Half of 20 is 10, so a requested 12 stands and a requested 3 is raised to 10.
    void handleRuleOnOffsets()
    {
        QCOMPARE(slider->getButton()->size(), QSize(20, 20));
        QCOMPARE(slider->getTLOffset(), 10);
        QCOMPARE(slider->getRBOffset(), 10);
        slider->setOffset(12, 3);
        QCOMPARE(slider->getTLOffset(), 12);
        QCOMPARE(slider->getRBOffset(), 10);
        QZQBaseSlider plain;
        plain.resize(100, 16);
        // When the picture can't be loaded, the handle is 10 wide and as high as the slider, so
        // the least offset is 5.
        plain.setBtnImage(KitTestImages::missing());
        QCOMPARE(plain.getButton()->size(), QSize(10, 16));
        QCOMPARE(plain.getTLOffset(), 5);
    }

    void pressAndDragMapToFractions()
    {
        QSignalSpy fractions(slider, &QZQBaseSlider::sendProgressValue);
        QSignalSpy presses(slider, &QZQBaseSlider::sendPressEvent);
        QSignalSpy releases(slider, &QZQBaseSlider::sendReleseEvent);
        // Position 60 is 50 pixels into the 80-pixel track: 50 / 80 = 0.625, which is 62.5 in the
        // range 0 to 100.
        mouse(slider, QEvent::MouseButtonPress, QPoint(60, 10)); // track is 10..90
        QCOMPARE(presses.count(), 1);
        QCOMPARE(slider->value(), 62.5);
        QCOMPARE(fractions.last().at(0).toDouble(), 0.625);
        // A drag may leave the widget. Beyond the ends the fraction stops at 1 or 0 instead of
        // running past them.
        mouse(slider, QEvent::MouseMove, QPoint(300, 10));
        QCOMPARE(fractions.last().at(0).toDouble(), 1.0);
        QCOMPARE(slider->value(), 100.0);
        mouse(slider, QEvent::MouseMove, QPoint(-40, 10));
        QCOMPARE(fractions.last().at(0).toDouble(), 0.0);
        mouse(slider, QEvent::MouseButtonRelease, QPoint(-40, 10), Qt::NoButton);
        QCOMPARE(releases.count(), 1);
        // The first release ended the press, so a second one has nothing to report.
        mouse(slider, QEvent::MouseButtonRelease, QPoint(-40, 10), Qt::NoButton);
        QCOMPARE(releases.count(), 1);
    }

    void pressInTheMarginDoesNothingButDragsStillWork()
    {
        slider->setValue(40.0);
        QSignalSpy fractions(slider, &QZQBaseSlider::sendProgressValue);
        QSignalSpy presses(slider, &QZQBaseSlider::sendPressEvent);
        QSignalSpy releases(slider, &QZQBaseSlider::sendReleseEvent);
        // Position 4 lies before the start of the track at 10, so the press is not taken and the
        // value stays.
        mouse(slider, QEvent::MouseButtonPress, QPoint(4, 10));
        QCOMPARE(presses.count(), 0);
        QCOMPARE(slider->value(), 40.0);
        // The move carries the held left button, and that is enough to drag without an accepted
        // press: (50 - 10) / 80 gives 0.5.
        mouse(slider, QEvent::MouseMove, QPoint(50, 10));
        QCOMPARE(slider->value(), 50.0);
        QCOMPARE(fractions.count(), 1);
        mouse(slider, QEvent::MouseButtonRelease, QPoint(50, 10), Qt::NoButton);
        // No press was announced, so no release is either. Listeners get the two in pairs.
        QCOMPARE(releases.count(), 0);
    }

    void verticalBottomIsZero()
    {
        QZQBaseSlider v;
        v.setProgressPolicy(QZQBaseProgress::VerticalBar);
        v.resize(20, 100);
        v.setOffset(10, 10);
        QSignalSpy fractions(&v, &QZQBaseSlider::sendProgressValue);
        // The track runs from row 10 to row 90 and counts upwards: (90 - 30) / 80 = 0.75.
        mouse(&v, QEvent::MouseButtonPress, QPoint(10, 30));
        QCOMPARE(v.value(), 75.0);
        mouse(&v, QEvent::MouseMove, QPoint(10, 500));
        QCOMPARE(fractions.last().at(0).toDouble(), 0.0);
        mouse(&v, QEvent::MouseMove, QPoint(10, -500));
        QCOMPARE(fractions.last().at(0).toDouble(), 1.0);
        QPoint pt;
        v.setValue(25.0);
        // The way back from value to position: 90 - 0.25 * 80 = 70. The other coordinate is 0 for
        // a vertical slider.
        v.valueToPoint(pt);
        QCOMPARE(pt, QPoint(0, 70));
    }

    // Arrows step 1 % of the range, Page Up/Down 10 %, Home and End go to the ends; each
    // move is reported as a drag is, clamped, and a key that moves nothing reports nothing.
    void keysMoveAsTheUserMoves_data()
    {
        QTest::addColumn<double>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<double>("to");
        // The range is 0 to 200, so 1 % is 2 and 10 % is 20. A range of 100 could not tell a
        // percentage step from a fixed step of 1.
        QTest::newRow("right") << 100.0 << int(Qt::Key_Right) << 102.0;
        QTest::newRow("up") << 100.0 << int(Qt::Key_Up) << 102.0;
        QTest::newRow("left") << 100.0 << int(Qt::Key_Left) << 98.0;
        QTest::newRow("down") << 100.0 << int(Qt::Key_Down) << 98.0;
        QTest::newRow("page up") << 100.0 << int(Qt::Key_PageUp) << 120.0;
        QTest::newRow("page down") << 100.0 << int(Qt::Key_PageDown) << 80.0;
        QTest::newRow("home") << 100.0 << int(Qt::Key_Home) << 0.0;
        QTest::newRow("end") << 100.0 << int(Qt::Key_End) << 200.0;
        // 199 + 2 would be 201 and is cut to 200; in the next row 15 - 20 is cut to 0.
        QTest::newRow("right at the end") << 199.0 << int(Qt::Key_Right) << 200.0;
        QTest::newRow("page down near the start") << 15.0 << int(Qt::Key_PageDown) << 0.0;
        QTest::newRow("end at the end") << 200.0 << int(Qt::Key_End) << 200.0;
        QTest::newRow("left at the start") << 0.0 << int(Qt::Key_Left) << 0.0;
    }
    void keysMoveAsTheUserMoves()
    {
        QFETCH(double, from);
        QFETCH(int, key);
        QFETCH(double, to);
        slider->setRange(0, 200);
        slider->setValue(from);
        // The spies start after setValue(), so the starting value is not counted as a move.
        QSignalSpy changes(slider, &QZQBaseProgress::valueChanged);
        QSignalSpy fractions(slider, &QZQBaseSlider::sendProgressValue);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        // A new key event counts as accepted. Clearing the flag first means the check below passes
        // only if the slider accepts the key itself.
        press.ignore();
        QCoreApplication::sendEvent(slider, &press);
        QVERIFY(press.isAccepted()); // not passed on to the window
        QCOMPARE(slider->value(), to);
        QCOMPARE(changes.count(), to == from ? 0 : 1);
        QCOMPARE(fractions.count(), to == from ? 0 : 1);
        // The fraction is the share of the range: 102 of 200 is sent as 0.51.
        if (to != from)
            QCOMPARE(fractions.last().at(0).toDouble(), to / 200);
    }

    // Keys the slider has no use for reach the window (Return for the default button, Escape).
    void otherKeysGoOn()
    {
        for (int key :
             {int(Qt::Key_Return), int(Qt::Key_Escape), int(Qt::Key_Space), int(Qt::Key_A)}) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            // This event starts out accepted, so the check passes only if it is turned down on the
            // way through the slider.
            QCoreApplication::sendEvent(slider, &press);
            QVERIFY2(!press.isAccepted(), qPrintable(QString::number(key, 16)));
        }
        QCOMPARE(slider->value(), 0.0);
    }

    // A slider the user may not move (a progress display): no Tab stop, keys move nothing.
    void pullDisabledTakesNoKeys()
    {
        QCOMPARE(slider->focusPolicy(), Qt::StrongFocus);
        // The handle takes no focus of its own, so Tab stops at the slider once and not a second
        // time at its button.
        QCOMPARE(slider->getButton()->focusPolicy(), Qt::NoFocus);
        slider->setEnabledPull(false);
        QCOMPARE(slider->focusPolicy(), Qt::NoFocus);
        QSignalSpy fractions(slider, &QZQBaseSlider::sendProgressValue);
        // End would take a slider that accepts keys to 100, so a value still at 0 shows that the
        // key had no effect.
        QTest::keyClick(slider, Qt::Key_End);
        QCOMPARE(slider->value(), 0.0);
        QCOMPARE(fractions.count(), 0);
        slider->setEnabledPull(true);
        QCOMPARE(slider->focusPolicy(), Qt::StrongFocus);
    }

    void handleFollowsValueAndDrags()
    {
        slider->setValue(50.0);
        snap(*slider);
        QCOMPARE(slider->getButton()->pos(), QPoint(39, 0)); // trunc(10 + 80 * 0.5 - 1) - 10
        slider->setBtnOffset(3);
        slider->setValue(0.0);
        snap(*slider);
        // At 0 the same sum gives 10 + 0 - 1 - 10 = -1, and the button offset 3 becomes the
        // distance from the top.
        QCOMPARE(slider->getButton()->pos(), QPoint(-1, 3));

        QSignalSpy presses(slider, &QZQBaseSlider::sendPressEvent);
        QSignalSpy releases(slider, &QZQBaseSlider::sendReleseEvent);
        QZQBaseButton* handle = slider->getButton();
        // A press on the handle goes to the handle's widget, not to the slider, but it is the
        // slider that announces it.
        mouse(handle, QEvent::MouseButtonPress, QPoint(10, 10));
        QCOMPARE(presses.count(), 1);
        // 70 pixels into the slider, whatever the handle's own position
        mouse(handle, QEvent::MouseMove, QPoint(70 - handle->x(), 10));
        // (70 - 10) / 80 = 0.75.
        QCOMPARE(slider->value(), 75.0);
        // x() is read again here because the handle may have moved with the value since the last
        // event.
        mouse(handle, QEvent::MouseButtonRelease, QPoint(70 - handle->x(), 10), Qt::NoButton);
        QCOMPARE(releases.count(), 1);
    }

    void pullDisabledIgnoresPointer()
    {
        slider->setEnabledPull(false);
        // The same press gives 62.5 on a slider that may be pulled.
        mouse(slider, QEvent::MouseButtonPress, QPoint(60, 10));
        QCOMPARE(slider->value(), 0.0);
    }
};

// QTEST_MAIN runs a single test class, so two of them need a main() of their own. The results are
// joined with a bitwise or: the exit code is 0 only if both runs return 0, but otherwise it is not
// a count of failures.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    int status = 0;
    TestProgress progress;
    status |= QTest::qExec(&progress, argc, argv);
    TestSlider slider;
    status |= QTest::qExec(&slider, argc, argv);
    return status;
}

#include "tst_progress.moc"
