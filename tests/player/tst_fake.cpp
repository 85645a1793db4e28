// The History player's engine and area against a recording stand-in of the codec
// library: the order of calls around an open, a play the library refuses, a position
// without a length, the track choice, and a snapshot that is not written.
#include <QtTest>

#include <QAction>

#include "FakeCodec.h"
#include "PlayBtnWidget.h"
#include "QConverterOperate.h"
#include "QPlayerWidget.h"
#include "RecordingServices.h"
#include "TestMedia.h"
#include "ThreadStarts.h"
#include "ZQQPlayObject.h"

namespace
{

QStringList calls(const std::string& prefix)
{
    QStringList out;
    for (const std::string& c : FakeCodec::calls(prefix))
        out << QString::fromStdString(c);
    return out;
}

} // namespace

class TestFake : public QObject
{
    Q_OBJECT
private slots:
    void init() { FakeCodec::reset(); }
    void openClosesBeforeTheWindowIsReplaced();
    void refusedPlayIsReported();
    void positionWithoutLength();
    void trackChoice_data();
    void trackChoice();
    void audioChoiceSentOnce();
    void tracksReadWithoutThread();
    void unwrittenSnapshotIsNotRevealed();
};

void TestFake::openClosesBeforeTheWindowIsReplaced()
{
    ZQQPlayObject engine;
    QList<int> atRefresh;
    connect(&engine, &ZQQPlayObject::emitRefreshPlayView, this, [&] {
        atRefresh << FakeCodec::count("wyc_player_close") << FakeCodec::count("wyc_player_stop")
                  << FakeCodec::count("wyc_player_open");
    });
    QVERIFY(engine.SetPlayFile("a.mp4", 0, 0));
    // The first open closes nothing and asks for the window before the library opens.
    QCOMPARE(atRefresh, QList<int>({0, 0, 0}));
    // Played to the end: closed all the same before the window goes, and not stopped (a stop
    // would decode the old file's first picture again just before it is closed).
    FakeCodec::hook("wyc_player_is_completed", [] { return 1; });
    QVERIFY(engine.SetPlayFile("b.mp4", 0, 0));
    QCOMPARE(atRefresh, QList<int>({0, 0, 0, 1, 0, 1}));
    const QStringList order = calls("wyc_player_");
    const int open = order.lastIndexOf(QRegularExpression("wyc_player_open\\(.*"));
    const int callback =
        order.lastIndexOf(QRegularExpression("wyc_player_set_video_frame_callback\\(.*"));
    QVERIFY(open >= 0 && callback > open);
    QVERIFY(order.contains("wyc_player_set_time_interval(p, 50000)"));
    QVERIFY(order.contains("wyc_player_set_audio_volume(p, 100)"));
    // The player's open is the only one: the cover is read only for a listener.
    QCOMPARE(FakeCodec::count("wyc_info_open"), 0);
    QSignalSpy cover(&engine, &ZQQPlayObject::emitCoverImage);
    QVERIFY(engine.SetPlayFile("c.mp4", 0, 0));
    QCOMPARE(FakeCodec::count("wyc_info_open"), 1);
    QCOMPARE(cover.count(), 1);
}

void TestFake::refusedPlayIsReported()
{
    ZQQPlayObject engine;
    QVERIFY(engine.SetPlayFile("a.mp4", 0, 0));
    FakeCodec::hook("wyc_player_has_video", [] { return 1; });
    FakeCodec::script("wyc_player_play", {0});
    QList<bool> states;
    connect(&engine, &ZQQPlayObject::emitPlayState, this, [&](bool playing) { states << playing; });
    engine.StartPlay();
    QCOMPARE(states, QList<bool>({true, false}));
    QCOMPARE(engine.state(), 5);
    QVERIFY(!engine.positionTimer()->isActive());

    // The bar follows: Play shows again after its own toggle asked to play.
    PlayBtnWidget bar;
    connect(&engine, &ZQQPlayObject::emitPlayState, &bar, &PlayBtnWidget::VideoBeginPlay);
    connect(&bar, &PlayBtnWidget::emitBtnPlay, &engine, &ZQQPlayObject::OnPlayVideo);
    FakeCodec::script("wyc_player_play", {0});
    bar.m_btnPlay->click();
    QVERIFY(!bar.m_btnPlay->isHidden());
    QVERIFY(bar.m_btnPause->isHidden());
}

void TestFake::positionWithoutLength()
{
    ZQQPlayObject engine;
    QVERIFY(engine.SetPlayFile("stream.ts", 0, 0));
    FakeCodec::hook("wyc_player_get_play_time", [] { return 5000000; });
    QList<double> progress;
    QStringList texts;
    connect(&engine, &ZQQPlayObject::emitPlayPro, this, [&](double p) { progress << p; });
    connect(&engine, QOverload<QString>::of(&ZQQPlayObject::emitPlayTime), this,
            [&](QString t) { texts << t; });
    engine.UpdateTime();
    QCOMPARE(progress, QList<double>({0.0}));
    QCOMPARE(texts, QStringList({"00:00:05 / 00:00:00"}));
    // A position of 0 reports nothing.
    FakeCodec::hook("wyc_player_get_play_time", [] { return 0; });
    engine.UpdateTime();
    QCOMPARE(progress.size(), 1);
}

void TestFake::trackChoice_data()
{
    QTest::addColumn<int>("audio");
    QTest::addColumn<int>("choice");
    QTest::addColumn<int>("embedded");
    QTest::addColumn<QString>("subtitleCall");
    QTest::newRow("no subtitle") << 0 << 0 << 2 << "wyc_player_set_subtitle_index(p, -1)";
    QTest::newRow("second embedded") << 1 << 2 << 2 << "wyc_player_set_subtitle_index(p, 1)";
    QTest::newRow("first external file")
        << 0 << 3 << 2 << "wyc_player_set_subtitle_file(p, \"/m/clip.ass\")";
    QTest::newRow("file without embedded")
        << 2 << 1 << 0 << "wyc_player_set_subtitle_file(p, \"/m/clip.ass\")";
}

void TestFake::trackChoice()
{
    QFETCH(int, audio);
    QFETCH(int, choice);
    QFETCH(int, embedded);
    QFETCH(QString, subtitleCall);
    ZQQPlayObject engine;
    SubtitleValue_Info info;
    info.m_audioIndex = audio;
    info.m_subtitleChoice = choice;
    info.m_subtitleCount = embedded;
    info.m_subtitleFile = "/m/clip.ass";
    FakeCodec::reset();
    engine.setSubtitle(info);
    QCOMPARE(calls("wyc_player_set_"),
             QStringList({QString("wyc_player_set_audio_index(p, %1)").arg(audio), subtitleCall}));
}

void TestFake::audioChoiceSentOnce()
{
    QPlayerWidget area;
    FakeCodec::hook("wyc_info_get_audio_count", [] { return 2; });
    FakeCodec::hook("wyc_info_get_subtitle_count", [] { return 1; });
    QVERIFY(area.PlayVideoFile("clip.mkv"));
    QCOMPARE(area.audioActions().size(), 2);
    QCOMPARE(area.subtitleActions().size(), 2);
    // Checked when the menu is built, but not chosen yet: the first choice is sent.
    for (int round = 0; round < 2; ++round) {
        FakeCodec::reset();
        area.audioActions()[0]->trigger();
        QCOMPARE(FakeCodec::count("wyc_player_set_audio_index"), round == 0 ? 1 : 0);
    }
    FakeCodec::reset();
    area.subtitleActions()[1]->trigger();
    QCOMPARE(calls("wyc_player_set_"), QStringList({"wyc_player_set_audio_index(p, 0)",
                                                    "wyc_player_set_subtitle_index(p, 0)"}));
}

void TestFake::tracksReadWithoutThread()
{
    // No thread left for reading the track lists beside the open: they are read after it,
    // and the file plays with its full menu all the same.
    QPlayerWidget area;
    FakeCodec::hook("wyc_info_get_audio_count", [] { return 2; });
    FakeCodec::hook("wyc_info_get_subtitle_count", [] { return 1; });
    const int refused = ThreadStarts::refused();
    ThreadStarts::failNext(1);
    QVERIFY(area.PlayVideoFile("clip.mkv"));
    ThreadStarts::failNext(0);
    QCOMPARE(ThreadStarts::refused(), refused + 1);
    QCOMPARE(area.audioActions().size(), 2);
    QCOMPARE(area.subtitleActions().size(), 2);
    const QStringList order = calls("wyc_");
    QVERIFY(order.indexOf(QRegularExpression("wyc_info_open\\(.*")) >
            order.indexOf(QRegularExpression("wyc_player_open\\(.*")));
}

void TestFake::unwrittenSnapshotIsNotRevealed()
{
    RecordingServices services;
    PlatformServices::setInstance(&services);
    QConverterOperate::setConverterPath(TestMedia::scratchDir("output"));
    QPlayerWidget area;
    QVERIFY(area.PlayVideoFile("clip.mp4"));
    // The library captures nothing: no file, so nothing to reveal.
    FakeCodec::script("wyc_player_capture_video_image", {0});
    area.controlBar()->m_btnSnapshoot->click();
    QCOMPARE(FakeCodec::count("wyc_player_capture_video_image"), 1);
    QVERIFY(services.revealed.isEmpty());
    PlatformServices::setInstance(nullptr);
}

QTEST_MAIN(TestFake)
#include "tst_fake.moc"
