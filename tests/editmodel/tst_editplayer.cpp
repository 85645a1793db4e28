// The editing player on a recording stand-in of the codec library: transport and trim, timers,
// the order of the applied edits, crop and pan-and-scan geometry, the crop frame's and the
// watermark's drags, the frame path and the lifetimes of windows and handles.
#include <QtTest>

#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include "EditFixture.h"
#include "QMediaElementWindow.h"
#include "ThreadStarts.h"
#include "ZQInfoClass.h"
#include "ZQPlayerClass.h"

using namespace EditFixture;

namespace
{

// The button and the held buttons are both the left one for presses, moves and releases alike. The
// same point is passed as local, scene and global position, so a handler gets the same coordinates
// whichever of them it reads.
QMouseEvent mouseAt(QEvent::Type type, int x, int y)
{
    return QMouseEvent(type, QPointF(x, y), QPointF(x, y), QPointF(x, y), Qt::LeftButton,
                       Qt::LeftButton, Qt::NoModifier);
}

// A video element of exactly (width, height) at (0, 0): a window of that size fitted to a
// picture of the same shape.
void layOut(QMediaElementWindow& window, int width, int height)
{
    // The window takes the size first and the element second, so the picture fills the window with
    // no bars. Mouse positions then divide directly by width and height: x 200 in a picture 1000
    // wide is 0.2.
    window.resize(width, height);
    window.setVideoElementSize(width, height);
}

// A player with one window laid out as a picture of (width, height), opened at an output size.
struct WindowRig {
    // Everything a test needs for mouse input: the window is attached, the player opened and the
    // element then sized. The output size of 0 x 0 used by default means keep-size, which gives
    // pan-and-scan no shape to work from. Tests of that mode must pass a real size.
    ZQPlayerManager player;
    QMediaElementWindow window;
    WindowRig(bool preview, int width, int height, int outW = 0, int outH = 0)
    {
        if (preview)
            player.setMediaPreviewWindow(&window);
        else
            player.setMediaOriginalWindow(&window);
        // The window is attached before the open and laid out after it. The exact element size is
        // thus set last, and the pixel positions in the drag tables hold whatever the open did to
        // the element. The result of the open is not checked here.
        open(player, outW, outH);
        layOut(window, width, height);
    }
};

// A 720x576 source in the original window at 1000x500, in pan-and-scan crop mode.
struct PanScanRig : WindowRig {
    // The base constructor has opened the player and laid out the window before this body runs, so
    // the crop settings meet a known output shape and picture size. The output is 720:576 = 5:4;
    // at the full height of 500 px such a frame is 625 px wide, with 187.5 px left on each side.
    PanScanRig() : WindowRig(false, 1000, 500, 720, 576)
    {
        VECropSettings s;
        s.m_cropMode = 1;
        player.setCropSettings(s);
    }
};

// The crop (0.2, 0.2, 0.5, 0.5) the drag tables start from.
VECropSettings middleCrop()
{
    VECropSettings s;
    // The far edges lie at 0.2 + 0.5 = 0.7, which leaves 0.2 of room at the left and top and 0.3
    // at the right and bottom. Every edge can therefore be dragged both inwards and outwards
    // before a limit is met.
    s.m_cropX = 0.2;
    s.m_cropY = 0.2;
    s.m_cropW = 0.5;
    s.m_cropH = 0.5;
    return s;
}

// Sends a press, moves and a release through a frame widget standing in for the crop or
// watermark frame, so that the slots see it as their sender.
struct Frame : QWidget {
    Q_OBJECT
signals:
    // The tests connect these signals to the player's mouse slots. Within one thread such a
    // connection is direct, so the slot runs inside the emit: the event may live on the test's
    // stack, and sender() gives this widget, whose cursor the player then sets.
    void press(QMouseEvent*);
    void move(QMouseEvent*);
    void release(QMouseEvent*);
};

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data fills the table for the
// slot of the same name, which then runs once per row. The tests first describe the source to the
// fake codec, then add hooks or scripted answers on top, then act on a player. A Log created just
// before a step, or restarted there, limits the counts to the calls of that step.
class TestEditPlayer : public QObject
{
    Q_OBJECT

private slots:
    void timeTexts_data();
    void timeTexts();
    void playLength_data();
    void playLength();
    void updateTimeInTrim();
    void trimEndStopsAndRewinds();
    void sectionPlay();
    void stepsAtTrimEnds();
    void timersFollowTheState();
    void startPlayReportsRealState();
    void zeroPlayLength();
    void openFailure();
    void infoThreadNotStarted();
    void infoFollowsEveryOpen();
    void applyOrder();
    void cropClamp();
    void watermarkApplies();
    void trackChoices();
    void panScan_data();
    void panScan();
    void cropMinSize();
    void hitTestDistance();
    void cropDrags_data();
    void cropDrags();
    void pausedChangesShowAtOnce();
    void cropDragPanScanKeepsShape();
    void cropDragPanScanAnchors_data();
    void cropDragPanScanAnchors();
    void cropDragAspectOne();
    void unlaidWindowIsSkipped();
    void watermarkDrags_data();
    void watermarkDrags();
    void watermarkTopmost();
    void framePath();
    void windowSwapsAndLifetimes();
    void captureWithoutPlayer();
};

// Times are in microseconds and are cut, not rounded. 3723456789 is 3723 s and 456789 us, so 1 h 2
// min 3 s and 456 ms, with the last 789 us dropped. Hours are not wrapped at 24 or limited to two
// digits: 360000000000 us gives "100:00:00".
void TestEditPlayer::timeTexts_data()
{
    QTest::addColumn<qulonglong>("micros");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("text2");
    QTest::newRow("zero") << 0ULL << "00:00:00"
                          << "00:00:00.000";
    QTest::newRow("1h2m3s456") << 3723456789ULL << "01:02:03"
                               << "01:02:03.456";
    QTest::newRow("100 hours") << 360000000000ULL << "100:00:00"
                               << "100:00:00.000";
    QTest::newRow("below a millisecond") << 999ULL << "00:00:00"
                                         << "00:00:00.000";
}

void TestEditPlayer::timeTexts()
{
    QFETCH(qulonglong, micros);
    QFETCH(QString, text);
    QFETCH(QString, text2);
    QCOMPARE(ZQPlayerManager::timeText(micros), text);
    QCOMPARE(ZQPlayerManager::timeText2(micros), text2);

    // Joined with the play length: 90 minutes.
    Source src;
    // 5400 s is exactly 01:30:00. With no trim set the whole duration is the play length, so the
    // second half of the text is the same for every row.
    src.duration = 5400000000LL;
    describe(src);
    ZQPlayerManager player;
    QVERIFY(open(player));
    QSignalSpy spy(&player, &ZQPlayerManager::emitPlayTime);
    player.showTime(micros);
    QCOMPARE(spy.last().at(0).toString(), text + " / 01:30:00");
}

// The source is 100 s long, as the row without trim shows. An end that is 0 or lies before the
// start counts as no end, so the length runs from the start to the end of the source: 100 - 10 =
// 90 s and 100 - 30 = 70 s. A start beyond the source gives 0; the values are unsigned, so a plain
// subtraction would wrap to a huge length.
void TestEditPlayer::playLength_data()
{
    QTest::addColumn<bool>("trim");
    QTest::addColumn<qulonglong>("start");
    QTest::addColumn<qulonglong>("end");
    QTest::addColumn<qulonglong>("length");
    QTest::newRow("trim off") << false << 10000000ULL << 20000000ULL << 100000000ULL;
    QTest::newRow("trim on") << true << 10000000ULL << 20000000ULL << 10000000ULL;
    QTest::newRow("trim end 0") << true << 10000000ULL << 0ULL << 90000000ULL;
    QTest::newRow("end before start") << true << 30000000ULL << 20000000ULL << 70000000ULL;
    QTest::newRow("start past the end") << true << 200000000ULL << 0ULL << 0ULL;
}

void TestEditPlayer::playLength()
{
    QFETCH(bool, trim);
    QFETCH(qulonglong, start);
    QFETCH(qulonglong, end);
    QFETCH(qulonglong, length);
    describe(Source());
    ZQPlayerManager player;
    QCOMPARE(player.getPlaylength(), 0ULL); // no player yet
    QVERIFY(open(player));
    // The times alone do not turn trimming on. With the flag off, the range 10 s to 20 s is stored
    // but the length stays at the full 100 s.
    player.setIsTrim(trim);
    player.setTrimTime(start, end);
    QCOMPARE(player.getPlaylength(), length);
}

// Progress and texts count from the trim start, not from the start of the source. At 15 s in a
// trim of 10 s to 20 s, 5 of 10 s have passed: progress 0.5 and "00:00:05 / 00:00:10".
void TestEditPlayer::updateTimeInTrim()
{
    describe(Source());
    ZQPlayerManager player;
    QVERIFY(open(player));
    player.onTrim(10000000, 20000000);
    FakeCodec::hook("wyc_player_get_play_time", [] { return 15000000LL; });
    QSignalSpy progress(&player, &ZQPlayerManager::emitPlayProgress);
    QSignalSpy text(&player, &ZQPlayerManager::emitPlayTime);
    QSignalSpy text2(&player, &ZQPlayerManager::emitPlayTime2);
    player.updateTime();
    QCOMPARE(progress.size(), 1);
    QCOMPARE(progress.last().at(0).toDouble(), 0.5);
    QCOMPARE(text.last().at(0).toString(), QString("00:00:05 / 00:00:10"));
    QCOMPARE(text2.last().at(0).toString(), QString("00:00:05.000 / 00:00:10.000"));

    // Position 0 (nothing decoded yet) emits nothing.
    FakeCodec::hook("wyc_player_get_play_time", [] { return 0LL; });
    // The count of 1 from the earlier update must not grow. If position 0 were passed on, the trim
    // start would be subtracted from it and the display would jump before the first picture is
    // there.
    player.updateTime();
    QCOMPARE(progress.size(), 1);
}

// Reaching the end of the trim is found by polling: updateTime compares the play time with the
// trim end and itself does the stop, the seek back to 10 s, the reset of the progress to 0 and the
// finish signal. The timers then change over from the time timer to the screen timer.
void TestEditPlayer::trimEndStopsAndRewinds()
{
    describe(Source());
    ZQPlayerManager player;
    QVERIFY(open(player));
    player.onTrim(10000000, 20000000);
    player.onPlay();
    QVERIFY(player.timeTimer()->isActive());
    // One microsecond past the trim end of 20000000, the smallest step that lies beyond it.
    FakeCodec::hook("wyc_player_get_play_time", [] { return 20000001LL; });
    QSignalSpy finish(&player, &ZQPlayerManager::emitPlayFinish);
    QSignalSpy progress(&player, &ZQPlayerManager::emitPlayProgress);
    Log log;
    player.updateTime();
    QCOMPARE(finish.size(), 1);
    QCOMPARE(progress.last().at(0).toDouble(), 0.0);
    QCOMPARE(log.count("wyc_player_stop"), 1);
    QCOMPARE(log.last("wyc_player_seek"), QString("10000000"));
    QVERIFY(!player.timeTimer()->isActive());
    QVERIFY(player.screenTimer()->isActive());
}

void TestEditPlayer::sectionPlay()
{
    describe(Source());
    ZQPlayerManager player;
    QVERIFY(open(player));
    player.onTrim(0, 100000000);
    // emitPlayState is overloaded, so the bool version has to be picked by type; its bare address
    // would be ambiguous.
    QSignalSpy state(&player, QOverload<bool>::of(&ZQPlayerManager::emitPlayState));
    QSignalSpy trimState(&player, &ZQPlayerManager::emitTrimPlayState);
    QSignalSpy text(&player, &ZQPlayerManager::emitPlayTime);
    Log log;
    player.onTrimPlay(0.25f, 0.5f);
    QCOMPARE(log.args("wyc_player_seek"), QStringList{"25000000"});
    QCOMPARE(player.sectionEndTime(), 50000000ULL);
    QVERIFY(player.isSectionPlaying());
    QCOMPARE(trimState.last().at(0).toBool(), true);

    // Past the section end: back to the end, paused.
    FakeCodec::hook("wyc_player_get_play_time", [] { return 50100000LL; });
    // The update comes 0.1 s late, at 50.1 s. The seek goes to the section end itself and the text
    // shows 50 s, so the overshoot of the polling is not left on screen.
    log.restart();
    player.updateTime();
    QCOMPARE(log.args("wyc_player_seek"), QStringList{"50000000"});
    QCOMPARE(log.count("wyc_player_pause"), 1);
    QCOMPARE(state.last().at(0).toBool(), false);
    QCOMPARE(trimState.last().at(0).toBool(), false);
    QVERIFY(text.last().at(0).toString().startsWith("00:00:50 / "));
    QVERIFY(!player.isSectionPlaying());

    // A pause keeps the section: the next section play continues without a seek, with the new end.
    player.onTrimPlay(0.25f, 0.5f);
    player.onTrimPause();
    QVERIFY(player.isSectionPlaying());
    log.restart();
    // The start fraction 0.1 is ignored because the section is still open, so play goes on from
    // where it paused. The end is taken anew: 0.75 of 100 s is 75 s.
    player.onTrimPlay(0.1f, 0.75f);
    QCOMPARE(log.count("wyc_player_seek"), 0);
    QCOMPARE(player.sectionEndTime(), 75000000ULL);
}

// A step is refused at the trim end it would cross. When seeking is asked for, the player instead
// seeks and refreshes the picture, so the display still matches the knob. Without seeking, nothing
// is called at the ends.
void TestEditPlayer::stepsAtTrimEnds()
{
    describe(Source());
    // The steps are tested on a paused player, so the hook is set before the open and stays in
    // force for the whole test.
    FakeCodec::hook("wyc_player_is_paused", [] { return 1LL; });
    ZQPlayerManager player;
    QVERIFY(open(player));
    player.onTrim(10000000, 20000000);

    struct Case {
        // Written into the failure message, since all cases share the same check lines.
        const char* name;
        bool next;
        bool isSeek;
        // The position is a fraction of the trim range: 0.0 is the trim start, 1.0 the trim end.
        float pos;
        int steps;
        // Calls that redraw the current picture, expected in the two cases where a seek takes the
        // place of a step.
        int refreshes;
        int seeks;
    };
    const Case cases[] = {
        {"previous at the start, seeking", false, true, 0.0f, 0, 1, 1},
        {"previous inside", false, true, 0.5f, 1, 0, 1},
        {"previous at the start, no seek", false, false, 0.0f, 0, 0, 0},
        {"next inside", true, false, 0.5f, 1, 0, 0},
        {"next at the end", true, false, 1.0f, 0, 0, 0},
        {"next at the end, seeking", true, true, 1.0f, 0, 1, 1},
    };
    for (const Case& c : cases) {
        // A fresh log for each case, so that the counts hold this step's calls alone.
        Log log;
        if (c.next)
            player.onNextStep(c.isSeek, c.pos);
        else
            player.onPreviousStep(c.isSeek, c.pos);
        QVERIFY2(log.count("wyc_player_frame_step") == c.steps, c.name);
        QVERIFY2(log.count("wyc_player_update_video_frame") == c.refreshes, c.name);
        QVERIFY2(log.count("wyc_player_seek") == c.seeks, c.name);
    }

    // The picture's time, less the trim start, gives progress and text.
    FakeCodec::hook("wyc_player_get_video_time", [] { return 12500000LL; });
    QSignalSpy progress(&player, &ZQPlayerManager::emitPlayProgress);
    QSignalSpy percent(&player, &ZQPlayerManager::emitStartEndProgressValue);
    QSignalSpy text2(&player, &ZQPlayerManager::emitPlayTime2);
    // The picture is at 12.5 s and the trim starts at 10 s, so 2.5 of 10 s have passed: 0.25 as
    // progress and 25 as percent. The argument 0.2 only allows the step; the values sent out come
    // from the time of the picture after it.
    player.onNextStep(false, 0.2f);
    QCOMPARE(percent.last().at(0).toFloat(), 25.0f);
    QCOMPARE(progress.last().at(0).toDouble(), 0.25);
    QCOMPARE(text2.last().at(0).toString(), QString("00:00:02.500 / 00:00:10.000"));
}

// One timer set serves two states. While playing, the time timer runs every 100 ms, and the wave
// timer too if the source has no video. When opened, paused or stopped, the screen timer runs
// alone. The loop takes a source with video first and then one with sound only.
void TestEditPlayer::timersFollowTheState()
{
    for (const bool audioOnly : {false, true}) {
        Source src;
        src.video = !audioOnly;
        describe(src);
        ZQPlayerManager player;
        QSignalSpy haveVideo(&player, &ZQPlayerManager::emitIsHaveVideo);
        QVERIFY(open(player));
        QCOMPARE(haveVideo.last().at(0).toBool(), !audioOnly);
        QCOMPARE(player.isAudioOnly(), audioOnly);
        QVERIFY(player.screenTimer()->isActive());
        QVERIFY(!player.timeTimer()->isActive());

        player.onPlay();
        QVERIFY(!player.screenTimer()->isActive());
        QCOMPARE(player.timeTimer()->interval(), 100);
        QVERIFY(player.timeTimer()->isActive());
        QCOMPARE(player.waveTimer()->isActive(), audioOnly);

        // Wave blocks while an audio-only source plays, (null, 0) on pause.
        QList<QPair<unsigned char*, int>> wave;
        // Connected after onPlay and filled by a direct call of audioDataChanged, so the list has
        // exactly one entry at the size check, without waiting for the wave timer to fire.
        connect(&player, &ZQPlayerManager::emitAudioData, this,
                [&](unsigned char* data, int sps) { wave.append(qMakePair(data, sps)); });
        // Static, because the hook hands out the block's address as a number and must not outlive
        // the memory behind it. A captureless lambda can name a static directly.
        static unsigned char block[64] = {};
        // Byte 24 of the block holds the sample byte count as the player reads it. The value sent
        // with the block is half of it: 200 bytes give 100.
        block[24] = 200; // 200 bytes of samples
        FakeCodec::hook("wyc_player_get_audio_wave_data",
                        [] { return (long long)reinterpret_cast<intptr_t>(block); });
        player.audioDataChanged();
        QCOMPARE(wave.size(), 1);
        QCOMPARE(wave.last().first, block);
        QCOMPARE(wave.last().second, 100);

        player.onPause();
        QVERIFY(player.screenTimer()->isActive());
        QVERIFY(!player.timeTimer()->isActive());
        QVERIFY(!player.waveTimer()->isActive());
        QCOMPARE(wave.last().first, (unsigned char*)nullptr);
        QCOMPARE(wave.last().second, 0);

        // Played again first, so that the stop has running timers to end rather than those the
        // pause has already stopped.
        player.onPlay();
        player.onStop();
        QVERIFY(player.screenTimer()->isActive());
        QVERIFY(!player.timeTimer()->isActive());
        QVERIFY(!player.waveTimer()->isActive());
    }
}

// The state sent out is the one the player reached, not the one asked for. If the library refuses
// to play, false is sent and the time timer stays off, so a play button cannot show playing over a
// still picture.
void TestEditPlayer::startPlayReportsRealState()
{
    describe(Source());
    ZQPlayerManager player;
    QSignalSpy state(&player, QOverload<bool>::of(&ZQPlayerManager::emitPlayState));
    player.startPlay(); // no player at all
    QCOMPARE(state.size(), 1);
    QCOMPARE(state.last().at(0).toBool(), false);

    QVERIFY(open(player));
    state.clear();
    // A single scripted answer: the first play call gets 0, and the later startPlay succeeds
    // again.
    FakeCodec::script("wyc_player_play", {0});
    player.startPlay();
    // A refused start sends the state twice, and both must be false; a short true in between would
    // make the button flicker.
    QCOMPARE(state.size(), 2);
    QCOMPARE(state.at(0).at(0).toBool(), false);
    QCOMPARE(state.at(1).at(0).toBool(), false);
    QVERIFY(!player.timeTimer()->isActive());

    state.clear();
    player.startPlay();
    QCOMPARE(state.last().at(0).toBool(), true);
}

// A source of unknown length gives a play length of 0, which is the divisor of every progress
// value. Without a guard, 1000 / 0 would send infinity or not-a-number to the slider. The timer
// update and both step functions must send 0 instead.
void TestEditPlayer::zeroPlayLength()
{
    Source src;
    src.duration = 0;
    describe(src);
    ZQPlayerManager player;
    QVERIFY(open(player));
    QSignalSpy progress(&player, &ZQPlayerManager::emitPlayProgress);
    QSignalSpy percent(&player, &ZQPlayerManager::emitStartEndProgressValue);
    FakeCodec::hook("wyc_player_get_play_time", [] { return 1000LL; });
    FakeCodec::hook("wyc_player_get_video_time", [] { return 1000LL; });
    FakeCodec::hook("wyc_player_is_paused", [] { return 1LL; });
    player.updateTime();
    player.onNextStep(false, 0.5f);
    player.videoNextStep();
    // Makes sure that the loop below has something to check; with no signals it would pass without
    // testing anything.
    QVERIFY(progress.size() >= 3);
    for (const QList<QVariant>& p : progress)
        QCOMPARE(p.at(0).toDouble(), 0.0);
    QCOMPARE(percent.last().at(0).toFloat(), 0.0f);
}

// A refused open must leave nothing behind: the player handle and the information handle are both
// destroyed, the screen timer stays off and emitPlayerChange is not sent. emitPlayFinish is sent
// once, so a listener still learns that this source is over.
void TestEditPlayer::openFailure()
{
    describe(Source());
    // Only the first open fails. The second one, further down, meets the normal answer and shows
    // that the player can be used again.
    FakeCodec::script("wyc_player_open", {0});
    ZQPlayerManager player;
    QMediaElementWindow original, preview;
    player.setMediaOriginalWindow(&original);
    player.setMediaPreviewWindow(&preview);
    QSignalSpy finish(&player, &ZQPlayerManager::emitPlayFinish);
    QSignalSpy changed(&player, &ZQPlayerManager::emitPlayerChange);
    Log log;
    QVERIFY(!open(player));
    QCOMPARE(finish.size(), 1);
    QCOMPARE(changed.size(), 0);
    QVERIFY(!player.getPlayerClass()->IsCreatePlayer());
    QCOMPARE(log.count("wyc_player_destroy"), 1);
    QVERIFY(!player.screenTimer()->isActive());
    // No information handle is left for a source that did not open: the one read beside the
    // player's open goes with it.
    QVERIFY(!player.infoClass() || !player.infoClass()->IsCreateInfo());
    QCOMPARE(log.count("wyc_info_create"), 1);
    QCOMPARE(log.count("wyc_info_destroy"), 1);

    // The next open starts from a new handle and creates the information handle.
    log.restart();
    QVERIFY(open(player));
    QCOMPARE(log.count("wyc_player_create"), 1);
    QVERIFY(player.infoClass() && player.infoClass()->IsCreateInfo());
    QCOMPARE(changed.size(), 1);
}

void TestEditPlayer::infoThreadNotStarted()
{
    // No thread left for reading the information beside the player's open: the open fails
    // as one the library refuses, without touching the player, and the next one works.
    describe(Source());
    ZQPlayerManager player;
    QSignalSpy finish(&player, &ZQPlayerManager::emitPlayFinish);
    Log log;
    // The counter is compared with its value from before, so refusals in earlier tests do not
    // matter.
    const int refused = ThreadStarts::refused();
    ThreadStarts::failNext(1);
    QVERIFY(!open(player));
    // Turned off at once, so that a start left unused cannot fail in a later step or test. The
    // check of the counter shows that the one refusal fell within this open.
    ThreadStarts::failNext(0);
    QCOMPARE(ThreadStarts::refused(), refused + 1);
    QCOMPARE(finish.size(), 1);
    // Neither library open was reached. The player must therefore not be opened first and the
    // information thread tried afterwards, or an open player would have to be taken back.
    QCOMPARE(log.count("wyc_player_open"), 0);
    QCOMPARE(log.count("wyc_info_open"), 0);
    QVERIFY(!player.screenTimer()->isActive());

    log.restart();
    QVERIFY(open(player));
    QCOMPARE(log.count("wyc_info_open"), 1);
    QVERIFY(player.infoClass() && player.infoClass()->IsCreateInfo());
}

// The information handle must describe the same source and program as the player, or the track
// lists would belong to the file opened before. Two opens in a row, a file with program 1 and a
// disc with program 2, must each pass both handles the new path and index.
void TestEditPlayer::infoFollowsEveryOpen()
{
    describe(Source());
    ZQPlayerManager player;
    VEEditConfig config;
    config.m_programValue.m_programIndex = 1;
    Log log;
    QVERIFY(player.setPlayFile(QStringLiteral("/media/first.ts"), config, 3, 0));
    config.m_programValue.m_programIndex = 2;
    config.m_bDVDSource = true;
    // The last argument is 7 here and was 0 for the file. It is the stream option that the disc
    // opener must leave aside, so no stream may be opened for it.
    QVERIFY(player.setPlayFile(QStringLiteral("/media/disc"), config, 3, 7));
    // Each open reopens the information handle on the new source with its program.
    QCOMPARE(log.args("wyc_info_open"), QStringList{"\"/media/first.ts\""});
    QCOMPARE(log.args("wyc_info_open_dvd"), QStringList{"\"/media/disc\""});
    QCOMPARE(log.args("wyc_info_set_program_index"), (QStringList{"1", "2"}));
    QCOMPARE(log.args("wyc_player_set_program_index"), (QStringList{"1", "2"}));
    // The disc opener takes no stream option.
    QCOMPARE(log.count("wyc_player_open_dvd"), 1);
    QCOMPARE(log.count("wyc_stream_open_file"), 0);
    // One destroy for two opens: the second open gives back the first handle, while the handle of
    // the disc is still held by the player.
    QCOMPARE(log.count("wyc_info_destroy"), 1);
}

// The whole edit configuration is applied in a fixed order, starting with the trim and its seek
// and ending with the subtitles. When a section is added, the order list here has to gain its
// first call in the right place.
void TestEditPlayer::applyOrder()
{
    describe(Source());
    ZQPlayerManager player;
    QVERIFY(open(player, 1280, 720));
    VEEditConfig config;
    // The start is left at its default, and an end other than 0 is enough to turn the trim on.
    config.m_trimEnd = 5000000;
    config.m_watermark.m_textPart.m_text = "Mark";
    Log log;
    player.setEditConfig(config);
    QVERIFY(player.getIsTrim());
    // The first call of each section, in the order the sections are applied.
    const QStringList order = {"wyc_player_seek",
                               "wyc_player_set_video_rotate",
                               "wyc_player_set_audio_equalize",
                               "wyc_player_set_audio_volume",
                               "wyc_player_change_speed",
                               "wyc_player_set_audio_rate",
                               "wyc_player_set_video_y_offset",
                               "wyc_player_set_audio_background_index",
                               "wyc_player_set_watermark_index",
                               "wyc_player_refresh_video_frame",
                               "wyc_player_set_audio_index",
                               "wyc_player_set_subtitle_alpha"};
    QString missing;
    QVERIFY2(log.inOrder(order, &missing), qPrintable(missing));
    // The three watermark slots are applied from the last to the first, which leaves slot 0 as the
    // selected index afterwards.
    QCOMPARE(log.args("wyc_player_set_watermark_index"), (QStringList{"2", "1", "0"}));
    // An equalizer left at its defaults is still sent, as two null arrays with a count of 0, so
    // bands from an earlier configuration do not stay in force.
    QCOMPARE(log.args("wyc_player_set_audio_equalize"), QStringList{"null, null, 0"});

    // Both trim times 0: trim off, seek to 0.
    config.m_trimEnd = 0;
    log.restart();
    player.setEditConfig(config);
    QVERIFY(!player.getIsTrim());
    QCOMPARE(log.args("wyc_player_seek").first(), QString("0"));
}

// The size gives way, not the position: with x 0.5 the width 0.8 would end at 1.3, so it is cut to
// 1 - 0.5 = 0.5, and the height 0.9 is cut likewise. The signal carries the clamped values, so a
// listener and the stored settings agree.
void TestEditPlayer::cropClamp()
{
    describe(Source());
    ZQPlayerManager player;
    QVERIFY(open(player));
    QSignalSpy changed(&player, &ZQPlayerManager::emitCropAreaChange);
    VECropSettings s;
    s.m_cropX = 0.5;
    s.m_cropY = 0.5;
    s.m_cropW = 0.8;
    s.m_cropH = 0.9;
    player.setCropSettings(s);
    VECropSettings stored;
    player.getCropSettings(stored);
    QCOMPARE(stored.m_cropW, 0.5);
    QCOMPARE(stored.m_cropH, 0.5);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.last().at(0).value<VECropSettings>().m_cropW, 0.5);

    // A negative position is passed on as it is: -0.1 + 0.5 = 0.4 lies inside the picture, so the
    // width is kept. The height is still 0.9 in s and is cut to 0.5 again. Code that sets a crop
    // must not count on the position being limited here.
    s.m_cropX = -0.1;
    s.m_cropW = 0.5;
    Log log;
    player.setCropSettings(s);
    QCOMPARE(log.last("wyc_player_set_video_crop"), QString("-0.1, 0.5, 0.5, 0.5"));
}

// An empty watermark still has work to do in the first form: null text and files and a border
// alpha of 0 clear what the slot showed before. The second form does not send the sources, and for
// an empty watermark it selects the slot and sends nothing more.
void TestEditPlayer::watermarkApplies()
{
    describe(Source());
    ZQPlayerManager player;
    QVERIFY(open(player));
    VEWatermarkSettings empty;
    Log log;
    player.setWatermarkSettingsSource(empty, 0);
    QCOMPARE(log.args("wyc_player_set_watermark_text"), QStringList{"null"});
    QCOMPARE(log.args("wyc_player_set_watermark_image_file"), QStringList{"null"});
    QCOMPARE(log.args("wyc_player_set_watermark_image_mask_file"), QStringList{"null"});
    QCOMPARE(log.args("wyc_player_set_watermark_border_alpha"), QStringList{"0"});

    log.restart();
    player.setWatermarkSettingsNotSource(empty, 0);
    QCOMPARE(log.names(),
             (QStringList{"wyc_player_begin_settings", "wyc_player_set_watermark_index",
                          "wyc_player_end_settings"}));

    // Slot -1 is refused.
    QSignalSpy rect(&player, &ZQPlayerManager::emitWatermarkRectChange);
    log.restart();
    // The refusal comes before any library call, not even a begin without its end, and no
    // rectangle is sent.
    player.setCurrentWatermarkSettings(empty, -1, true);
    QCOMPARE(rect.size(), 0);
    QVERIFY(log.names().isEmpty());

    // The drawn size and position come back from the player; "@" is dropped from the font.
    VEWatermarkSettings w;
    w.m_textPart.m_text = "Hello";
    w.m_textPart.m_font = "@Sans";
    // The library alone knows how large the text is drawn, so the player asks for size and
    // position after applying it. The answers must be set before the call that reads them. They
    // differ from each other, so a mixed-up width and height would show.
    FakeReal::set("wyc_player_get_watermark_text_width", 0.25);
    FakeReal::set("wyc_player_get_watermark_text_height", 0.125);
    FakeReal::set("wyc_player_get_watermark_text_pos_x", 0.5);
    log.restart();
    player.setCurrentWatermarkSettings(w, 0, true);
    QCOMPARE(log.last("wyc_player_set_watermark_text_font"), QString("\"Sans\""));
    const VEWatermarkSettings back = rect.last().at(0).value<VEWatermarkSettings>();
    QCOMPARE(back.m_textPart.m_drawnWidth, 0.25);
    QCOMPARE(back.m_textPart.m_drawnHeight, 0.125);
    QCOMPARE(back.m_textPart.m_posX, 0.5);
    // The image part has no file, so its drawn size stays 0 and does not pick up the size of the
    // text.
    QCOMPARE(back.m_imagePart.m_drawnWidth, 0.0);
    QCOMPARE(rect.last().at(1).toInt(), 0);
}

// The subtitle type picks the way: -1 for none, -2 for captions, -3 for a file and 0 for an
// embedded track. Captions go through the information handle first; if that refuses them, the
// player falls back to the track index.
void TestEditPlayer::trackChoices()
{
    describe(Source());
    ZQPlayerManager player;
    QVERIFY(open(player));
    struct Case {
        const char* name;
        int subtlType;
        int subtlIndex;
        // The answer for both captions and subtitle index. In the "captions missing" row both are
        // refused, and the player still gets index 3.
        bool infoAnswers;
        const char* expected; // the player call that selects the subtitle
    };
    const Case cases[] = {
        {"none", -1, 3, true, "wyc_player_set_subtitle_index(p, -1)"},
        {"captions", -2, 3, true, "wyc_player_enable_closed_caption(p, 1)"},
        {"captions missing", -2, 3, false, "wyc_player_set_subtitle_index(p, 3)"},
        {"file", -3, 3, true, "wyc_player_set_subtitle_file(p, \"/subs/a.srt\")"},
        {"embedded", 0, 2, true, "wyc_player_set_subtitle_index(p, 2)"},
    };
    for (const Case& c : cases) {
        FakeCodec::hook("wyc_info_enable_closed_caption", [&] { return (long long)c.infoAnswers; });
        FakeCodec::hook("wyc_info_set_subtitle_index", [&] { return (long long)c.infoAnswers; });
        VEProgramValueInfo p;
        p.subtlType = c.subtlType;
        p.m_subtitleTrackPos = c.subtlIndex;
        p.m_subtitleFile = "/subs/a.srt";
        Log log;
        player.setProgramValueInfo(p);
        const std::vector<std::string> subtitle = log.all("wyc_player_");
        // Only the last player call is compared, since the choice of subtitle comes after the
        // other calls. The empty check comes first because back() on an empty vector is undefined.
        QVERIFY2(!subtitle.empty() && subtitle.back() == c.expected, c.name);
    }

    // Subtitles counted from 1: 0 selects none in both handles.
    FakeCodec::hook("wyc_info_set_subtitle_index", [] { return 1LL; });
    FakeCodec::hook("wyc_info_set_audio_index", [] { return 1LL; });
    FakeCodec::hook("wyc_info_get_subtitle_count", [] { return 2LL; });
    VESubtitleValue_Info v;
    // This structure counts from 1 with 0 for none, while the library counts from 0 with -1 for
    // none. Subtracting 1 turns each form into the other.
    v.m_subtitleChoice = 0;
    Log log;
    player.setSubtitleValueInfo(v);
    QCOMPARE(log.last("wyc_info_set_subtitle_index"), QString("-1"));
    QCOMPARE(log.last("wyc_player_set_subtitle_index"), QString("-1"));
    // An audio track the source lacks changes nothing.
    FakeCodec::hook("wyc_info_set_audio_index", [] { return 0LL; });
    log.restart();
    player.setSubtitleValueInfo(v);
    QCOMPARE(log.count("wyc_player_set_audio_index"), 0);
    QCOMPARE(log.count("wyc_player_set_subtitle_index"), 0);
}

// The part of the picture that is kept has the output's shape, as fractions of the source. 720:576
// is 1.25 and 16:9 is 1.7778, so at full height the width is 1.25 / 1.7778 = 0.703125, and
// centring gives x = (1 - 0.703125) / 2 = 0.1484375. Turned by 90 degrees the shape is 0.8 and the
// width 0.45.
void TestEditPlayer::panScan_data()
{
    QTest::addColumn<int>("aspectX");
    QTest::addColumn<int>("aspectY");
    QTest::addColumn<int>("rotation");
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("panY");
    QTest::addColumn<QRectF>("expected");
    QTest::newRow("16:9 into 720x576")
        << 16 << 9 << 0 << int(PanScanCenter) << 0.0 << QRectF(0.1484375, 0, 0.703125, 1);
    // Rotated: the output's shape is 576:720.
    QTest::newRow("rotated") << 16 << 9 << 90 << int(PanScanCenter) << 0.0
                             << QRectF((1 - 0.45) / 2, 0, 0.45, 1);
    // The output is wider than this source, so the full width is kept and the height is 1 / 1.25 =
    // 0.8, centred at 0.1.
    QTest::newRow("square source, centred")
        << 1 << 1 << 0 << int(PanScanCenter) << 0.0 << QRectF(0, 0.1, 1, 0.8);
    // The full width would need a height of 0.8, but from y 0.5 only 0.5 is left. The height is
    // cut to 0.5 and the width follows it to keep the shape: 0.5 x 1.25 = 0.625.
    QTest::newRow("fit width past the bottom")
        << 1 << 1 << 0 << int(PanScanFitWidth) << 0.5 << QRectF(0, 0.5, 0.625, 0.5);
    // The full height would need a width of 1.25, more than the picture has. The width is held at
    // 1 and the height becomes 1 / 1.25 = 0.8, while y stays at 0 because this mode does not
    // centre.
    QTest::newRow("fit height past the right")
        << 1 << 1 << 0 << int(PanScanFitHeight) << 0.0 << QRectF(0, 0, 1, 0.8);
}

void TestEditPlayer::panScan()
{
    QFETCH(int, aspectX);
    QFETCH(int, aspectY);
    QFETCH(int, rotation);
    QFETCH(int, mode);
    QFETCH(double, panY);
    QFETCH(QRectF, expected);
    Source src;
    src.aspectX = aspectX;
    src.aspectY = aspectY;
    describe(src);
    ZQPlayerManager player;
    QVERIFY(open(player, 720, 576));
    VECropSettings s;
    s.m_cropMode = 1;
    s.m_rotation = rotation;
    s.m_panY = panY;
    player.setPanScanMode(PanScanMode(mode));
    player.CalcCropPanScan(s);
    // A fit mode holds for one calculation only. It falls back to centring after use, so it has to
    // be set again before each fit.
    QCOMPARE(player.panScanMode(), PanScanCenter);
    // qFuzzyCompare works relative to the values and is of no use against 0, which is a valid
    // position here; adding 1 to both sides avoids that. The sizes are never 0 and are compared
    // directly.
    QVERIFY(qFuzzyCompare(1 + s.m_panX, 1 + expected.x()));
    QVERIFY(qFuzzyCompare(1 + s.m_panY, 1 + expected.y()));
    QVERIFY(qFuzzyCompare(s.m_panW, expected.width()));
    QVERIFY(qFuzzyCompare(s.m_panH, expected.height()));

    // A keep-size output has no shape: nothing changes and the mode is kept.
    ZQPlayerManager keepSize;
    QVERIFY(open(keepSize, 0, 0));
    VECropSettings t;
    keepSize.setPanScanMode(PanScanFitWidth);
    keepSize.CalcCropPanScan(t);
    QCOMPARE(t.m_panW, 1.0);
    QCOMPARE(keepSize.panScanMode(), PanScanFitWidth);
}

// The minimum packs two numbers in 64 bits, width in the low 32 and height in the high 32. A frame
// may shrink to 20 px on screen, which in this window is 40 px of the source.
void TestEditPlayer::cropMinSize()
{
    describe(Source());
    WindowRig rig(false, 960, 540, 720, 576);
    ZQPlayerManager& player = rig.player;
    QCOMPARE(player.getCropMinSize(), 40ULL | (40ULL << 32));
    VECropSettings s;
    s.m_cropMode = 1;
    player.setCropSettings(s);
    // In pan-and-scan mode the smaller side keeps its minimum and the other follows at 16:9: 40 x
    // 16 / 9 = 71.1, cut to 71. The second function gives the same in screen pixels, 20 x 16 / 9 =
    // 35.6, cut to 35.
    QCOMPARE(player.getCropMinSize(), 71ULL | (40ULL << 32));
    QCOMPARE(player.getCropVCMinSize(), 35ULL | (20ULL << 32));
}

// An edge is caught up to 4 px away: x 196 still hits the edge at 200, and 195 does not. Corners
// win over edges where both are in reach. The zones are 1 to 3 for top-left, bottom-left and left,
// 4 to 6 for the same on the right, 7 top, 8 bottom, 9 inside and 0 for no hit.
void TestEditPlayer::hitTestDistance()
{
    describe(Source());
    WindowRig rig(false, 1000, 500);
    ZQPlayerManager& player = rig.player;
    player.setCropSettings(middleCrop());
    struct Case {
        int x, y, zone;
    };
    // Corner at (200, 100), right edge at 700, bottom at 350.
    const Case cases[] = {{196, 100, 1}, {195, 100, 0}, {200, 96, 1},  {200, 354, 2}, {200, 200, 3},
                          {704, 100, 4}, {700, 350, 5}, {700, 200, 6}, {400, 100, 7}, {400, 350, 8},
                          {400, 200, 9}, {400, 95, 0},  {800, 200, 0}};
    for (const Case& c : cases) {
        QMouseEvent press = mouseAt(QEvent::MouseButtonPress, c.x, c.y);
        player.mousePressEvent(&press);
        QVERIFY2(player.cropDragZone() == c.zone, qPrintable(QString("%1,%2").arg(c.x).arg(c.y)));
        // Ends the drag before the next press, so that each zone comes from its own press and not
        // from a drag still running.
        player.mouseReleaseEvent(&press);
    }
}

// An edge stops 20 px before the opposite one. Dragged past it, the left edge stays at 700 - 20 =
// 680 px, so x is 0.68 and the width 0.02. The same 20 px are 0.04 of the height of 500, which
// puts the top at (350 - 20) / 500 = 0.66. Only the dragged edges change; the others stay put.
void TestEditPlayer::cropDrags_data()
{
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QRectF>("expected");
    // Picture 1000 x 500 on screen; crop (0.2, 0.2, 0.5, 0.5) = (200, 100) to (700, 350).
    QTest::newRow("left edge past the right")
        << QPoint(200, 200) << QPoint(900, 200) << QRectF(0.68, 0.2, 0.02, 0.5);
    QTest::newRow("left edge out of the picture")
        << QPoint(200, 200) << QPoint(-100, 200) << QRectF(0, 0.2, 0.7, 0.5);
    QTest::newRow("top-left corner below 20 px")
        << QPoint(200, 100) << QPoint(690, 340) << QRectF(0.68, 0.66, 0.02, 0.04);
    QTest::newRow("bottom-right corner out")
        << QPoint(700, 350) << QPoint(1200, 600) << QRectF(0.2, 0.2, 0.8, 0.8);
    // Moving the whole frame keeps its size. The mouse goes 0.5 across and 0.8 down, but a frame
    // of 0.5 x 0.5 can start no further than 1 - 0.5 = 0.5 in either direction.
    QTest::newRow("move stops at the border")
        << QPoint(400, 200) << QPoint(900, 600) << QRectF(0.5, 0.5, 0.5, 0.5);
    QTest::newRow("top edge") << QPoint(400, 100) << QPoint(400, 150) << QRectF(0.2, 0.3, 0.5, 0.4);
}

// A press fixes the zone and the starting point, a move computes the new crop, applies it and
// sends it, and the release only clears the zone. All three arrive through signals of the frame
// widget, so the cursor can be checked on the sender as well.
void TestEditPlayer::cropDrags()
{
    QFETCH(QPoint, press);
    QFETCH(QPoint, to);
    QFETCH(QRectF, expected);
    describe(Source());
    WindowRig rig(false, 1000, 500);
    ZQPlayerManager& player = rig.player;
    player.setCropSettings(middleCrop());

    Frame frame;
    connect(&frame, &Frame::press, &player, &ZQPlayerManager::mousePressEvent);
    connect(&frame, &Frame::move, &player, &ZQPlayerManager::mouseMoveEvent);
    connect(&frame, &Frame::release, &player, &ZQPlayerManager::mouseReleaseEvent);
    QSignalSpy changed(&player, &ZQPlayerManager::emitCropAreaChange);
    QMouseEvent p = mouseAt(QEvent::MouseButtonPress, press.x(), press.y());
    emit frame.press(&p);
    QVERIFY(player.cropDragZone() != 0);
    QVERIFY(frame.cursor().shape() != Qt::ArrowCursor);
    QMouseEvent m = mouseAt(QEvent::MouseMove, to.x(), to.y());
    Log log;
    emit frame.move(&m);
    QCOMPARE(changed.size(), 1);
    const VECropSettings got = changed.last().at(0).value<VECropSettings>();
    const QRectF r(got.m_cropX, got.m_cropY, got.m_cropW, got.m_cropH);
    // The expected numbers are rounded decimals, while the result comes from pixel divisions, so
    // an exact comparison would fail on the last bits.
    auto near = [](double a, double b) { return qAbs(a - b) < 1e-9; };
    QVERIFY2(
        near(r.x(), expected.x()) && near(r.y(), expected.y()) &&
            near(r.width(), expected.width()) && near(r.height(), expected.height()),
        qPrintable(QString("%1 %2 %3 %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())));
    // A dragged crop is copied into the pan rectangle too, so the two do not differ after the
    // drag.
    QCOMPARE(got.m_panW, got.m_cropW);
    QCOMPARE(log.count("wyc_player_set_video_crop"), 2); // applied at once
    // and shown without waiting for the timer, the original picture left as it is
    QCOMPARE(log.count("wyc_player_show_new_video_frame"), 1);
    QCOMPARE(log.count("wyc_player_show_video_frame"), 0);

    // The release ends the drag without applying or emitting anything.
    QMouseEvent rel = mouseAt(QEvent::MouseButtonRelease, to.x(), to.y());
    log.restart();
    emit frame.release(&rel);
    QCOMPARE(player.cropDragZone(), 0);
    QCOMPARE(changed.size(), 1);
    QVERIFY(log.names().isEmpty());
}

// While paused, a seek (a dragged trim knob) and a picture edit (a dragged effect slider, a
// subtitle style) are shown at once, not at the screen timer's next tick; while playing the
// next picture has them.
void TestEditPlayer::pausedChangesShowAtOnce()
{
    describe(Source());
    ZQPlayerManager player;
    QVERIFY(open(player));
    // The paused pass comes first and the playing pass second, on the same player. In each pass
    // the three changes are made alike, and only the expected number of show calls differs.
    for (const bool playing : {false, true}) {
        if (playing)
            player.onPlay();
        else
            player.onPause();
        Log log;
        player.progressValueChange(0.5);
        QCOMPARE(log.count("wyc_player_seek"), 1);
        // A seek moves the source picture too, so it is shown with the call for both pictures; the
        // edits below use the one that redraws only the edited picture.
        QCOMPARE(log.count("wyc_player_show_video_frame"), playing ? 0 : 1);
        log.restart();
        VEVideoEffectSettings fx;
        fx.brightness = 40;
        player.setVideoEffectSettings(fx);
        QCOMPARE(log.count("wyc_player_set_video_y_offset"), 1);
        // Only the edited picture changes.
        QCOMPARE(log.count("wyc_player_show_new_video_frame"), playing ? 0 : 1);
        QCOMPARE(log.count("wyc_player_show_video_frame"), 0);
        log.restart();
        VESubtitleSettings subtitles;
        subtitles.m_scaleX = subtitles.m_scaleY = 150;
        player.setSubtitleSettings(subtitles);
        QCOMPARE(log.count("wyc_player_show_new_video_frame"), playing ? 0 : 1);
    }
}

void TestEditPlayer::cropDragPanScanKeepsShape()
{
    describe(Source());
    PanScanRig rig;
    ZQPlayerManager& player = rig.player;
    VECropSettings centred;
    player.getCropSettings(centred);
    const double shape = centred.m_panW / centred.m_panH;
    // Drag the bottom-right corner of the pan-and-scan frame inwards, more across than down.
    const int right = int(centred.m_panW * 1000 + centred.m_panX * 1000);
    QMouseEvent p = mouseAt(QEvent::MouseButtonPress, right, 500);
    player.mousePressEvent(&p);
    QCOMPARE(player.cropDragZone(), 5);
    // The mouse moves 200 px across but only 20 px down. Taken as they are, the two would squash
    // the frame, so the player has to derive one side from the other.
    QMouseEvent m = mouseAt(QEvent::MouseMove, right - 200, 480);
    player.mouseMoveEvent(&m);
    VECropSettings got;
    player.getCropSettings(got);
    QVERIFY(qFuzzyCompare(got.m_cropW / got.m_cropH, shape));
    QCOMPARE(got.m_panW, got.m_cropW);
}

// Every handle of the pan-and-scan frame, dragged in and out past the picture's border:
// the frame keeps its shape and stays inside the picture, and the corner or edges opposite
// the handle stay where they were.
void TestEditPlayer::cropDragPanScanAnchors_data()
{
    QTest::addColumn<QPointF>("handle"); // 0, 0.5 or 1 of the frame across and down
    QTest::addColumn<QPoint>("move");
    QTest::addColumn<bool>("keepLeft"); // else the right edge stays
    QTest::addColumn<bool>("keepTop");  // else the bottom edge stays
    QTest::newRow("top-left in") << QPointF(0, 0) << QPoint(60, 30) << false << false;
    QTest::newRow("top-left out") << QPointF(0, 0) << QPoint(-150, -100) << false << false;
    QTest::newRow("bottom-left in") << QPointF(0, 1) << QPoint(60, -30) << false << true;
    QTest::newRow("bottom-left out") << QPointF(0, 1) << QPoint(-180, 300) << false << true;
    QTest::newRow("left edge in") << QPointF(0, 0.5) << QPoint(80, 0) << false << true;
    QTest::newRow("left edge out") << QPointF(0, 0.5) << QPoint(-180, 0) << false << true;
    QTest::newRow("top-right in") << QPointF(1, 0) << QPoint(-60, 30) << true << false;
    QTest::newRow("top-right out") << QPointF(1, 0) << QPoint(300, -100) << true << false;
    QTest::newRow("bottom-right in") << QPointF(1, 1) << QPoint(-60, -30) << true << true;
    QTest::newRow("bottom-right out") << QPointF(1, 1) << QPoint(300, 300) << true << true;
    QTest::newRow("right edge in") << QPointF(1, 0.5) << QPoint(-80, 0) << true << true;
    QTest::newRow("right edge out") << QPointF(1, 0.5) << QPoint(500, 0) << true << true;
    QTest::newRow("top edge in") << QPointF(0.5, 0) << QPoint(0, 40) << true << false;
    QTest::newRow("bottom edge in") << QPointF(0.5, 1) << QPoint(0, -40) << true << true;
    QTest::newRow("bottom edge out") << QPointF(0.5, 1) << QPoint(0, 300) << true << true;
}

void TestEditPlayer::cropDragPanScanAnchors()
{
    QFETCH(QPointF, handle);
    QFETCH(QPoint, move);
    QFETCH(bool, keepLeft);
    QFETCH(bool, keepTop);
    describe(Source());
    PanScanRig rig;
    ZQPlayerManager& player = rig.player;
    // On a handle of the frame (the pan rectangle) as the hit test finds it: 0, 0.5 or 1 of the
    // frame across and down.
    auto handleOf = [&](const QPointF& h) {
        VECropSettings c;
        player.getCropSettings(c);
        // Cut to whole pixels in two steps, left first and then the right from the cut left. For a
        // frame from 187.5 with a width of 625 this gives 187 and int(625 + 187) = 812. The press
        // then lands well within the 4 px reach of the handle.
        const int l = int(c.m_panX * 1000), t = int(c.m_panY * 500);
        const int r = int(c.m_panW * 1000 + l), b = int(c.m_panH * 500 + t);
        auto pick = [](double f, int near, int far) {
            return f == 0 ? near : f == 1 ? far : (near + far) / 2;
        };
        return QPoint(pick(h.x(), l, r), pick(h.y(), t, b));
    };
    auto press = [&](const QPoint& at) {
        QMouseEvent e = mouseAt(QEvent::MouseButtonPress, at.x(), at.y());
        player.mousePressEvent(&e);
    };
    auto moveTo = [&](const QPoint& at) {
        QMouseEvent e = mouseAt(QEvent::MouseMove, at.x(), at.y());
        player.mouseMoveEvent(&e);
    };
    // First a smaller frame with room on every side (picture 1000 x 500; the centred 5:4
    // frame spans 187 to 812 across and the whole height): its bottom-right corner and then
    // its top-left corner dragged inwards.
    for (const QPointF corner : {QPointF(1, 1), QPointF(0, 0)}) {
        const QPoint from = handleOf(corner);
        press(from);
        moveTo(from + (corner.x() == 1 ? QPoint(-200, -150) : QPoint(100, 60)));
        // The position of the release is of no account, since a release only ends the drag.
        QMouseEvent e = mouseAt(QEvent::MouseButtonRelease, 0, 0);
        player.mouseReleaseEvent(&e);
    }
    VECropSettings start;
    player.getCropSettings(start);
    // Checks the starting point itself. Without room on all four sides an outward drag could end
    // where it began, and the table would test less than it says.
    QVERIFY(start.m_panX > 0.1 && start.m_panY > 0.05 && start.m_panX + start.m_panW < 0.9 &&
            start.m_panY + start.m_panH < 0.9);

    const QPoint at = handleOf(handle);
    press(at);
    QVERIFY(player.cropDragZone() >= 1 && player.cropDragZone() <= 8);
    moveTo(at + move);
    VECropSettings got;
    player.getCropSettings(got);
    const QString text = QString("%1 %2 %3 %4 from %5 %6 %7 %8")
                             .arg(got.m_cropX)
                             .arg(got.m_cropY)
                             .arg(got.m_cropW)
                             .arg(got.m_cropH)
                             .arg(start.m_panX)
                             .arg(start.m_panY)
                             .arg(start.m_panW)
                             .arg(start.m_panH);
    auto near = [](double a, double b) { return qAbs(a - b) < 1e-9; };
    // The result is read from the crop fields and the start from the pan fields, because the pan
    // rectangle is the frame that is shown before the drag and the drag writes its result to both.
    QVERIFY2(qFuzzyCompare(got.m_cropW / got.m_cropH, start.m_panW / start.m_panH),
             qPrintable(text));
    // The small tolerance lets a frame that stops exactly at a border pass in spite of rounding.
    QVERIFY2(got.m_cropX > -1e-9 && got.m_cropY > -1e-9 && got.m_cropX + got.m_cropW < 1 + 1e-9 &&
                 got.m_cropY + got.m_cropH < 1 + 1e-9,
             qPrintable(text));
    QVERIFY2(keepLeft ? near(got.m_cropX, start.m_panX)
                      : near(got.m_cropX + got.m_cropW, start.m_panX + start.m_panW),
             qPrintable(text));
    QVERIFY2(keepTop ? near(got.m_cropY, start.m_panY)
                     : near(got.m_cropY + got.m_cropH, start.m_panY + start.m_panH),
             qPrintable(text));
    // A drag that was ignored would keep the shape, the bounds and both fixed edges, and so pass
    // every check above.
    QVERIFY2(!near(got.m_cropW, start.m_panW), qPrintable(text)); // the drag was taken
}

// Dragging an edge in aspect mode 1 leaves pan-and-scan: the crop mode goes back to 0, and the
// ratio is taken from the crop size the library reports, here 960 by 540.
void TestEditPlayer::cropDragAspectOne()
{
    describe(Source());
    FakeCodec::hook("wyc_crop_get_width", [] { return 960LL; });
    FakeCodec::hook("wyc_crop_get_height", [] { return 540LL; });
    WindowRig rig(false, 1000, 500);
    ZQPlayerManager& player = rig.player;
    VECropSettings s;
    s.m_aspectMode = 1;
    s.m_cropMode = 1;
    s.m_pad = 0;
    player.setCropSettings(s);
    // With a keep-size output there is no pan-and-scan shape, so the frame still covers the whole
    // picture and its left edge is at x 0. Halfway down, only that edge is in reach and no corner.
    QMouseEvent p = mouseAt(QEvent::MouseButtonPress, 0, 250);
    player.mousePressEvent(&p);
    QMouseEvent m = mouseAt(QEvent::MouseMove, 500, 250);
    player.mouseMoveEvent(&m);
    VECropSettings got;
    player.getCropSettings(got);
    QCOMPARE(got.m_cropMode, 0u);
    QCOMPARE(got.m_ratioX, 960u);
    QCOMPARE(got.m_ratioY, 540u);
}

// Before the first layout the picture has no size, and turning pixels into fractions would divide
// by 0. The size query then gives 0 for both sides, a press finds no zone and a move sends
// nothing.
void TestEditPlayer::unlaidWindowIsSkipped()
{
    describe(Source());
    ZQPlayerManager player;
    QMediaElementWindow original;
    player.setMediaOriginalWindow(&original);
    QVERIFY(open(player));
    // Fit to an element of no size before the first layout.
    original.resize(0, 0);
    original.m_videoElement->setGeometry(0, 0, 0, 0);
    QCOMPARE(player.getCropMinSize(), 0ULL);
    QMouseEvent p = mouseAt(QEvent::MouseButtonPress, 0, 0);
    player.mousePressEvent(&p);
    QCOMPARE(player.cropDragZone(), 0);
    QSignalSpy changed(&player, &ZQPlayerManager::emitCropAreaChange);
    player.mouseMoveEvent(&p);
    QCOMPARE(changed.size(), 0);
}

// Scales are percentages of the drawn size at 100. The box is 200 px wide, so 200 px more give
// 200, and the left edge moved 100 px inwards gives 50 with the position following to 0.2. The
// smallest scale is 10: 20 px are left, and the box starts at 300 - 20 = 280 px, or 0.28.
void TestEditPlayer::watermarkDrags_data()
{
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<double>("posX");
    QTest::addColumn<unsigned>("scaleX");
    QTest::addColumn<unsigned>("scaleY");
    // Picture 1000 x 1000 on screen; text box (0.1, 0.1, 0.2, 0.1) = (100, 100) to (300, 200).
    QTest::newRow("right edge by its width")
        << QPoint(300, 150) << QPoint(500, 150) << 0.1 << 200u << 100u;
    QTest::newRow("left edge by half")
        << QPoint(100, 150) << QPoint(200, 150) << 0.2 << 50u << 100u;
    QTest::newRow("left edge past the right")
        << QPoint(100, 150) << QPoint(600, 150) << 0.28 << 10u << 100u;
    QTest::newRow("bottom edge") << QPoint(200, 200) << QPoint(200, 250) << 0.1 << 100u << 150u;
    // A move keeps the scale. The box is 0.2 wide, so its position stops at 1 - 0.2 = 0.8 although
    // the mouse goes far beyond.
    QTest::newRow("move out of the picture")
        << QPoint(200, 150) << QPoint(2000, 150) << 0.8 << 100u << 100u;
}

void TestEditPlayer::watermarkDrags()
{
    QFETCH(QPoint, press);
    QFETCH(QPoint, to);
    QFETCH(double, posX);
    QFETCH(unsigned, scaleX);
    QFETCH(unsigned, scaleY);
    describe(Source());
    // These values are the box the drag starts from. They must be set before
    // setCurrentWatermarkSettings, which reads the drawn size and position back from the player.
    FakeReal::set("wyc_player_get_watermark_text_width", 0.2);
    FakeReal::set("wyc_player_get_watermark_text_height", 0.1);
    FakeReal::set("wyc_player_get_watermark_text_pos_x", 0.1);
    FakeReal::set("wyc_player_get_watermark_text_pos_y", 0.1);
    // Watermarks are dragged in the preview window, unlike the crop frame, which uses the original
    // one.
    WindowRig rig(true, 1000, 1000);
    ZQPlayerManager& player = rig.player;
    VEWatermarkSettings w;
    w.m_textPart.m_text = "Mark";
    player.setCurrentWatermarkSettings(w, 0, true);

    QSignalSpy steps(&player, &ZQPlayerManager::emitWatermarkSettingChange);
    QMouseEvent p = mouseAt(QEvent::MouseButtonPress, press.x(), press.y());
    player.mouseWatermarkPressEvent(&p);
    QVERIFY(player.textDragZone() != 0);
    QMouseEvent m = mouseAt(QEvent::MouseMove, to.x(), to.y());
    Log log;
    player.mouseWatermarkMoveEvent(&m);
    QCOMPARE(steps.size(), 1);
    const VEWatermarkSettings got = steps.last().at(0).value<VEWatermarkSettings>();
    QVERIFY2(qAbs(got.m_textPart.m_posX - posX) < 1e-9,
             qPrintable(QString::number(got.m_textPart.m_posX)));
    QCOMPARE(got.m_textPart.m_scaleX, scaleX);
    QCOMPARE(got.m_textPart.m_scaleY, scaleY);
    QCOMPARE(steps.last().at(1).toInt(), 0);
    // Applied as parameters only.
    QCOMPARE(log.count("wyc_player_set_watermark_text"), 0);
    QCOMPARE(log.last("wyc_player_set_watermark_text_scale"),
             QString("%1, %2").arg(scaleX).arg(scaleY));

    QMouseEvent r = mouseAt(QEvent::MouseButtonRelease, to.x(), to.y());
    player.mouseWatermarkReleaseEvent(&r);
    QCOMPARE(player.textDragZone(), 0);
}

// Text and image cover the same box, so both are hit by each press and only the order on top
// decides. Exactly one of the two may get a drag zone. Text wins at first, and taking hold of the
// image changes that for the presses that follow.
void TestEditPlayer::watermarkTopmost()
{
    describe(Source());
    // Text and image share the box (0.1, 0.1, 0.2, 0.1).
    for (const char* f :
         {"wyc_player_get_watermark_text_width", "wyc_player_get_watermark_image_width"})
        FakeReal::set(f, 0.2);
    for (const char* f :
         {"wyc_player_get_watermark_text_height", "wyc_player_get_watermark_image_height"})
        FakeReal::set(f, 0.1);
    for (const char* f :
         {"wyc_player_get_watermark_text_pos_x", "wyc_player_get_watermark_text_pos_y",
          "wyc_player_get_watermark_image_pos_x", "wyc_player_get_watermark_image_pos_y"})
        FakeReal::set(f, 0.1);
    WindowRig rig(true, 1000, 1000);
    ZQPlayerManager& player = rig.player;
    VEWatermarkSettings w;
    w.m_textPart.m_text = "Mark";
    w.m_imagePart.m_imageFile = "/pictures/logo.png";
    player.setCurrentWatermarkSettings(w, 0, true);

    QMouseEvent p = mouseAt(QEvent::MouseButtonPress, 200, 150);
    player.mouseWatermarkPressEvent(&p);
    QVERIFY(player.textDragZone() == 9 && player.imageDragZone() == 0);
    player.mouseWatermarkReleaseEvent(&p);

    // Grab the image directly: it goes on top and wins the next press.
    QVERIFY(player.WatermarkImageDown(&p));
    player.mouseWatermarkReleaseEvent(&p);
    VEWatermarkSettings current;
    // Starts at a value that is no valid slot; the call fills it in together with the settings.
    int slot = -1;
    player.getCurrentWatermarkSettings(current, slot);
    QCOMPARE(current.m_textPart.m_topmost, 0u);
    player.mouseWatermarkPressEvent(&p);
    QVERIFY(player.imageDragZone() == 9 && player.textDragZone() == 0);
    player.mouseWatermarkReleaseEvent(&p);

    // A layer without its border flag cannot be hovered or grabbed.
    w.m_imagePart.m_border = 0;
    w.m_textPart.m_border = 0;
    player.setCurrentWatermarkSettings(w, 0, true);
    QVERIFY(!player.WatermarkImageMove(&p));
    QVERIFY(!player.WatermarkImageDown(&p));
}

// A frame goes from the library's callback to the window set for it. The callback returns 1 if the
// frame was drawn and 0 if there is no window or the format is not handled. Each frame is
// referenced and released exactly once even when it is not drawn, or the library would run out of
// frames or free one too early.
void TestEditPlayer::framePath()
{
    describe(Source());
    ZQPlayerManager player;
    QMediaElementWindow original, preview;
    player.setMediaOriginalWindow(&original);
    player.setMediaPreviewWindow(&preview);
    QVERIFY(open(player));
    // Four rows of 16 bytes, matching the hooked height of 4 and stride of 16. Static, since the
    // hook gives out its address to the drawing code.
    static unsigned char pixels[4 * 4 * 4] = {};
    FakeCodec::hook("wyc_frame_get_video_width", [] { return 4LL; });
    FakeCodec::hook("wyc_frame_get_video_height", [] { return 4LL; });
    FakeCodec::hook("wyc_frame_get_video_stride", [] { return 16LL; });
    FakeCodec::hook("wyc_frame_get_video_data",
                    [] { return (long long)reinterpret_cast<intptr_t>(pixels); });
    // The frame is only a handle that is passed back to the library functions, and these are
    // hooked, so a made-up address will do. Nothing may read through it.
    void* frame = reinterpret_cast<void*>(0x10);
    for (const int format : {30, 0, 7}) {
        FakeCodec::hook("wyc_frame_get_video_format", [=] { return (long long)format; });
        Log log;
        const unsigned drawn = VideoEditFrameLoop(&player, frame);
        QCOMPARE(drawn, format == 7 ? 0u : 1u);
        // Plane pointers handed on: one packed plane, three planar ones, none otherwise.
        QCOMPARE(log.count("wyc_frame_get_video_data"), format == 30 ? 1 : format == 0 ? 3 : 0);
        QCOMPARE(log.count("wyc_frame_add_ref"), 1);
        QCOMPARE(log.count("wyc_frame_release"), 1);
    }
    // The loop ended with format 7, which is not drawn, so a handled format is set again for the
    // original picture's callback.
    FakeCodec::hook("wyc_frame_get_video_format", [] { return 30LL; });
    QCOMPARE(OrignalVideEditoFrameLoop(&player, frame), 1u);

    // A window set to null gets a null callback and no frames.
    Log log;
    // Clearing the callback stops the library from calling, and the direct call below shows that a
    // frame already on its way is turned down as well.
    player.setMediaPreviewWindow(nullptr);
    QCOMPARE(log.last("wyc_player_set_video_frame_callback"), QString("0, null"));
    QCOMPARE(VideoEditFrameLoop(&player, frame), 0u);

    // Window fitting: the original to the source's aspect, the preview to the output.
    player.setMediaPreviewWindow(&preview);
    original.resize(800, 800);
    preview.resize(800, 800);
    player.resizeVideoWindow();
    QCOMPARE(original.videoSize(), QSize(16, 9));
    // The output is still keep-size here, so the preview takes the source's aspect too. It gets a
    // shape of its own only with the 1280 x 720 output below.
    QCOMPARE(preview.videoSize(), QSize(16, 9));
    VEEditConfig config;
    config.m_outputWidth = 1280;
    config.m_outputHeight = 720;
    // With no aspect reported, the original falls back to the pixel size of the source, 640 x 480,
    // instead of fitting to a ratio with a 0 in it.
    FakeCodec::hook("wyc_player_get_video_aspect_x", [] { return 0LL; });
    FakeCodec::hook("wyc_player_get_video_width", [] { return 640LL; });
    FakeCodec::hook("wyc_player_get_video_height", [] { return 480LL; });
    QVERIFY(player.setPlayFile(QStringLiteral("/media/four-three.mp4"), config, 3, 0));
    player.resizeVideoWindow();
    QCOMPARE(original.videoSize(), QSize(640, 480));
    QCOMPARE(preview.videoSize(), QSize(1280, 720));
}

// The player does not own its windows; the caller deletes them and must first replace them or
// delete the player. Each round swaps windows during play, opens again, closes and reuses the same
// window for the other picture. Many rounds give a stale window pointer the chance to show itself.
void TestEditPlayer::windowSwapsAndLifetimes()
{
    describe(Source());
    FakeCodec::hook("wyc_frame_get_video_format", [] { return 30LL; });
    for (int round = 0; round < 200; ++round) {
        auto* player = new ZQPlayerManager;
        auto* a = new QMediaElementWindow;
        auto* b = new QMediaElementWindow;
        player->setMediaPreviewWindow(a);
        QVERIFY(open(*player));
        player->onPlay();
        // After this call the player must hold no pointer to the first window, although play is
        // still running; that is what allows the delete right after it.
        player->setMediaPreviewWindow(b);
        delete a; // replaced first, so it may go
        QVERIFY(open(*player));
        player->closePlay();
        // The window now serves both pictures, so the player's destructor has two callbacks to
        // clear for one window.
        player->setMediaOriginalWindow(b);
        delete player; // clears both callbacks before the windows go
        delete b;
    }
    const std::vector<std::string> clears =
        FakeCodec::calls("wyc_player_set_video_frame_callback(p, 0, null");
    // At least as many clearing calls as rounds, since every player deleted with windows attached
    // has to clear its callbacks.
    QVERIFY(clears.size() >= 200);
}

// Without an opened player there is no picture to save. The capture must report false and must not
// leave an empty file behind, so the file is looked for as well.
void TestEditPlayer::captureWithoutPlayer()
{
    describe(Source());
    ZQPlayerManager player;
    const QString path = QDir::temp().filePath("never.jpg");
    QVERIFY(!player.captureImage(path, "JPG"));
    QVERIFY(!QFile::exists(path));
}

// Builds the main function, which creates the application object that the widgets need and runs
// the tests. The moc output is included at the end because the classes with Q_OBJECT are defined
// in this source file, and their generated code must see them complete.
QTEST_MAIN(TestEditPlayer)
#include "tst_editplayer.moc"
