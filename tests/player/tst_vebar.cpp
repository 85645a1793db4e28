// The edited preview's control bar against the History player's: the controls it shows, its
// shorter layout chain, the frame steps that stay hidden and the snapshot menu it lacks.
#include <QtTest>

#include <QApplication>

#include "PlayBtnWidget.h"
#include "QVEPlayBtnWidget.h"

namespace
{

// Drives the edited preview's control bar on its own, with no player behind it, and reads the
// result from hidden flags, positions and signal spies. The struct carries one layout row: the
// bar's width and the button widths, which layoutChain applies before it shows the bar and
// compares the x positions. visibleControls turns a bar into a sorted list of names, so whole sets
// can be compared between the two kinds of bar and before and after an action.
struct VeBarSizes {
    int W;
    int play, prev, next, snap, volume, full;
};

// Asks isHidden, not isVisible, because a child of a bar that was never shown is not visible even
// if nobody hid it. Sorting makes the result independent of the order in which the controls were
// created.
QStringList visibleControls(PlayControlBar& bar)
{
    QStringList out;
    for (QWidget* w : bar.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (!w->isHidden())
            out << w->objectName();
    out.sort();
    return out;
}

} // namespace

// Lets QtTest store the struct in a data column. It has to stand outside the namespace and before
// the first addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(VeBarSizes)

class TestVEBar : public QObject
{
    Q_OBJECT
private slots:
    void visibleSet();
    void layoutChain_data();
    void layoutChain();
    void hiddenAboutKeepsFrameStepsHidden();
    void snapshotSettingDoesNothing();
    void pauseAndNeverStop();
};

// A new bar, and the same bar in full screen, shows only the edited preview's controls; the
// History bar keeps its frame steps and track button.
void TestVEBar::visibleSet()
{
    // Must stay in alphabetical order, as visibleControls returns a sorted list. The comparison is
    // exact, so one control too many fails as surely as one missing.
    const QStringList edited = {"m_btnFullScreen", "m_btnNextVideo",   "m_btnPlay",
                                "m_btnPreVideo",   "m_btnSnapshoot",   "m_btnVolume",
                                "m_timeLabel",     "m_videoProSlider", "m_volumeSlider"};
    QVEPlayBtnWidget bar;
    QCOMPARE(bar.objectName(), QString("QVEPlayBtnWidget"));
    QCOMPARE(visibleControls(bar), edited);
    QVERIFY(bar.snapshotMenu() == nullptr);
    // Entering full screen as the preview does: no aspect pair.
    bar.setFullScreen(true);
    bar.setKeepVideoScale(false);
    bar.setDialogWindow(true);
    QVERIFY(bar.m_btnScale->isHidden() && bar.m_btnWHSize->isHidden());
    // The two screen buttons replace each other: in full screen the one that leads back is shown.
    QVERIFY(!bar.m_btnNormalScreen->isHidden() && bar.m_btnFullScreen->isHidden());

    PlayBtnWidget history;
    QStringList historySet = edited + QStringList{"m_btnBack", "m_btnFast", "m_btnTrack"};
    historySet.sort();
    QCOMPARE(visibleControls(history), historySet);
    QVERIFY(history.snapshotMenu() != nullptr);
}

void TestVEBar::layoutChain_data()
{
    QTest::addColumn<VeBarSizes>("sizes");
    // x of: play, previous, next, snapshot, volume, volume slider, full screen.
    QTest::addColumn<QVector<int>>("xs");
    // Play is centred: (570 - 31) / 2 gives 269. Leftwards, previous is at 269 - 20 - 25 = 224 and
    // snapshot at 224 - 20 - 31 = 173. Rightwards, next is at 269 + 31 + 19 = 319, volume at 319 +
    // 25 + 19 = 363 and its slider at 363 + 25 + 4 = 392. Full screen ends 10 px from the edge:
    // 570 - 25 - 10 = 535.
    QTest::newRow("shipped widths") << VeBarSizes{570, 31, 25, 25, 31, 25, 25}
                                    << QVector<int>{269, 224, 319, 173, 363, 392, 535};
    QTest::newRow("form sizes") << VeBarSizes{600, 75, 41, 41, 31, 75, 41}
                                << QVector<int>{262, 201, 356, 150, 416, 495, 549};
}

// The file buttons sit beside play: previous ends 20 px left of it, next starts 19 px
// after it; the frame-step buttons are not placed.
void TestVEBar::layoutChain()
{
    QFETCH(VeBarSizes, sizes);
    QFETCH(QVector<int>, xs);
    QVEPlayBtnWidget bar;
    // Remembered before the layout runs, to show later that the frame-step buttons were not moved.
    const QPoint backAt = bar.m_btnBack->pos(), fastAt = bar.m_btnFast->pos();
    // Buttons that take turns in one place, such as play and pause, get the same width, so the
    // layout does not depend on which of them is showing.
    const QList<QPair<QZQBaseButton*, int>> widths = {
        {bar.m_btnPlay, sizes.play},        {bar.m_btnPause, sizes.play},
        {bar.m_btnPreVideo, sizes.prev},    {bar.m_btnNextVideo, sizes.next},
        {bar.m_btnSnapshoot, sizes.snap},   {bar.m_btnVolume, sizes.volume},
        {bar.m_btnMute, sizes.volume},      {bar.m_btnFullScreen, sizes.full},
        {bar.m_btnNormalScreen, sizes.full}};
    for (const auto& w : widths)
        w.first->resize(w.second, 23);
    bar.resize(sizes.W, 50);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    const QList<QWidget*> order = {bar.m_btnPlay,      bar.m_btnPreVideo, bar.m_btnNextVideo,
                                   bar.m_btnSnapshoot, bar.m_btnVolume,   bar.m_volumeSlider,
                                   bar.m_btnFullScreen};
    for (int i = 0; i < order.size(); ++i)
        QVERIFY2(order[i]->x() == xs[i], qPrintable(QString("%1 at %2, not %3")
                                                        .arg(order[i]->objectName())
                                                        .arg(order[i]->x())
                                                        .arg(xs[i])));
    QCOMPARE(bar.m_btnPreVideo->x() + bar.m_btnPreVideo->width() + 20, bar.m_btnPlay->x());
    QCOMPARE(bar.m_btnPlay->x() + bar.m_btnPlay->width() + 19, bar.m_btnNextVideo->x());
    QCOMPARE(bar.m_btnPause->x(), bar.m_btnPlay->x());
    QCOMPARE(bar.m_btnBack->pos(), backAt);
    QCOMPARE(bar.m_btnFast->pos(), fastAt);
    QCOMPARE(bar.m_btnPlay->y(), 8);
    // The progress slider lies 4 px below the 23 px high buttons, at y 35, with 10 px free on
    // either side: 550 px wide in a bar of 570.
    QCOMPARE(bar.m_videoProSlider->geometry(), QRect(10, 8 + 23 + 4, sizes.W - 20, 12));
}

void TestVEBar::hiddenAboutKeepsFrameStepsHidden()
{
    QVEPlayBtnWidget bar;
    // Values other than the defaults, so that the reset checked after the controls return can be
    // seen.
    bar.setProcessValue(0.5);
    bar.setTimeLabel("00:00:01 / 00:00:03");
    bar.setHiddenAbout(true);
    QVERIFY(bar.m_videoProSlider->isHidden() && bar.m_timeLabel->isHidden());
    bar.setHiddenAbout(false);
    QVERIFY(!bar.m_videoProSlider->isHidden() && !bar.m_timeLabel->isHidden());
    QVERIFY(bar.m_btnBack->isHidden() && bar.m_btnFast->isHidden());
    QCOMPARE(bar.m_videoProSlider->value(), 0.0);
    QCOMPARE(bar.m_timeLabel->text(), QString("00:00:00 / 00:00:00"));
    // A new bar shows play, but after hiding and showing again it is pause that appears.
    QVERIFY(!bar.m_btnPause->isHidden() && bar.m_btnPlay->isHidden());
}

void TestVEBar::snapshotSettingDoesNothing()
{
    QVEPlayBtnWidget bar;
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QSignalSpy setting(&bar, &PlayControlBar::emitBtnSnapSetting);
    const QStringList before = visibleControls(bar);
    bar.OnBtnSnapSetting();
    // click() works on a hidden button too, so the path is tried although the user cannot reach
    // this button here.
    bar.m_btnSnapshotMenu->click();
    // Gives a popup that opens through a posted event the chance to appear before it is ruled out.
    QCoreApplication::processEvents();
    QVERIFY(QApplication::activePopupWidget() == nullptr);
    QCOMPARE(setting.count(), 0);
    QCOMPARE(visibleControls(bar), before);
}

void TestVEBar::pauseAndNeverStop()
{
    QVEPlayBtnWidget bar;
    QSignalSpy play(&bar, &PlayControlBar::emitBtnPlay);
    QSignalSpy pause(&bar, &PlayControlBar::emitBtnPause);
    QSignalSpy stop(&bar, &PlayControlBar::emitBtnStop);
    QSignalSpy previous(&bar, &PlayControlBar::emitBtnPreVideo);
    QSignalSpy next(&bar, &PlayControlBar::emitBtnNextVideo);
    // Puts the bar in its playing state, in which pause is offered. Each click then has to send
    // its own signal once, and pause must bring play back without an answer from a player.
    bar.VideoBeginPlay(true);
    bar.m_btnPause->click();
    QCOMPARE(pause.count(), 1);
    QVERIFY(!bar.m_btnPlay->isHidden());
    bar.m_btnPlay->click();
    bar.m_btnPreVideo->click();
    bar.m_btnNextVideo->click();
    QCOMPARE(play.count(), 1);
    QCOMPARE(previous.count(), 1);
    QCOMPARE(next.count(), 1);
    QCOMPARE(stop.count(), 0);
}

QTEST_MAIN(TestVEBar)
#include "tst_vebar.moc"
