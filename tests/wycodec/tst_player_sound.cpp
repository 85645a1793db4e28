// The player's sound output over SDL's sound subsystem: the subsystem stays started between
// devices, restarts for another driver once no open device needs the running one, and a
// closed device is closed in SDL at once.
#include <QtTest>

#include <QFile>
#include <SDL2/SDL.h>

#include "TestMedia.h"
#include "player/AudioOut.h"

using wyc::player::AudioOut;

namespace
{

QString runningDriver()
{
    const char* name = SDL_GetCurrentAudioDriver();
    return name ? name : "";
}

// Devices SDL holds open in this process; its device ids are small and reused.
int openDevices()
{
    int n = 0;
    for (SDL_AudioDeviceID id = 1; id < 64; ++id)
        n += SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED;
    return n;
}

} // namespace

class PlayerSoundTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { qputenv("SDL_AUDIODRIVER", "dummy"); }

    void successiveOpensKeepTheSubsystem()
    {
        for (int i = 0; i < 3; ++i) {
            AudioOut out;
            QVERIFY(out.open());
            QCOMPARE(runningDriver(), QString("dummy"));
            QCOMPARE(openDevices(), 1);
            out.pause(false);
            out.close();
            QVERIFY(!out.isOpen());
            QCOMPARE(openDevices(), 0);
            QVERIFY(SDL_WasInit(SDL_INIT_AUDIO) != 0);
            QCOMPARE(runningDriver(), QString("dummy"));
        }
    }

    void driverChangeTakesEffect()
    {
        {
            AudioOut out;
            QVERIFY(out.open());
            QCOMPARE(runningDriver(), QString("dummy"));
        }
        // The disk driver writes the file named when the device opens.
        const QString dir = TestMedia::scratchDir("sound");
        for (const char* name : {"first", "second"}) {
            const QString file = dir + "/" + name + ".raw";
            QFile::remove(file);
            qputenv("SDL_AUDIODRIVER", "disk");
            qputenv("SDL_DISKAUDIOFILE", file.toUtf8());
            AudioOut out;
            QVERIFY(out.open());
            QCOMPARE(runningDriver(), QString("disk"));
            QVERIFY(QFile::exists(file));
        }
        // A driver that does not exist: no device; a known one afterwards works again.
        qputenv("SDL_AUDIODRIVER", "no-such-driver");
        {
            AudioOut out;
            QVERIFY(!out.open());
            QCOMPARE(openDevices(), 0);
        }
        qputenv("SDL_AUDIODRIVER", "dummy");
        AudioOut out;
        QVERIFY(out.open());
        QCOMPARE(runningDriver(), QString("dummy"));
    }

    // An open device keeps its driver running: the change waits until it closed. (These
    // drivers have one device only, so the second open finds it taken.)
    void driverChangeWaitsForTheOpenDevice()
    {
        AudioOut first;
        QVERIFY(first.open());
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIOFILE", (TestMedia::scratchDir("sound") + "/waits.raw").toUtf8());
        AudioOut second;
        QVERIFY(!second.open());
        QCOMPARE(runningDriver(), QString("dummy"));
        QCOMPARE(openDevices(), 1);
        first.close();
        QVERIFY(second.open());
        QCOMPARE(runningDriver(), QString("disk"));
        QCOMPARE(openDevices(), 1);
    }
};

QTEST_GUILESS_MAIN(PlayerSoundTest)
#include "tst_player_sound.moc"
