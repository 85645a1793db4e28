// Container tags (FLAC, MP4) written into real ffmpeg files and into built-up atom
// layouts, checked with independent readers and by decoding the payload.
#include "CAudioTagFile.h"
#include "CMp4Tag.h"
#include "CTagFieldList.h"
#include "CTagMemoryStream.h"
#include "TagIo.h"
#include "TagTestUtil.h"
#include "TagVorbisComment.h"

#include <QJsonArray>
#include <QtTest>

using namespace TagTest;

namespace
{

// Big-endian, as MP4 atoms store their sizes, counts and offsets.
QByteArray be32(uint32_t v)
{
    unsigned char b[4];
    TagIo::putBe32(b, v);
    return QByteArray(reinterpret_cast<const char*>(b), 4);
}

// Little-endian, as Vorbis comments store their lengths even inside a FLAC file, whose own block
// headers are big-endian.
QByteArray le32(uint32_t v)
{
    unsigned char b[4];
    TagIo::putLe32(b, v);
    return QByteArray(reinterpret_cast<const char*>(b), 4);
}

// The size field counts its own 8-byte header: a 64-byte body gives an atom of 72. Exactly four
// bytes of type are taken, so "\xA9nam" works as well.
QByteArray atom(const char* type, const QByteArray& body)
{
    return be32(uint32_t(body.size() + 8)) + QByteArray(type, 4) + body;
}

// The length is 24 bits and leaves out the 4-byte header, unlike an MP4 atom's size. The top bit
// of the first byte marks the last block before the audio: type 4 is written as 0x84 when last, as
// 4 otherwise.
QByteArray flacBlock(int type, const QByteArray& body, bool last = false)
{
    QByteArray h(4, 0);
    h[0] = char(type | (last ? 0x80 : 0));
    h[1] = char(body.size() >> 16);
    h[2] = char(body.size() >> 8);
    h[3] = char(body.size());
    return h + body;
}

// The entries go in as given, with or without a "KEY=" part, so that a test can build malformed
// ones. No framing bit follows the entries, as FLAC leaves it out.
QByteArray vorbisComment(const QByteArray& vendor, const QList<QByteArray>& entries)
{
    QByteArray c = le32(uint32_t(vendor.size())) + vendor + le32(uint32_t(entries.size()));
    for (const QByteArray& e : entries)
        c += le32(uint32_t(e.size())) + e;
    return c;
}

// The STREAMINFO block and the audio frames of an ffmpeg FLAC file.
void splitFlac(const QByteArray& flac, QByteArray* streamInfo, QByteArray* frames)
{
    // The walk starts behind the 4-byte "fLaC" marker. The file must therefore have no ID3v2 tag
    // in front, and must have a block flagged as last, which is what ends the loop.
    int at = 4;
    for (;;) {
        const uchar h = uchar(flac[at]);
        const int len =
            int(TagIo::be24(reinterpret_cast<const unsigned char*>(flac.constData()) + at + 1));
        // Type 0 is STREAMINFO. Only its body is copied; the callers put a new header on it with
        // flacBlock and choose the last flag themselves.
        if ((h & 0x7F) == 0)
            *streamInfo = flac.mid(at + 4, len);
        at += 4 + len;
        // The test comes after the step over the block, so that here "at" already stands on the
        // first audio frame.
        if (h & 0x80)
            break;
    }
    *frames = flac.mid(at);
}

QString metaflacList(const QString& path)
{
    return QString::fromUtf8(TestMedia::run("metaflac", {"--list", path}).out);
}

QJsonObject mutagenAuto(const QString& path)
{
    return mutagenRead(path, "auto").object();
}

// A BMP header of the given size (only the header is looked at).
QByteArray bmp(int w, int h, int depth)
{
    // 54 bytes are the 14-byte file header and the 40-byte info header. Width, height and depth
    // sit at offsets 18, 22 and 28, little-endian; the other fields stay zero.
    QByteArray b(54, 0);
    b[0] = 'B';
    b[1] = 'M';
    unsigned char* p = reinterpret_cast<unsigned char*>(b.data());
    TagIo::putLe32(p + 18, uint32_t(w));
    TagIo::putLe32(p + 22, uint32_t(h));
    TagIo::putLe16(p + 28, uint32_t(depth));
    // 64 filler bytes stand for the pixels, far fewer than a 300x200 picture would have, so a
    // check of the pixel data's size would fail on it.
    return b + QByteArray(64, 0x11);
}

} // namespace

// Qt Test runs the slots in the order declared here, after initTestCase; a slot ending in _data
// supplies the rows for the slot of the same name. Most tests write with writeLikeConverter, read
// back with readFields and outside tools, and compare the decoded audio's md5 from before and
// after.
class TstTagContainers : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void base64();
    void pictureBlocks();
    void flacConverterSequence();
    void flacBlocks();
    void flacBadEntries();
    void mp4ConverterSequence_data();
    void mp4ConverterSequence();
    void mp4Chapters();
    void mp4BuiltLayouts();
    void mp4Refusals();
    void asfConverterSequence_data();
    void asfConverterSequence();
    void asfReadingAndKeeping();
    void asfHostile();
};

void TstTagContainers::initTestCase()
{
    // A failure here stops the whole run. Without ffmpeg the cover would be empty, and
    // writeLikeConverter takes a tag with an empty picture for a text, so later failures would
    // point at the wrong place.
    QVERIFY(!jpegCover(4000).isEmpty());
}

// Pins the size limits of the base64 and UTF-8 helpers. 16 input bytes make six groups of four, 24
// characters with "==" at the end.
void TstTagContainers::base64()
{
    const QByteArray in("any carnal pleas");
    char out[64];
    // A capacity equal to the text length is refused, so a caller has to offer more than the 24
    // characters it will get.
    QCOMPARE(TagBase64Encode(in.constData(), in.size(), out, 24), int64_t(-1)); // exactly full
    QCOMPARE(TagBase64Encode(in.constData(), in.size(), out, 28), int64_t(24));
    QCOMPARE(QByteArray(out, 24), QByteArray("YW55IGNhcm5hbCBwbGVhcw=="));
    unsigned char back[64];
    // The 26 input characters include a line break, which the decoder passes over: 24 are left,
    // for 16 bytes.
    QCOMPARE(TagBase64Decode("YW55IGNh\r\ncm5hbCBwbGVhcw==", 26, back, 64), int64_t(16));
    QCOMPARE(QByteArray(reinterpret_cast<char*>(back), 16), in);
    // A character outside the alphabet fails the whole decode rather than being skipped like the
    // line break.
    QCOMPARE(TagBase64Decode("YW5*", 4, back, 64), int64_t(-1));
    // Eight characters hold 6 bytes, too many for a buffer of 3: an error, not a partial result.
    QCOMPARE(TagBase64Decode("YW55IGNh", 8, back, 3), int64_t(-1));
    // The last character takes two bytes. A limit of 3 would split it, so the cut falls back to 2
    // bytes; with a limit of 4 it fits whole.
    QCOMPARE(TagCutUtf8("ab\xC3\xA9", 3), std::string("ab"));
    QCOMPARE(TagCutUtf8("ab\xC3\xA9", 4), std::string("ab\xC3\xA9"));
}

// Builds a FLAC picture block from each image, checks its fields at their byte offsets, then reads
// it back whole and shortened.
void TstTagContainers::pictureBlocks()
{
    // The expected size and depth come from the image's own header. In the GIF, 0A 00 and 05 00
    // are 10 and 5, and the low three bits of 07 plus one give depth 8. The progressive JPEG does
    // carry a size, but zeros are expected for it; unknown bytes get zeros too and pass as
    // image/jpeg.
    struct Case {
        const char* name;
        QByteArray image;
        uint32_t w, h, depth;
        QByteArray mime;
    } cases[] = {
        {"bmp 300x200x24", bmp(300, 200, 24), 300, 200, 24, "image/bmp"},
        {"png", pngCover(), 64, 48, 24, "image/png"},
        {"baseline jpeg", jpegCover(4000), 160, 160, 24, "image/jpeg"},
        {"progressive jpeg",
         QByteArray("\xFF\xD8\xFF\xC2\x00\x0B\x08\x00\x10\x00\x20\x03\x00\x00", 14), 0, 0, 0,
         "image/jpeg"},
        {"gif", QByteArray("GIF89a\x0A\x00\x05\x00\x07xxxx", 15), 10, 5, 8, "image/gif"},
        {"unknown", QByteArray("????????"), 0, 0, 0, "image/jpeg"},
    };
    for (const Case& c : cases) {
        const std::vector<unsigned char> b =
            TagBuildPictureBlock(c.image.constData(), c.image.size());
        const unsigned char* p = b.data();
        // Picture type 3 is the front cover.
        QVERIFY2(TagIo::be32(p) == 3, c.name);
        const uint32_t mimeLen = TagIo::be32(p + 4);
        QVERIFY2(QByteArray(reinterpret_cast<const char*>(p + 8), int(mimeLen)) == c.mime, c.name);
        // Skips type and MIME length (8 bytes), the MIME text, and the 4-byte description length.
        // This lands on the width only because the description is empty.
        const unsigned char* q = p + 8 + mimeLen + 4;
        QVERIFY2(TagIo::be32(q) == c.w && TagIo::be32(q + 4) == c.h &&
                     TagIo::be32(q + 8) == c.depth,
                 c.name);
        // The 7 is the slot the new entry is filed under, the same number that readFields shows in
        // front of FLAC fields.
        CTagFieldList list;
        TagReadPictureBlock(&list, 7, p, b.size());
        QVERIFY2(list.count() == 1 && list.get(0).len == c.image.size(), c.name);
        // Declared data longer than the block: what is there is taken.
        TagReadPictureBlock(&list, 7, p, b.size() - 1);
        QVERIFY2(list.get(1).len == c.image.size() - 1, c.name);
        // From the width on, five 4-byte numbers precede the image: width, height, depth, colours
        // and data length. With 19 of those 20 bytes the data length is incomplete, so nothing is
        // added and the count stays at 2.
        TagReadPictureBlock(&list, 7, p, 8 + mimeLen + 4 + 19);
        QVERIFY2(list.count() == 2, c.name);
    }
}

// Runs the converter's full tag set through a real FLAC file, then smaller, larger and empty sets
// over the same copy, so that every save starts from the result of the one before.
void TstTagContainers::flacConverterSequence()
{
    const QString source = TestMedia::audioOnly("flac");
    const QString path = copyOf(source, "conv.flac");
    // Taken before the first save; all later checks compare with this value.
    const QByteArray md5 = decodedMd5(path);
    QCOMPARE(writeLikeConverter(path, converterTags()), 0);
    QCOMPARE(decodedMd5(path), md5);
    // The decoder's own test mode also checks the audio against the md5 stored in STREAMINFO, so a
    // damaged block chain or frame start shows here.
    QCOMPARE(TestMedia::run("flac", {"-t", "-s", path}).exitCode, 0);
    const QString list = metaflacList(path);
    QVERIFY(list.contains("vendor string: Lavf"));
    QVERIFY(list.contains("TITLE=" + converterTags()[0].text));
    QVERIFY(list.contains("TRACKNUMBER=3/12"));
    QVERIFY(list.contains("encoder=Lavf")); // an entry without a field is kept
    QVERIFY(list.contains("type: 3 (Cover (front))"));
    QVERIFY(list.contains("MIME type: image/jpeg"));
    QVERIFY(list.contains("width: 160"));
    QVERIFY(!list.contains("ALBUMARTIST") && !list.contains("Composer")); // no keys for those
    const QJsonObject tags = mutagenAuto(path);
    QCOMPARE(tags.value("title").toArray().at(0).toString(), converterTags()[0].text);
    QCOMPARE(tags.value("genre").toArray().at(0).toString(), QString("Rock"));
    int type = -1;
    // Of the 13 tags written, ids 10 to 13 do not come back, and the kept encoder entry is not
    // reported as a field.
    QCOMPARE(readFields(path, &type).size(), 9); // ids 0-7 and the picture
    QCOMPARE(type, int(TagFileFlac));
    // Shrink, grow, clear: the audio never changes.
    QCOMPARE(writeLikeConverter(path, {{0, "t", {}}}), 0);
    QCOMPARE(decodedMd5(path), md5);
    // A 20000-character comment and a larger cover make the tag blocks outgrow what the short save
    // before left, so the audio has to move.
    QCOMPARE(writeLikeConverter(path, {{6, QString(20000, 'c'), {}}, {9, {}, jpegCover(30000)}}),
             0);
    QCOMPARE(decodedMd5(path), md5);
    // An empty list still runs clearAll and save, so this removes the tags.
    QCOMPARE(writeLikeConverter(path, {}), 0);
    QCOMPARE(decodedMd5(path), md5);
    QCOMPARE(TestMedia::run("flac", {"-t", "-s", path}).exitCode, 0);
    const QString cleared = metaflacList(path);
    QVERIFY(cleared.contains("comments: 1")); // only the encoder entry
    QVERIFY(!cleared.contains("PICTURE"));
}

// Builds FLAC files block by block to check what a rewrite keeps, moves, replaces and drops, and
// which files are not taken for FLAC.
void TstTagContainers::flacBlocks()
{
    QByteArray streamInfo, frames;
    splitFlac(readAll(TestMedia::audioOnly("flac")), &streamInfo, &frames);
    const QString path = TestMedia::scratchDir("tags") + "/blocks.flac";
    // 25 bytes: a 10-byte tag header that declares 15 (0x0F), then one TIT2 frame with a 10-byte
    // header and 5 bytes of data, the encoding byte and "id3!".
    const QByteArray id3("ID3\x03\0\0\0\0\0\x0FTIT2\0\0\0\x05\0\0\0id3!", 25);
    const QByteArray padding = flacBlock(1, QByteArray(8192, 0));
    // An empty vendor string: after the save the list must show the writer's default vendor in its
    // place.
    const QByteArray noVendor = flacBlock(4, vorbisComment("", {"TITLE=old"}));
    // The block as it should come out, without the last flag. It goes into the file with the flag
    // set, so the writer has to clear it once new blocks follow.
    const QByteArray app = flacBlock(2, QByteArray("abcdXYZ", 7));
    writeAll(path, id3 + "fLaC" + flacBlock(0, streamInfo) + noVendor + padding +
                       flacBlock(2, QByteArray("abcdXYZ", 7), true) + frames);
    // ID3v2 in front: both tags are read.
    QCOMPARE(readFields(path), (QStringList{"7:0:old", "1:0:id3!"}));
    // The checksum is taken with the ID3v2 tag still in front; the save drops that tag, and the
    // decoded audio must not change.
    const QByteArray md5 = decodedMd5(path);
    QCOMPARE(writeLikeConverter(path, {{0, "new", {}}, {9, {}, bmp(300, 200, 24)}}), 0);
    QCOMPARE(decodedMd5(path), md5);
    const QString list = metaflacList(path);
    QVERIFY(list.contains("vendor string: reference libFLAC 1.2.1 20070917"));
    QVERIFY(list.contains("width: 300") && list.contains("height: 200") &&
            list.contains("depth: 24"));
    // Other blocks keep their order in front of the new tag blocks; the padding keeps its size.
    const QByteArray raw = readAll(path);
    // Found by search rather than assumed to be 0, so the offsets below hold wherever the marker
    // stands; its position is checked further down.
    const int marker = raw.indexOf("fLaC");
    QCOMPARE(raw.mid(marker + 4, 4 + streamInfo.size()), flacBlock(0, streamInfo));
    // Marker (4), STREAMINFO header (4) and its body. The old comment block stood between
    // STREAMINFO and the padding, so finding the padding here shows that block was taken out.
    const int pad = marker + 8 + streamInfo.size();
    QCOMPARE(raw.mid(pad, 4 + 8192), padding);
    QCOMPARE(raw.mid(pad + 4 + 8192, app.size()), app);
    // A plain 4, not 0x84: the comment block is not flagged last, because the picture block comes
    // after it.
    QCOMPARE(uchar(raw[pad + 4 + 8192 + app.size()]), uchar(4));
    QCOMPARE(marker, 0); // the emptied ID3v2 tag went
    QCOMPARE(TestMedia::run("flac", {"-t", "-s", path}).exitCode, 0);
    // Vendor longer than 60 bytes is cut on a character boundary.
    const QByteArray longVendor = QByteArray(59, 'v') + "\xC3\xA9" + "tail";
    // The vendor is 59 letters, a two-byte character and a tail. A cut at 60 bytes would split
    // that character, so 59 bytes remain; the line end in the check below proves that nothing
    // follows them.
    writeAll(path, QByteArray("fLaC") + flacBlock(0, streamInfo) +
                       flacBlock(4, vorbisComment(longVendor, {"ARTIST=a"}), true) + frames);
    QCOMPARE(writeLikeConverter(path, {{0, "x", {}}}), 0);
    QVERIFY(metaflacList(path).contains("vendor string: " + QString(59, 'v') + "\n"));
    // Not FLAC: no STREAMINFO, or a bad one.
    writeAll(path, QByteArray("fLaC") + flacBlock(1, QByteArray(10, 0), true) + frames);
    // Starts at a value readFields never sets for a failed open, which is -1. Another handler may
    // still accept these bytes, so the checks only rule out FLAC.
    int type = -2;
    readFields(path, &type);
    QVERIFY(type != TagFileFlac);
    // The sample rate is the 20 bits in bytes 10, 11 and the upper half of byte 12. The lower half
    // of byte 12 belongs to the channel count and sample size and is kept, so a rate of 0 is the
    // only thing wrong.
    QByteArray badRate = streamInfo;
    badRate[10] = 0, badRate[11] = 0, badRate[12] = char(badRate[12] & 0x0F);
    writeAll(path, QByteArray("fLaC") + flacBlock(0, badRate, true) + frames);
    readFields(path, &type);
    QVERIFY(type != TagFileFlac);
}

// Checks that single bad entries neither stop the reading nor hide the good ones behind them.
void TstTagContainers::flacBadEntries()
{
    QByteArray streamInfo, frames;
    splitFlac(readAll(TestMedia::audioOnly("flac")), &streamInfo, &frames);
    const QString path = TestMedia::scratchDir("tags") + "/entries.flac";
    // Four entries give no field: an empty value, no equals sign, nothing at all, and an empty
    // key. The keys "Artist" and "description" show that case does not matter. The gain entry is
    // well formed but belongs to no field, so readFields leaves it out while a save must keep it.
    const QByteArray comment =
        vorbisComment("vendor", {"TITLE=", "no equals sign", "", "=value", "Artist=Someone",
                                 "REPLAYGAIN_TRACK_GAIN=-3 dB", "description=Desc", "YEAR=1999"});
    writeAll(path,
             QByteArray("fLaC") + flacBlock(0, streamInfo) + flacBlock(4, comment, true) + frames);
    // Bad entries are skipped; the reading goes on behind them.
    QCOMPARE(readFields(path), (QStringList{"7:1:Someone", "7:6:Desc", "7:4:1999"}));
    QCOMPARE(writeLikeConverter(path, {{0, "T", {}}}), 0);
    const QString list = metaflacList(path);
    QVERIFY(list.contains("TITLE=T"));
    QVERIFY(list.contains("REPLAYGAIN_TRACK_GAIN=-3 dB"));
    QVERIFY(!list.contains("Someone"));
    // A comment longer than the block is read as far as it fits.
    const QByteArray cut = vorbisComment("v", {"TITLE=a", "ALBUM=b"});
    // One byte is cut off the body, and the block header gives the shortened length. The comment
    // still announces two entries, but the second declares 7 bytes and only 6 are left, so just
    // the title is read.
    writeAll(path, QByteArray("fLaC") + flacBlock(0, streamInfo) +
                       flacBlock(4, cut.left(cut.size() - 1), true) + frames);
    QCOMPARE(readFields(path), QStringList{"7:0:a"});
}

// Where moov stands decides what a save must do. At the end, it can grow without moving the media
// data; with fast start it comes first, so its growth pushes the data back and the chunk offsets
// have to follow.
void TstTagContainers::mp4ConverterSequence_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("video");
    QTest::newRow("m4a, moov at the end") << TestMedia::audioOnly("m4a") << false;
    QTest::newRow("m4a, fast start")
        << TestMedia::fixture("faststart.m4a",
                              {"-f", "lavfi", "-i", "sine=duration=2", "-movflags", "+faststart"})
        << false;
    // With video there is a second track, so more than one offset table needs correcting.
    QTest::newRow("mp4 with video, fast start")
        << TestMedia::fixture("faststart_av.mp4",
                              {"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=10:duration=2",
                               "-f", "lavfi", "-i", "sine=duration=2", "-shortest", "-movflags",
                               "+faststart"})
        << true;
}

// The md5 after each save is the main check: a wrong chunk offset would make the decoder read the
// wrong bytes although the tags look right.
void TstTagContainers::mp4ConverterSequence()
{
    QFETCH(QString, source);
    QFETCH(bool, video);
    const QString path = copyOf(source, "conv.m4a");
    const QByteArray md5 = decodedMd5(path, video);
    QCOMPARE(writeLikeConverter(path, converterTags()), 0);
    QCOMPARE(decodedMd5(path, video), md5);
    const QJsonObject tags = mutagenAuto(path);
    QCOMPARE(tags.value("\u00a9nam").toArray().at(0).toString(), converterTags()[0].text);
    QCOMPARE(tags.value("\u00a9gen").toArray().at(0).toString(), QString("Rock"));
    // mutagen shows the number pair as a tuple, so the text "3/12" must have been stored as two
    // binary numbers.
    QCOMPARE(tags.value("trkn").toArray().at(0).toString(), QString("(3, 12)"));
    QCOMPARE(tags.value("disk").toArray().at(0).toString(), QString("(1, 2)"));
    QCOMPARE(tags.value("aART").toArray().at(0).toString(), QString("Album Artist"));
    QCOMPARE(tags.value("\u00a9grp").toArray().at(0).toString(), QString("Grouping"));
    QCOMPARE(tags.value("\u00a9wrt").toArray().at(0).toString(), QString("Composer"));
    QVERIFY(tags.value("\u00a9too").toArray().at(0).toString().startsWith("Lavf")); // kept
    // Image format 13 is JPEG in the covr atom; the length proves that the picture was stored byte
    // for byte. Index 8 of converterTags is the entry with id 9.
    QCOMPARE(pythonRun("import sys\nfrom mutagen.mp4 import "
                       "MP4\nc=MP4(sys.argv[1])['covr'][0]\nprint(int(c.imageformat), len(c))",
                       {path})
                 .trimmed(),
             QByteArray::number(13) + " " + QByteArray::number(converterTags()[8].picture.size()));
    QCOMPARE(ffprobeTags(path).value("title").toString(), converterTags()[0].text);
    int type = -1;
    // All 13 tags come back, unlike in FLAC; the kept encoder atom is not counted as a field.
    QCOMPARE(readFields(path, &type).size(), 13);
    QCOMPARE(type, int(TagFileM4a));
    QCOMPARE(writeLikeConverter(path, {{0, "t", {}}}), 0);
    QCOMPARE(decodedMd5(path, video), md5);
    // Two covers of different image types go into one save, the larger one first.
    QCOMPARE(writeLikeConverter(path, {{9, {}, jpegCover(30000)}, {9, {}, pngCover()}}), 0);
    QCOMPARE(decodedMd5(path, video), md5);
    QCOMPARE(writeLikeConverter(path, {}), 0);
    QCOMPARE(decodedMd5(path, video), md5);
    // The encoder atom may still be in the file; the list is empty because it maps to no field.
    QCOMPARE(readFields(path), QStringList{});
}

// Checks that chapters outlive both a full set of tags and a clearing. mutagen takes them from the
// chpl atom in udta, the parent of the tag's own meta atom, so a rewrite that rebuilt udta from
// the tags alone would lose them.
void TstTagContainers::mp4Chapters()
{
    const QString meta = TestMedia::scratchDir("tags") + "/chapters.txt";
    writeAll(meta, ";FFMETADATA1\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=1000\ntitle=One\n"
                   "[CHAPTER]\nTIMEBASE=1/1000\nSTART=1000\nEND=2000\ntitle=Two\n");
    // The chapter text is the third input, hence index 2 for the chapters; only the video and the
    // sine tone are mapped as streams.
    const QString source = TestMedia::fixture(
        "chapters.mp4", {"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=10:duration=2", "-f",
                         "lavfi", "-i", "sine=duration=2", "-i", meta, "-map", "0", "-map", "1",
                         "-map_chapters", "2", "-shortest"});
    const QString path = copyOf(source, "chapters.mp4");
    const QByteArray md5 = decodedMd5(path, true);
    // The second round, with no tags, runs on the file that the first round left.
    for (const std::vector<Tag>& tags : {converterTags(), std::vector<Tag>{}}) {
        QCOMPARE(writeLikeConverter(path, tags), 0);
        QCOMPARE(decodedMd5(path, true), md5);
        QCOMPARE(QJsonDocument::fromJson(TestMedia::ffprobeJson(path))
                     .object()
                     .value("chapters")
                     .toArray()
                     .size(),
                 2);
        QCOMPARE(
            pythonRun(
                "import sys\nfrom mutagen.mp4 import MP4\nprint(len(MP4(sys.argv[1]).chapters))",
                {path})
                .trimmed(),
            QByteArray("2"));
    }
}

namespace
{

// A hand-made MP4: ftyp, then moov (optionally with a 64-bit size) holding one track
// whose co64 or stco points into the mdat behind it, and the mdat.
QByteArray builtMp4(bool largeMoov, bool co64, uint64_t firstChunk, const QByteArray& udta = {})
{
    // Version and flags, then a count of two. The second entry is 8, which points into ftyp and so
    // lies before moov.
    QByteArray table = be32(0) + be32(2);
    // A co64 entry is 64 bits, written as high and low half: 0x123456789 becomes 1 and 0x23456789.
    if (co64)
        table += be32(uint32_t(firstChunk >> 32)) + be32(uint32_t(firstChunk)) + be32(0) + be32(8);
    else
        table += be32(uint32_t(firstChunk)) + be32(8);
    const QByteArray trak =
        atom("trak", atom("mdia", atom("minf", atom("stbl", atom(co64 ? "co64" : "stco", table)))));
    const QByteArray body = atom("mvhd", QByteArray(100, 0)) + trak + udta;
    // A size field of 1 means that a 64-bit size follows the type. The header is then 16 bytes,
    // which is why 16 is added here where atom() adds 8.
    QByteArray moov = largeMoov
                          ? be32(1) + "moov" + be32(0) + be32(uint32_t(body.size() + 16)) + body
                          : atom("moov", body);
    // ftyp takes 16 bytes, so moov starts at offset 16; mdat takes 72. The tests below rely on
    // both numbers.
    return atom("ftyp", QByteArray("M4A \0\0\0\0", 8)) + moov + atom("mdat", QByteArray(64, 'a'));
}

// From the type name, 4 bytes of type, 4 of version and flags and 4 of count lead to the first
// entry, 12 in all. The search takes the first match in the file.
uint64_t firstEntry(const QByteArray& file, bool co64)
{
    const int at = file.indexOf(co64 ? "co64" : "stco") + 12;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(file.constData()) + at;
    return co64 ? TagIo::be64(p) : TagIo::be32(p);
}

} // namespace

// Writes a title into hand-made layouts and checks the bytes themselves: atom sizes, the position
// of mdat and the chunk offsets, including those that must not move.
void TstTagContainers::mp4BuiltLayouts()
{
    const QString path = TestMedia::scratchDir("tags") + "/built.m4a";
    // The chunk values need not point at real data, as nothing is decoded here. They only have to
    // lie behind moov, which ends before offset 200 in these files.
    struct Case {
        const char* name;
        bool large, co64;
        uint64_t chunk;
    } cases[] = {
        {"32-bit moov, stco", false, false, 300},
        {"64-bit moov size", true, false, 300},
        {"co64 above 4 GiB", false, true, 0x123456789ull},
        {"co64 in 64-bit moov", true, true, 0x100000100ull},
    };
    for (const Case& c : cases) {
        const QByteArray before = builtMp4(c.large, c.co64, c.chunk);
        writeAll(path, before);
        QCOMPARE(writeLikeConverter(path, {{0, "Title", {}}}), 0);
        const QByteArray after = readAll(path);
        // The growth in bytes, which is also how far mdat moved, since the tag goes into moov in
        // front of it.
        const int grown = after.size() - before.size();
        QVERIFY2(grown > 0, c.name);
        // moov's size field tells the truth, and the first chunk moved with the data.
        const unsigned char* m = reinterpret_cast<const unsigned char*>(after.constData()) + 16;
        // With the 64-bit form the first four bytes hold only the marker 1; the true size stands 8
        // bytes in.
        const uint64_t moovSize = c.large ? TagIo::be64(m + 8) : TagIo::be32(m);
        QVERIFY2(after.mid(16 + int(moovSize), 4) == be32(72) &&
                     after.mid(16 + int(moovSize) + 4, 4) == "mdat",
                 c.name);
        QVERIFY2(firstEntry(after, c.co64) == c.chunk + uint64_t(grown), c.name);
        QVERIFY2(after.endsWith(QByteArray(64, 'a')), c.name);
        QCOMPARE(readFields(path), QStringList{"4:0:Title"});
        QCOMPARE(writeLikeConverter(path, {}), 0);
        // Clearing restores the file byte for byte: no empty tag atoms or padding stay behind, and
        // the offsets move back by the same amount.
        QVERIFY2(readAll(path) == before, c.name);
    }
    // The offset corrector on its own: only offsets behind the given start move.
    {
        QByteArray file = builtMp4(false, true, 0x123456789ull);
        // The stream works on the array's own bytes, so firstEntry sees the corrected offsets in
        // "file" without copying anything back.
        CTagMemoryStream mem(file.data(), file.size());
        // The body of moov starts behind the 16 bytes of ftyp and moov's own 8-byte header, so its
        // length below is the size field less 8.
        const int64_t bodyStart = 16 + 8;
        const int64_t moovLen =
            TagIo::be32(reinterpret_cast<const unsigned char*>(file.constData()) + 16) - 8;
        QCOMPARE(TagFixChunkOffsets(&mem, bodyStart, moovLen, 1000), 0);
        QCOMPARE(firstEntry(file, true), 0x123456789ull + 1000);
        QCOMPARE(TagFixChunkOffsets(&mem, 0x200000000ll, moovLen, 1000),
                 0); // an entry below start stays
        QCOMPARE(firstEntry(file, true), 0x123456789ull + 1000);
        QCOMPARE(TagFixChunkOffsets(nullptr, 0, 0, 1), -1);
    }
    // Chunk offsets pointing before moov (data first) are left alone.
    const QByteArray dataFirst =
        atom("ftyp", QByteArray("M4A \0\0\0\0", 8)) + atom("mdat", QByteArray(64, 'a')) +
        builtMp4(false, false, 24).mid(16, builtMp4(false, false, 24).size() - 16 - 72);
    // The order is ftyp, mdat, moov; the moov was cut out of a built file by dropping the first 16
    // and last 72 bytes. Offset 24 is the first data byte, behind ftyp and the mdat header. When
    // moov grows behind it, the data stays put, and 24 must remain.
    writeAll(path, dataFirst);
    QCOMPARE(writeLikeConverter(path, {{0, "Title", {}}}), 0);
    QCOMPARE(firstEntry(readAll(path), false), uint64_t(24));
    // Old QuickTime text atoms and a gnre item are read; other udta children are kept.
    const QByteArray ilst = atom(
        "ilst",
        atom("gnre", atom("data", be32(0) + be32(0) + QByteArray("\0\x11", 2))) +
            atom("disk", atom("data", be32(0) + be32(0) + QByteArray("\0\0\0\x02\0\x03\0\0", 8))));
    // The old text atom holds a two-byte length (3), a two-byte language and the text, with no
    // data atom inside. The meta atom starts with four bytes of version and flags before its
    // children.
    const QByteArray udta =
        atom("udta", atom("\xA9nam", QByteArray("\0\x03\0\0qt!", 7)) + atom("XTRA", "keep me") +
                         atom("meta", be32(0) + ilst));
    writeAll(path, builtMp4(false, false, 300, udta));
    QCOMPARE(readFields(path), (QStringList{"4:0:qt!", "4:3:Rock", "4:13:2/3"}));
    // Neither tag is a title, so the old text atom has to go through clearAll alone. The disc
    // number "1" has no total.
    QCOMPARE(writeLikeConverter(path, {{5, "3/12", {}}, {13, "1", {}}}), 0);
    const QByteArray raw = readAll(path);
    QVERIFY(raw.contains(atom("XTRA", "keep me")));
    QVERIFY(!raw.contains("qt!"));
    // The data atom is 24 bytes: its 8-byte header, type and locale of 4 each, and 8 bytes of
    // value. In the value, 3 and 12 (0x0C) are 16-bit numbers after two zero bytes.
    QVERIFY(raw.contains(QByteArray("trkn") + be32(24) + "data" + be32(0) + be32(0) +
                         QByteArray("\0\0\0\x03\0\x0C\0\0", 8)));
    // A missing total is written as 0.
    QVERIFY(raw.contains(QByteArray("disk") + be32(24) + "data" + be32(0) + be32(0) +
                         QByteArray("\0\0\0\x01\0\0\0\0", 8)));
}

// Covers files that a save must refuse without changing a byte, then damaged ones that may be
// saved or refused but must be handled cleanly.
void TstTagContainers::mp4Refusals()
{
    const QString path = TestMedia::scratchDir("tags") + "/refuse.m4a";
    // An stco entry that would pass 4 GiB, and a fragmented file: refused, untouched.
    const QByteArray nearTop = builtMp4(false, false, 0xFFFFFFF0u);
    // A moof atom marks a fragmented file, where sample positions are also kept outside moov.
    const QByteArray fragmented =
        builtMp4(false, false, 300) + atom("moof", QByteArray(16, 0)) + atom("mdat", "x");
    // A udta child that cannot be walked would be lost by a rewrite.
    const QByteArray brokenUdta = builtMp4(
        false, false, 300, atom("udta", atom("XTRA", "x") + be32(3) + "bad!" + "12345678"));
    // The first offset, 0xFFFFFFF0, has room for only 15 more bytes before it overflows 32 bits,
    // less than the title adds. In the last file a udta child declares a size of 3, smaller than
    // its own 8-byte header, so the next child cannot be found.
    for (const QByteArray& before : {nearTop, fragmented, brokenUdta}) {
        writeAll(path, before);
        QCOMPARE(writeLikeConverter(path, {{0, "Title", {}}}), -1);
        QCOMPARE(readAll(path), before);
    }
    // Hostile atoms: never a crash, never a write outside the tag.
    const QByteArray good = builtMp4(false, false, 300);
    // Each case breaks one size or count. "truncated" drops the 72 bytes of mdat and the last 8 of
    // moov, which are the two stco entries, so moov claims more than is there. The stco count sits
    // 8 bytes behind the start of the type name and is replaced in place.
    struct Case {
        const char* name;
        QByteArray data;
    } cases[] = {
        {"size past end", atom("ftyp", "M4A ") + be32(0x7FFFFFFF) + "moov" + QByteArray(100, 0)},
        {"zero size", atom("ftyp", "M4A ") + be32(0) + "moov" + QByteArray(100, 0)},
        {"child past parent",
         atom("ftyp", "M4A ") + atom("moov", be32(500) + "udta" + QByteArray(20, 0))},
        {"nested zero sizes",
         atom("ftyp", "M4A ") + atom("moov", atom("udta", be32(0) + "meta" + QByteArray(30, 0)))},
        {"truncated", good.left(good.size() - 80)},
        {"stco count too large", good.left(good.indexOf("stco") + 8) + be32(0x7FFFFFFF) +
                                     good.mid(good.indexOf("stco") + 12)},
        {"unknown first atom", atom("abcd", "xxxx") + good},
    };
    // Either result of the save passes, 0 or -1, but after -1 the file must still equal the input.
    for (const Case& c : cases)
        checkHostile(path, c.data, c.name);
}

namespace
{

// The script walks the header by itself: size and object count at bytes 16 to 28, first object at
// 30, each with a 16-byte GUID and a 64-bit size. The file size field stands 40 bytes into File
// Properties, behind that 24-byte object header and a 16-byte file id. If python fails, the result
// is an empty object.
QJsonObject asfInfo(const QString& path)
{
    // mutagen's view plus the File Properties size and the header's objects.
    const QByteArray out = pythonRun(
        "import sys,json,struct\n"
        "from mutagen.asf import ASF\n"
        "a=ASF(sys.argv[1])\n"
        "t={k:[str(x.value) if not isinstance(x.value,bytes) else len(x.value) for x in v] for k,v "
        "in a.tags.items()}\n"
        "d=open(sys.argv[1],'rb').read()\n"
        "n,c=struct.unpack('<QI',d[16:28]);o=30;objs=[];fsize=None\n"
        "for i in range(c):\n"
        "  g=d[o:o+16].hex();s=struct.unpack('<Q',d[o+16:o+24])[0];objs.append(g)\n"
        "  if g=='a1dcab8c47a9cf118ee400c00c205365': fsize=struct.unpack('<Q',d[o+40:o+48])[0]\n"
        "  o+=s\n"
        "pics=[len(p.value) for p in a.tags.get('WM/Picture',[])]\n"
        "print(json.dumps({'tags':t,'objects':objs,'fileSize':fsize,'realSize':len(d),'headerEnd':"
        "o,'headerSize':n,'pictures':pics}))\n",
        {path});
    return QJsonDocument::fromJson(out).object();
}

// The GUIDs are in the byte order of the file, where the first three groups are little-endian, and
// in lower case. That way they match the script's hex output as they are and, through
// QByteArray::fromHex, the raw bytes.
const char kHeaderExtGuid[] = "b503bf5f2ea9cf118ee300c00c205365";
const char kContentGuid[] = "3326b2758e66cf11a6d900aa0062ce6c";
const char kExtendedGuid[] = "40a4d0d207e3d21197f000a0c95ea850";

} // namespace

// A descriptor's value length has 16 bits, so 65535 bytes is its limit. 40000 fits with the
// picture's own header; 70000 does not and needs the library record, whose length has 32 bits.
void TstTagContainers::asfConverterSequence_data()
{
    QTest::addColumn<int>("coverBytes");
    QTest::addColumn<bool>("inLibrary");
    QTest::newRow("40 KB cover: a descriptor") << 40000 << false;
    QTest::newRow("70 KB cover: a Metadata Library record") << 70000 << true;
}

// Writes the full tag set into a WMA file with a cover of each size, checks where the cover went
// and that the header's sizes agree, then clears the tags again.
void TstTagContainers::asfConverterSequence()
{
    QFETCH(int, coverBytes);
    QFETCH(bool, inLibrary);
    const QString source =
        TestMedia::fixture("plain.wma", {"-f", "lavfi", "-i", "sine=duration=2", "-c:a", "wmav2",
                                         "-metadata", "title=Old", "-metadata", "album=Old album"});
    const QString path = copyOf(source, "conv.wma");
    const QByteArray md5 = decodedMd5(path);
    // The real JPEG is far smaller than either target size; zeros fill it up to exactly
    // coverBytes, so the row alone decides where the picture goes.
    QByteArray cover = jpegCover(4000);
    cover += QByteArray(coverBytes - cover.size(), 0); // trailing bytes after the image's end
    std::vector<Tag> tags = converterTags();
    // Index 8 is the picture, id 9, because the list has no id 8.
    tags[8].picture = cover;
    QCOMPARE(writeLikeConverter(path, tags), 0);
    QCOMPARE(decodedMd5(path), md5);
    const QJsonObject info = asfInfo(path);
    const QJsonObject t = info.value("tags").toObject();
    QCOMPARE(t.value("Title").toArray().at(0).toString(), tags[0].text);
    QCOMPARE(t.value("Author").toArray().at(0).toString(), QString("Artist"));
    QCOMPARE(t.value("Copyright").toArray().at(0).toString(), QString("(c) Someone"));
    QCOMPARE(t.value("Description").toArray().at(0).toString(), QString("A comment"));
    QCOMPARE(t.value("WM/AlbumTitle").toArray().at(0).toString(), QString("Album"));
    QCOMPARE(t.value("WM/Genre").toArray().at(0).toString(), QString("Rock"));
    QCOMPARE(t.value("WM/Year").toArray().at(0).toString(), QString("2021"));
    QCOMPARE(t.value("WM/TrackNumber").toArray().at(0).toString(), QString("3/12"));
    QVERIFY(!t.contains("title")); // the old copy of the title went with the old title
    QCOMPARE(t.value("WM/EncodingSettings").toArray().at(0).toString().left(4),
             QString("Lavf")); // kept
    QCOMPARE(info.value("pictures").toArray().size(), 1);
    // File Properties stores the length of the whole file, so a save that changes the header has
    // to update that field too.
    QCOMPARE(info.value("fileSize").toInt(), info.value("realSize").toInt());
    // The object sizes, added up from byte 30, must end exactly where the header says it ends.
    QCOMPARE(info.value("headerEnd").toInt(), info.value("headerSize").toInt());
    QCOMPARE(info.value("objects").toArray().contains(kHeaderExtGuid), true);
    int type = -1;
    const QStringList fields = readFields(path, &type);
    QCOMPARE(type, int(TagFileWma));
    QVERIFY(fields.contains(QString("3:9:<%1 bytes>").arg(coverBytes)));
    // ids 0 to 7 and the picture; the last four tags of the set are not read back here.
    QCOMPARE(fields.size(), 9);
    // Where the picture went: the library record lives in the Header Extension.
    const QByteArray raw = readAll(path);
    const int hdrEnd = info.value("headerSize").toInt();
    // Both searches stop at the end of the header, so audio data cannot give a false match. The
    // second pattern is "WM/Pic" in UTF-16LE.
    const int ext = raw.left(hdrEnd).indexOf(QByteArray::fromHex(kHeaderExtGuid));
    const int pic = raw.left(hdrEnd).indexOf(QByteArray("W\0M\0/\0P\0i\0c\0", 12));
    // A library record lies inside the Header Extension and so behind its GUID, while the
    // descriptor is expected in front of it. A name not found would give -1 and look like a
    // descriptor, but the picture count above has already ruled that out.
    QCOMPARE(pic > ext, inLibrary);
    // Clearing all keeps the other objects and drops the tag objects.
    QCOMPARE(writeLikeConverter(path, {}), 0);
    QCOMPARE(decodedMd5(path), md5);
    const QJsonObject cleared = asfInfo(path);
    const QJsonArray objs = cleared.value("objects").toArray();
    QVERIFY(!objs.contains(kContentGuid));
    QCOMPARE(cleared.value("fileSize").toInt(), cleared.value("realSize").toInt());
    QCOMPARE(cleared.value("tags").toObject().keys(), QStringList{"WM/EncodingSettings"});
    // The extended object stays because it still holds the encoder setting, the one entry that
    // clearing keeps.
    QVERIFY(objs.contains(kExtendedGuid));
}

// Fills a file through mutagen with entries that the library maps, converts or does not know, then
// checks the reading and what one save keeps.
void TstTagContainers::asfReadingAndKeeping()
{
    // No ffmpeg arguments are given: the recipe for plain.wma is in asfConverterSequence, which is
    // declared earlier and so runs first in a full run.
    const QString path = copyOf(TestMedia::fixture("plain.wma", {}), "keep.wma");
    pythonRun("import sys\n"
              "from mutagen.asf import ASF, ASFDWordAttribute, ASFUnicodeAttribute\n"
              "a=ASF(sys.argv[1]);a.tags.clear()\n"
              "a['Title']='T';a['Rating']='5 stars'\n"
              "a['WM/Track']=ASFDWordAttribute(4)\n"
              "a['WM/GenreID']=ASFDWordAttribute(17)\n"
              "a['WM/Mood']='Calm'\n"
              "a['WM/ProviderCopyright']='prov'\n"
              "a['WM/Composer']=[ASFUnicodeAttribute('Lib composer', language=1)]\n"
              "a.save()\n",
              {path});
    // WM/Track counts from zero, so its 4 reads as track 5. The rating, the mood and the composer
    // record give no field.
    QCOMPARE(readFields(path), (QStringList{"3:0:T", "3:5:5", "3:3:Rock", "3:7:prov"}));
    const QByteArray md5 = decodedMd5(path);
    // Only title and track are written. Rating, mood and the composer in another language must
    // survive clearAll, since readFields never showed them.
    QCOMPARE(writeLikeConverter(path, {{0, "New", {}}, {5, "7", {}}}), 0);
    QCOMPARE(decodedMd5(path), md5);
    const QJsonObject t = asfInfo(path).value("tags").toObject();
    QCOMPARE(t.value("Title").toArray().at(0).toString(), QString("New"));
    QCOMPARE(t.value("WM/TrackNumber").toArray().at(0).toString(), QString("7"));
    QCOMPARE(t.value("Rating").toArray().at(0).toString(), QString("5 stars"));
    QCOMPARE(t.value("WM/Mood").toArray().at(0).toString(), QString("Calm"));
    QCOMPARE(t.value("WM/Composer").toArray().at(0).toString(), QString("Lib composer"));
    // The older numeric forms are cleared with the fields they were read as; if WM/Track stayed,
    // the file would hold two track numbers, 5 and 7.
    QVERIFY(!t.contains("WM/Track") && !t.contains("WM/GenreID"));
    // WM/TrackNumber as a string reads as it is.
    pythonRun("import sys\nfrom mutagen.asf import "
              "ASF\na=ASF(sys.argv[1]);a['WM/TrackNumber']='5';a.save()\n",
              {path});
    // The string form counts from one, so nothing is added, unlike with WM/Track.
    QVERIFY(readFields(path).contains("3:5:5"));
}

// Damages one size or count at a time in a good WMA file and lets checkHostile read and save it.
void TstTagContainers::asfHostile()
{
    const QByteArray good = readAll(TestMedia::fixture("plain.wma", {}));
    // Overwrites as many bytes as it is given, so the file keeps its length and the offsets found
    // below stay valid. It works on a copy; "good" is unchanged for the next case.
    auto patched = [&](int at, const QByteArray& bytes) {
        QByteArray b = good;
        b.replace(at, bytes.size(), bytes);
        return b;
    };
    // The fixture was made with a title and an album, which is why both tag objects are there to
    // be found. From an object's GUID, its size is 16 bytes on and its content 24: string lengths
    // in the first, the descriptor count in the second.
    const int cd = good.indexOf(QByteArray::fromHex(kContentGuid));
    const int ecd = good.indexOf(QByteArray::fromHex(kExtendedGuid));
    // At file level, byte 16 holds the header size and byte 24 the object count. A size of 29 is
    // one less than the header's 30 fixed bytes.
    struct Case {
        const char* name;
        QByteArray data;
    } cases[] = {
        {"header size past end", patched(16, QByteArray("\xFF\xFF\xFF\x7F\0\0\0\0", 8))},
        {"header size 29", patched(16, QByteArray("\x1D\0\0\0\0\0\0\0", 8))},
        {"no objects", patched(24, QByteArray(4, 0))},
        {"object size past header", patched(cd + 16, QByteArray("\xFF\xFF\0\0\0\0\0\0", 8))},
        {"object size 0", patched(cd + 16, QByteArray(8, 0))},
        {"string lengths past object", patched(cd + 24, QByteArray("\xFF\xFF\xFF\xFF", 4))},
        {"huge descriptor count", patched(ecd + 24, QByteArray("\xFF\xFF", 2))},
        {"truncated", good.left(200)},
    };
    const QString path = TestMedia::scratchDir("tags") + "/hostile.wma";
    for (const Case& c : cases)
        checkHostile(path, c.data, c.name);
}

QTEST_GUILESS_MAIN(TstTagContainers)
#include "tst_containers.moc"
