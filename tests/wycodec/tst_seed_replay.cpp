// Replays one fuzzer's seeds (and crash reproducers saved beside them), whole, cut short
// and with damaged bytes, through its entry under this build's sanitizers. Built once
// per fuzzer: FUZZ_HEADER and FUZZ_ENTRY name the entry, FUZZ_SEEDS its seed folder.
#include FUZZ_HEADER

#include <QDir>
#include <QFile>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

#include "FuzzFiles.h"
#include "TestMedia.h"

class SeedReplayTest : public QObject
{
    Q_OBJECT
private slots:
    // A fuzzing process that aborted (libFuzzer's end on a crash) left its scratch folder: the
    // first use of the scratch folder removes it, not what its links point to, and never the
    // folder of a process still running. First, before a replay makes this process's folder.
    void scratchOfEndedRunsGoes()
    {
        const QDir tmp(qEnvironmentVariable("TMPDIR", "/tmp"));
        QTemporaryDir kept;
        QVERIFY(kept.isValid());
        QFile target(kept.filePath("target"));
        QVERIFY(target.open(QIODevice::WriteOnly) && target.write("kept") == 4);
        target.close();
        QProcess ended, running;
        ended.start("true", QStringList());
        QVERIFY(ended.waitForStarted());
        const qint64 gone = ended.processId();
        QVERIFY(ended.waitForFinished());
        running.start("sleep", {"100000"});
        QVERIFY(running.waitForStarted());
        const QString stale = QString("wyc_fuzz_%1_abcdef").arg(gone);
        const QString live = QString("wyc_fuzz_%1_abcdef").arg(running.processId());
        QVERIFY(tmp.mkpath(stale + "/wyc_disc_fuzz_0/VIDEO_TS") && tmp.mkpath(live));
        // Another user's folder of an ended run is theirs to remove (made only where the test
        // may give a folder away).
        const QString others = QString("wyc_fuzz_%1_ghijkl").arg(gone);
        const bool giveAway = ::geteuid() == 0;
        if (giveAway)
            QVERIFY(tmp.mkpath(others) &&
                    ::chown(QFile::encodeName(tmp.filePath(others)).constData(), 65534, 65534) ==
                        0);
        QVERIFY(QFile::link(target.fileName(),
                            tmp.filePath(stale + "/wyc_disc_fuzz_0/VIDEO_TS/VIDEO_TS.IFO")));
        const QString own = QString::fromStdString(scratchPath("out"));
        const QStringList left = tmp.entryList({"wyc_fuzz_*"}, QDir::Dirs);
        running.kill();
        running.waitForFinished();
        QVERIFY(QDir(tmp.filePath(live)).removeRecursively());
        QVERIFY2(!left.contains(stale), qPrintable(left.join(' ')));
        QVERIFY(left.contains(live));
        if (giveAway) {
            QVERIFY(left.contains(others));
            QVERIFY(QDir(tmp.filePath(others)).removeRecursively());
        }
        // A folder made anew, of this user's own and closed to others.
        const QString ownDir = QFileInfo(own).path();
        QVERIFY2(QFileInfo(ownDir).fileName().startsWith(
                     QString("wyc_fuzz_%1_").arg(QCoreApplication::applicationPid())) &&
                     QFileInfo(ownDir).path() == tmp.path(),
                 qPrintable(own));
        struct stat st;
        QVERIFY(::lstat(QFile::encodeName(ownDir).constData(), &st) == 0);
        QVERIFY(S_ISDIR(st.st_mode) && st.st_uid == ::geteuid());
        QCOMPARE(st.st_mode & 07777, mode_t(0700));
        QVERIFY(target.open(QIODevice::ReadOnly));
        QCOMPARE(target.readAll(), QByteArray("kept"));
    }

    // A scratch folder that cannot be made ends the run with the reason, rather than letting
    // the entries write where they cannot (or into a folder someone else made).
    void scratchThatCannotBeMadeEndsTheRun()
    {
        if (qEnvironmentVariableIsSet("WYC_FUZZ_SCRATCH_CHILD")) {
            scratchDir();
            return; // not reached when the folder cannot be made
        }
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("WYC_FUZZ_SCRATCH_CHILD", "1");
        env.insert("TMPDIR", "/nonexistent/wyc-fuzz-scratch");
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::arguments().first(), {"scratchThatCannotBeMadeEndsTheRun"});
        QVERIFY(child.waitForFinished(TestMedia::childWaitMs(120000)));
        const QByteArray err = child.readAllStandardError();
        QVERIFY2(child.exitStatus() == QProcess::CrashExit || child.exitCode() != 0,
                 err.constData());
        QVERIFY2(err.contains("cannot make a scratch folder in /nonexistent/wyc-fuzz-scratch: No "
                              "such file or directory"),
                 err.constData());
    }

    void replay_data()
    {
        QTest::addColumn<QString>("path");
        const QDir dir(qEnvironmentVariable("VC_SOURCE_DIR") + "/tests/wycodec/fuzz/" FUZZ_SEEDS);
        const QStringList files = dir.entryList(QDir::Files);
        QVERIFY(files.size() >= 2);
        for (const QString& name : files)
            QTest::newRow(qPrintable(name)) << dir.filePath(name);
    }

    void replay()
    {
        QFETCH(QString, path);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray data = f.readAll();
        auto one = [](const QByteArray& d, int n) {
            FUZZ_ENTRY(reinterpret_cast<const uint8_t*>(d.constData()), size_t(n));
        };
        one(data, data.size());
        for (int cut = 1; cut < data.size(); cut += 1 + data.size() / 4)
            one(data, cut);
        // A few deterministic byte flips spread over the input.
        for (int n = 0; n < 4; ++n) {
            QByteArray bad = data;
            const int at = int((quint64(n) * 2654435761u) % quint64(qMax(1, bad.size())));
            bad[at] = char(bad[at] ^ 0x5A);
            one(bad, bad.size());
        }
    }
};

QTEST_GUILESS_MAIN(SeedReplayTest)
#include "tst_seed_replay.moc"
