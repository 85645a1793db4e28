// Replays the fuzzing seeds (and crash reproducers saved beside them), whole, cut
// short and with damaged bytes, through the fuzzer's entry under this build's
// sanitizers.
#include "InfoFuzzOne.h"

#include <QDir>
#include <QFile>
#include <QtTest>

class InfoFuzzReplayTest : public QObject
{
    Q_OBJECT
private slots:
    void replay()
    {
        const QDir dir(qEnvironmentVariable("VC_SOURCE_DIR") + "/tests/wycodec/fuzz/seeds");
        const QStringList files = dir.entryList(QDir::Files);
        QVERIFY(files.size() >= 8);
        for (const QString& name : files) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::ReadOnly));
            QByteArray data = f.readAll();
            auto one = [](const QByteArray& d, int n) {
                InfoFuzzOne(reinterpret_cast<const uint8_t*>(d.constData()), size_t(n));
            };
            one(data, data.size());
            for (int cut = 1; cut < data.size(); cut += 1 + data.size() / 16)
                one(data, cut);
            // A few deterministic byte flips spread over the file.
            for (int n = 0; n < 8; ++n) {
                QByteArray bad = data;
                const int at = int((quint64(n) * 2654435761u) % quint64(qMax(1, bad.size())));
                bad[at] = char(bad[at] ^ 0x5A);
                one(bad, bad.size());
            }
        }
    }
};

QTEST_GUILESS_MAIN(InfoFuzzReplayTest)
#include "tst_fuzz_replay.moc"
