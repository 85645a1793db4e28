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

namespace {

QByteArray be32(uint32_t v)
{
    unsigned char b[4];
    TagIo::putBe32(b, v);
    return QByteArray(reinterpret_cast<const char*>(b), 4);
}

// Vorbis comments store their lengths little-endian, even inside a FLAC block whose own header
// length is big-endian, so the builders below need both helpers.
QByteArray le32(uint32_t v)
{
    unsigned char b[4];
    TagIo::putLe32(b, v);
    return QByteArray(reinterpret_cast<const char*>(b), 4);
}

// The size field counts its own four bytes and the four of the type, hence the 8: a 64-byte body
// gives 72, the number mp4BuiltLayouts looks for in front of "mdat". The type must be exactly four
// characters.
QByteArray atom(const char* type, const QByteArray& body)
{
    return be32(uint32_t(body.size() + 8)) + QByteArray(type, 4) + body;
}

// The first byte holds the block type in its low seven bits and the "last block" flag in the top
// bit; the other three are the body length, big-endian and without the header. A body of 8192
// bytes gives 00 20 00. A chain needs the flag on its final block, or a reader would take the
// audio frames for another block header.
QByteArray flacBlock(int type, const QByteArray& body, bool last = false)
{
    QByteArray h(4, 0);
    h[0] = char(type | (last ? 0x80 : 0));
    h[1] = char(body.size() >> 16);
    h[2] = char(body.size() >> 8);
    h[3] = char(body.size());
    return h + body;
}

// Vendor, entry count and entries follow each other, with a 32-bit length in front of every
// string. There is no framing byte at the end, since FLAC leaves it out where Ogg Vorbis has one.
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
    // Skips the "fLaC" marker, so the input has to start with it and must not carry an ID3v2 tag
    // in front.
    int at = 4;
    for (;;) {
        const uchar h = uchar(flac[at]);
        const int len = int(TagIo::be24(reinterpret_cast<const unsigned char*>(flac.constData()) + at + 1));
        // Type 0 is STREAMINFO. Its body is taken without the 4-byte header, so that callers can
        // wrap it again with flacBlock and set the "last" flag as their own chain needs.
        if ((h & 0x7F) == 0)
            *streamInfo = flac.mid(at + 4, len);
        // The step comes before the test of the flag, so after the last block the position is
        // already at the first audio frame.
        at += 4 + len;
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
    QByteArray b(54, 0);
    b[0] = 'B';
    b[1] = 'M';
    unsigned char* p = reinterpret_cast<unsigned char*>(b.data());
    TagIo::putLe32(p + 18, uint32_t(w));
    TagIo::putLe32(p + 22, uint32_t(h));
    TagIo::putLe16(p + 28, uint32_t(depth));
    return b + QByteArray(64, 0x11);
}

}  // namespace

// Qt Test runs the private slots in the order they are declared, and a slot ending in _data
// supplies the rows for the one it is named after. The tests share no state: they work on their
// own copies of a source file or on files they build in the scratch directory. In them a result of
// 0 from writeLikeConverter means saved and -1 means refused.
class TstTagContainers : public QObject {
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
};

// Checks once that the JPEG cover can be made; if this fails, Qt Test runs none of the tests,
// instead of letting them fail later for a less obvious reason.
void TstTagContainers::initTestCase()
{
    QVERIFY(!jpegCover(4000).isEmpty());
}

void TstTagContainers::base64()
{
    const QByteArray in("any carnal pleas");
    char out[64];
    // Sixteen bytes make six groups of three, the last one padded, so 24 characters. A buffer of
    // just 24 is refused, while 28 is enough; callers must leave room beyond the text itself.
    QCOMPARE(TagBase64Encode(in.constData(), in.size(), out, 24), int64_t(-1));  // exactly full
    QCOMPARE(TagBase64Encode(in.constData(), in.size(), out, 28), int64_t(24));
    QCOMPARE(QByteArray(out, 24), QByteArray("YW55IGNhcm5hbCBwbGVhcw=="));
    unsigned char back[64];
    // The 26 characters are the 24 from above and a line break in the middle, which the decoder
    // passes over.
    QCOMPARE(TagBase64Decode("YW55IGNh\r\ncm5hbCBwbGVhcw==", 26, back, 64), int64_t(16));
    QCOMPARE(QByteArray(reinterpret_cast<char*>(back), 16), in);
    // A character outside the alphabet fails the whole decode, and so does an output buffer that
    // is too small: the next call would need 6 bytes and has 3.
    QCOMPARE(TagBase64Decode("YW5*", 4, back, 64), int64_t(-1));
    QCOMPARE(TagBase64Decode("YW55IGNh", 8, back, 3), int64_t(-1));
    // The two bytes C3 A9 are one character. A limit of 3 would split it, so the whole character
    // goes and "ab" is left; a limit of 4 keeps it.
    QCOMPARE(TagCutUtf8("ab\xC3\xA9", 3), std::string("ab"));
    QCOMPARE(TagCutUtf8("ab\xC3\xA9", 4), std::string("ab\xC3\xA9"));
}

void TstTagContainers::pictureBlocks()
{
    // The expected size and depth are what the builder finds in the image's own header. The GIF
    // holds 0A 00 and 05 00, so 10 by 5. The progressive JPEG does carry dimensions, but is
    // expected to give zeros, and data of an unknown kind gets zeros and the JPEG MIME type.
    struct Case {
        const char* name;
        QByteArray image;
        uint32_t w, h, depth;
        QByteArray mime;
    } cases[] = {
        {"bmp 300x200x24", bmp(300, 200, 24), 300, 200, 24, "image/bmp"},
        {"png", pngCover(), 64, 48, 24, "image/png"},
        {"baseline jpeg", jpegCover(4000), 160, 160, 24, "image/jpeg"},
        {"progressive jpeg", QByteArray("\xFF\xD8\xFF\xC2\x00\x0B\x08\x00\x10\x00\x20\x03\x00\x00", 14), 0, 0, 0, "image/jpeg"},
        {"gif", QByteArray("GIF89a\x0A\x00\x05\x00\x07xxxx", 15), 10, 5, 8, "image/gif"},
        {"unknown", QByteArray("????????"), 0, 0, 0, "image/jpeg"},
    };
    for (const Case& c : cases) {
        const std::vector<unsigned char> b = TagBuildPictureBlock(c.image.constData(), c.image.size());
        const unsigned char* p = b.data();
        QVERIFY2(TagIo::be32(p) == 3, c.name);
        const uint32_t mimeLen = TagIo::be32(p + 4);
        QVERIFY2(QByteArray(reinterpret_cast<const char*>(p + 8), int(mimeLen)) == c.mime, c.name);
        // Steps over the type, the MIME length, the MIME text and the 4-byte description length.
        // This lands on the width because the description is empty.
        const unsigned char* q = p + 8 + mimeLen + 4;
        QVERIFY2(TagIo::be32(q) == c.w && TagIo::be32(q + 4) == c.h && TagIo::be32(q + 8) == c.depth, c.name);
        CTagFieldList list;
        TagReadPictureBlock(&list, 7, p, b.size());
        QVERIFY2(list.count() == 1 && list.get(0).len == c.image.size(), c.name);
        // Declared data longer than the block: what is there is taken.
        TagReadPictureBlock(&list, 7, p, b.size() - 1);
        QVERIFY2(list.get(1).len == c.image.size() - 1, c.name);
        // Behind the description length come five 32-bit numbers: width, height, depth, colours
        // and data length. With 19 of those 20 bytes present the block cannot be read, so nothing
        // is added and the count stays at 2.
        TagReadPictureBlock(&list, 7, p, 8 + mimeLen + 4 + 19);
        QVERIFY2(list.count() == 2, c.name);
    }
}

// Runs a series of saves on one file, so that each starts from the blocks the previous one left: a
// full set, a short title, a large comment with a large cover, then nothing. After each save the
// decoded audio must have the same checksum as before the first.
void TstTagContainers::flacConverterSequence()
{
    const QString source = TestMedia::audioOnly("flac");
    const QString path = copyOf(source, "conv.flac");
    const QByteArray md5 = decodedMd5(path);
    QCOMPARE(writeLikeConverter(path, converterTags()), 0);
    QCOMPARE(decodedMd5(path), md5);
    QCOMPARE(TestMedia::run("flac", {"-t", "-s", path}).exitCode, 0);
    const QString list = metaflacList(path);
    // The vendor string of the source file survives a save; flacBlocks shows what is written when
    // there is none.
    QVERIFY(list.contains("vendor string: Lavf"));
    QVERIFY(list.contains("TITLE=" + converterTags()[0].text));
    QVERIFY(list.contains("TRACKNUMBER=3/12"));
    QVERIFY(list.contains("encoder=Lavf"));  // an entry without a field is kept
    QVERIFY(list.contains("type: 3 (Cover (front))"));
    QVERIFY(list.contains("MIME type: image/jpeg"));
    QVERIFY(list.contains("width: 160"));
    QVERIFY(!list.contains("ALBUMARTIST") && !list.contains("Composer"));  // no keys for those
    const QJsonObject tags = mutagenAuto(path);
    QCOMPARE(tags.value("title").toArray().at(0).toString(), converterTags()[0].text);
    QCOMPARE(tags.value("genre").toArray().at(0).toString(), QString("Rock"));
    // Starts at a value that is not the expected type, so the comparison below proves that
    // readFields has set it.
    int type = -1;
    QCOMPARE(readFields(path, &type).size(), 9);  // ids 0-7 and the picture
    QCOMPARE(type, int(TagFileFlac));
    // Shrink, grow, clear: the audio never changes.
    QCOMPARE(writeLikeConverter(path, {{0, "t", {}}}), 0);
    QCOMPARE(decodedMd5(path), md5);
    // About 50,000 bytes of new tag data after a one-letter title, far more than the blocks before
    // held, so the audio has to move back in the file.
    QCOMPARE(writeLikeConverter(path, {{6, QString(20000, 'c'), {}}, {9, {}, jpegCover(30000)}}), 0);
    QCOMPARE(decodedMd5(path), md5);
    QCOMPARE(writeLikeConverter(path, {}), 0);
    QCOMPARE(decodedMd5(path), md5);
    QCOMPARE(TestMedia::run("flac", {"-t", "-s", path}).exitCode, 0);
    const QString cleared = metaflacList(path);
    QVERIFY(cleared.contains("comments: 1"));  // only the encoder entry
    QVERIFY(!cleared.contains("PICTURE"));
}

// Builds block chains by hand to pin down what a save does with the blocks around the tags, with
// the vendor string and with an ID3v2 tag in front, and which chains are not taken for FLAC at
// all.
void TstTagContainers::flacBlocks()
{
    QByteArray streamInfo, frames;
    splitFlac(readAll(TestMedia::audioOnly("flac")), &streamInfo, &frames);
    const QString path = TestMedia::scratchDir("tags") + "/blocks.flac";
    // A 10-byte header giving a size of 15 (0x0F), then one TIT2 frame: 10 bytes of frame header,
    // an encoding byte and the four letters.
    const QByteArray id3("ID3\x03\0\0\0\0\0\x0FTIT2\0\0\0\x05\0\0\0id3!", 25);
    const QByteArray padding = flacBlock(1, QByteArray(8192, 0));
    const QByteArray noVendor = flacBlock(4, vorbisComment("", {"TITLE=old"}));
    // The same block is written into the file with the "last" flag set, but expected back in this
    // form without it: the tag blocks now follow it, so the save must have cleared the flag.
    const QByteArray app = flacBlock(2, QByteArray("abcdXYZ", 7));
    writeAll(path, id3 + "fLaC" + flacBlock(0, streamInfo) + noVendor + padding + flacBlock(2, QByteArray("abcdXYZ", 7), true) + frames);
    // ID3v2 in front: both tags are read.
    QCOMPARE(readFields(path), (QStringList{"7:0:old", "1:0:id3!"}));
    const QByteArray md5 = decodedMd5(path);
    QCOMPARE(writeLikeConverter(path, {{0, "new", {}}, {9, {}, bmp(300, 200, 24)}}), 0);
    QCOMPARE(decodedMd5(path), md5);
    const QString list = metaflacList(path);
    // The file's vendor string was empty, and the save filled in this default.
    QVERIFY(list.contains("vendor string: reference libFLAC 1.2.1 20070917"));
    QVERIFY(list.contains("width: 300") && list.contains("height: 200") && list.contains("depth: 24"));
    // Other blocks keep their order in front of the new tag blocks; the padding keeps its size.
    const QByteArray raw = readAll(path);
    const int marker = raw.indexOf("fLaC");
    QCOMPARE(raw.mid(marker + 4, 4 + streamInfo.size()), flacBlock(0, streamInfo));
    // Four bytes for the marker and four for the STREAMINFO header, then its body, lead to the
    // padding block.
    const int pad = marker + 8 + streamInfo.size();
    QCOMPARE(raw.mid(pad, 4 + 8192), padding);
    QCOMPARE(raw.mid(pad + 4 + 8192, app.size()), app);
    // Comparing the whole byte checks two things: a comment block (type 4) comes next, and its
    // "last" flag is clear because the picture block follows.
    QCOMPARE(uchar(raw[pad + 4 + 8192 + app.size()]), uchar(4));
    QCOMPARE(marker, 0);  // the emptied ID3v2 tag went
    QCOMPARE(TestMedia::run("flac", {"-t", "-s", path}).exitCode, 0);
    // Vendor longer than 60 bytes is cut on a character boundary.
    const QByteArray longVendor = QByteArray(59, 'v') + "\xC3\xA9" + "tail";
    writeAll(path, QByteArray("fLaC") + flacBlock(0, streamInfo) + flacBlock(4, vorbisComment(longVendor, {"ARTIST=a"}), true) + frames);
    QCOMPARE(writeLikeConverter(path, {{0, "x", {}}}), 0);
    // The two-byte character would take bytes 60 and 61, so the cut falls back to the 59 letters
    // before it. The line break in the expected text proves that nothing follows them.
    QVERIFY(metaflacList(path).contains("vendor string: " + QString(59, 'v') + "\n"));
    // Not FLAC: no STREAMINFO, or a bad one.
    writeAll(path, QByteArray("fLaC") + flacBlock(1, QByteArray(10, 0), true) + frames);
    int type = -2;
    readFields(path, &type);
    QVERIFY(type != TagFileFlac);
    QByteArray badRate = streamInfo;
    // The sample rate takes 20 bits: bytes 10 and 11 and the upper half of byte 12. The lower half
    // belongs to the channel count and sample size and is kept, so the rate alone becomes 0.
    badRate[10] = 0, badRate[11] = 0, badRate[12] = char(badRate[12] & 0x0F);
    writeAll(path, QByteArray("fLaC") + flacBlock(0, badRate, true) + frames);
    readFields(path, &type);
    QVERIFY(type != TagFileFlac);
}

void TstTagContainers::flacBadEntries()
{
    QByteArray streamInfo, frames;
    splitFlac(readAll(TestMedia::audioOnly("flac")), &streamInfo, &frames);
    const QString path = TestMedia::scratchDir("tags") + "/entries.flac";
    // Four entries give no field: an empty value, no equals sign, an empty entry and an empty key.
    // The ReplayGain entry is valid but has no field here, so it does not show up in the reading,
    // yet a later save keeps it. Keys match in any case, as "Artist" and "description" show.
    const QByteArray comment =
        vorbisComment("vendor", {"TITLE=", "no equals sign", "", "=value", "Artist=Someone", "REPLAYGAIN_TRACK_GAIN=-3 dB",
                                 "description=Desc", "YEAR=1999"});
    writeAll(path, QByteArray("fLaC") + flacBlock(0, streamInfo) + flacBlock(4, comment, true) + frames);
    // Bad entries are skipped; the reading goes on behind them.
    QCOMPARE(readFields(path), (QStringList{"7:1:Someone", "7:6:Desc", "7:4:1999"}));
    QCOMPARE(writeLikeConverter(path, {{0, "T", {}}}), 0);
    const QString list = metaflacList(path);
    QVERIFY(list.contains("TITLE=T"));
    QVERIFY(list.contains("REPLAYGAIN_TRACK_GAIN=-3 dB"));
    QVERIFY(!list.contains("Someone"));
    // A comment longer than the block is read as far as it fits.
    const QByteArray cut = vorbisComment("v", {"TITLE=a", "ALBUM=b"});
    writeAll(path, QByteArray("fLaC") + flacBlock(0, streamInfo) + flacBlock(4, cut.left(cut.size() - 1), true) + frames);
    QCOMPARE(readFields(path), QStringList{"7:0:a"});
}

// The position of moov decides what a save has to do. Behind the media data it can grow without
// moving anything; with fast start it stands in front, so growing it shifts the data and the chunk
// offsets must follow.
void TstTagContainers::mp4ConverterSequence_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("video");
    QTest::newRow("m4a, moov at the end") << TestMedia::audioOnly("m4a") << false;
    QTest::newRow("m4a, fast start") << TestMedia::fixture("faststart.m4a", {"-f", "lavfi", "-i", "sine=duration=2", "-movflags", "+faststart"}) << false;
    QTest::newRow("mp4 with video, fast start") << TestMedia::fixture("faststart_av.mp4", {"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=10:duration=2", "-f", "lavfi", "-i", "sine=duration=2", "-shortest", "-movflags", "+faststart"}) << true;
}

// Like flacConverterSequence, one file goes through growing, shrinking and clearing saves. For the
// row with video the checksum covers the picture stream too, since the chunk offsets of both
// tracks have to be right.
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
    QCOMPARE(tags.value("trkn").toArray().at(0).toString(), QString("(3, 12)"));
    QCOMPARE(tags.value("disk").toArray().at(0).toString(), QString("(1, 2)"));
    QCOMPARE(tags.value("aART").toArray().at(0).toString(), QString("Album Artist"));
    QCOMPARE(tags.value("\u00a9grp").toArray().at(0).toString(), QString("Grouping"));
    QCOMPARE(tags.value("\u00a9wrt").toArray().at(0).toString(), QString("Composer"));
    QVERIFY(tags.value("\u00a9too").toArray().at(0).toString().startsWith("Lavf"));  // kept
    // Asks for the cover's data type and length directly; 13 is the MP4 code for JPEG.
    QCOMPARE(pythonRun("import sys\nfrom mutagen.mp4 import MP4\nc=MP4(sys.argv[1])['covr'][0]\nprint(int(c.imageformat), len(c))", {path}).trimmed(),
             QByteArray::number(13) + " " + QByteArray::number(converterTags()[8].picture.size()));
    QCOMPARE(ffprobeTags(path).value("title").toString(), converterTags()[0].text);
    int type = -1;
    QCOMPARE(readFields(path, &type).size(), 13);
    QCOMPARE(type, int(TagFileM4a));
    QCOMPARE(writeLikeConverter(path, {{0, "t", {}}}), 0);
    QCOMPARE(decodedMd5(path, video), md5);
    // Two pictures in one save, of different formats, to check that the media data survives it.
    QCOMPARE(writeLikeConverter(path, {{9, {}, jpegCover(30000)}, {9, {}, pngCover()}}), 0);
    QCOMPARE(decodedMd5(path, video), md5);
    QCOMPARE(writeLikeConverter(path, {}), 0);
    QCOMPARE(decodedMd5(path, video), md5);
    QCOMPARE(readFields(path), QStringList{});
}

// Chapters must outlive both a full save and one that empties the tag.
void TstTagContainers::mp4Chapters()
{
    const QString meta = TestMedia::scratchDir("tags") + "/chapters.txt";
    writeAll(meta, ";FFMETADATA1\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=1000\ntitle=One\n"
                   "[CHAPTER]\nTIMEBASE=1/1000\nSTART=1000\nEND=2000\ntitle=Two\n");
    // The metadata file is the third input, number 2 counting from zero, which is why
    // -map_chapters names 2.
    const QString source = TestMedia::fixture(
        "chapters.mp4", {"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=10:duration=2", "-f", "lavfi", "-i",
                         "sine=duration=2", "-i", meta, "-map", "0", "-map", "1", "-map_chapters", "2", "-shortest"});
    const QString path = copyOf(source, "chapters.mp4");
    const QByteArray md5 = decodedMd5(path, true);
    for (const std::vector<Tag>& tags : {converterTags(), std::vector<Tag>{}}) {
        QCOMPARE(writeLikeConverter(path, tags), 0);
        QCOMPARE(decodedMd5(path, true), md5);
        QCOMPARE(QJsonDocument::fromJson(TestMedia::ffprobeJson(path)).object().value("chapters").toArray().size(), 2);
        // mutagen reads chapters from the chpl atom in udta, the same parent that holds the tag's
        // meta atom, so clearing the tag must not take the whole of udta with it.
        QCOMPARE(pythonRun("import sys\nfrom mutagen.mp4 import MP4\nprint(len(MP4(sys.argv[1]).chapters))", {path}).trimmed(),
                 QByteArray("2"));
    }
}

namespace {

// A hand-made MP4: ftyp, then moov (optionally with a 64-bit size) holding one track
// whose co64 or stco points into the mdat behind it, and the mdat.
QByteArray builtMp4(bool largeMoov, bool co64, uint64_t firstChunk, const QByteArray& udta = {})
{
    // Version and flags, then a count of two entries. The first is the caller's offset; the second
    // is 8, which lies inside the 16-byte ftyp and so in front of moov.
    QByteArray table = be32(0) + be32(2);
    if (co64)
        table += be32(uint32_t(firstChunk >> 32)) + be32(uint32_t(firstChunk)) + be32(0) + be32(8);
    else
        table += be32(uint32_t(firstChunk)) + be32(8);
    const QByteArray trak = atom("trak", atom("mdia", atom("minf", atom("stbl", atom(co64 ? "co64" : "stco", table)))));
    const QByteArray body = atom("mvhd", QByteArray(100, 0)) + trak + udta;
    // A size of 1 says that the real size follows the type as a 64-bit number. That makes the
    // header 16 bytes long instead of 8, and the size counts them.
    QByteArray moov = largeMoov ? be32(1) + "moov" + be32(0) + be32(uint32_t(body.size() + 16)) + body
                                : atom("moov", body);
    return atom("ftyp", QByteArray("M4A \0\0\0\0", 8)) + moov + atom("mdat", QByteArray(64, 'a'));
}

uint64_t firstEntry(const QByteArray& file, bool co64)
{
    // From the type name, 4 bytes of type, 4 of version and flags and 4 of entry count lead to the
    // first offset.
    const int at = file.indexOf(co64 ? "co64" : "stco") + 12;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(file.constData()) + at;
    return co64 ? TagIo::be64(p) : TagIo::be32(p);
}

}  // namespace

// Checks sizes and offsets in the raw bytes, on files small enough to compare whole, then how
// older tag forms are read and replaced.
void TstTagContainers::mp4BuiltLayouts()
{
    const QString path = TestMedia::scratchDir("tags") + "/built.m4a";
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
        const int grown = after.size() - before.size();
        QVERIFY2(grown > 0, c.name);
        // moov's size field tells the truth, and the first chunk moved with the data.
        const unsigned char* m = reinterpret_cast<const unsigned char*>(after.constData()) + 16;
        const uint64_t moovSize = c.large ? TagIo::be64(m + 8) : TagIo::be32(m);
        // moov starts at 16, behind ftyp. Its stated size must lead exactly to the mdat header,
        // whose size is 72 (64 bytes of data and 8 of header).
        QVERIFY2(after.mid(16 + int(moovSize), 4) == be32(72) && after.mid(16 + int(moovSize) + 4, 4) == "mdat", c.name);
        QVERIFY2(firstEntry(after, c.co64) == c.chunk + uint64_t(grown), c.name);
        QVERIFY2(after.endsWith(QByteArray(64, 'a')), c.name);
        QCOMPARE(readFields(path), QStringList{"4:0:Title"});
        QCOMPARE(writeLikeConverter(path, {}), 0);
        // Clearing brings back the original file byte for byte: the atoms added for the title are
        // gone and the offsets have moved back by the same amount.
        QVERIFY2(readAll(path) == before, c.name);
    }
    // Chunk offsets pointing before moov (data first) are left alone.
    const QByteArray dataFirst = atom("ftyp", QByteArray("M4A \0\0\0\0", 8)) + atom("mdat", QByteArray(64, 'a')) +
                                 builtMp4(false, false, 24).mid(16, builtMp4(false, false, 24).size() - 16 - 72);
    // The moov was cut out of a built file by dropping its 16-byte ftyp and its 72-byte mdat.
    // Offset 24 is the first data byte of the mdat now in front: 16 for ftyp and 8 for the atom
    // header.
    writeAll(path, dataFirst);
    QCOMPARE(writeLikeConverter(path, {{0, "Title", {}}}), 0);
    QCOMPARE(firstEntry(readAll(path), false), uint64_t(24));
    // Old QuickTime text atoms and a gnre item are read; other udta children are kept.
    const QByteArray ilst = atom("ilst", atom("gnre", atom("data", be32(0) + be32(0) + QByteArray("\0\x11", 2))) +
                                             atom("disk", atom("data", be32(0) + be32(0) + QByteArray("\0\0\0\x02\0\x03\0\0", 8))));
    // The old text form has a 2-byte length (3), a 2-byte language code and the text, directly in
    // udta without a data atom.
    const QByteArray udta = atom("udta", atom("\xA9nam", QByteArray("\0\x03\0\0qt!", 7)) + atom("XTRA", "keep me") +
                                             atom("meta", be32(0) + ilst));
    writeAll(path, builtMp4(false, false, 300, udta));
    QCOMPARE(readFields(path), (QStringList{"4:0:qt!", "4:3:Rock", "4:13:2/3"}));
    QCOMPARE(writeLikeConverter(path, {{5, "3/12", {}}, {13, "1", {}}}), 0);
    const QByteArray raw = readAll(path);
    QVERIFY(raw.contains(atom("XTRA", "keep me")));
    // The new tags hold no title, so the old text atom must go as well; otherwise the old title
    // would still be read.
    QVERIFY(!raw.contains("qt!"));
    // The data atom is 24 bytes: 8 of header, 4 of type, 4 of locale and 8 of payload. "3/12"
    // becomes the numbers 3 and 12, and "1" without a slash gets a total of 0.
    QVERIFY(raw.contains(QByteArray("trkn") + be32(24) + "data" + be32(0) + be32(0) + QByteArray("\0\0\0\x03\0\x0C\0\0", 8)));
    QVERIFY(raw.contains(QByteArray("disk") + be32(24) + "data" + be32(0) + be32(0) + QByteArray("\0\0\0\x01\0\0\0\0", 8)));
}

void TstTagContainers::mp4Refusals()
{
    const QString path = TestMedia::scratchDir("tags") + "/refuse.m4a";
    // An stco entry that would pass 4 GiB, and a fragmented file: refused, untouched.
    const QByteArray nearTop = builtMp4(false, false, 0xFFFFFFF0u);
    const QByteArray fragmented = builtMp4(false, false, 300) + atom("moof", QByteArray(16, 0)) + atom("mdat", "x");
    // The first file's offset 0xFFFFFFF0 has 15 bytes left below 4 GiB, while the title item alone
    // takes 29: two 8-byte atom headers, 8 bytes of type and locale and five letters. The moved
    // offset would no longer fit its 32-bit field.
    for (const QByteArray& before : {nearTop, fragmented}) {
        writeAll(path, before);
        QCOMPARE(writeLikeConverter(path, {{0, "Title", {}}}), -1);
        QCOMPARE(readAll(path), before);
    }
    // Hostile atoms: never a crash, never a write outside the tag.
    const QByteArray good = builtMp4(false, false, 300);
    // Mostly one wrong size or count in an otherwise plain file. "truncated" drops the 72-byte
    // mdat and the last 8 bytes of moov, so moov claims more than the file holds; the stco case
    // replaces the count of 2 behind the version field.
    struct Case {
        const char* name;
        QByteArray data;
    } cases[] = {
        {"size past end", atom("ftyp", "M4A ") + be32(0x7FFFFFFF) + "moov" + QByteArray(100, 0)},
        {"zero size", atom("ftyp", "M4A ") + be32(0) + "moov" + QByteArray(100, 0)},
        {"child past parent", atom("ftyp", "M4A ") + atom("moov", be32(500) + "udta" + QByteArray(20, 0))},
        {"nested zero sizes", atom("ftyp", "M4A ") + atom("moov", atom("udta", be32(0) + "meta" + QByteArray(30, 0)))},
        {"truncated", good.left(good.size() - 80)},
        {"stco count too large", good.left(good.indexOf("stco") + 8) + be32(0x7FFFFFFF) + good.mid(good.indexOf("stco") + 12)},
        {"unknown first atom", atom("abcd", "xxxx") + good},
    };
    for (const Case& c : cases) {
        writeAll(path, c.data);
        int type = -1;
        readFields(path, &type);
        const int r = writeLikeConverter(path, {{0, "t", {}}});
        // Saving and refusing are both accepted here, but a refusal must leave the file exactly as
        // it was.
        QVERIFY2(r == 0 || r == -1, c.name);
        if (r != 0)
            QVERIFY2(readAll(path) == c.data, c.name);
    }
}

QTEST_GUILESS_MAIN(TstTagContainers)
#include "tst_tagcontainers.moc"
