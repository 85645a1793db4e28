// The History player's control bar on its own: its two-state toggles and what they
// emit, the setters that emit nothing, and the layout chain for given sprite sizes.
#include <QtTest>

#include <QMenu>

#include "PlayBtnWidget.h"

namespace
{

// One row of layout input: the bar's width W, the widths of the buttons, and playH, the height of
// the play button alone. The rows fill it by position, so a new member must go into each row at
// the same place. volume also sizes the mute button, and full the button that leaves full screen.
struct Sizes {
    int W;
    int play, pause, back, fast, prev, next, snap, menu, volume, full, scale, wh, track;
    int playH;
};

} // namespace

// Lets QtTest keep a Sizes in a data column and fetch it again; the macro has to stand outside the
// unnamed namespace.
Q_DECLARE_METATYPE(Sizes)

class TestBar : public QObject
{
    Q_OBJECT
private slots:
    void playPauseToggle();
    // QtTest does not run a slot ending in _data as a test. It calls it to fill the table for the
    // slot of the same name, which then runs once per row.
    void setterEmitNothing_data();
    void setterEmitNothing();
    void muteToggle();
    void aspectToggle();
    void fullScreenButton();
    void hiddenAbout();
    void windowFlags();
    void sliderDragIsRelayed();
    void layoutChain_data();
    void layoutChain();
};

void TestBar::playPauseToggle()
{
    PlayBtnWidget bar;
    // The bar is not shown in this test, so isVisible() would be false for both buttons.
    // isHidden() reads each button's own state instead.
    QVERIFY(!bar.m_btnPlay->isHidden());
    QVERIFY(bar.m_btnPause->isHidden());
    QSignalSpy play(&bar, &PlayBtnWidget::emitBtnPlay);
    QSignalSpy pause(&bar, &PlayBtnWidget::emitBtnPause);
    bar.m_btnPlay->click();
    QCOMPARE(play.count(), 1);
    QCOMPARE(pause.count(), 0);
    QVERIFY(bar.m_btnPlay->isHidden());
    QVERIFY(!bar.m_btnPause->isHidden());
    QVERIFY(bar.getBtnPalyHide());
    bar.m_btnPause->click();
    QCOMPARE(play.count(), 1);
    QCOMPARE(pause.count(), 1);
    QVERIFY(!bar.m_btnPlay->isHidden());
    QVERIFY(bar.m_btnPause->isHidden());

    // The engine's reports set the pair again; no argument means playing.
    QVERIFY(QMetaObject::invokeMethod(&bar, "VideoBeginPlay"));
    QVERIFY(bar.m_btnPlay->isHidden());
    QVERIFY(!bar.m_btnPause->isHidden());
    bar.VideoBeginPlay(false);
    QVERIFY(!bar.m_btnPlay->isHidden());
    bar.VideoBeginPlay(true);
    bar.VideoFinished();
    QVERIFY(!bar.m_btnPlay->isHidden());
    QVERIFY(bar.m_btnPause->isHidden());
    // Still the two signals from the two clicks, so the engine's reports changed the buttons
    // without emitting anything.
    QCOMPARE(play.count() + pause.count(), 2);
}

void TestBar::setterEmitNothing_data()
{
    // The fraction is scaled to a slider range of 0 to 100 and clamped: 0.25 gives 25, 1.5 gives
    // 100 and -0.5 gives 0.
    QTest::addColumn<double>("fraction");
    QTest::addColumn<double>("position");
    QTest::newRow("quarter") << 0.25 << 25.0;
    QTest::newRow("past the end") << 1.5 << 100.0;
    QTest::newRow("before the start") << -0.5 << 0.0;
    QTest::newRow("end") << 1.0 << 100.0;
}

void TestBar::setterEmitNothing()
{
    QFETCH(double, fraction);
    QFETCH(double, position);
    PlayBtnWidget bar;
    QSignalSpy progress(&bar, &PlayBtnWidget::sendProgressValue);
    QSignalSpy volume(&bar, &PlayBtnWidget::sendVolumeValue);
    QSignalSpy mute(&bar, &PlayBtnWidget::emitBtnVolume);
    bar.setProcessValue(fraction);
    QCOMPARE(bar.m_videoProSlider->value(), position);
    // Volume is given directly on the 0 to 100 scale, not as a fraction, so the expected position
    // serves as input here.
    bar.setVolume(position);
    QCOMPARE(bar.m_volumeSlider->value(), position);
    bar.setMute(true);
    QVERIFY(bar.IsMute());
    QVERIFY(!bar.m_btnMute->isHidden());
    bar.setMute(false);
    QVERIFY(!bar.IsMute());
    bar.setTimeLabel("12:34:56 / 99:00:00");
    QCOMPARE(bar.m_timeLabel->text(), QString("12:34:56 / 99:00:00"));
    // Adding the counts is enough, since they can't be negative: the sum is 0 only if none of the
    // three signals was sent.
    QCOMPARE(progress.count() + volume.count() + mute.count(), 0);
}

void TestBar::muteToggle()
{
    PlayBtnWidget bar;
    QSignalSpy mute(&bar, &PlayBtnWidget::emitBtnVolume);
    bar.m_btnVolume->click();
    QVERIFY(!bar.m_btnMute->isHidden());
    QVERIFY(bar.m_btnVolume->isHidden());
    bar.m_btnMute->click();
    QVERIFY(bar.m_btnMute->isHidden());
    QCOMPARE(mute.count(), 2);
    // The argument is the new state: true when the volume button was clicked, false when the mute
    // button was.
    QCOMPARE(mute.at(0).at(0).toBool(), true);
    QCOMPARE(mute.at(1).at(0).toBool(), false);
    // The toggle leaves the volume slider to the owner.
    QCOMPARE(bar.m_volumeSlider->value(), 0.0);
}

void TestBar::aspectToggle()
{
    PlayBtnWidget bar;
    QVERIFY(bar.m_btnScale->isHidden() && bar.m_btnWHSize->isHidden());
    QSignalSpy keep(&bar, &PlayBtnWidget::emitKeepVideoScale);
    bar.setScaleShow(true);
    QVERIFY(!bar.m_btnScale->isHidden() && !bar.m_btnWHSize->isHidden());
    bar.setKeepVideoScale(true);
    // The button of the active mode is checked and disabled, the other one unchecked and enabled.
    // click() does nothing on a disabled button, which is what keeps a repeated choice from
    // emitting.
    QVERIFY(bar.m_btnScale->isChecked() && !bar.m_btnScale->isEnabled());
    QVERIFY(!bar.m_btnWHSize->isChecked() && bar.m_btnWHSize->isEnabled());
    QCOMPARE(keep.count(), 0);
    bar.m_btnWHSize->click();
    QCOMPARE(keep.count(), 1);
    QCOMPARE(keep.at(0).at(0).toBool(), false);
    QVERIFY(!bar.m_btnScale->isChecked() && bar.m_btnScale->isEnabled());
    QVERIFY(bar.m_btnWHSize->isChecked() && !bar.m_btnWHSize->isEnabled());
    // Only the other mode's button can be clicked.
    bar.m_btnWHSize->click();
    QCOMPARE(keep.count(), 1);
    bar.m_btnScale->click();
    QCOMPARE(keep.count(), 2);
    QCOMPARE(keep.at(1).at(0).toBool(), true);
}

void TestBar::fullScreenButton()
{
    PlayBtnWidget bar;
    // While the screen button is disabled, OnBtnFullScreen() must leave the pair as it is; once
    // enabled, the same call swaps the two buttons.
    bar.setBtnScreenEnable(false);
    bar.OnBtnFullScreen();
    QVERIFY(!bar.m_btnFullScreen->isHidden());
    QVERIFY(bar.m_btnNormalScreen->isHidden());
    bar.setBtnScreenEnable(true);
    bar.OnBtnFullScreen();
    QVERIFY(bar.m_btnFullScreen->isHidden());
    QVERIFY(!bar.m_btnNormalScreen->isHidden());
    bar.setFullScreen(false);
    QVERIFY(!bar.m_btnFullScreen->isHidden());

    // The spies are made only now, so whatever the calls above emitted is not counted.
    QSignalSpy enter(&bar, &PlayBtnWidget::emitBtnFullScreen);
    QSignalSpy leave(&bar, &PlayBtnWidget::emitExitFullScreen);
    QSignalSpy prev(&bar, &PlayBtnWidget::emitBtnPreVideo);
    QSignalSpy next(&bar, &PlayBtnWidget::emitBtnNextVideo);
    QSignalSpy snap(&bar, &PlayBtnWidget::emitBtnSnapshoot);
    QSignalSpy track(&bar, &PlayBtnWidget::emitBtnTrack);
    QSignalSpy back(&bar, &PlayBtnWidget::emitBtnBack);
    QSignalSpy fast(&bar, &PlayBtnWidget::emitBtnFast);
    // click() needs a button to be enabled but not visible, so hidden ones can be in this list
    // too.
    for (QZQBaseButton* b :
         {bar.m_btnFullScreen, bar.m_btnNormalScreen, bar.m_btnPreVideo, bar.m_btnNextVideo,
          bar.m_btnSnapshoot, bar.m_btnTrack, bar.m_btnBack, bar.m_btnFast})
        b->click();
    // Exactly one each shows that every button sends its own signal and that no click sets off a
    // second one from this list.
    for (QSignalSpy* s : {&enter, &leave, &prev, &next, &snap, &track, &back, &fast})
        QCOMPARE(s->count(), 1);
    // The first argument is for the previous button, the second for the next one.
    bar.setBtnEnable(false, true);
    QVERIFY(!bar.m_btnPreVideo->isEnabled());
    QVERIFY(bar.m_btnNextVideo->isEnabled());
}

void TestBar::hiddenAbout()
{
    PlayBtnWidget bar;
    bar.setProcessValue(0.5);
    bar.setTimeLabel("00:00:05 / 00:00:10");
    bar.setHiddenAbout(true);
    // The casts give the braced list a single element type, without which the loop would not
    // compile.
    for (QWidget* w :
         {static_cast<QWidget*>(bar.m_videoProSlider), static_cast<QWidget*>(bar.m_timeLabel),
          static_cast<QWidget*>(bar.m_btnFast), static_cast<QWidget*>(bar.m_btnBack)})
        QVERIFY(w->isHidden());
    QVERIFY(!bar.m_btnPlay->isHidden());
    QVERIFY(bar.m_btnPause->isHidden());
    // Sets a position while the slider is hidden. Below it must read 0 all the same, so nothing
    // set before or during the hidden time comes back.
    bar.setProcessValue(0.5);
    bar.setHiddenAbout(false);
    QVERIFY(!bar.m_videoProSlider->isHidden() && !bar.m_timeLabel->isHidden());
    QCOMPARE(bar.m_videoProSlider->value(), 0.0);
    QCOMPARE(bar.m_timeLabel->text(), QString("00:00:00 / 00:00:00"));
    // Ending the hidden state also puts the pair into the playing look, with pause showing, though
    // it had the play button before.
    QVERIFY(!bar.m_btnPause->isHidden());
    QVERIFY(bar.m_btnPlay->isHidden());
}

void TestBar::windowFlags()
{
    PlayBtnWidget bar;
    const Qt::WindowFlags expected =
        Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
    // Masking with the expected flags lets the window carry others as well without failing the
    // test.
    QCOMPARE(bar.windowFlags() & expected, expected);
    bar.setDialogWindow(false);
    QCOMPARE(bar.windowFlags() & expected, expected);
    QVERIFY(bar.testAttribute(Qt::WA_TranslucentBackground));
    QCOMPARE(bar.m_timeLabel->size(), QSize(110, 12));
    QCOMPARE(bar.m_timeLabel->text(), QString("00:00:00 / 00:00:00"));
    QCOMPARE(bar.m_timeLabel->font().pixelSize(), 11);
    QCOMPARE(bar.m_timeLabel->palette().color(QPalette::Active, QPalette::WindowText),
             QColor(214, 214, 214));
    QCOMPARE(bar.m_timeLabel->palette().color(QPalette::Disabled, QPalette::WindowText),
             QColor(105, 104, 119));
    QVERIFY(bar.m_btnSnapshotMenu->isHidden());
    bar.SetSnapShootMenuBtnHidden(false);
    QVERIFY(!bar.m_btnSnapshotMenu->isHidden());
    QCOMPARE(bar.snapshotMenu()->actions().size(), 2);
    QCOMPARE(bar.snapshotMenu()->actions().at(0)->text(), QString("Open Floder"));
}

void TestBar::sliderDragIsRelayed()
{
    PlayBtnWidget bar;
    bar.resize(570, 50);
    bar.show();
    // The press positions below come from the slider's width, which must be the laid-out one. For
    // a bar of 570 that is 570 - 20 = 550.
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QSignalSpy progress(&bar, &PlayBtnWidget::sendProgressValue);
    QZQBaseSlider* s = bar.m_videoProSlider;
    QTest::mousePress(s, Qt::LeftButton, {}, QPoint(s->width() / 2, s->height() / 2));
    QTest::mouseRelease(s, Qt::LeftButton, {}, QPoint(s->width() / 2, s->height() / 2));
    // Press and release may each send a value, so only a minimum is asked for and the last one is
    // checked.
    QVERIFY(progress.count() >= 1);
    const double f = progress.last().at(0).toDouble();
    // The middle of the slider should give about 0.5; the margin leaves room for the handle's
    // width and for rounding.
    QVERIFY2(f > 0.4 && f < 0.6, qPrintable(QString::number(f)));
    // Forbidden: presses change nothing.
    bar.setProcessEnabledChange(false);
    progress.clear();
    // A fifth of the width is far from the current middle, so a press that got through would
    // really move the slider.
    QTest::mousePress(s, Qt::LeftButton, {}, QPoint(s->width() / 5, s->height() / 2));
    QTest::mouseRelease(s, Qt::LeftButton, {}, QPoint(s->width() / 5, s->height() / 2));
    QCOMPARE(progress.count(), 0);
}

void TestBar::layoutChain_data()
{
    QTest::addColumn<Sizes>("sizes");
    // x of: play, pause, back, fast, prev, next, snapshot, snapshot menu, volume, volume
    // slider, full screen, scale, wh, track (wh hidden), track (wh shown).
    QTest::addColumn<QVector<int>>("xs");
    QTest::addColumn<int>("bandY");
    // The volume slider's width: 70, narrowed to end 10 px before the track button.
    QTest::addColumn<int>("volumeW");
    // Play is centred: (570 - 31) / 2 = 269. Back is 269 - 20 - 25 = 224 and fast 269 + 31 + 19 =
    // 319. From the right, full screen is 570 - 25 - 10 = 535, scale 535 - 25 - 10 = 500 and wh
    // 500 - 25 = 475. Track takes 500 while wh is hidden and 475 - 25 - 10 = 440 when it is shown.
    // The volume slider gets 500 - 10 - 436 = 54.
    QTest::newRow("shipped widths")
        << Sizes{570, 31, 31, 25, 25, 25, 25, 31, 16, 25, 25, 25, 25, 25, 23}
        << QVector<int>{269, 269, 224, 319, 179, 363, 128, 159, 407, 436, 535, 500, 475, 500, 440}
        << 8 << 54;
    // Here the volume slider has no room left: 468 - 10 - 575 is negative, and the width expected
    // is the minimum of 20. The taller play button, 27 instead of 23, starts at 6 instead of 8 and
    // so keeps the same middle.
    QTest::newRow("form sizes") << Sizes{600, 75, 41, 41, 61, 41, 41, 31,
                                         16,  75, 41, 41, 41, 71, 27}
                                << QVector<int>{262, 279, 201, 356, 140, 436, 89, 120,
                                                496, 575, 549, 498, 457, 468, 376}
                                << 6 << 20;
    // There would be room for 830 - 10 - 601 = 219, so the volume slider has its full 70.
    QTest::newRow("wide") << Sizes{900, 31, 31, 25, 25, 25, 25, 31, 16, 25, 25, 25, 25, 25, 23}
                          << QVector<int>{434, 434, 389, 484, 344, 528, 293, 324,
                                          572, 601, 865, 830, 805, 830, 770}
                          << 8 << 70;
}

void TestBar::layoutChain()
{
    QFETCH(Sizes, sizes);
    QFETCH(QVector<int>, xs);
    QFETCH(int, bandY);
    QFETCH(int, volumeW);
    PlayBtnWidget bar;
    const QList<QPair<QZQBaseButton*, int>> widths = {
        {bar.m_btnPlay, sizes.play},       {bar.m_btnPause, sizes.pause},
        {bar.m_btnBack, sizes.back},       {bar.m_btnFast, sizes.fast},
        {bar.m_btnPreVideo, sizes.prev},   {bar.m_btnNextVideo, sizes.next},
        {bar.m_btnSnapshoot, sizes.snap},  {bar.m_btnSnapshotMenu, sizes.menu},
        {bar.m_btnVolume, sizes.volume},   {bar.m_btnMute, sizes.volume},
        {bar.m_btnFullScreen, sizes.full}, {bar.m_btnNormalScreen, sizes.full},
        {bar.m_btnScale, sizes.scale},     {bar.m_btnWHSize, sizes.wh},
        {bar.m_btnTrack, sizes.track}};
    // The buttons get their sizes before the bar is resized and shown, so that the layout works
    // with them. Only the play button's height varies; the others stay at 23.
    for (const auto& w : widths)
        w.first->resize(w.second, w.first == bar.m_btnPlay ? sizes.playH : 23);
    bar.resize(sizes.W, 50);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    // Checked first because the expected positions hold only for this width, and a window system
    // may grant another.
    QCOMPARE(bar.width(), sizes.W);

    // The order must match the first 14 entries of xs. The fifteenth, track with wh shown, is used
    // at the end.
    const QList<QWidget*> order = {bar.m_btnPlay,      bar.m_btnPause,        bar.m_btnBack,
                                   bar.m_btnFast,      bar.m_btnPreVideo,     bar.m_btnNextVideo,
                                   bar.m_btnSnapshoot, bar.m_btnSnapshotMenu, bar.m_btnVolume,
                                   bar.m_volumeSlider, bar.m_btnFullScreen,   bar.m_btnScale,
                                   bar.m_btnWHSize,    bar.m_btnTrack};
    for (int i = 0; i < order.size(); ++i)
        QVERIFY2(order[i]->x() == xs[i], qPrintable(QString("%1 at %2, not %3")
                                                        .arg(order[i]->objectName())
                                                        .arg(order[i]->x())
                                                        .arg(xs[i])));
    QCOMPARE(bar.m_btnMute->x(), bar.m_btnVolume->x());
    QCOMPARE(bar.m_btnNormalScreen->pos(), bar.m_btnFullScreen->pos());
    QCOMPARE(bar.m_btnPlay->y(), bandY);
    QCOMPARE(bar.m_btnBack->y(), 8);
    QCOMPARE(bar.m_timeLabel->geometry(), QRect(10, 14, 110, 12));
    QCOMPARE(bar.m_volumeSlider->geometry(), QRect(xs[9], 15, volumeW, 10));
    // The progress slider lies 4 px below the play button and leaves 10 px at each side. For the
    // first row that is y = 8 + 23 + 4 = 35 and a width of 550.
    QCOMPARE(bar.m_videoProSlider->geometry(),
             QRect(10, bandY + sizes.playH + 4, sizes.W - 20, 12));

    // The track button follows the aspect buttons only at the next layout.
    bar.setScaleShow(true);
    QCOMPARE(bar.m_btnTrack->x(), xs[13]);
    // A resize to the current size sends no event, so the height goes to 51 and back to bring
    // about a new layout at the original size.
    bar.resize(sizes.W, 51);
    bar.resize(sizes.W, 50);
    QCOMPARE(bar.m_btnTrack->x(), xs[14]);
}

// Provides main() with the application object that widgets need. The .moc include has to follow
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestBar)
#include "tst_bar.moc"
