// Saves that cannot damage a file: a write that fails at any point leaves the file as it
// was, and a save that succeeds keeps the audio bit for bit.
#include "CAudioTagFile.h"
#include "CTagFieldList.h"
#include "TagIo.h"
#include "TagTestUtil.h"

#include <QDir>
#include <QJsonArray>
#include <QtTest>

#include <atomic>
#include <cerrno>
#include <climits>
#include <sys/syscall.h>
#include <unistd.h>

using namespace TagTest;

namespace
{

// Writes to files (not the standard streams) are counted while armed; from write number
// g_failFrom on the disk is full: that write lands half, every later one fails.
std::atomic<int> g_failFrom{0};
std::atomic<int> g_calls{0};

struct ArmedWrites {
    explicit ArmedWrites(int failFrom)
    {
        g_calls = 0;
        g_failFrom = failFrom;
    }
    ~ArmedWrites() { g_failFrom = 0; }
    int calls() const { return g_calls; }
};

} // namespace

extern "C" ssize_t write(int fd, const void* buf, size_t n)
{
    const int from = g_failFrom;
    if (fd > 2 && from > 0) {
        const int call = ++g_calls;
        if (call == from && n > 1)
            return ssize_t(syscall(SYS_write, fd, buf, n / 2));
        if (call >= from) {
            errno = ENOSPC;
            return -1;
        }
    }
    return ssize_t(syscall(SYS_write, fd, buf, n));
}

namespace
{

// Every tag value mutagen finds, as text.
QString mutagenValues(const QString& path)
{
    static const char kCode[] =
        "import sys, mutagen\n"
        "def t(x):\n"
        "    if isinstance(x, (list, tuple)): return ' '.join(t(y) for y in x)\n"
        "    for a in ('text', 'value'):\n"
        "        if hasattr(x, a): return t(getattr(x, a))\n"
        "    return x if isinstance(x, str) else str(x)\n"
        "f = mutagen.File(sys.argv[1])\n"
        "tags = f.tags if f is not None and f.tags is not None else {}\n"
        "items = tags.items() if hasattr(tags, 'items') else tags\n"
        "print('\\n'.join(str(k) + '=' + t(v) for k, v in items))\n";
    return QString::fromUtf8(pythonRun(kCode, {path}));
}

QStringList leftovers(const QString& dir)
{
    return QDir(dir).entryList({"*.tagsave-*"}, QDir::Files | QDir::Hidden);
}

const std::vector<Tag>& savedTags()
{
    static const std::vector<Tag> tags = {
        {TagFieldTitle, "Safe save", {}},
        {TagFieldArtist, "Someone", {}},
        {TagFieldPicture, {}, jpegCover(40000)},
    };
    return tags;
}

QByteArray apeFile()
{
    QByteArray mac("MAC \x96\x0f\0\0\x34\0\0\0", 12);
    mac += QByteArray(40, 0) +
           QByteArray("\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\x10\0\x02\0\x44\xac\0\0", 24);
    QByteArray payload(50000, 0);
    for (int i = 0; i < payload.size(); ++i)
        payload[i] = char(i * 13);
    return mac + payload;
}

} // namespace

class TstTagSafety : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyWriteFailureLeavesTheFile_data();
    void everyWriteFailureLeavesTheFile();
    void replacedFileKeepsModeAndTimes();
    void wavNewListOnlyAtAChunkBoundary_data();
    void wavNewListOnlyAtAChunkBoundary();
    void asfRefusesAHeaderThatDoesNotWalk_data();
    void asfRefusesAHeaderThatDoesNotWalk();
};

void TstTagSafety::initTestCase()
{
    QVERIFY(!jpegCover(40000).isEmpty());
}

void TstTagSafety::everyWriteFailureLeavesTheFile_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("name");
    const char* exts[] = {"wav", "wma", "mp3", "aac", "m4a", "ogg", "flac"};
    for (const char* e : exts)
        QTest::newRow(e) << TestMedia::audioOnly(e) << QString("safe.%1").arg(e);
    const QString ape = TestMedia::scratchDir("tags") + "/safe_source.ape";
    writeAll(ape, apeFile());
    QTest::newRow("ape") << ape << QString("safe.ape");
    // A file whose tag already fills its space: the rewrite fits without moving audio.
    QTest::newRow("m4a tagged twice") << QString() << QString("twice.m4a");
}

void TstTagSafety::everyWriteFailureLeavesTheFile()
{
    QFETCH(QString, source);
    QFETCH(QString, name);
    if (source.isEmpty()) {
        source = copyOf(TestMedia::audioOnly("m4a"), "twice_source.m4a");
        QCOMPARE(writeLikeConverter(source, savedTags()), 0);
    }
    QVERIFY(!source.isEmpty());
    const QString dir = TestMedia::scratchDir("tags");
    const bool ape = name.endsWith(".ape");
    const QByteArray original = readAll(source);
    const QByteArray audioBefore = ape ? QByteArray() : decodedMd5(source);

    // A clean save counts the writes it makes.
    QString path = copyOf(source, name);
    int total = 0;
    {
        ArmedWrites counting(INT_MAX);
        QCOMPARE(writeLikeConverter(path, savedTags()), 0);
        total = counting.calls();
    }
    QVERIFY(total > 0);
    const QByteArray saved = readAll(path);

    // A full disk at each of them: the save fails and the file is as it was.
    for (int k = 1; k <= total; ++k) {
        path = copyOf(source, name);
        int r = 0;
        {
            ArmedWrites failing(k);
            r = writeLikeConverter(path, savedTags());
        }
        const QString at = QString("%1, disk full at write %2 of %3").arg(name).arg(k).arg(total);
        QVERIFY2(r == -1, qPrintable(at));
        QVERIFY2(readAll(path) == original, qPrintable(at));
        QVERIFY2(leftovers(dir).isEmpty(), qPrintable(at));
    }

    // The saved file: the new values for an independent reader, the audio untouched.
    writeAll(path, saved);
    if (name.endsWith(".wav")) {
        QCOMPARE(ffprobeTags(path).value("title").toString(), QString("Safe save"));
    } else if (name.endsWith(".aac")) {
        // mutagen takes an ADTS file with an ID3 tag for MPEG audio: its tag alone.
        const QJsonObject frames = mutagenRead(path, "id3").object().value("frames").toObject();
        QCOMPARE(frames.value("TIT2").toArray().at(0).toString(), QString("Safe save"));
        QCOMPARE(frames.value("TPE1").toArray().at(0).toString(), QString("Someone"));
    } else {
        const QString values = mutagenValues(path);
        QVERIFY2(values.contains("Safe save") && values.contains("Someone"), qPrintable(values));
    }
    if (ape)
        QVERIFY(saved.startsWith(apeFile()));
    else
        QCOMPARE(decodedMd5(path), audioBefore);
}

void TstTagSafety::replacedFileKeepsModeAndTimes()
{
    const QString path = copyOf(TestMedia::audioOnly("flac"), "kept.flac");
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    const QDateTime old = QDateTime::fromSecsSinceEpoch(1500000000);
    QVERIFY(f.setFileTime(old, QFileDevice::FileModificationTime));
    f.close();
    const QFile::Permissions mode = QFile::permissions(path);
    const QByteArray before = readAll(path);
    QCOMPARE(writeLikeConverter(path, savedTags()), 0);
    QVERIFY(readAll(path) != before);
    QCOMPARE(QFile::permissions(path), mode);
    QCOMPARE(QFileInfo(path).lastModified().toSecsSinceEpoch(), old.toSecsSinceEpoch());

    // Saved through a symbolic link: the link stays a link, its target changes.
    const QString link = TestMedia::scratchDir("tags") + "/kept_link.flac";
    QFile::remove(link);
    QVERIFY(QFile::link(path, link));
    QCOMPARE(writeLikeConverter(link, {{TagFieldTitle, "Through a link", {}}}), 0);
    QVERIFY(QFileInfo(link).isSymLink());
    QVERIFY(mutagenValues(path).contains("Through a link"));
}

void TstTagSafety::wavNewListOnlyAtAChunkBoundary_data()
{
    QTest::addColumn<int>("riffSize"); // -1 the true size; -2 true size, trailing bytes
    QTest::addColumn<bool>("saves");
    QTest::newRow("RIFF size 0: before WAVE") << 0 << false;
    QTest::newRow("RIFF size 100: inside the data") << 100 << false;
    QTest::newRow("true RIFF size") << -1 << true;
    QTest::newRow("trailing bytes behind the RIFF data") << -2 << true;
}

void TstTagSafety::wavNewListOnlyAtAChunkBoundary()
{
    QFETCH(int, riffSize);
    QFETCH(bool, saves);
    // Without "bitexact" the muxer adds an INFO list of its own.
    const QString plain = TestMedia::fixture(
        "plain_noinfo.wav", {"-f", "lavfi", "-i", "sine=duration=1", "-fflags", "+bitexact"});
    QByteArray data = readAll(plain);
    QVERIFY(!data.contains("LIST"));
    const QByteArray audio = decodedMd5(plain);
    if (riffSize == -2)
        data += QByteArray("trailing junk");
    if (riffSize >= 0)
        TagIo::putLe32(reinterpret_cast<unsigned char*>(data.data()) + 4, uint32_t(riffSize));
    const QString path = TestMedia::scratchDir("tags") + "/boundary.wav";
    writeAll(path, data);
    const int r = writeLikeConverter(path, {{TagFieldTitle, "Placed", {}}});
    if (!saves) {
        QCOMPARE(r, -1);
        QCOMPARE(readAll(path), data);
        return;
    }
    QCOMPARE(r, 0);
    QCOMPARE(ffprobeTags(path).value("title").toString(), QString("Placed"));
    QCOMPARE(decodedMd5(path), audio);
    if (riffSize == -2)
        QVERIFY(readAll(path).endsWith("trailing junk"));
}

void TstTagSafety::asfRefusesAHeaderThatDoesNotWalk_data()
{
    QTest::addColumn<quint64>("badSize");
    QTest::newRow("object smaller than its header") << quint64(16);
    QTest::newRow("object past the header's end") << quint64(1);
}

void TstTagSafety::asfRefusesAHeaderThatDoesNotWalk()
{
    QFETCH(quint64, badSize);
    QByteArray data = readAll(TestMedia::audioOnly("wma"));
    QVERIFY(data.size() > 100);
    auto* p = reinterpret_cast<unsigned char*>(data.data());
    const uint64_t headerSize = TagIo::le64(p + 16);
    // The first object behind the 30-byte header object start gets the bad size.
    const uint64_t size = badSize == 1 ? headerSize : badSize;
    TagIo::putLe64(p + 30 + 16, size);
    const QString path = TestMedia::scratchDir("tags") + "/badobject.wma";
    writeAll(path, data);
    QCOMPARE(writeLikeConverter(path, {{TagFieldTitle, "Refused", {}}}), -1);
    QCOMPARE(readAll(path), data);
}

QTEST_GUILESS_MAIN(TstTagSafety)
#include "tst_safety.moc"
