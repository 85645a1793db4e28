// The edit model over the editing player on a recording stand-in of the codec library: the
// replay, section setters and their pushes, changes coming back from the player, queries
// without a player, and a replay asked from another thread.
#include <QtTest>

#include <QThread>

#include <atomic>
#include <thread>

#include "EditFixture.h"
#include "QVideoEditingSettings.h"

using namespace EditFixture;

// Most slots build a Rig and take a Log just before the step under test, so that the calls made
// while the player was opened do not count in the checks.
class TestEditModel : public QObject
{
    Q_OBJECT

private slots:
    void replayOrderAndShowStarts();
    void ownSectionIsNotStored();
    void callerCopiesAreIndependent();
    void trimFollow_data();
    void trimFollow();
    void cropAndWatermarkFromThePlayer();
    void queriesWithoutPlayer();
    void trimTimeLength();
    void equalizerPush();
    void resets();
    void replayFromAnotherThread();
};

namespace
{

// The model is given a pointer to the player. As the player is declared first it is destroyed
// last, so the pointer stays good for the model's whole life; keep this order.
struct Rig {
    ZQPlayerManager player;
    QVideoEditingSettings model;
    Rig(int outW = 1280, int outH = 720)
    {
        describe(Source());
        model.setPlayerManager(&player);
        open(player, outW, outH);
    }
};

} // namespace

void TestEditModel::replayOrderAndShowStarts()
{
    // 720 x 576 is 5:4 (1.25) while the source is 16:9 (1.78). The shapes must differ, or fitting
    // the picture to the output would leave nothing for the m_panW check below to see.
    Rig rig(720, 576);
    VEEditConfig config;
    config.m_trimStart = 3000000;
    config.m_trimEnd = 8000000;
    config.m_watermark.m_textPart.m_text = "Mark";
    config.m_watermark.m_textPart.m_showStart = 42;
    config.m_frameOverlay.m_imagePart.m_imageFile = "/frames/border.png";
    config.m_audioBackground.m_file = "/music/bed.mp3";
    config.m_cropSettings.m_cropMode = 1;
    Log log;
    rig.model.setEditConfig(config);

    QVERIFY(rig.player.getIsTrim());
    QCOMPARE(rig.player.trimStartTime(), 3000000ULL);
    QCOMPARE(rig.player.trimEndTime(), 8000000ULL);
    const QStringList order = {"wyc_player_seek",
                               "wyc_player_set_video_rotate",
                               "wyc_player_set_audio_equalize",
                               "wyc_player_set_audio_volume",
                               "wyc_player_set_video_y_offset",
                               "wyc_player_set_audio_background_file",
                               "wyc_player_set_watermark_image_file",
                               "wyc_player_refresh_video_frame",
                               "wyc_player_set_audio_index",
                               "wyc_player_set_subtitle_alpha"};
    QString missing;
    QVERIFY2(log.inOrder(order, &missing), qPrintable(missing));
    // All of it reaches the player as one change: one bracket round the whole replay.
    const QStringList calls = log.names();
    QCOMPARE(calls.first(), QString("wyc_player_begin_settings"));
    QCOMPARE(calls.last(), QString("wyc_player_end_settings"));
    // Depth is the number of open brackets. Nested pairs are allowed, but depth may fall to 0 only
    // at the last call, so two brackets side by side would fail at the end of the first.
    int depth = 0;
    for (int i = 0; i < calls.size(); ++i) {
        depth += calls[i] == "wyc_player_begin_settings" ? 1 : 0;
        depth -= calls[i] == "wyc_player_end_settings" ? 1 : 0;
        QVERIFY2(depth > 0 || i == calls.size() - 1, qPrintable(calls[i]));
    }
    QCOMPARE(depth, 0);
    // The replay selects the slots from 2 down to 0, the reverse of the order checked in
    // trimFollow, so slot 0 is the one left selected.
    QCOMPARE(log.args("wyc_player_set_watermark_index"), (QStringList{"2", "1", "0"}));
    // The show starts follow the trim start in the held configuration, text show starts kept.
    VEEditConfig held;
    rig.model.getEditConfig(held);
    QCOMPARE(held.m_audioBackground.m_showStart, 3000000ULL);
    QCOMPARE(held.m_frameOverlay.m_imagePart.m_showStart, 3000000ULL);
    QCOMPARE(held.m_effectOverlay.m_imagePart.m_showStart, 3000000ULL);
    QCOMPARE(held.m_watermark.m_imagePart.m_showStart, 3000000ULL);
    QCOMPARE(held.m_watermark.m_textPart.m_showStart, 42ULL);
    // One call only: the start goes out once with the trim start already in it, not first as 0 and
    // then corrected.
    QCOMPARE(log.args("wyc_player_set_audio_background_show_time"), QStringList{"3000000, 0"});
    // The crop section is the player's: pan and scan fitted to the output.
    QVERIFY(held.m_cropSettings.m_panW < 1.0);

    // The held configuration itself is not replayed.
    log.restart();
    // Without an argument getEditConfig() returns a reference to the held object, where the call
    // above filled a copy. After the restart even an empty begin/end pair would show in the log
    // and fail the check.
    rig.model.setEditConfig(rig.model.getEditConfig());
    QVERIFY(log.names().isEmpty());
}

void TestEditModel::ownSectionIsNotStored()
{
    Rig rig;
    QSignalSpy changed(&rig.model, &QVideoEditingSettings::emitWatermarkSettingsChange);
    // A reference, so the two writes below land in the model at once. The setters then receive
    // sections the model already holds, and stay silent although the player has not been sent the
    // 150 or the 30.
    VEEditConfig& own = rig.model.getEditConfig();
    own.m_videoEffect.saturation = 150;
    own.m_subtitleSettings.m_size = 30;
    Log log;
    rig.model.setEffectSettings(own.m_videoEffect);
    rig.model.setSubtitleSettings(own.m_subtitleSettings);
    rig.model.setAudioSettings(own.m_audioSettings);
    rig.model.setProgramValueInfo(own.m_programValue);
    rig.model.setAudioBackgroundSettings(own.m_audioBackground, true);
    rig.model.setVideoEffectWkSettings(own.m_effectOverlay);
    rig.model.setFrameWkSettings(own.m_frameOverlay);
    rig.model.setSubtitleInfo(own.m_subtitleValue);
    QVERIFY(log.names().isEmpty());

    // Only crop and watermark still push their own section.
    rig.model.setCropSettings(own.m_cropSettings);
    QCOMPARE(log.count("wyc_player_set_video_crop") > 0, true);
    log.restart();
    rig.model.setWatermarkSettings(own.m_watermark, false, true);
    // One slot is selected for the push, and the spy stays at 0: the model's own section reaches
    // the player without the change signal, unlike the caller's copy in the next test.
    QCOMPARE(log.count("wyc_player_set_watermark_index"), 1);
    QCOMPARE(changed.size(), 0);
}

void TestEditModel::callerCopiesAreIndependent()
{
    Rig rig;
    QSignalSpy changed(&rig.model, &QVideoEditingSettings::emitWatermarkSettingsChange);
    VEWatermarkSettings w;
    rig.model.getWatermarkSettings(w);
    Log log;
    rig.model.setWatermarkSettings(w, false, false);
    rig.model.setWatermarkSettings(w, false, false);
    QCOMPARE(changed.size(), 2);                             // on every call, changed or not
    QCOMPARE(log.count("wyc_player_set_watermark_text"), 0); // parameters only

    VEVideoEffectSettings fx;
    rig.model.getEffectSettings(fx);
    fx.brightness = 12;
    log.restart();
    rig.model.setEffectSettings(fx);
    // Brightness travels through the codec's y offset call. The 12 logged here and the 12 read
    // back below show both halves of the setter, the push and the store, before the caller's copy
    // moves on to 99.
    QCOMPARE(log.last("wyc_player_set_video_y_offset"), QString("12"));
    fx.brightness = 99; // the caller's copy is not the model's
    VEVideoEffectSettings back;
    rig.model.getEffectSettings(back);
    QCOMPARE(back.brightness, 12);

    // Sections the player does not show are stored without a push.
    log.restart();
    QStringList audio{"English", "French"};
    rig.model.setAudiolist(audio);
    rig.model.setResolutionSize(640, 360);
    rig.model.setTrimTimeNoSeekPlayer(1, 2);
    QVERIFY(log.names().isEmpty());
    QCOMPARE(rig.model.getResolutionSize(), qMakePair(640, 360));
    QCOMPARE(rig.model.getTrimEndTime(), 2ULL);
}

void TestEditModel::trimFollow_data()
{
    QTest::addColumn<bool>("follow");
    QTest::newRow("flag clear") << false;
    QTest::newRow("flag set") << true;
}

void TestEditModel::trimFollow()
{
    QFETCH(bool, follow);
    Rig rig;
    rig.model.setIsWatermarkAudioStartTime(follow);
    QCOMPARE(rig.model.getIsWatermarkAudioStartTime(), follow);
    Log log;
    // Nothing is called on the model here: the new range gets to it through the link made by
    // setPlayerManager in the Rig, which is what the two trim getters below prove.
    rig.player.onTrim(4000000, 9000000); // the player tells the model
    QCOMPARE(rig.model.getTrimStartTime(), 4000000ULL);
    QCOMPARE(rig.model.getTrimEndTime(), 9000000ULL);
    VEEditConfig held;
    rig.model.getEditConfig(held);
    // With the flag set the starts move to 4 s; otherwise they keep the 0 of a fresh
    // configuration. Text parts follow as well, unlike in a replay, where the text start of 42 was
    // kept.
    const unsigned long long expected = follow ? 4000000ULL : 0ULL;
    QCOMPARE(held.m_watermark.m_textPart.m_showStart, expected);
    QCOMPARE(held.m_effectOverlay.m_imagePart.m_showStart, expected);
    QCOMPARE(held.m_frameOverlay.m_textPart.m_showStart, expected);
    QCOMPARE(held.m_audioBackground.m_showStart, expected);
    if (follow) {
        // Following the trim visits the slots upwards and sends the background's new show time
        // once. The file call must be absent: moving the start is no reason to load the music
        // again.
        QCOMPARE(log.args("wyc_player_set_watermark_index"), (QStringList{"0", "1", "2"}));
        QCOMPARE(log.count("wyc_player_set_audio_background_show_time"), 1);
        QCOMPARE(log.count("wyc_player_set_audio_background_file"), 0);
    } else {
        QCOMPARE(log.count("wyc_player_set_watermark_index"), 0);
        QCOMPARE(log.count("wyc_player_set_audio_background_index"), 0);
    }
}

void TestEditModel::cropAndWatermarkFromThePlayer()
{
    Rig rig;
    QSignalSpy changed(&rig.model, &QVideoEditingSettings::emitWatermarkSettingsChange);
    VEWatermarkSettings w;
    w.m_textPart.m_text = "From the drag";
    Log log;
    // The test plays the player's part and calls the model's receiving methods directly. They
    // store and, for the watermark, signal; a push from here would send the player a change that
    // came from it.
    rig.model.watermarkRectChange(w, 2); // any index replaces slot 0
    VEWatermarkSettings slot0;
    rig.model.getWatermarkSettings(slot0);
    QCOMPARE(slot0.m_textPart.m_text, std::string("From the drag"));
    QCOMPARE(changed.size(), 1);
    VECropSettings c;
    c.m_cropX = 0.25;
    rig.model.cropAreaChange(c);
    VECropSettings back;
    rig.model.getCropSettings(back);
    QCOMPARE(back.m_cropX, 0.25);
    QVERIFY(log.names().isEmpty()); // neither pushes back
}

void TestEditModel::queriesWithoutPlayer()
{
    describe(Source());
    QVideoEditingSettings model;
    model.setPlayerManager(nullptr);
    QVERIFY(!model.getPlayerManager());
    QCOMPARE(model.getVideoSize(), 0ULL);
    QCOMPARE(model.getCropMinSize(), 0ULL);
    QCOMPARE(model.getDuration(), 0ULL);
    QCOMPARE(model.getPlaylength(), 0ULL);
    QCOMPARE(model.getTrimTimeLength(), 0ULL);
    // Sections are still stored.
    VECropSettings c;
    c.m_rotation = 90;
    model.setCropSettings(c);
    VECropSettings back;
    model.getCropSettings(back);
    QCOMPARE(back.m_rotation, 90);
    QVERIFY(FakeCodec::calls("wyc_player_").empty());
}

void TestEditModel::trimTimeLength()
{
    Rig rig;
    struct Case {
        unsigned long long start, end, length;
    };
    // The source lasts 100 s. From 10 s to 30 s gives 20 s; an end of 0 means the end of the
    // source, so 100 - 10 = 90 s; an end equal to the start is treated the same way and also gives
    // 90 s.
    const Case cases[] = {
        {10000000, 30000000, 20000000}, {10000000, 0, 90000000}, {10000000, 10000000, 90000000}};
    for (const Case& c : cases) {
        rig.model.setTrimTimeNoSeekPlayer(c.start, c.end);
        QCOMPARE(rig.model.getTrimTimeLength(), c.length);
    }
    QCOMPARE(rig.model.getDuration(), 100000000ULL);
    // Both sizes share one 64-bit value: the width in the low 32 bits, the height in the high 32.
    // The ULL suffix matters, since shifting a 32-bit 1080 by 32 would be undefined.
    QCOMPARE(rig.model.getVideoSize(), 1920ULL | (1080ULL << 32));
}

void TestEditModel::equalizerPush()
{
    Rig rig;
    VEAudioSettings a;
    Log log;
    rig.model.setAudioSettings(a);
    // Having no bands is still pushed, as null arrays with a count of 0, rather than skipped.
    QCOMPARE(log.last("wyc_player_set_audio_equalize"), QString("null, null, 0"));
    QCOMPARE(log.names().indexOf("wyc_player_set_audio_volume") <
                 log.names().indexOf("wyc_player_set_audio_equalize"),
             true);
    const double freqs[] = {60, 1000};
    const double gains[] = {6, -2};
    a.m_equalize.setBands(freqs, gains, 2);
    rig.model.setAudioSettings(a);
    // Clearing the caller's equalizer after the setter shows that the bands were copied deeply: if
    // the model shared the arrays, the count of 2 and the second gain of -2 could not be relied on
    // below.
    a.m_equalize.clear(); // the model keeps its own bands
    VEAudioSettings back;
    rig.model.getAudioSettings(back);
    QCOMPARE(back.m_equalize.m_count, 2u);
    QCOMPARE(back.m_equalize.m_gains[1], -2.0);
}

void TestEditModel::resets()
{
    // No player is attached, so the resets have to work on the held configuration alone.
    QVideoEditingSettings model;
    QSignalSpy changed(&model, &QVideoEditingSettings::emitWatermarkSettingsChange);
    // As a reference, own shows the result of each reset without being fetched again. The fields
    // are first moved off their defaults so that the resets have something to undo.
    VEEditConfig& own = model.getEditConfig();
    own.m_effectOverlay.m_imagePart.m_mixMode = 5;
    own.m_frameOverlay.m_imagePart.m_sizeW = 0.3;
    const double f[] = {1}, g[] = {2};
    own.m_audioSettings.m_equalize.setBands(f, g, 1);
    own.m_cropSettings.m_pad = 0;
    model.setVideoEffectWkSettings();
    model.setFrameWkSettings();
    model.setDefaultAudioSettings();
    model.setDefaultCropSettings();
    model.setDefaultWatermarkSettings();
    // The two overlays share the full width of 1.0 but not the mix mode: the effect overlay goes
    // back to 1, the frame overlay to 0.
    QCOMPARE(own.m_effectOverlay.m_imagePart.m_mixMode, 1u);
    QCOMPARE(own.m_effectOverlay.m_imagePart.m_sizeW, 1.0);
    QCOMPARE(own.m_frameOverlay.m_imagePart.m_sizeW, 1.0);
    QCOMPARE(own.m_frameOverlay.m_imagePart.m_mixMode, 0u);
    QVERIFY(own.m_audioSettings.m_equalize.m_frequencies == nullptr);
    QCOMPARE(own.m_cropSettings.m_pad, 1u);
    QCOMPARE(changed.size(), 1);
}

// The loading thread hands over the configuration while the screen timer draws through the
// same player; the replay runs on the model's thread, so the two never overlap.
void TestEditModel::replayFromAnotherThread()
{
    Rig rig;
    const std::thread::id ui = std::this_thread::get_id();
    // Counts seek and draw calls made off the test's thread. It is atomic because a failing replay
    // would raise it from the loader thread.
    std::atomic<int> foreign{0};
    FakeCodec::hook("wyc_player_seek", [&] {
        if (std::this_thread::get_id() != ui)
            ++foreign;
        return 1LL;
    });
    for (const char* show : {"wyc_player_show_video_frame", "wyc_player_show_new_video_frame"})
        FakeCodec::hook(show, [&] {
            if (std::this_thread::get_id() != ui)
                ++foreign;
            return 1LL;
        });
    QVERIFY(rig.player.screenTimer()->isActive());
    std::atomic<int> done{0};
    for (int round = 0; round < 20; ++round) {
        VEEditConfig config;
        config.m_trimStart = 1000000ULL * unsigned(round);
        config.m_watermark.m_textPart.m_text = "Mark";
        // The lambda borrows config and rig by reference; the join at the end of the round keeps
        // both alive for as long as the loader runs.
        std::thread loader([&] {
            rig.model.setEditConfig(config);
            ++done;
        });
        // Serve the blocking call and drive the screen timer's slot meanwhile.
        while (done.load() == round) {
            // The loader waits for this thread to run its replay, so events must be processed
            // until done moves past round; a bare join() here would leave each thread waiting for
            // the other.
            rig.player.updataScreen();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        loader.join();
        QCOMPARE(rig.player.trimStartTime(), config.m_trimStart);
    }
    QCOMPARE(foreign.load(), 0);
    // The last round is 19, so the trim start left in the model is 19 x 1000000.
    QCOMPARE(rig.model.getTrimStartTime(), 19000000ULL);
}

QTEST_MAIN(TestEditModel)
#include "tst_editmodel.moc"
