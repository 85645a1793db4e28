// A program that plays sound still ends on SIGTERM, as one without a player does: the
// sound device must not take the signal over, neither while it is open nor after it closed.
// Each case is a child process of this test, ended by the signal while it waits on input.
#include "TestMedia.h"
#include "wycodec.h"

#include <QProcess>
#include <QtTest>

#include <csignal>
#include <cstdio>

namespace
{
const char kChild[] = "VC_SIGNAL_CHILD";

QString clip()
{
    return TestMedia::fixture("wyc_signal_clip.mkv",
                              {"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25:duration=20",
                               "-f", "lavfi", "-i", "sine=frequency=440:duration=20", "-c:v",
                               "mpeg4", "-c:a", "pcm_s16le", "-shortest"});
}
} // namespace

class TestPlayerSignals : public QObject
{
    Q_OBJECT

private slots:
    void endsOnSigterm_data()
    {
        QTest::addColumn<QString>("phase");
        QTest::newRow("no player") << "none";
        QTest::newRow("playing") << "playing";
        QTest::newRow("after close") << "closed";
    }
    void endsOnSigterm()
    {
        if (qEnvironmentVariableIsSet(kChild))
            QSKIP("a run of its own");
        QFETCH(QString, phase);
        QVERIFY(!clip().isEmpty());
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kChild, phase);
        p.setProcessEnvironment(env);
        // Without Qt Test's own handler of fatal signals, which takes SIGTERM too: it runs a
        // debugger for a stack dump first, for minutes on a busy machine, and stands between
        // the signal and what the program itself does with it.
        p.start(QCoreApplication::applicationFilePath(), {"-nocrashhandler", "child"});
        QVERIFY(p.waitForStarted(TestMedia::childWaitMs(30000)));
        QByteArray said;
        while (!said.contains("ready\n")) {
            QVERIFY2(p.waitForReadyRead(120000), said.constData());
            said += p.readAllStandardOutput();
        }
        QVERIFY(::kill(pid_t(p.processId()), SIGTERM) == 0);
        // A child that ignores the signal waits on its input for ever: the limit only
        // stops the test from hanging.
        const bool ended = p.waitForFinished(TestMedia::childWaitMs(120000));
        if (!ended)
            p.kill();
        QVERIFY2(ended, "the child survived SIGTERM");
        QCOMPARE(p.exitStatus(), QProcess::CrashExit);
    }

    void child()
    {
        const QByteArray phase = qgetenv(kChild);
        if (phase.isEmpty())
            QSKIP("runs only as a child of endsOnSigterm()");
        void* player = nullptr;
        if (phase != "none") {
            player = wyc_player_create(-1);
            QCOMPARE(wyc_player_open(player, clip().toUtf8().constData(), 0, 0, 0, 0), 1);
            QCOMPARE(wyc_player_has_audio(player), 1);
            QCOMPARE(wyc_player_play(player), 1);
            if (phase == "closed") {
                wyc_player_stop(player);
                wyc_player_close(player);
                wyc_player_destroy(player);
                player = nullptr;
            }
        }
        std::fputs("ready\n", stdout);
        std::fflush(stdout);
        // Waits until the signal ends the process; the parent's limit ends it otherwise.
        while (std::getchar() != EOF) {
        }
        QFAIL("the input ended before the signal came");
    }
};

QTEST_GUILESS_MAIN(TestPlayerSignals)
#include "tst_player_signals.moc"
