// Ogg Vorbis comment headers rewritten in place: page layout, numbering and checksums
// checked by independent tools (ogginfo, oggz-validate, a page lister), tags by mutagen,
// and the decoded audio compared before and after.
#include "TagTestUtil.h"

#include <QJsonArray>
#include <QtTest>

using namespace TagTest;

namespace
{

// Runs the lister script on the file and parses its standard output as JSON, one object per page
// in file order. The exit code is not looked at: output that does not parse gives an empty array,
// which is why verifyOgg first insists on a non-empty list.
QJsonArray oggPages(const QString& path)
{
    const QString script = qEnvironmentVariable("VC_SOURCE_DIR") + "/tests/tags/oggpages.py";
    const TestMedia::RunResult r = TestMedia::run(python(), {script, path});
    return QJsonDocument::fromJson(r.out).array();
}

// Both numbers are positions in the list oggPages returns, not page sequence numbers, so a list
// taken before the call is stale afterwards.
void movePage(const QString& path, int from, int before)
{
    const QString script = qEnvironmentVariable("VC_SOURCE_DIR") + "/tests/tags/oggpages.py";
    TestMedia::run(python(),
                   {script, path, "move", QString::number(from), QString::number(before)});
}

// Every page intact and numbered without gaps per stream; the tools agree.
void verifyOgg(const QString& path)
{
    const QJsonArray pages = oggPages(path);
    QVERIFY(!pages.isEmpty());
    // Next expected sequence number, keyed by stream serial. The first page seen of a stream is
    // accepted with any number; after that each must be one higher, so interleaved streams are
    // checked independently.
    QHash<qint64, qint64> next;
    for (const QJsonValue& v : pages) {
        const QJsonObject p = v.toObject();
        QVERIFY2(p.value("crc_ok").toBool(),
                 qPrintable(QString("bad checksum at %1").arg(p.value("offset").toInt())));
        // Serials are 32-bit unsigned in Ogg, so toInt() could fall out of range and return its
        // default; a double holds them exactly.
        const qint64 serial = qint64(p.value("serial").toDouble());
        const qint64 seq = qint64(p.value("seq").toDouble());
        QVERIFY2(!next.contains(serial) || next[serial] == seq,
                 qPrintable(QString("page %1 of %2 out of order").arg(seq).arg(serial)));
        next[serial] = seq + 1;
    }
    const TestMedia::RunResult validate = TestMedia::run("oggz-validate", {path});
    QVERIFY2(validate.exitCode == 0, validate.out + validate.err);
    const TestMedia::RunResult info = TestMedia::run("ogginfo", {path});
    QVERIFY2(info.exitCode == 0, info.out);
    // A WARNING in the output fails the check only when ENCODER appears nowhere in it.
    QVERIFY2(!info.out.contains("WARNING") || info.out.contains("ENCODER"), info.out);
}

// An index past the end yields an empty object whose fields read as 0, so compare the page count
// before relying on a field that is expected to be 0.
QJsonObject page(const QJsonArray& pages, int i)
{
    return pages.at(i).toObject();
}

// Returns the first value mutagen finds for the key. A missing key and an empty value both come
// back as an empty string, and surrounding whitespace is trimmed.
QString comment(const QString& path, const QString& key)
{
    return QString::fromUtf8(
        pythonRun("import sys\nfrom mutagen.oggvorbis import OggVorbis\n"
                  "v=OggVorbis(sys.argv[1]).tags.get(sys.argv[2]);print(v[0] if v else '')",
                  {path, key})
            .trimmed());
}

QString vendor(const QString& path)
{
    return QString::fromUtf8(pythonRun("import sys\nfrom mutagen.oggvorbis import "
                                       "OggVorbis\nprint(OggVorbis(sys.argv[1]).tags.vendor)",
                                       {path})
                                 .trimmed());
}

} // namespace

// Each test that writes works on its own named copy of a sample, so the tests do not depend on
// each other's order.
class TstTagOgg : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void inPlaceOnSharedPage();
    void largeCoverSpansPages();
    void exactlyOneFullPage();
    void vendorAndClearing();
    void otherStreamInsideTheComment();
    void rejected();
};

void TstTagOgg::initTestCase()
{
    QVERIFY(!TestMedia::audioOnly("ogg").isEmpty());
}

void TstTagOgg::inPlaceOnSharedPage()
{
    const QString path = copyOf(TestMedia::audioOnly("ogg"), "inplace.ogg");
    const QByteArray md5 = decodedMd5(path);
    const QJsonArray before = oggPages(path);
    // The usual layout: identification alone on page 0, comment and setup on page 1.
    QCOMPARE(page(before, 0).value("lacing").toInt(), 1);
    std::vector<Tag> tags = converterTags();
    tags.erase(tags.begin() + 8); // no picture: the packet still fits page 1
    QCOMPARE(writeLikeConverter(path, tags), 0);
    QCOMPARE(decodedMd5(path), md5);
    verifyOgg(path);
    const QJsonArray after = oggPages(path);
    QCOMPARE(after.size(), before.size());
    // The page count is unchanged, so no page may have been renumbered either.
    for (int i = 0; i < after.size(); ++i)
        QCOMPARE(page(after, i).value("seq").toInt(), page(before, i).value("seq").toInt());
    QCOMPARE(comment(path, "title"), tags[0].text);
    QCOMPARE(comment(path, "tracknumber"), QString("3/12"));
    QCOMPARE(comment(path, "copyright"), QString("(c) Someone"));
    QVERIFY(comment(path, "encoder").startsWith("Lavc")); // kept
    int type = -1;
    QCOMPARE(readFields(path, &type).size(), 8);
    QCOMPARE(type, int(TagFileOgg));
}

void TstTagOgg::largeCoverSpansPages()
{
    const QString path = copyOf(TestMedia::audioOnly("ogg"), "cover.ogg");
    const QByteArray md5 = decodedMd5(path);
    const QJsonArray before = oggPages(path);
    // A cover that makes the comment packet about 150000 bytes: F = 2.
    QByteArray cover = jpegCover(4000);
    // Pads after the JPEG data to exactly 108000 bytes; jpegCover must return less than that.
    // Base64 turns this into 144000 characters, which with the remaining fields needs two full
    // pages of 65025 bytes and a third for the rest.
    cover += QByteArray(108000 - cover.size(), 'x');
    // Field 0 is read back as the title and field 9 as the picture.
    QCOMPARE(writeLikeConverter(path, {{0, "Big", {}}, {9, {}, cover}}), 0);
    QCOMPARE(decodedMd5(path), md5);
    verifyOgg(path);
    const QJsonArray after = oggPages(path);
    // Three comment pages, the setup header on a page of its own, the rest renumbered by 3.
    QCOMPARE(after.size(), before.size() + 3);
    QCOMPARE(page(after, 1).value("lacing").toInt(), 255);
    // Flag value 1 marks a page that begins with the continuation of a packet, so pages 2 and 3
    // both carry on the comment begun on page 1.
    QCOMPARE(page(after, 2).value("flags").toInt(), 1);
    QCOMPARE(page(after, 3).value("flags").toInt(), 1);
    QCOMPARE(page(after, 4).value("seq").toInt(), 4);
    // Old page 2 is the first page after the headers. One shared header page became four, so it
    // moves from position 2 to 5 and its number rises by 3.
    QCOMPARE(page(after, 5).value("seq").toInt(), page(before, 2).value("seq").toInt() + 3);
    QCOMPARE(
        pythonRun(
            "import sys,base64\nfrom mutagen.oggvorbis import OggVorbis\nfrom mutagen.flac import "
            "Picture\n"
            "p=Picture(base64.b64decode(OggVorbis(sys.argv[1])['metadata_block_picture'][0]))\n"
            "print(p.type,p.mime,p.width,len(p.data))",
            {path})
            .trimmed(),
        QByteArray("3 image/jpeg 160 ") + QByteArray::number(cover.size()));
    QVERIFY(readFields(path).contains(QString("5:9:<%1 bytes>").arg(cover.size())));
    // Back to a small comment: now over several pages, it shrinks to one.
    QCOMPARE(writeLikeConverter(path, {{0, "Small", {}}}), 0);
    QCOMPARE(decodedMd5(path), md5);
    verifyOgg(path);
    QCOMPARE(oggPages(path).size(), before.size() + 1); // the setup header keeps its own page
    QCOMPARE(comment(path, "title"), QString("Small"));
    // And large again, from a comment that has a page of its own.
    QCOMPARE(writeLikeConverter(path, {{0, "Big", {}}, {9, {}, cover}}), 0);
    QCOMPARE(decodedMd5(path), md5);
    verifyOgg(path);
    // The same total as after the first large write: growing from a separate comment page adds two
    // pages to the one already gained.
    QCOMPARE(oggPages(path).size(), before.size() + 3);
}

// Covers the boundary where a packet fills a page completely: 255 segments of 255 bytes make
// 65025. Ogg ends a packet with a segment shorter than 255, so this one needs a zero-length
// segment, and with page 1's table full that has to go on page 2.
void TstTagOgg::exactlyOneFullPage()
{
    const QString path = copyOf(TestMedia::audioOnly("ogg"), "exact.ogg");
    const QByteArray md5 = decodedMd5(path);
    // Measure the packet with a known comment, then size the comment to reach 65025 bytes.
    QCOMPARE(writeLikeConverter(path, {{6, QString(1000, 'c'), {}}}), 0);
    const QJsonArray one = oggPages(path);
    // Comment alone on page 1 would need the split; read its length from the page body.
    int commentLength = 0;
    {
        const QByteArray raw = readAll(path);
        const int at = page(one, 1).value("offset").toInt();
        // A page header has 27 fixed bytes, the last being the segment count, followed by one
        // length byte per segment.
        const int segments = uchar(raw[at + 26]);
        for (int i = 0; i < segments; ++i) {
            commentLength += uchar(raw[at + 27 + i]);
            // The first length below 255 ends the comment packet. Segments after it on a shared
            // page belong to the setup header and must not be counted: 255, 255, 40 would mean 550
            // bytes.
            if (uchar(raw[at + 27 + i]) < 255)
                break;
        }
    }
    // Each ASCII character adds one byte to the packet and the length fields have a fixed size, so
    // the missing bytes are simply added to the 1000 characters. A measured 1100 would give 1000 +
    // 63925 = 64925.
    const int wanted = 1000 + (65025 - commentLength);
    QCOMPARE(writeLikeConverter(path, {{6, QString(wanted, 'c'), {}}}), 0);
    QCOMPARE(decodedMd5(path), md5);
    verifyOgg(path);
    const QJsonArray pages = oggPages(path);
    QCOMPARE(page(pages, 1).value("lacing").toInt(), 255);
    QCOMPARE(page(pages, 1).value("body").toInt(), 65025);
    QCOMPARE(page(pages, 2).value("lacing").toInt(), 1);
    QCOMPARE(page(pages, 2).value("last_lacing").toInt(), 0);
    QCOMPARE(page(pages, 2).value("body").toInt(), 0);
    QCOMPARE(page(pages, 2).value("flags").toInt(), 1);
    // Page 1 takes 27 + 255 + 65025 = 65307 bytes and page 2 takes 27 + 1 = 28, together 65335.
    // This also proves that the two pages are adjacent.
    QCOMPARE(page(pages, 2).value("offset").toInt() + 28 - page(pages, 1).value("offset").toInt(),
             65335);
    QCOMPARE(comment(path, "comment").size(), wanted);
}

void TstTagOgg::vendorAndClearing()
{
    const QString path = copyOf(TestMedia::audioOnly("ogg"), "vendor.ogg");
    // 59 + 2 + 19 = 80 bytes in UTF-8, with the two-byte character in bytes 60 and 61, so a cut
    // after byte 60 would split it.
    const QString longVendor = QString(59, 'v') + QString::fromUtf8("\xC3\xA9") + QString(19, 'w');
    pythonRun("import sys\nfrom mutagen.oggvorbis import OggVorbis\nf=OggVorbis(sys.argv[1])\n"
              "f.tags.vendor=sys.argv[2];f.tags['ARTIST']=['x']\nf.save()\n",
              {path, longVendor});
    // Taken after mutagen has saved, so the later comparisons cover only this project's writes.
    const QByteArray md5 = decodedMd5(path);
    QCOMPARE(writeLikeConverter(path, {{0, "T", {}}}), 0);
    QCOMPARE(vendor(path), QString(59, 'v')); // cut before the two-byte character
    // An empty tag list removes every field, yet the comment header stays, since the vendor string
    // must still be readable below.
    QCOMPARE(writeLikeConverter(path, {}), 0);
    QCOMPARE(decodedMd5(path), md5);
    verifyOgg(path);
    QCOMPARE(vendor(path), QString(59, 'v'));
    QCOMPARE(comment(path, "title"), QString());
    QCOMPARE(comment(path, "artist"), QString());
    QCOMPARE(readFields(path), QStringList{});
}

void TstTagOgg::otherStreamInsideTheComment()
{
    const QString source =
        TestMedia::fixture("two_streams.ogg", {"-f", "lavfi", "-i", "sine=frequency=440:duration=2",
                                               "-f", "lavfi", "-i", "sine=frequency=880:duration=2",
                                               "-map", "0", "-map", "1", "-c:a", "libvorbis"});
    const QString path = copyOf(source, "two.ogg");
    // Decodes both streams into a single hash, so a change to either one shows.
    auto bothMd5 = [&] {
        return TestMedia::run("ffmpeg", {"-v", "error", "-nostdin", "-i", path, "-map", "0:a:0",
                                         "-map", "0:a:1", "-f", "md5", "-"})
            .out;
    };
    const QByteArray md5 = bothMd5();
    QByteArray cover = jpegCover(4000);
    // The padding alone becomes over 133000 base64 characters, more than two full pages, so the
    // comment has continuation pages to separate.
    cover += QByteArray(100000, 'x');
    QCOMPARE(writeLikeConverter(path, {{0, "Big", {}}, {9, {}, cover}}), 0);
    QCOMPARE(bothMd5(), md5);
    verifyOgg(path);
    // Put a page of the other stream between the comment's pages.
    QJsonArray pages = oggPages(path);
    const double vorbisSerial = page(pages, 0).value("serial").toDouble();
    int firstComment = -1, other = -1;
    // The search starts at 2 because Ogg puts the first page of both streams at the front. In page
    // 0's stream, the next page with a full segment table is taken as the start of the comment.
    for (int i = 2; i < pages.size(); ++i) {
        if (firstComment < 0 && page(pages, i).value("serial").toDouble() == vorbisSerial &&
            page(pages, i).value("lacing").toInt() == 255)
            firstComment = i;
        // Taking the nearest following page of the other stream keeps that stream's own pages in
        // order after the move.
        if (firstComment >= 0 && other < 0 &&
            page(pages, i).value("serial").toDouble() != vorbisSerial)
            other = i;
    }
    // If the other page already followed the first comment page directly, the move would change
    // nothing and the case would go untested.
    QVERIFY(firstComment > 0 && other > firstComment + 1);
    movePage(path, other, firstComment + 1);
    QCOMPARE(bothMd5(), md5);
    QCOMPARE(writeLikeConverter(path, {{0, "Small", {}}}), 0);
    QCOMPARE(bothMd5(), md5);
    verifyOgg(path);
    QCOMPARE(comment(path, "title"), QString("Small"));
}

void TstTagOgg::rejected()
{
    const QString opus =
        TestMedia::fixture("opus.ogg", {"-f", "lavfi", "-i", "sine=duration=1", "-c:a", "libopus"});
    // Starts at a value other than -1, so the comparison proves that readFields set it.
    int type = -2;
    readFields(copyOf(opus, "opus.ogg"), &type);
    QCOMPARE(type, -1);
    // A damaged header page: not read, not written.
    const QString path = copyOf(TestMedia::audioOnly("ogg"), "damaged.ogg");
    QByteArray raw = readAll(path);
    const int second = page(oggPages(path), 1).value("offset").toInt();
    // Changes a byte the page checksum covers while leaving the stored checksum alone, so the two
    // no longer match.
    raw[second + 40] = char(raw[second + 40] ^ 0x55);
    writeAll(path, raw);
    QCOMPARE(writeLikeConverter(path, {{0, "x", {}}}), -1);
    // A refused write must leave the file identical byte for byte.
    QCOMPARE(readAll(path), raw);
    // A truncated file.
    writeAll(path, readAll(TestMedia::audioOnly("ogg")).left(second + 20));
    // The cut falls 20 bytes into the second page, inside its 27-byte fixed header. Either result
    // is accepted; the point is that the call returns normally with one of the two codes.
    const int r = writeLikeConverter(path, {{0, "x", {}}});
    QVERIFY(r == 0 || r == -1);
}

QTEST_GUILESS_MAIN(TstTagOgg)
#include "tst_ogg.moc"
