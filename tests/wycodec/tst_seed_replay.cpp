// Replays one fuzzer's seeds (and crash reproducers saved beside them), whole, cut short
// and with damaged bytes, through its entry under this build's sanitizers. Built once
// per fuzzer: FUZZ_HEADER and FUZZ_ENTRY name the entry, FUZZ_SEEDS its seed folder.
#include FUZZ_HEADER

#include <QDir>
#include <QFile>
#include <QtTest>

class SeedReplayTest : public QObject
{
    Q_OBJECT
private slots:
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
