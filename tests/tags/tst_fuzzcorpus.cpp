// Replays the fuzzing seeds (and any crash reproducers saved beside them) through the
// same entry the fuzzer uses, under this build's sanitizers.
#include "TagFuzzOne.h"

#include <QDir>
#include <QFile>
#include <QtTest>

class TstTagFuzzCorpus : public QObject
{
    Q_OBJECT
private slots:
    void replay();
};

void TstTagFuzzCorpus::replay()
{
    const QDir dir(qEnvironmentVariable("VC_SOURCE_DIR") + "/tests/tags/fuzz/seeds");
    const QStringList files = dir.entryList(QDir::Files);
    QVERIFY(files.size() >= 6);
    for (const QString& name : files) {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray data = f.readAll();
        TagFuzzOne(reinterpret_cast<const uint8_t*>(data.constData()), size_t(data.size()));
        // Every prefix too: truncated files are the commonest damage.
        for (int cut = 0; cut < data.size(); cut += 1 + data.size() / 64)
            TagFuzzOne(reinterpret_cast<const uint8_t*>(data.constData()), size_t(cut));
    }
}

QTEST_GUILESS_MAIN(TstTagFuzzCorpus)
#include "tst_fuzzcorpus.moc"
