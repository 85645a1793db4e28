// Replays one fuzzer's seeds (and crash reproducers saved beside them), whole, cut short
// and with damaged bytes, through its entry under this build's sanitizers. Built once
// per fuzzer: FUZZ_HEADER and FUZZ_ENTRY name the entry, FUZZ_SEEDS its seed folder.
#include FUZZ_HEADER

#include <QDir>
#include <QFile>
#include <QtTest>

#include "FuzzFiles.h"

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
        const QString stale = QString("wyc_fuzz_%1").arg(gone);
        const QString live = QString("wyc_fuzz_%1").arg(running.processId());
        QVERIFY(tmp.mkpath(stale + "/wyc_disc_fuzz_0/VIDEO_TS") && tmp.mkpath(live));
        QVERIFY(QFile::link(target.fileName(),
                            tmp.filePath(stale + "/wyc_disc_fuzz_0/VIDEO_TS/VIDEO_TS.IFO")));
        const QString own = QString::fromStdString(scratchPath("out"));
        const QStringList left = tmp.entryList({"wyc_fuzz_*"}, QDir::Dirs);
        running.kill();
        running.waitForFinished();
        QVERIFY(QDir(tmp.filePath(live)).removeRecursively());
        QVERIFY2(!left.contains(stale), qPrintable(left.join(' ')));
        QVERIFY(left.contains(live));
        QVERIFY2(own.startsWith(
                     tmp.filePath(QString("wyc_fuzz_%1/").arg(QCoreApplication::applicationPid()))),
                 qPrintable(own));
        QVERIFY(target.open(QIODevice::ReadOnly));
        QCOMPARE(target.readAll(), QByteArray("kept"));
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
