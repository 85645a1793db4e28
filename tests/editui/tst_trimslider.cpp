// The trim range slider with the shipped knobs (start and end 10 wide, play 9), dragged with
// the mouse through the window system: knob limits, the play knob following, the silent
// setters, presses on the track, keys, and a slider without a track image.
#include <QtTest>

#include <QDialog>
#include <QPainter>

#include "QVEDualSlider.h"
#include "QVESliderCtrlBtn.h"
#include "TestMedia.h"
#include "VECommonClass.h"

namespace
{

// Built the way the trim form builds it.
void buildShipped(QVEDualSlider& slider, bool withTrack = true)
{
    // The calls rely on the image sizes for all geometry: with both track images the slider comes
    // out 220 x 40, without them it is as wide as its two end knobs, 20 x 40.
    const QString root = VECommonClass::getCustomResPath();
    if (withTrack) {
        slider.setBottomImage(root + "/slider_bottom.png");
        slider.setTopImage(root + "/slider_top.png");
    }
    slider.setStartBtnImage(root + "/btn_silder_start.png", 2);
    slider.setEndBtnImage(root + "/btn_silder_end.png");
    slider.setProgressBtnImage(root + "/btn_silder_proess.png", 7);
    slider.setCircle(true);
    slider.setCircleLenght(1);
    // Positions are given as percentages after the images, which supply the lengths they are
    // scaled to. The false keeps sendPlayProValue quiet; true would emit it, as settersAreSilent
    // checks.
    slider.setPlayValue(0, false);
    slider.setStartValue(0);
    slider.setEndValue(100);
}

// A shipped slider at `at` in a host of `size`, shown; the caller waits for the exposure.
QVEDualSlider* showInHost(QWidget& host, QSize size, bool withTrack = true,
                          QPoint at = QPoint(30, 20))
{
    host.resize(size);
    // The host owns the slider, so the returned pointer is good as long as the host lives.
    // Creating the child before host.show() also makes it visible with the host; a child added
    // afterwards would need its own show().
    auto* slider = new QVEDualSlider(&host);
    buildShipped(*slider, withTrack);
    slider->move(at);
    host.show();
    return slider;
}

// Drags a knob: press `grab` inside it, move so that its left edge would be at `x`, release.
void dragKnob(QWidget* host, QVESliderCtrlBtn* knob, int x, QPoint grab = QPoint(3, 5))
{
    // The default grab column 3 matters at rest: the start knob covers x 0 to 9 and the play knob
    // begins at x 6, so a press at 3 lands on the start knob alone, while one at 7 would lie where
    // both overlap.
    const QPoint start = knob->mapTo(host, grab);
    QTest::mousePress(host, Qt::LeftButton, Qt::NoModifier, start);
    // The target is worked out in the knob's parent, then mapped to the host, with the grab offset
    // added so that the left edge and not the pointer is aimed at x. With the slider at 30, x 60
    // and grab 3, the pointer goes to 30 + 60 + 3 = 93; y stays where the press was.
    const QPoint target(knob->parentWidget()->mapTo(host, QPoint(x, 0)).x() + grab.x(), start.y());
    // The first move goes 15 pixels away from the target, so the second covers at least 15 pixels
    // even if the knob is already there. From 33 to 37 the pointer goes 33, 18, 37. Handlers
    // therefore run more than once per drag, which is why the tests read the last signal and not
    // an exact number of them.
    QTest::mouseMove(host, start + QPoint(start.x() > target.x() ? 15 : -15, 0));
    QTest::mouseMove(host, target);
    QTest::mouseRelease(host, Qt::LeftButton, Qt::NoModifier, target);
}

} // namespace

// Letters in the rows and comments: S and E are the widths of the start and end knobs (10), P that
// of the play knob (9), h its half (4), W the slider's width and T = W - S - E the usable length,
// 200 for the shipped images. Lower-case s, e and p are knob positions from 0 to T, which differ
// from the x of the knob widgets; the signals carry position / T, from 0 to 1.
class TestTrimSlider : public QObject
{
    Q_OBJECT

private slots:
    void cleanupTestCase() { TestMedia::pinLoadedLibraries(); }
    void builtLikeTheTrimForm();
    void startKnobDrag_data();
    void startKnobDrag();
    void endKnobDrag_data();
    void endKnobDrag();
    void playKnobDrag();
    void settersAreSilent();
    void pressesOnTheTrack();
    void keysStayInTheSlider();
    void withoutTrackImage();
    void otherOperations();
};

void TestTrimSlider::builtLikeTheTrimForm()
{
    QVEDualSlider slider;
    buildShipped(slider);
    // The width is T + S + E = 200 + 10 + 10.
    QCOMPARE(slider.size(), QSize(220, 40));
    QCOMPARE(slider.startBtn()->size(), QSize(10, 24));
    QCOMPARE(slider.playBtn()->size(), QSize(9, 26));
    QCOMPARE(slider.startBtn()->pos(), QPoint(0, 15));
    // The end knob stands S to the right of its position: 200 + 10 = 210.
    QCOMPARE(slider.endBtn()->pos(), QPoint(210, 15));
    // The play knob is centred on its position, so at 0 it starts at S - h = 10 - 4 = 6 and
    // overlaps the start knob.
    QCOMPARE(slider.playBtn()->pos(), QPoint(6, 7));
    QCOMPARE(slider.getStartValue(), 0.f);
    // Setters take percentages from 0 to 100, getters return fractions, so 100 comes back as 1.
    QCOMPARE(slider.getEndValue(), 1.f);
    QCOMPARE(slider.getPlayValue(), 0.f);
}

void TestTrimSlider::startKnobDrag_data()
{
    // This is the widget's x and not its position; 210 is the fully right place, where the knob
    // already stands.
    QTest::addColumn<int>("endAt"); // end knob's x, moved first
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("knob");
    QTest::addColumn<float>("s");
    QTest::newRow("free") << 210 << 60 << 60 << 60.f;
    // A left edge below S/2 = 5 is pulled to 0, so 4 gives 0 while 5 in the next row is kept.
    QTest::newRow("snaps to 0 within S/2") << 210 << 4 << 0 << 0.f;
    QTest::newRow("at S/2") << 210 << 5 << 5 << 5.f;
    QTest::newRow("left of the track") << 210 << -30 << 0 << 0.f;
    // With the end knob at 120 the start knob can go no further than 120 - S = 110, where the two
    // touch.
    QTest::newRow("stops on the end knob") << 120 << 150 << 110 << 110.f;
    QTest::newRow("touching the end knob") << 120 << 110 << 110 << 110.f;
}

void TestTrimSlider::startKnobDrag()
{
    QFETCH(int, endAt);
    QFETCH(int, x);
    QFETCH(int, knob);
    QFETCH(float, s);
    QWidget host;
    auto* slider = showInHost(host, QSize(300, 80));
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    // Dragging the end knob also takes the play knob along, so this must be done before the spies
    // exist; otherwise the check for no end signals would count it.
    if (endAt != 210)
        dragKnob(&host, slider->endBtn(), endAt);
    QCOMPARE(slider->endBtn()->x(), endAt);
    QSignalSpy start(slider, &QVEDualSlider::sendProgressValue);
    QSignalSpy end(slider, &QVEDualSlider::sendEndProgressValue);
    QSignalSpy play(slider, &QVEDualSlider::sendPlayProValue);
    QSignalSpy press(slider, &QVEDualSlider::emitMousePress),
        release(slider, &QVEDualSlider::emitmouseRelease);
    dragKnob(&host, slider->startBtn(), x);
    QCOMPARE(slider->startBtn()->x(), knob);
    QCOMPARE(slider->startPos(), s);
    // The number of signals depends on how many moves took effect, so just the last value is
    // pinned down, whereas press and release must come exactly once.
    QVERIFY(start.size() >= 1);
    QCOMPARE(start.last().at(0).toDouble(), double(s) / 200);
    QCOMPARE(end.size(), 0);
    // The play knob follows to the same percentage.
    QCOMPARE(play.last().at(0).toDouble(), double(s) / 200);
    QCOMPARE(slider->playPos(), s);
    QCOMPARE(press.size(), 1);
    QCOMPARE(release.size(), 1);
    // The slider remembers which end knob was grabbed last; endKnobDrag checks the opposite
    // answer. Keyboard focus goes to the slider itself and not to the knob, so that its key
    // handling gets the arrows.
    QVERIFY(slider->GetFocusInStartBtn());
    QCOMPARE(host.focusWidget(), slider);
}

void TestTrimSlider::endKnobDrag_data()
{
    QTest::addColumn<int>("startAt");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("knob");
    QTest::addColumn<float>("e");
    // Away from the limits e = x - S - 1, so 100 gives 100 - 10 - 1 = 89.
    QTest::newRow("free: one less than x - S") << 0 << 100 << 100 << 89.f;
    QTest::newRow("short of the right end") << 0 << 209 << 209 << 198.f;
    // The right end is an exception to that formula, which would give 199: at 210 the position is
    // the full 200, so that the range can reach the end of the clip. One pixel less, at 209, gives
    // 198.
    QTest::newRow("right end") << 0 << 210 << 210 << 200.f;
    QTest::newRow("past the right end") << 0 << 400 << 210 << 200.f;
    // The knob stops touching the start knob, at 50 + S = 60. The formula would give 49 there, but
    // e is held at the start position, 50.
    QTest::newRow("onto the start knob") << 50 << 40 << 60 << 50.f;
}

void TestTrimSlider::endKnobDrag()
{
    QFETCH(int, startAt);
    QFETCH(int, x);
    QFETCH(int, knob);
    QFETCH(float, e);
    QWidget host;
    // The host is wide enough for the drag to 400: the pointer ends at 30 + 400 + 3 = 433, still
    // inside it.
    auto* slider = showInHost(host, QSize(500, 80));
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    if (startAt)
        dragKnob(&host, slider->startBtn(), startAt);
    QSignalSpy end(slider, &QVEDualSlider::sendEndProgressValue);
    QSignalSpy play(slider, &QVEDualSlider::sendPlayProValue);
    dragKnob(&host, slider->endBtn(), x);
    QCOMPARE(slider->endBtn()->x(), knob);
    QCOMPARE(slider->endPos(), e);
    QCOMPARE(end.last().at(0).toDouble(), double(e) / 200);
    // As with the start knob, the play knob follows the end being dragged and reports the same
    // fraction.
    QCOMPARE(play.last().at(0).toDouble(), double(e) / 200);
    QVERIFY(!slider->GetFocusInStartBtn());
}

void TestTrimSlider::playKnobDrag()
{
    QWidget host;
    auto* slider = showInHost(host, QSize(400, 80));
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QSignalSpy play(slider, &QVEDualSlider::sendPlayProValue);
    QSignalSpy start(slider, &QVEDualSlider::sendProgressValue);
    struct Row {
        // x is the left edge asked for, knob the one reached after limiting, p the resulting play
        // position. At 80 the position is 80 - h = 76; the limits 6 and 205 stand for exactly 0
        // and 200.
        int x, knob;
        float p;
    };
    // h = 4: left limit S - h = 6, right limit W - 1 - h - E = 205.
    for (const Row& r : {Row{80, 80, 76}, Row{3, 6, 0}, Row{300, 205, 200}, Row{206, 205, 200}}) {
        // Rows share one slider, so each drag starts where the last one ended. Column 4 keeps the
        // press on the play knob at both limits: at 6 it hits x 10, just past the start knob's 0
        // to 9, and at 205 it hits 209, just before the end knob at 210.
        dragKnob(&host, slider->playBtn(), r.x, QPoint(4, 10));
        QCOMPARE(slider->playBtn()->x(), r.knob);
        QCOMPARE(slider->playPos(), r.p);
        QCOMPARE(play.last().at(0).toDouble(), double(r.p) / 200);
    }
    QCOMPARE(start.size(), 0);
    // With dragging off a knob press still reports, but nothing moves.
    slider->setEnabledPull(false);
    QSignalSpy press(slider, &QVEDualSlider::emitMousePress);
    // The spy still holds the drags above and has to be emptied before the check that nothing more
    // is sent.
    play.clear();
    dragKnob(&host, slider->playBtn(), 50, QPoint(4, 10));
    QCOMPARE(slider->playBtn()->x(), 205);
    QCOMPARE(press.size(), 1);
    QCOMPARE(play.size(), 0);
}

void TestTrimSlider::settersAreSilent()
{
    QVEDualSlider slider;
    buildShipped(slider);
    // The longer track makes one percent 4 positions, so 75 gives 300 and 12.5 gives 50.
    slider.setWidth(420); // T = 400
    QCOMPARE(slider.size(), QSize(420, 40));
    QSignalSpy start(&slider, &QVEDualSlider::sendProgressValue);
    QSignalSpy end(&slider, &QVEDualSlider::sendEndProgressValue);
    QSignalSpy play(&slider, &QVEDualSlider::sendPlayProValue);
    slider.setEndValue(75);
    QCOMPARE(slider.endPos(), 300.f);
    QCOMPARE(slider.endBtn()->x(), 310);
    slider.setStartValue(100);
    // 100 percent would be 400, but the setter stops the start 2 short of the end at 300. Setters
    // keep this gap of 2 in both directions, while a drag may bring the end right onto the start
    // position.
    QCOMPARE(slider.startPos(), 298.f);
    QCOMPARE(slider.startBtn()->x(), 298);
    slider.setStartValue(12.5f);
    QCOMPARE(slider.startPos(), 50.f);
    slider.setEndValue(0);
    // The same gap from the other side: the start is at 50, so the end stops at 52.
    QCOMPARE(slider.endPos(), 52.f);
    slider.setEndValue(100);
    QCOMPARE(slider.endPos(), 400.f);
    slider.setStartValue(-5);
    QCOMPARE(slider.startPos(), 0.f);
    slider.setStartEndValue(25, 50);
    QCOMPARE(slider.startPos(), 100.f);
    QCOMPARE(slider.endPos(), 200.f);
    slider.setStartEndValue(60, 50);
    // 60 percent is 240, beyond the end at 200, so the start gives way and goes to 198.
    QCOMPARE(slider.startPos(), 198.f);
    slider.setPlayValue(50, false);
    QCOMPARE(slider.playPos(), 200.f);
    // Counts cannot be negative, so a zero sum means that none of the three signals was sent by
    // the setters so far.
    QCOMPARE(start.size() + end.size() + play.size(), 0);
    slider.setPlayValue(100, true);
    QCOMPARE(play.size(), 1);
    QCOMPARE(play.last().at(0).toDouble(), 1.0);
    QCOMPARE(start.size() + end.size(), 0);
    // A percentage that is no number places the knob at its bound, never at NaN.
    slider.setStartValue(std::nanf(""));
    QCOMPARE(slider.startPos(), 0.f);
}

void TestTrimSlider::pressesOnTheTrack()
{
    QWidget host;
    auto* slider = showInHost(host, QSize(300, 80));
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QSignalSpy play(slider, &QVEDualSlider::sendPlayProValue);
    QSignalSpy press(slider, &QVEDualSlider::emitMousePress),
        release(slider, &QVEDualSlider::emitmouseRelease);
    // y 3 lies above every knob.
    QTest::mouseClick(slider, Qt::LeftButton, Qt::NoModifier, QPoint(110, 3));
    // A press on the track takes the pointer's x less S: 110 - 10 = 100. The knob is then centred
    // there, at 100 + S - h = 106.
    QCOMPARE(slider->playPos(), 100.f);
    QCOMPARE(slider->playBtn()->x(), 106);
    QCOMPARE(play.last().at(0).toDouble(), 0.5);
    QCOMPARE(press.size(), 1);
    QCOMPARE(release.size(), 1);
    // Between S - P/2 and S a press changes nothing, a drag there goes to 0.
    QTest::mouseClick(slider, Qt::LeftButton, Qt::NoModifier, QPoint(8, 3));
    QCOMPARE(slider->playPos(), 100.f);
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, QPoint(110, 3));
    QTest::mouseMove(slider, QPoint(8, 3));
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, QPoint(8, 3));
    QCOMPARE(slider->playPos(), 0.f);
    QCOMPARE(slider->playBtn()->x(), 6);
    // Right end.
    QTest::mouseClick(slider, Qt::LeftButton, Qt::NoModifier, QPoint(210, 3));
    QCOMPARE(slider->playPos(), 200.f);
    // Centring would put the knob at 206, but W - 1 - h - E limits it to 205; the position is
    // still the full 200.
    QCOMPARE(slider->playBtn()->x(), 205);
    // Dragging off: the press still reports, nothing else happens.
    slider->setEnabledPull(false);
    play.clear();
    press.clear();
    QTest::mouseClick(slider, Qt::LeftButton, Qt::NoModifier, QPoint(60, 3));
    QCOMPARE(press.size(), 1);
    QCOMPARE(play.size(), 0);
    QCOMPARE(slider->playPos(), 200.f);
}

void TestTrimSlider::keysStayInTheSlider()
{
    QDialog dialog;
    dialog.resize(300, 80);
    auto* slider = new QVEDualSlider(&dialog);
    buildShipped(*slider);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Key clicks go straight to the slider, as they would while it has the focus.
    slider->setFocus();
    QSignalSpy next(slider, &QVEDualSlider::emitNextFrame),
        previous(slider, &QVEDualSlider::emitPreviousFrame);
    QSignalSpy rejected(&dialog, &QDialog::rejected);
    QTest::keyClick(slider, Qt::Key_Right);
    QTest::keyClick(slider, Qt::Key_Left);
    QTest::keyClick(slider, Qt::Key_Left);
    // A QDialog rejects itself when Escape reaches it, so the slider has to accept the key, or the
    // dialog would close under the user.
    QTest::keyClick(slider, Qt::Key_Escape);
    QCOMPARE(next.size(), 1);
    QCOMPARE(previous.size(), 2);
    QCOMPARE(rejected.size(), 0);
    QVERIFY(dialog.isVisible());
}

void TestTrimSlider::withoutTrackImage()
{
    QWidget host;
    auto* slider = showInHost(host, QSize(300, 80), false);
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    // Sized to its knobs: no usable length.
    QCOMPARE(slider->size(), QSize(20, 40));
    QSignalSpy start(slider, &QVEDualSlider::sendProgressValue);
    QSignalSpy play(slider, &QVEDualSlider::sendPlayProValue);
    dragKnob(&host, slider->startBtn(), 8);
    // Without this the loop below could pass by having no signals to look at.
    QVERIFY(start.size() >= 1);
    for (const QList<QVariant>& args : start + play)
        QCOMPARE(args.at(0).toDouble(), 0.0);
    slider->setStartValue(50);
    slider->setEndValue(50);
    // With T = 0 a fraction would be 0 / 0, which is NaN. The slider reports 0 instead, whatever
    // percentage was set.
    QCOMPARE(slider->getStartValue(), 0.f);
    QCOMPARE(slider->getEndValue(), 0.f);
    QCOMPARE(slider->getPlayValue(), 0.f);
    QVERIFY(!std::isnan(slider->getValue()));
    // Nothing is drawn but the knobs.
    slider->startBtn()->hide();
    slider->endBtn()->hide();
    slider->playBtn()->hide();
    QImage shot(slider->size(), QImage::Format_ARGB32);
    shot.fill(Qt::transparent);
    // Passing DrawChildren alone leaves out the window background, so an opaque pixel could come
    // just from the slider's own painting.
    slider->render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            QCOMPARE(qAlpha(shot.pixel(x, y)), 0);
}

void TestTrimSlider::otherOperations()
{
    QWidget host;
    auto* slider = showInHost(host, QSize(300, 80), true, QPoint(0, 0));
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    // Value mode: the start knob as a single value knob.
    slider->setValueRange(0, 200);
    slider->setValue(100);
    // Value mode places things differently from percentages: halfway is position 105 and not 100,
    // and the knob stands S to its left, at 95, instead of on the position itself. Values outside
    // the range end at 200 and 0.
    QCOMPARE(slider->startPos(), 105.f);
    QCOMPARE(slider->startBtn()->x(), 95);
    slider->setValue(300);
    QCOMPARE(slider->startPos(), 200.f);
    slider->setValue(-1);
    QCOMPARE(slider->startPos(), 0.f);
    QCOMPARE(slider->startBtn()->x(), 0);
    slider->setValueRange(0, 100);

    slider->setBtnHide();
    QVERIFY(slider->startBtn()->isHidden());
    // The events are sent by hand, so the result does not depend on where the pointer is.
    // sendEvent does not take ownership, which lets the same two objects serve the knob further
    // down.
    QEvent enter(QEvent::Enter), leave(QEvent::Leave);
    QApplication::sendEvent(slider, &enter);
    QVERIFY(slider->startBtn()->isVisible());
    QCOMPARE(slider->cursor().shape(), Qt::PointingHandCursor);
    QApplication::sendEvent(slider, &leave);
    // After setBtnHide the start knob is shown just while the pointer is over the slider.
    QVERIFY(slider->startBtn()->isHidden());

    slider->showPlayBtn(false);
    QVERIFY(slider->playBtn()->isHidden());
    slider->showPlayBtn(true);
    QVERIFY(slider->playBtn()->isVisible());
    slider->setStartBtnToolTip("00:00:01");
    slider->setEndBtnToolTip("00:00:02");
    QCOMPARE(slider->startBtn()->toolTip(), QString("00:00:01"));
    QCOMPARE(slider->endBtn()->toolTip(), QString("00:00:02"));
    slider->SetFocusInStartBtn(false);
    QVERIFY(!slider->GetFocusInStartBtn());

    // The knob shows the sprite frame of its state.
    QVESliderCtrlBtn* knob = slider->endBtn();
    QApplication::sendEvent(knob, &enter);
    // State 1 is hovered, 0 normal and 3 disabled; enabling the knob again returns it to 0.
    QCOMPARE(knob->state(), 1);
    QApplication::sendEvent(knob, &leave);
    QCOMPARE(knob->state(), 0);
    knob->setEnabled(false);
    QCOMPARE(knob->state(), 3);
    knob->setEnabled(true);
    QCOMPARE(knob->state(), 0);
    QVERIFY(knob->getMove());

    // The knob-background image in end-cap mode draws outside the track.
    slider->setBtnBgImage(VECommonClass::getCustomResPath() + "/slider_bottom.png");
    slider->endBtn()->hide();
    slider->startBtn()->hide();
    slider->playBtn()->hide();
    QImage shot(slider->size(), QImage::Format_ARGB32);
    shot.fill(Qt::transparent);
    slider->render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
    // x 3 lies left of the track, which begins at S = 10, and x 110 is its middle. With the knobs
    // hidden, paint at 3 has to come from the background image.
    QVERIFY(qAlpha(shot.pixel(3, 20)) > 0);
    QVERIFY(qAlpha(shot.pixel(110, 20)) > 0);
}

QTEST_MAIN(TestTrimSlider)
#include "tst_trimslider.moc"
