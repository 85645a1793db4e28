// The edited preview's listener level on a recording stand-in of the codec library: the
// slider's level and mute stay as set while the preview steps from item to item, and each
// item's own edit volume still reaches the player on top of it.
#include <QtTest>

#include "EditFixture.h"
#include "PlayControlBar.h"
#include "QVEPlayerWidget.h"

using namespace EditFixture;

namespace
{

VEEditConfig itemWithVolume(unsigned volume)
{
    VEEditConfig c;
    c.setDefaults();
    c.m_audioSettings.m_volume = volume;
    return c;
}

// The user drags the bar's volume slider to `f` (0..1).
void drag(PlayControlBar* bar, double f)
{
    bar->m_volumeSlider->setValue(f * 100);
    emit bar->m_volumeSlider->sendProgressValue(f);
}

} // namespace

class TestVEVolume : public QObject
{
    Q_OBJECT
private slots:
    void levelSurvivesSteps_data();
    void levelSurvivesSteps();
    void unmuteAfterStepRestoresLevel();
};

void TestVEVolume::levelSurvivesSteps_data()
{
    QTest::addColumn<double>("slider"); // < 0: the mute button instead
    QTest::addColumn<QString>("level"); // the output level, on A and after the step to B
    QTest::newRow("half") << 0.25 << "50";
    QTest::newRow("full") << 1.0 << "200";
    QTest::newRow("slider at 0") << 0.0 << "0";
    QTest::newRow("mute button") << -1.0 << "0";
}

void TestVEVolume::levelSurvivesSteps()
{
    QFETCH(double, slider);
    QFETCH(QString, level);
    describe(Source());
    QVEPlayerWidget area;
    PlayControlBar* bar = area.bar();
    QVERIFY(area.setVideoFile(QStringLiteral("/media/a.mp4"), itemWithVolume(150), 640, 480, 0));
    Log onA;
    if (slider < 0)
        bar->OnBtnMute();
    else
        drag(bar, slider);
    QCOMPARE(onA.last("wyc_player_set_audio_renderer_volume"), level);
    QCOMPARE(onA.count("wyc_player_set_audio_volume"), 0); // A's own 150 stays

    Log onB;
    QVERIFY(area.setVideoFile(QStringLiteral("/media/b.mp4"), itemWithVolume(80), 640, 480, 0));
    QCOMPARE(onB.last("wyc_player_set_audio_renderer_volume"), level);
    QCOMPARE(onB.last("wyc_player_set_audio_volume"), QStringLiteral("80"));
    QCOMPARE(bar->IsMute(), level == QLatin1String("0"));
}

// Muted on one item, unmuted on the next: back to the level from before the mute, with the
// new item's edit volume untouched.
void TestVEVolume::unmuteAfterStepRestoresLevel()
{
    describe(Source());
    QVEPlayerWidget area;
    PlayControlBar* bar = area.bar();
    QVERIFY(area.setVideoFile(QStringLiteral("/media/a.mp4"), itemWithVolume(150), 640, 480, 0));
    drag(bar, 0.75);
    bar->OnBtnMute();
    QVERIFY(area.setVideoFile(QStringLiteral("/media/b.mp4"), itemWithVolume(60), 640, 480, 0));
    Log unmuted;
    bar->OnBtnMute();
    QCOMPARE(unmuted.last("wyc_player_set_audio_renderer_volume"), QStringLiteral("150"));
    QCOMPARE(unmuted.count("wyc_player_set_audio_volume"), 0);
    QCOMPARE(area.volume(), 150.0f);
}

QTEST_MAIN(TestVEVolume)
#include "tst_vevolume.moc"
