// The History player's rules that need no screen: time texts, language names, the track
// lists of real files, the track choice, volume and mute, the bar's band, the letterbox
// and the snapshot names. The engine runs on the real codec library.
#include <QtTest>

#include <QAction>
#include <QActionGroup>
#include <QDateTime>

#include "LanguageLookup.h"
#include "PlayBtnWidget.h"
#include "PlayerFixtures.h"
#include "QConverterOperate.h"
#include "QPlayerWidget.h"
#include "QZQMenu.h"
#include "TestMedia.h"
#include "VideoImageWindow.h"
#include "ZQQPlayObject.h"
#include "wycodec.h"

// Runs the History player's engine, area and picture window on real media files and checks what
// they compute, emit and show. initTestCase sets up the codec library and the fixture files first;
// the tests after it build their own engine or widget, or call a plain function, so no player
// state passes from one to the next. A function ending in _data supplies rows, and the test of the
// same name runs once per row. Signals are caught by spies or lambdas, and the running timers show
// which phase the engine is in. Times are in microseconds.
class TestEngine : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void timeText_data();
    void timeText();
    void showTimeWithoutMedia();
    void languageNames_data();
    void languageNames();
    void trackLists();
    void noEmbeddedSubtitles();
    void unopenableFileListsNothing();
    void firstOpenAsksForWindowBeforeOpening();
    void engineTransport();
    void waveTimerOnlyForAudio();
    void trackChoice();
    void trackButtonBeforeOpen();
    void volumeAndMute_data();
    void volumeAndMute();
    void barBand_data();
    void barBand();
    void letterbox_data();
    void letterbox();
    void snapshotNames();
};

// QtTest runs this once before the other tests and skips them if a check here fails, so a missing
// fixture stops the run at its cause instead of causing odd failures in the track and transport
// tests.
void TestEngine::initTestCase()
{
    wyc_global_init(1, 1);
    const int formats[] = {WYC_PIXFMT_YUV420P, WYC_PIXFMT_BGRA};
    wyc_global_set_frame_formats(formats, 2);
    QVERIFY(!PlayerFixtures::secondsClip().isEmpty());
    QVERIFY(!PlayerFixtures::subtitleFolder().isEmpty());
}

// Times are cut down to whole seconds, not rounded. 61200000 is 61.2 s and gives 00:01:01;
// 3723500000 is 3723.5 s, or 1 h 2 min 3.5 s, and gives 01:02:03.
void TestEngine::timeText_data()
{
    QTest::addColumn<qulonglong>("time");
    QTest::addColumn<qulonglong>("duration");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0ull << 0ull << "00:00:00 / 00:00:00";
    QTest::newRow("minutes and hours") << 61200000ull << 3723500000ull << "00:01:01 / 01:02:03";
    // One microsecond short of a second: rounding to the nearest second would show 00:00:01 here.
    QTest::newRow("just under a second") << 999999ull << 10000000ull << "00:00:00 / 00:00:10";
    // 360000000000 is 360000 s, exactly 100 hours. Hours neither wrap at 24 nor stop at two
    // digits; the field grows.
    QTest::newRow("a hundred hours")
        << 360000000000ull << 360000000000ull << "100:00:00 / 100:00:00";
    QTest::newRow("half of ten seconds") << 5000000ull << 10000000ull << "00:00:05 / 00:00:10";
}

void TestEngine::timeText()
{
    QFETCH(qulonglong, time);
    QFETCH(qulonglong, duration);
    QFETCH(QString, text);
    QCOMPARE(ZQQPlayObject::formatTimeText(time, duration), text);
}

void TestEngine::showTimeWithoutMedia()
{
    ZQQPlayObject engine;
    QVERIFY(engine.player());
    // Both overloads of emitPlayTime write into one list, so the comparison below fixes their
    // order as well as their values: the text goes out before the number.
    QStringList order;
    connect(&engine, QOverload<QString>::of(&ZQQPlayObject::emitPlayTime), this,
            [&](QString t) { order << "text " + t; });
    connect(&engine, QOverload<unsigned long long>::of(&ZQQPlayObject::emitPlayTime), this,
            [&](unsigned long long t) { order << "number " + QString::number(t); });
    // With no file open the length counts as 0, and the text still carries both halves.
    engine.ShowTime(0);
    QCOMPARE(order, QStringList({"text 00:00:00 / 00:00:00", "number 0"}));
}

// Two-letter and three-letter codes are looked up by the same function and must match exactly,
// case included: UND and und are both found, while EN and ENG are not. Both three-letter forms of
// a language, such as ger and deu, give the same name.
void TestEngine::languageNames_data()
{
    QTest::addColumn<QByteArray>("code");
    QTest::addColumn<QString>("name"); // null: no row
    QTest::newRow("en") << QByteArray("en") << "English";
    QTest::newRow("eng") << QByteArray("eng") << "English";
    QTest::newRow("ger") << QByteArray("ger") << "German";
    QTest::newRow("deu") << QByteArray("deu") << "German";
    QTest::newRow("fre") << QByteArray("fre") << "French";
    QTest::newRow("UND") << QByteArray("UND") << "Undefined";
    QTest::newRow("und") << QByteArray("und") << "Undefined";
    QTest::newRow("EN is case-sensitive") << QByteArray("EN") << QString();
    QTest::newRow("ENG is case-sensitive") << QByteArray("ENG") << QString();
    QTest::newRow("xx") << QByteArray("xx") << QString();
    QTest::newRow("gre in the terminology column") << QByteArray("gre") << "Greek, Modern ()";
    QTest::newRow("ell in the bibliographic column") << QByteArray("ell") << "Greek, Modern ()";
    QTest::newRow("qaa has no two-letter code") << QByteArray("qaa") << "Original audio";
    QTest::newRow("a semicolon in a name") << QByteArray("nya") << "Chichewa; Nyanja";
    QTest::newRow("last row") << QByteArray("zu") << "Zulu";
    // An empty code is still a valid pointer, to a lone terminator. The null pointer is a separate
    // case, checked in languageNames.
    QTest::newRow("empty") << QByteArray("") << QString();
    // Begins with a known code, so a lookup that compared just the first three letters would
    // answer English here.
    QTest::newRow("four letters") << QByteArray("engl") << QString();
}

void TestEngine::languageNames()
{
    QFETCH(QByteArray, code);
    QFETCH(QString, name);
    const wchar_t* found = lookup2(code.constData());
    // isNull marks the rows that expect no match. For the others a failed lookup is turned into an
    // empty string first, so it is reported as a mismatch and no string is built from a null
    // pointer.
    if (name.isNull())
        QVERIFY(!found);
    else
        QCOMPARE(found ? QString::fromWCharArray(found) : QString(), name);
    QVERIFY(!lookup2(nullptr));
}

void TestEngine::trackLists()
{
    const QString dir = PlayerFixtures::subtitleFolder();
    ZQQPlayObject engine;
    // The engine fills this list with items that the caller must delete.
    QList<subltItemInfo*> subtitles;
    QStringList audios;
    SubtitleValue_Info info;
    engine.getSubltListOrAudioList(subtitles, audios, info, dir + "/clip.mkv");
    QCOMPARE(audios, QStringList({"English(aac)", "Japanese(Commentary)"}));
    // Counts the embedded tracks alone: one French track, without the "No Subtitle" entry and the
    // two files beside the clip.
    QCOMPARE(info.m_subtitleCount, 1);
    QStringList names, paths;
    // The strings are copied out and the items deleted before anything is compared, because a
    // failing QCOMPARE leaves the function at once and would skip the deletion.
    for (subltItemInfo* s : subtitles) {
        names << QString::fromStdString(s->m_name);
        paths << QString::fromStdString(s->m_path);
    }
    qDeleteAll(subtitles);
    // The order matters, since trackChoice picks entries by position: "No Subtitle" at 0, then the
    // embedded tracks, then the external files. The first two have no path; a path marks an
    // external file.
    QCOMPARE(names,
             QStringList({"No Subtitle", "French (dvd_subtitle)", "(clip)[ASS]", "(clip)[SRT]"}));
    QCOMPARE(paths, QStringList({"", "", dir + "/clip.ass", dir + "/clip.srt"}));
}

void TestEngine::noEmbeddedSubtitles()
{
    const QString clip = PlayerFixtures::noSubtitleClip();
    // The test means something only if a matching .srt really lies beside the clip, so that is
    // checked first.
    QVERIFY(QFileInfo::exists(QFileInfo(clip).absolutePath() + "/" +
                              QFileInfo(clip).completeBaseName() + ".srt"));
    ZQQPlayObject engine;
    QList<subltItemInfo*> subtitles;
    QStringList audios;
    SubtitleValue_Info info;
    engine.getSubltListOrAudioList(subtitles, audios, info, clip);
    // Without an embedded track the list stays empty altogether: the .srt is not offered, and
    // neither is "No Subtitle". The audio list is filled all the same.
    QVERIFY(subtitles.isEmpty());
    QCOMPARE(info.m_subtitleCount, 0);
    QCOMPARE(audios.size(), 1);
}

void TestEngine::unopenableFileListsNothing()
{
    ZQQPlayObject engine;
    QList<subltItemInfo*> subtitles;
    QStringList audios;
    SubtitleValue_Info info;
    // A damaged file and a missing one go through the same two lists in turn, so an entry added by
    // either call would still be there at the end.
    engine.getSubltListOrAudioList(subtitles, audios, info, PlayerFixtures::truncatedClip());
    engine.getSubltListOrAudioList(subtitles, audios, info, "/nonexistent/clip.mkv");
    QVERIFY(subtitles.isEmpty());
    QVERIFY(audios.isEmpty());
}

void TestEngine::firstOpenAsksForWindowBeforeOpening()
{
    ZQQPlayObject engine;
    // Holds the length the player reports at the moment the window is asked for. One entry of 0
    // shows that the signal came once and that the file was not open yet, as the fixture itself is
    // ten seconds long.
    QList<qulonglong> durations;
    connect(&engine, &ZQQPlayObject::emitRefreshPlayView, this,
            [&] { durations << wyc_player_get_duration(engine.player()); });
    QSignalSpy cover(&engine, &ZQQPlayObject::emitCoverImage);
    QVERIFY(engine.SetPlayFile(PlayerFixtures::secondsClip(), 0, 0));
    QCOMPARE(durations.size(), 1);
    QCOMPARE(durations[0], 0ull);
    QCOMPARE(cover.count(), 1);
    // No cover tag: the picture at time 0 stands in.
    const QImage image = cover.at(0).at(0).value<QImage>();
    QCOMPARE(image.size(), QSize(320, 180));
    // The screen timer runs while a file is open but not playing; engineTransport shows it handing
    // over to the position timer.
    QVERIFY(engine.screenTimer()->isActive());

    // A failed open reports the start and stops every timer.
    QSignalSpy finish(&engine, &ZQQPlayObject::emitPlayFinish);
    QSignalSpy progress(&engine, &ZQQPlayObject::emitPlayPro);
    // The same engine is used on purpose: its screen timer is running from the first open, so the
    // check below proves that the failed open stopped it.
    QVERIFY(!engine.SetPlayFile(PlayerFixtures::truncatedClip(), 0, 0));
    QCOMPARE(engine.state(), 4);
    QCOMPARE(finish.count(), 1);
    QCOMPARE(progress.last().at(0).toDouble(), 0.0);
    QVERIFY(!engine.screenTimer()->isActive());
}

void TestEngine::engineTransport()
{
    ZQQPlayObject engine;
    QVERIFY(engine.SetPlayFile(PlayerFixtures::secondsClip(), 0, 0));
    QSignalSpy text(&engine, QOverload<QString>::of(&ZQQPlayObject::emitPlayTime));
    // The argument is a fraction of the length: 0.5 of ten seconds is 5 s. The time text follows
    // at once, without playback or a timer tick.
    engine.ProgressValueChange(0.5);
    QCOMPARE(text.last().at(0).toString(), QString("00:00:05 / 00:00:10"));

    QSignalSpy state(&engine, &ZQQPlayObject::emitPlayState);
    engine.StartPlay();
    QCOMPARE(engine.state(), 1);
    // Exactly one of the two timers runs while a file is open: the position timer during play, the
    // screen timer otherwise. Starting play swaps them, and the frame step below swaps them back.
    QVERIFY(engine.positionTimer()->isActive());
    QVERIFY(!engine.screenTimer()->isActive());
    // A step while playing pauses first and reports "not playing".
    engine.videoFrameStepUp();
    QCOMPARE(engine.state(), 2);
    QCOMPARE(state.last().at(0).toBool(), false);
    QVERIFY(!engine.positionTimer()->isActive());
    QVERIFY(engine.screenTimer()->isActive());

    // Played to the end: the position timer reports the start; playing again starts over.
    QSignalSpy finish(&engine, &ZQQPlayObject::emitPlayFinish);
    // 0.97 of ten seconds is 9.7 s, which leaves about 0.3 s to play and keeps the wait short.
    engine.ProgressValueChange(0.97);
    engine.OnPlayVideo();
    // The end is noticed by a timer, which needs a running event loop. This macro keeps processing
    // events until the state changes or 30 s have passed; a plain QCOMPARE would fail straight
    // away.
    QTRY_COMPARE_WITH_TIMEOUT(engine.state(), 3, 30000);
    QVERIFY(finish.count() >= 1);
    QCOMPARE(text.last().at(0).toString(), QString("00:00:00 / 00:00:10"));
    QVERIFY(engine.screenTimer()->isActive());
    engine.OnPlayVideo();
    QCOMPARE(engine.state(), 1);
    // Less than 5 s tells a fresh start from a resume near the 9.7 s reached before.
    QVERIFY(wyc_player_get_play_time(engine.player()) < 5000000);

    engine.OnBtnStop();
    QCOMPARE(engine.state(), 4);
    // After a stop neither timer runs, unlike after a pause or at the end, where the screen timer
    // goes on.
    QVERIFY(!engine.positionTimer()->isActive() && !engine.screenTimer()->isActive());
    QSignalSpy closed(&engine, &ZQQPlayObject::emitClosePlay);
    engine.closePlay();
    QCOMPARE(closed.count(), 1);
    // A closed handle opens again.
    QVERIFY(engine.SetPlayFile(PlayerFixtures::otherClip(), 0, 0));
}

void TestEngine::waveTimerOnlyForAudio()
{
    ZQQPlayObject engine;
    QSignalSpy kind(&engine, &ZQQPlayObject::emitIsHaveVideo);
    QVERIFY(engine.SetPlayFile(TestMedia::audioOnly("mp3", 2), 0, 0));
    QCOMPARE(kind.last().at(0).toBool(), false);
    QVERIFY(engine.isAudioOnly());
    engine.StartPlay();
    QVERIFY(engine.waveTimer()->isActive());
    // Connected after StartPlay, with no event loop turning before the pause, so the wave timer
    // has no chance to add a block. The single entry expected below is the null block sent by the
    // pause itself.
    QList<bool> levels; // whether each block had data
    connect(&engine, &ZQQPlayObject::emitAudioData, this,
            [&](unsigned char* data, int) { levels << (data != nullptr); });
    engine.OnPauseVideo();
    QVERIFY(!engine.waveTimer()->isActive());
    // The level display is told to fall silent.
    QCOMPARE(levels, QList<bool>({false}));

    // The same engine now gets a file with video, so the audio-only mark of the first file must be
    // cleared and play must leave the wave timer off.
    QVERIFY(engine.SetPlayFile(PlayerFixtures::secondsClip(), 0, 0));
    QCOMPARE(kind.last().at(0).toBool(), true);
    QVERIFY(!engine.isAudioOnly());
    engine.StartPlay();
    QVERIFY(!engine.waveTimer()->isActive());
}

void TestEngine::trackChoice()
{
    const QString dir = PlayerFixtures::subtitleFolder();
    QPlayerWidget area;
    QVERIFY(area.PlayVideoFile(dir + "/clip.mkv"));
    QStringList texts;
    // Each entry becomes one string: "--" for a separator, "!" after a disabled entry, "*" after a
    // checked one. The two headings are disabled, so they cannot be chosen.
    for (QAction* a : area.trackMenu()->actions())
        texts << (a->isSeparator()
                      ? "--"
                      : a->text() + (a->isEnabled() ? "" : "!") + (a->isChecked() ? "*" : ""));
    QCOMPARE(texts, QStringList({"Audio Track!", "English(aac)*", "Japanese(Commentary)", "--",
                                 "Subtitle Track!", "No Subtitle*", "French (dvd_subtitle)",
                                 "(clip)[ASS]", "(clip)[SRT]"}));

    // One step of the walk below: the entry to trigger, then the choice number and file path
    // expected afterwards.
    struct Row {
        int action;
        int choice;
        QString file;
    };
    // With one embedded track, choice 0 is none, 1 is the French track, and 2 and 3 are the
    // external files. "No Subtitle" is checked at the start, so each step is a real change, and
    // the step from 2 to 1 shows that the old file path is cleared.
    const Row rows[] = {
        {2, 2, dir + "/clip.ass"}, {1, 1, ""}, {0, 0, ""}, {3, 3, dir + "/clip.srt"}};
    for (const Row& r : rows) {
        area.subtitleActions()[r.action]->trigger();
        QCOMPARE(area.trackChoice().m_subtitleChoice, r.choice);
        QCOMPARE(QString::fromStdString(area.trackChoice().m_subtitleFile), r.file);
        QCOMPARE(area.trackChoice().m_subtitleCount, 1);
    }
    // Changing the audio track must leave the last subtitle choice, 3, as it was.
    area.audioActions()[1]->trigger();
    QCOMPARE(area.trackChoice().m_audioIndex, 1);
    QCOMPARE(area.trackChoice().m_subtitleChoice, 3);

    // A file without subtitle tracks: the headers, the audio entry and a separator.
    QVERIFY(area.PlayVideoFile(PlayerFixtures::noSubtitleClip()));
    QCOMPARE(area.trackMenu()->actions().size(), 4);
    QVERIFY(area.subtitleActions().isEmpty());
    // The second audio track was chosen for the previous file; a new file starts again at the
    // first.
    QCOMPARE(area.trackChoice().m_audioIndex, 0);
}

void TestEngine::trackButtonBeforeOpen()
{
    QPlayerWidget area;
    // The menu does not exist until a file has been opened. The click must cope with that and must
    // not create an empty one.
    QVERIFY(!area.trackMenu());
    area.controlBar()->m_btnTrack->click();
    QVERIFY(!area.trackMenu());
}

void TestEngine::volumeAndMute_data()
{
    // Steps: "s<fraction>" moves the slider as a user does, "m" clicks the speaker button,
    // "M" and "U" are the area's mute and unmute.
    QTest::addColumn<QStringList>("steps");
    // The same level on three scales: the area's volume runs from 0 to 200, the slider from 0 to
    // 100, and the engine gets the area's value, or 0 while muted. A slider at 0.25 stands at 25
    // and gives 50.
    QTest::addColumn<float>("volume");
    QTest::addColumn<double>("slider");
    QTest::addColumn<int>("engineVolume");
    QTest::addColumn<bool>("muted");
    QTest::newRow("start") << QStringList() << 100.0f << 50.0 << 100 << false;
    QTest::newRow("slider to a quarter") << QStringList({"s0.25"}) << 50.0f << 25.0 << 50 << false;
    QTest::newRow("slider to 0 shows mute") << QStringList({"s0"}) << 0.0f << 0.0 << 0 << true;
    // Muting leaves the area's volume at 150 while slider and engine drop to 0; that kept value is
    // what the next row restores.
    QTest::newRow("mute keeps the level")
        << QStringList({"s0.75", "m"}) << 150.0f << 0.0 << 0 << true;
    QTest::newRow("unmute restores it")
        << QStringList({"s0.75", "m", "m"}) << 150.0f << 75.0 << 150 << false;
    // Muted while at 0 and on again: back at the middle (the bar's buttons are the owner's).
    QTest::newRow("mute at 0, unmute")
        << QStringList({"s0", "M", "U"}) << 100.0f << 50.0 << 100 << true;
    // Differs from the row above: the slider at 0 already shows the muted speaker, so "m" clicks
    // that button, and the sound comes back at full level, not at the middle.
    QTest::newRow("slider to 0, click the muted speaker")
        << QStringList({"s0", "m"}) << 200.0f << 100.0 << 200 << false;
}

void TestEngine::volumeAndMute()
{
    QFETCH(QStringList, steps);
    QFETCH(float, volume);
    QFETCH(double, slider);
    QFETCH(int, engineVolume);
    QFETCH(bool, muted);
    QPlayerWidget area;
    PlayBtnWidget* bar = area.controlBar();
    for (const QString& s : steps) {
        if (s == "m") {
            (bar->IsMute() ? bar->m_btnMute : bar->m_btnVolume)->click();
        } else if (s == "M" || s == "U") {
            area.OnBtnVolume(s == "M");
        } else {
            // As the slider reports a user's change.
            const double f = s.mid(1).toDouble();
            // The slider holds percent while its signal carries the fraction, so 0.75 is set as 75
            // and sent as 0.75. Both are needed for the bar and the area to agree.
            bar->m_volumeSlider->setValue(f * 100);
            emit bar->m_volumeSlider->sendProgressValue(f);
        }
    }
    QCOMPARE(area.volume(), volume);
    QCOMPARE(bar->m_volumeSlider->value(), slider);
    QCOMPARE(int(area.getPlay()->volume()), engineVolume);
    QCOMPARE(bar->IsMute(), muted);
}

void TestEngine::barBand_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<bool>("inside");
    // For an area of 596 by 398 the band covers y 299 to 397, roughly the bottom quarter, and x 3
    // to 593. The rows test each edge from both sides.
    const int W = 596;
    QTest::newRow("y 298 above") << QPoint(100, 298) << false;
    QTest::newRow("y 299 in") << QPoint(100, 299) << true;
    QTest::newRow("y 397 in") << QPoint(100, 397) << true;
    QTest::newRow("y 398 below") << QPoint(100, 398) << false;
    QTest::newRow("x 2 left") << QPoint(2, 350) << false;
    QTest::newRow("x 3 in") << QPoint(3, 350) << true;
    QTest::newRow("x W-3 in") << QPoint(W - 3, 350) << true;
    QTest::newRow("x W-2 right") << QPoint(W - 2, 350) << false;
}

void TestEngine::barBand()
{
    QFETCH(QPoint, point);
    QFETCH(bool, inside);
    QCOMPARE(QPlayerWidget::inBarBand(point, QSize(596, 398)), inside);
}

void TestEngine::letterbox_data()
{
    QTest::addColumn<QSize>("proportions");
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QRect>("surface");
    // Full width needs a height of 592 * 9 / 16 = 333. The 61 px left over are split as 30 above
    // and 31 below, since halves are cut down.
    QTest::newRow("16:9 in the normal window")
        << QSize(16, 9) << QSize(592, 394) << QRect(0, 30, 592, 333);
    QTest::newRow("1920x1080 pixels")
        << QSize(1920, 1080) << QSize(592, 394) << QRect(0, 30, 592, 333);
    // Here the height is the limit: 394 * 4 / 3 = 525.3, cut to 525, and (592 - 525) / 2 = 33.5,
    // cut to 33.
    QTest::newRow("4:3 pillarboxed") << QSize(4, 3) << QSize(592, 394) << QRect(33, 0, 525, 394);
    QTest::newRow("same proportions")
        << QSize(592, 394) << QSize(592, 394) << QRect(0, 0, 592, 394);
    // 1080 * 9 / 16 = 607.5 becomes 607, and (1920 - 607) / 2 = 656.5 becomes 656.
    QTest::newRow("tall") << QSize(9, 16) << QSize(1920, 1080) << QRect(656, 0, 607, 1080);
}

void TestEngine::letterbox()
{
    QFETCH(QSize, proportions);
    QFETCH(QSize, window);
    QFETCH(QRect, surface);
    QCOMPARE(VideoImageWindow::fitRect(proportions.width(), proportions.height(), window.width(),
                                       window.height()),
             surface);
    // The widget must place its surface where the plain calculation says, after a resize followed
    // by new proportions.
    VideoImageWindow w;
    w.resize(window);
    w.setVideoScale(proportions.width(), proportions.height());
    QCOMPARE(w.surface()->geometry(), surface);
    // Non-positive proportions change nothing.
    w.setVideoSize(0, 10);
    QCOMPARE(w.surface()->geometry(), surface);
}

void TestEngine::snapshotNames()
{
    const QString out = TestMedia::scratchDir("output");
    QConverterOperate::setConverterPath(out);
    // A fixed time makes the names predictable; the 123 milliseconds are the last three digits of
    // the number.
    const QDateTime when(QDate(2024, 3, 1), QTime(9, 30, 5, 123));
    QStringList names;
    for (int i = 0; i < 3; ++i) {
        const QString path = QPlayerWidget::getScreenshotOutpath(when);
        names << path.mid(out.size());
        QFile f(path);
        // Opening for writing creates the file, and that is what pushes the next call with the
        // same time on to (1) and then (2). It also shows that the Screenshots folder exists by
        // now, as QFile creates no folders.
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QCOMPARE(names, QStringList({"/Screenshots/ScreenCapture_20240301093005123.png",
                                 "/Screenshots/ScreenCapture_20240301093005123(1).png",
                                 "/Screenshots/ScreenCapture_20240301093005123(2).png"}));
}

// Supplies main with the application object that the widget tests need. The moc include below is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestEngine)
#include "tst_engine.moc"
