// The editing side's view of a source: thumbnail, chapter lines, tags; and the UTF-32 text
// the tag writer is given.
#include <QtTest>

#include <wycodec.h>

#include "EngineFixtures.h"
#include "TestMedia.h"
#include "Utf32Text.h"
#include "ZQConfigManager.h"
#include "ZQInfoClass.h"
#include "ZQInfoManager.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace
{

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every picture of a file as mutagen reads it: type, MIME type, description, SHA-1.
QJsonArray picturesOf(const QString& path)
{
    const TestMedia::RunResult r = TestMedia::run(
        "/usr/bin/python3",
        {qEnvironmentVariable("VC_SOURCE_DIR") + "/tests/tags/tagread.py", path, "pictures"});
    return QJsonDocument::fromJson(r.out).array();
}

QString sha1Of(const QByteArray& b)
{
    return QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Sha1).toHex());
}

} // namespace

class TestInfoManager : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { wyc_global_init(1, 1); }

    void missingPathIsStoredAndRefused()
    {
        ZQInfoManager m;
        QVERIFY(!m.setMediaFile("/nowhere/x.mp4", 0, false)); // no handle yet
        m.createrPlayer();
        QVERIFY(m.getInfoClass() && m.getInfoClass()->IsCreateInfo());
        ZQInfoClass* first = m.getInfoClass();
        m.createrPlayer();
        QCOMPARE(m.getInfoClass(), first);
        QVERIFY(!m.setMediaFile("/nowhere/x.mp4", 0, false));
        QVERIFY(m.getThumbnail(120).isNull());
        QVERIFY(m.getChapterInfo().isEmpty());
        // The stored path is the one the tag writer then uses; it cannot be opened.
        QVERIFY(!m.setAudioTag(VEAudioTagInfo()));
    }

    void movieThumbnailAndChapters()
    {
        ZQInfoManager m;
        m.createrPlayer();
        QVERIFY(m.setMediaFile(EngineFixtures::movieMkv(), 0, false));
        const QImage thumb = m.getThumbnail(120);
        QCOMPARE(thumb.size(), QSize(160, 120));
        const QList<VEChapterInfo*> lines = m.getChapterInfo();
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0]->m_number, 0);
        QCOMPARE(lines[0]->m_title, std::string("Current"));
        QCOMPARE(lines[0]->m_text, std::string("Current, 00:00:00-00:00:04"));
        QCOMPARE(lines[1]->m_text, std::string("  1, 00:00:00-00:00:01 (Intro)"));
        QCOMPARE(lines[2]->m_number, 2);
        QCOMPARE(lines[2]->m_end, lines[2]->m_start + lines[2]->m_duration);
        QCOMPARE(lines[2]->m_title, std::string("Main"));
        qDeleteAll(lines);
        // Only the title is written for a video; the date stands in for the year.
        const VEAudioTagInfo tags = m.getAudioTagInfo();
        QCOMPARE(tags.m_title, std::string("Movie"));
    }

    void audioTagsAndCover()
    {
        ZQInfoManager m;
        m.createrPlayer();
        QVERIFY(m.setMediaFile(EngineFixtures::taggedMp3(), 0, false));
        const VEAudioTagInfo tags = m.getAudioTagInfo();
        QCOMPARE(tags.m_title, std::string("Song Title"));
        QCOMPARE(tags.m_year, std::string("2021"));
        QCOMPARE(tags.m_date, std::string("2021"));
        QVERIFY(tags.m_coverSize > 0);
        // The cover is the thumbnail of an audio file; at 50 the 64-pixel picture shrinks.
        QCOMPARE(m.getThumbnail(50).size(), QSize(50, 50));
        QCOMPARE(m.getThumbnail(120).size(), QSize(64, 64));
        QVERIFY(m.getChapterInfo().isEmpty());
        ZQInfoManager plain;
        plain.createrPlayer();
        QVERIFY(plain.setMediaFile(TestMedia::audioOnly("wav", 1), 0, false));
        QVERIFY(plain.getThumbnail(120).isNull());
    }

    // The tag writer that ends every copy and conversion: an output holding a front and a back
    // cover, as a copy that keeps cover pictures leaves it, gets the model's tags and cover
    // (the source's front cover) and keeps the back cover as it was.
    void tagWriteKeepsTheBackCover_data()
    {
        QTest::addColumn<QString>("source");
        // As ffmpeg writes covers by default: ID3v2.4, UTF-8, no descriptions.
        QTest::newRow("mp3") << TestMedia::withCovers("two_covers_v24_nodesc.mp3",
                                                      {"-c:a", "libmp3lame"}, false);
        QTest::newRow("flac") << TestMedia::withCovers("two_covers.flac", {"-c:a", "flac"});
        QTest::newRow("m4a") << TestMedia::withCovers("two_covers.m4a", {"-c:a", "aac"});
    }
    void tagWriteKeepsTheBackCover()
    {
        QFETCH(QString, source);
        const QString ext = QFileInfo(source).suffix();
        const QJsonArray before = picturesOf(source);
        QCOMPARE(before.size(), 2);
        ZQInfoManager m;
        m.createrPlayer();
        QVERIFY(m.setMediaFile(source, 0, false));
        VEAudioTagInfo tags = m.getAudioTagInfo();
        const QByteArray front = bytesOf(TestMedia::frontCover());
        QCOMPARE(QByteArray::fromStdString(tags.m_cover), front);
        tags.m_title = "New";
        const QString out = TestMedia::scratchDir("covers") + "/out." + ext;
        QFile::remove(out);
        QVERIFY(QFile::copy(source, out));
        QFile::setPermissions(out, QFile::ReadOwner | QFile::WriteOwner);
        QVERIFY(ZQConfigManager::setAudioTagInfoSettings(out.toUtf8().constData(), tags));
        const QJsonArray after = picturesOf(out);
        QCOMPARE(after.size(), 2);
        QCOMPARE(after[0].toObject().value("sha1").toString(), sha1Of(front));
        QCOMPARE(after[0].toObject().value("type").toInt(), ext == "m4a" ? 13 : 3);
        // The back cover as it was (its empty description mutagen shows as " " beside the
        // front cover's empty one).
        for (const char* key : {"type", "mime", "len", "sha1"})
            QCOMPARE(after[1].toObject().value(key), before[1].toObject().value(key));
        QCOMPARE(after[1].toObject().value("sha1").toString(),
                 sha1Of(bytesOf(TestMedia::backCover())));
    }

    void scaling_data()
    {
        QTest::addColumn<QSize>("in");
        QTest::addColumn<QSize>("out");
        QTest::newRow("1080p") << QSize(1920, 1080) << QSize(213, 120);
        QTest::newRow("portrait") << QSize(1080, 1920) << QSize(120, 213);
        QTest::newRow("small") << QSize(100, 80) << QSize(100, 80);
        QTest::newRow("square") << QSize(600, 600) << QSize(120, 120);
    }
    void scaling()
    {
        QFETCH(QSize, in);
        QFETCH(QSize, out);
        QImage image(in, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QCOMPARE(ZQInfoManager::scaleToShorterSide(image, 120).size(), out);
        QVERIFY(ZQInfoManager::scaleToShorterSide(QImage(), 120).isNull());
    }

    void times()
    {
        QCOMPARE(ZQInfoManager::timeToString(3723ULL * 1000000), QString("01:02:03"));
        QCOMPARE(ZQInfoManager::timeToString(0), QString("00:00:00"));
        QCOMPARE(ZQInfoManager::timeToString(100ULL * 3600 * 1000000), QString("100:00:00"));
    }

    void utf32Text()
    {
        char text[] = "Ünïcödé ✓";
        wchar_t* w = Utf32Text::convert(text);
        QVERIFY(w);
        QCOMPARE(QString::fromWCharArray(w), QString::fromUtf8(text));
        QCOMPARE(wcslen(w), size_t(9));
        char bad[] = "\xC3\x28";
        QCOMPARE(Utf32Text::convert(bad), nullptr);
        QCOMPARE(Utf32Text::convert(nullptr), nullptr);
        // Results stay valid across the conversions of one tag write.
        char a[] = "first";
        wchar_t* first = Utf32Text::convert(a);
        for (int i = 0; i < 20; ++i) {
            char b[] = "other";
            Utf32Text::convert(b);
        }
        QCOMPARE(QString::fromWCharArray(first), QString("first"));
    }
};

QTEST_GUILESS_MAIN(TestInfoManager)
#include "tst_info_manager.moc"
