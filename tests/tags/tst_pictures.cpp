// Files with a front and a back cover, written as the converter writes tags: the model
// carries one picture (the first, written back as the front cover); every other picture
// stays in the file as it was. Pictures are read back by mutagen.
#include "TagTestUtil.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QtTest>

using namespace TagTest;

namespace
{

// Where ffmpeg writes no pictures (Ogg Vorbis, ASF), mutagen adds them to a plain file.
QString coversByMutagen(const QString& plain, const QString& name)
{
    const QString path = QFileInfo(plain).absolutePath() + "/" + name;
    return TestMedia::placeAside(path, [&](const QString& aside) {
        if (!QFile::copy(plain, aside))
            return false;
        QFile::setPermissions(aside, QFile::ReadOwner | QFile::WriteOwner);
        pythonRun("import sys, base64\n"
                  "import mutagen\n"
                  "from mutagen.flac import Picture\n"
                  "from mutagen.asf import ASFByteArrayAttribute\n"
                  "f = mutagen.File(sys.argv[1])\n"
                  "covers = [(3, 'image/jpeg', '', open(sys.argv[2], 'rb').read()),\n"
                  "          (4, 'image/png', 'Back', open(sys.argv[3], 'rb').read())]\n"
                  "if type(f).__name__ == 'ASF':\n"
                  "    f['WM/Picture'] = [ASFByteArrayAttribute(bytes([t]) + "
                  "len(d).to_bytes(4, 'little') + (m + '\\0').encode('utf-16-le') + "
                  "(s + '\\0').encode('utf-16-le') + d) for t, m, s, d in covers]\n"
                  "else:\n"
                  "    blocks = []\n"
                  "    for t, m, s, d in covers:\n"
                  "        p = Picture()\n"
                  "        p.type, p.mime, p.desc, p.data = t, m, s, d\n"
                  "        blocks.append(base64.b64encode(p.write()).decode())\n"
                  "    f['metadata_block_picture'] = blocks\n"
                  "f.save()\n",
                  {aside, TestMedia::frontCover(), TestMedia::backCover()});
        return mutagenRead(aside, "pictures").array().size() == 2;
    });
}

QJsonArray pictures(const QString& path)
{
    return mutagenRead(path, "pictures").array();
}

QString sha1(const QByteArray& b)
{
    return QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Sha1).toHex());
}

// A picture as tagread.py shows it.
QJsonObject picture(int type, const char* mime, const char* desc, const QByteArray& data)
{
    return QJsonObject{
        {"type", type}, {"mime", mime}, {"desc", desc}, {"len", data.size()}, {"sha1", sha1(data)}};
}

int pictureFields(const QString& path)
{
    int n = 0;
    for (const QString& f : readFields(path))
        n += f.section(':', 1, 1) == "9" ? 1 : 0;
    return n;
}

} // namespace

class TstTagPictures : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void otherPicturesKept_data();
    void otherPicturesKept();
    void id3v2PictureLayouts_data();
    void id3v2PictureLayouts();
    void apeCoverItems();
};

void TstTagPictures::initTestCase()
{
    QVERIFY(!TestMedia::frontCover().isEmpty() && !TestMedia::backCover().isEmpty());
}

void TstTagPictures::otherPicturesKept_data()
{
    QTest::addColumn<QString>("source");
    // How the front cover the model writes reads back: type (MP4: data type), MIME type,
    // description; and for picture blocks, width, height and depth.
    QTest::addColumn<QJsonObject>("written");
    const QJsonObject apic{{"type", 3}, {"mime", "image/jpeg"}, {"desc", "e"}};
    const QJsonObject block{
        {"type", 3}, {"mime", "image/jpeg"}, {"desc", ""}, {"size", QJsonArray{160, 160, 24}}};
    QTest::newRow("mp3, ID3v2.3") << TestMedia::withCovers(
                                         "two_covers_v23.mp3",
                                         {"-c:a", "libmp3lame", "-id3v2_version", "3"})
                                  << apic;
    QTest::newRow("mp3, ID3v2.4") << TestMedia::withCovers("two_covers_v24.mp3",
                                                           {"-c:a", "libmp3lame"})
                                  << apic;
    // As ffmpeg writes covers by default: ID3v2.4, UTF-8, no descriptions.
    QTest::newRow("mp3, ID3v2.4, no descriptions")
        << TestMedia::withCovers("two_covers_v24_nodesc.mp3", {"-c:a", "libmp3lame"}, false)
        << apic;
    QTest::newRow("flac") << TestMedia::withCovers("two_covers.flac", {"-c:a", "flac"}) << block;
    QTest::newRow("m4a") << TestMedia::withCovers("two_covers.m4a", {"-c:a", "aac"})
                         << QJsonObject{{"type", 13}, {"mime", ""}, {"desc", ""}};
    QTest::newRow("ogg") << coversByMutagen(TestMedia::audioOnly("ogg"), "two_covers.ogg") << block;
    QTest::newRow("wma") << coversByMutagen(
                                TestMedia::fixture("plain.wma",
                                                   {"-f", "lavfi", "-i", "sine=duration=2", "-c:a",
                                                    "wmav2", "-metadata", "title=Old", "-metadata",
                                                    "album=Old album"}),
                                "two_covers.wma")
                         << QJsonObject{{"type", 3}, {"mime", "image/jpeg"}, {"desc", ""}};
}

void TstTagPictures::otherPicturesKept()
{
    QFETCH(QString, source);
    QFETCH(QJsonObject, written);
    const QString path = copyOf(source, "covers." + QFileInfo(source).suffix());
    QVERIFY(!path.isEmpty());
    const QJsonArray before = pictures(path);
    QCOMPARE(before.size(), 2);
    QCOMPARE(before[0].toObject().value("type").toInt(),
             QFileInfo(path).suffix() == "m4a" ? 13 : 3);
    QJsonObject back = before[1].toObject();
    QCOMPARE(back.value("sha1").toString(), sha1(readAll(TestMedia::backCover())));
    // mutagen shows a second empty description as " ", beside the front cover's.
    back.insert("desc", back.value("desc").toString().trimmed());
    const QByteArray md5 = decodedMd5(path);

    const QByteArray model = converterTags()[8].picture;
    QJsonObject front = written;
    front.insert("len", model.size());
    front.insert("sha1", sha1(model));
    // Written twice: the second write finds the file as the first left it.
    for (int round = 0; round < 2; ++round) {
        QCOMPARE(writeLikeConverter(path, converterTags()), 0);
        const QJsonArray after = pictures(path);
        QCOMPARE(after.size(), 2);
        QCOMPARE(after[0].toObject(), front);
        QVERIFY2(after[1].toObject() == back,
                 QJsonDocument(after).toJson() + QJsonDocument(before).toJson());
        QCOMPARE(pictureFields(path), 1);
    }
    QCOMPARE(decodedMd5(path), md5);
    if (path.endsWith(".flac")) // the metadata chain ends at its last block
        QCOMPARE(TestMedia::run("flac", {"-t", "-s", path}).exitCode, 0);
    // Without a picture in the model its front cover goes; the back cover stays, and being
    // the only picture now, it is the one the model reads.
    QCOMPARE(writeLikeConverter(path, {{0, "Title", {}}}), 0);
    QCOMPARE(pictures(path), QJsonArray{back});
    QCOMPARE(pictureFields(path), 1);
    QCOMPARE(decodedMd5(path), md5);
}

// Tags made byte by byte in front of the mp3 fixture's audio: which picture the model takes,
// and that the others stay, also where they need a new form (ID3v2.2 frames).
void TstTagPictures::id3v2PictureLayouts_data()
{
    QTest::addColumn<QByteArray>("tag");
    QTest::addColumn<QJsonArray>("others"); // what stays beside the model's front cover
    const QByteArray front = readAll(TestMedia::frontCover()),
                     back = readAll(TestMedia::backCover());
    const QByteArray webp = QByteArray("RIFF\x20\0\0\0WEBPVP8 ", 16) + QByteArray(20, 7);
    const QJsonObject backAfter = picture(4, "image/png", "Back", back);
    QTest::newRow("v2.2 PIC frames, kept as APIC")
        << id3Tag(2, 0,
                  id3Frame(2, "PIC", QByteArray("\0JPG\x03\0", 6) + front) +
                      id3Frame(2, "PIC", QByteArray("\0PNG\4Back\0", 10) + back))
        << QJsonArray{backAfter};
    QTest::newRow("v2.3, the back cover first")
        << id3Tag(3, 0,
                  id3Frame(3, "APIC", QByteArray("\0image/png\0\4Back\0", 17) + back) +
                      id3Frame(3, "APIC", QByteArray("\0image/jpeg\0\x03\0", 14) + front))
        << QJsonArray{backAfter};
    // A picture of a type the writers do not know is no picture the model can carry.
    QTest::newRow("v2.3, a WebP front cover before the PNG back cover")
        << id3Tag(3, 0,
                  id3Frame(3, "APIC", QByteArray("\0image/webp\0\x03\0", 14) + webp) +
                      id3Frame(3, "APIC", QByteArray("\0image/png\0\4Back\0", 17) + back))
        << QJsonArray{picture(3, "image/webp", "", webp), backAfter};
}

void TstTagPictures::id3v2PictureLayouts()
{
    QFETCH(QByteArray, tag);
    QFETCH(QJsonArray, others);
    const QString path = TestMedia::scratchDir("tags") + "/layout.mp3";
    QVERIFY(writeAll(path, tag + mp3Audio()));
    QCOMPARE(pictures(path).size(), 2);
    others.prepend(picture(3, "image/jpeg", "e", converterTags()[8].picture));
    QCOMPARE(writeLikeConverter(path, converterTags()), 0);
    const QJsonArray after = pictures(path);
    QVERIFY2(after == others, QJsonDocument(after).toJson() + QJsonDocument(others).toJson());
    QCOMPARE(decodedMd5(path), decodedMd5(TestMedia::audioOnly("mp3")));
}

// APE keys say what a cover is: the front cover's item is the one the model reads, wherever
// it stands, and the key a save writes is never written twice.
void TstTagPictures::apeCoverItems()
{
    // A Monkey's Audio stream header and payload bytes standing in for the frames.
    QByteArray mac("MAC \x96\x0f\0\0\x34\0\0\0", 12);
    mac += QByteArray(40, 0) +
           QByteArray("\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\x10\0\x02\0\x44\xac\0\0", 24) +
           QByteArray(3000, 5);
    const QString path = TestMedia::scratchDir("tags") + "/covers.ape";
    QVERIFY(writeAll(path, mac));
    pythonRun("import sys\n"
              "from mutagen.apev2 import APEv2, APEValue, BINARY\n"
              "t = APEv2()\n"
              "t['Cover Art (Back)'] = APEValue(b'back.png\\0' + open(sys.argv[2], 'rb').read(), "
              "BINARY)\n"
              "t['Cover Art (Front)'] = APEValue(b'front.jpg\\0' + open(sys.argv[3], 'rb').read(), "
              "BINARY)\n"
              "t.save(sys.argv[1])\n",
              {path, TestMedia::backCover(), TestMedia::frontCover()});
    QCOMPARE(readFields(path),
             QStringList{QString("6:9:<%1 bytes>").arg(readAll(TestMedia::frontCover()).size())});
    QCOMPARE(writeLikeConverter(path, converterTags()), 0);
    const QJsonObject ape = mutagenRead(path, "ape").object();
    QCOMPARE(ape.value("Cover Art (front)").toObject().value("len").toInt(),
             converterTags()[8].picture.size());
    QCOMPARE(ape.value("Cover Art (Back)").toObject(),
             (QJsonObject{{"name", "back.png"}, {"len", readAll(TestMedia::backCover()).size()}}));
    QCOMPARE(readAll(path).count("Cover Art ("), 2);
    QVERIFY(readAll(path).startsWith(mac));
}

QTEST_GUILESS_MAIN(TstTagPictures)
#include "tst_pictures.moc"
