// The tag library's building blocks: field list and text conversions, streams and the
// in-place data mover, audio stream probes.
#include "CTagBufferedStream.h"
#include "CTagFieldList.h"
#include "CTagFileStream.h"
#include "CTagMemoryStream.h"
#include "CTagOffsetStream.h"
#include "TagDataMove.h"
#include "TagIo.h"
#include "TagProbes.h"
#include "TagTestUtil.h"

#include <QtTest>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

using namespace TagTest;

namespace
{

// Stored text lengths count bytes and a wide character takes four here, so a len of 12 gives three
// characters. Passing the length means the conversion does not depend on a terminator.
QString wideText(const TagField& f)
{
    return QString::fromWCharArray(static_cast<const wchar_t*>(f.data), f.len / 4);
}

// Counts the bytes the data mover reads, to show how much of a file a change moves.
class CountingStream : public IAudioTagStream
{
public:
    // The inner stream is borrowed: it is neither copied nor deleted here, so it must outlive this
    // wrapper.
    explicit CountingStream(IAudioTagStream* inner) : m_inner(inner) {}
    int32_t read(void* b, int32_t n) override
    {
        const int32_t r = m_inner->read(b, n);
        // A failed read returns a negative value and must not lower the total, so just positive
        // results are added.
        if (r > 0)
            bytesRead += r;
        return r;
    }
    int32_t write(const void* b, int32_t n) override { return m_inner->write(b, n); }
    int64_t size() override { return m_inner->size(); }
    int64_t truncate(int64_t n) override { return m_inner->truncate(n); }
    int64_t tell() override { return m_inner->tell(); }
    int64_t seek(int64_t p) override { return m_inner->seek(p); }
    int64_t bytesRead = 0;

private:
    IAudioTagStream* m_inner;
};

// Multiplying by 7 alone would repeat every 256 bytes and hide a block that landed 256 bytes off.
// The i / 251 term breaks that: byte 0 is 0, byte 256 is 1. The whole sequence repeats after 64256
// bytes.
QByteArray pattern(int n)
{
    QByteArray b(n, 0);
    for (int i = 0; i < n; ++i)
        b[i] = char((i * 7 + i / 251) & 0xFF);
    return b;
}

} // namespace

// Qt Test runs the private slots in the order declared here. A slot whose name ends in _data is
// not a test of its own: it fills the table of rows, and the slot of the same name without the
// suffix runs once per row.
class TstTagCore : public QObject
{
    Q_OBJECT
private slots:
    void textReading_data();
    void textReading();
    void encodeText();
    void listStorage();
    void genres_data();
    void genres();
    void numbersAndLanguage();
    void sniffImage();
    void fileStreamPaths();
    void bufferedStream();
    void offsetAndMemoryStreams();
    void moveRegion();
    void moveRegionFailures();
    void replacementMatchesDirectEdits_data();
    void replacementMatchesDirectEdits();
    void oggShiftPages();
    void mpegHeaders();
    void probes();
};

void TstTagCore::textReading_data()
{
    // The number is passed on as the encoding argument of addText. Rows with result -1 carry an
    // empty text, which the test does not compare.
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("text");
    QTest::newRow("detect utf-8") << 0 << QByteArray("M\xC3\xBC") << 0
                                  << QString::fromUtf8("M\xC3\xBC");
    // FC needs a second byte in GBK, but the next byte is the terminator the test appends, so the
    // whole text is refused.
    QTest::newRow("detect gbk rejects lone lead") << 0 << QByteArray("M\xFC") << -1 << QString();
    // The literal is split because the compiler would take "\xA9B" as one hex escape. The pieces
    // join into the three bytes 41 A9 42.
    QTest::newRow("detect cp1252") << 0
                                   << QByteArray("A\xA9"
                                                 "B")
                                   << 0
                                   << QString::fromUtf8("A\xC2\xA9"
                                                        "B");
    QTest::newRow("legacy gbk") << 1 << QByteArray("\xA8\xA6") << 0
                                << QString::fromUtf8("\xC3\xA9");
    // These bytes are U+1F600 in UTF-8, yet detection is expected to read them as two GBK pairs:
    // F0 9F gives U+9983 and 98 80 gives U+69BE.
    QTest::newRow("four-byte utf-8 is legacy")
        << 0 << QByteArray("\xF0\x9F\x98\x80") << 0 << QString::fromWCharArray(L"\x9983\x69be");
    QTest::newRow("utf-8 invalid") << 2 << QByteArray("a\xC3") << -1 << QString();
    // The explicit length keeps the zero bytes, as a QByteArray built from a plain C string would
    // stop at the first one.
    QTest::newRow("utf-16le") << 3 << QByteArray("A\0B\0\0\0", 6) << 0 << QString("AB");
    QTest::newRow("utf-16be") << 4 << QByteArray("\0A\0B\0\0", 6) << 0 << QString("AB");
    // The units D83D and DE00 are each kept in a wide character of their own and not joined into
    // U+1F600.
    QTest::newRow("utf-16 surrogates stay units") << 3 << QByteArray("\x3D\xD8\x00\xDE\0\0", 6) << 0
                                                  << QString::fromWCharArray(L"\xD83D\xDE00");
    // Each character fills four bytes: a big-endian 16-bit unit followed by two zero bytes, so "A"
    // is 00 41 00 00.
    QTest::newRow("be16 in 32") << 6 << QByteArray("\0A\0\0\0B\0\0\0\0\0\0", 12) << 0
                                << QString("AB");
    // The single byte is a terminator. Empty text counts as a failure and adds no field.
    QTest::newRow("empty") << 2 << QByteArray("", 1) << -1 << QString();
    QTest::newRow("bad encoding") << 7 << QByteArray("a") << -1 << QString();
}

void TstTagCore::textReading()
{
    QFETCH(int, encoding);
    QFETCH(QByteArray, bytes);
    QFETCH(int, result);
    QFETCH(QString, text);
    CTagFieldList list;
    // addText gets no byte limit below, so it relies on a terminator. Four zero bytes are enough
    // for the widest unit in the table.
    QByteArray terminated = bytes + QByteArray(4, 0);
    QCOMPARE(list.addText(1, 0, encoding, terminated.constData()), result);
    // A refused text must leave the list empty, not with a blank field in it.
    QCOMPARE(list.count(), result == 0 ? 1 : 0);
    if (result == 0) {
        QCOMPARE(wideText(list.get(0)), text);
        QCOMPARE(list.get(0).slot, 1);
    }
    // The byte limit is honoured even without a terminator in reach.
    CTagFieldList bounded;
    bounded.addText(1, 0, TagTextUtf8, "abcdef", 3);
    QCOMPARE(wideText(bounded.get(0)), QString("abc"));
}

// encodeText returns a malloc-style buffer that the caller releases with std::free, or null when
// the text cannot be encoded. The reported length leaves out the terminator, which is as wide as
// one unit of the encoding.
void TstTagCore::encodeText()
{
    size_t len = 0;
    char* gbk = CTagFieldList::encodeText(L"\u00e9", TagTextLegacy, &len);
    QVERIFY(gbk);
    // Three bytes are compared although len is 2, so the terminator behind the GBK pair is checked
    // as well.
    QCOMPARE(QByteArray(gbk, 3), QByteArray("\xA8\xA6\0", 3));
    QCOMPARE(len, size_t(2));
    std::free(gbk);
    char* le = CTagFieldList::encodeText(L"\u00e9", TagTextUtf16LE, &len);
    QCOMPARE(QByteArray(le, 4), QByteArray("\xE9\0\0\0", 4));
    std::free(le);
    // Outside the basic plane a UTF-16 writer needs a surrogate pair.
    char* pair = CTagFieldList::encodeText(L"\U0001F600", TagTextUtf16LE, &len);
    // U+1F600 less 0x10000 is F600. Its upper ten bits, 3D, give D83D and its lower ten, 200, give
    // DE00, each stored low byte first.
    QCOMPARE(QByteArray(pair, int(len)), QByteArray("\x3D\xD8\x00\xDE", 4));
    std::free(pair);
    char* be32 = CTagFieldList::encodeText(L"AB", TagTextUtf16In32, &len);
    // Two characters take eight bytes, and the last four are the terminator.
    QCOMPARE(QByteArray(be32, 12), QByteArray("\0A\0\0\0B\0\0\0\0\0\0", 12));
    std::free(be32);
    char* utf8 = CTagFieldList::encodeText(L"\U0001F600x", TagTextUtf8, &len);
    QCOMPARE(QByteArray(utf8), QByteArray("\xF0\x9F\x98\x80x"));
    std::free(utf8);
    QVERIFY(!CTagFieldList::encodeText(L"\U0001F600", TagTextLegacy)); // not in GBK
    // Detection is a way of reading and names no output encoding, so there is nothing to encode
    // to.
    QVERIFY(!CTagFieldList::encodeText(L"a", TagTextDetect));
    QVERIFY(!CTagFieldList::encodeText(nullptr, TagTextUtf8));
}

void TstTagCore::listStorage()
{
    CTagFieldList list;
    // A len beyond the terminator: the stored length counts the characters only.
    const wchar_t text[] = L"abc\0def";
    // 28 bytes cover all seven characters, including the zero in the middle. The text ends at that
    // zero, which leaves 3 * 4 = 12 bytes.
    QCOMPARE(list.add(TagField{1, 0, 0, 28, text}), 0);
    QCOMPARE(list.get(0).len, 12);
    // A len that stops before the terminator: nothing is read past len.
    wchar_t unterminated[2] = {L'x', L'y'};
    QCOMPARE(list.add(TagField{1, 1, 0, 4, unterminated}), 0);
    QCOMPARE(wideText(list.get(1)), QString("x"));
    // A length of zero or below is refused before anything is stored, so the next field added
    // still gets index 2.
    QCOMPARE(list.add(TagField{1, 0, 0, 0, text}), -1);
    QCOMPARE(list.add(TagField{1, 9, 1, -5, text}), -1);
    // Bytes are copied and zero-padded.
    const char bytes[3] = {1, 2, 3};
    QCOMPARE(list.addBinary(1, 9, 3, bytes), 0);
    // Ten bytes are read from a field of length 3, so this depends on the list padding its copy
    // with at least seven zeros.
    QCOMPARE(QByteArray(static_cast<const char*>(list.get(2).data), 10),
             QByteArray("\1\2\3\0\0\0\0\0\0\0", 10));
    // Growth doubles the capacity and keeps earlier data where it was.
    const void* first = list.get(0).data;
    // A failing QCOMPARE returns from the test, so an add that stops working ends the loop instead
    // of spinning forever.
    while (list.count() < 21)
        QCOMPARE(list.addBinary(1, 9, 3, bytes), 0);
    QCOMPARE(list.capacity(), 40);
    // A pointer taken from get() has to stay valid while more fields are added.
    QCOMPARE(list.get(0).data, first);
    // An index out of range yields a placeholder field with id -1 and null data, so callers can
    // test the result without checking the index first.
    QCOMPARE(list.get(-1).id, -1);
    QCOMPARE(list.get(21).data, static_cast<const void*>(nullptr));
    QCOMPARE(list.set(0, TagField{2, 4, 0, 8, L"99"}), 0);
    QCOMPARE(list.get(0).slot, 2);
    QCOMPARE(wideText(list.get(0)), QString("99"));
    QCOMPARE(list.set(50, TagField{2, 4, 0, 8, L"99"}), -1);
    QCOMPARE(list.remove(0), 0);
    QCOMPARE(list.remove(100), -1);
    QCOMPARE(list.count(), 20);
    // Normalising keeps the first field of each wanted id that has data.
    CTagFieldList n;
    n.addText(1, 0, TagTextUtf32, L"first");
    n.addText(1, 0, TagTextUtf32, L"second");
    n.addText(1, 10, TagTextUtf32, L"album artist");
    n.addBinary(1, 9, 3, "abc");
    n.addBinary(1, 9, 4, "\xFF\xD8\xFF\xE0");
    // The mask has bits 0 to 9 set, so id 10, the album artist, is dropped. Of the two id 9 fields
    // the one holding "abc" goes and the one with a JPEG start stays, leaving two fields.
    n.normalise(0x3FF);
    QCOMPARE(n.count(), 2);
    QCOMPARE(wideText(n.get(0)), QString("first"));
    QCOMPARE(n.get(1).len, 4);
    QCOMPARE(list.clear(), 0);
    QCOMPARE(list.count(), 0);
}

void TstTagCore::genres_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("ref") << "(17)"
                         << "Rock";
    // An expanded reference is set off from its neighbours by a space on each side, while the ends
    // of the result carry none.
    QTest::newRow("ref then text") << "(17)Rock"
                                   << "Rock Rock";
    // The text already has a space before the reference and the expansion adds another, so two are
    // expected.
    QTest::newRow("text then ref") << "Rock (17)"
                                   << "Rock  Rock";
    QTest::newRow("remix cover") << "(RX)(CR)"
                                 << "Remix  Cover";
    // A doubled opening parenthesis stands for a literal one, and the text after it is not looked
    // up.
    QTest::newRow("escaped paren") << "((Live)"
                                   << "(Live)";
    // An index beyond the genre table leaves the group as it was written.
    QTest::newRow("too big") << "(999)"
                             << "(999)";
    QTest::newRow("open group") << "(1"
                                << "";
    // A group without digits counts as number 0, which is Blues.
    QTest::newRow("empty group") << "()"
                                 << "Blues";
    QTest::newRow("word in parens") << "(Live)"
                                    << "(Live)";
    QTest::newRow("plain") << "Jazz"
                           << "Jazz";
}

void TstTagCore::genres()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    const std::wstring w = in.toStdWString();
    wchar_t* r = CTagFieldList::expandGenre(w.c_str());
    QCOMPARE(QString::fromWCharArray(r), out);
    std::free(r);
    // A genre field is stored expanded.
    CTagFieldList list;
    // The unclosed group expands to nothing, so that row has no text to find in the list and skips
    // the storage check.
    if (!out.isEmpty()) {
        // Id 3 marks a genre, which makes add() run the expansion. The length covers the
        // characters without the terminator.
        QCOMPARE(list.add(TagField{1, 3, 0, int32_t(w.size() * 4), w.c_str()}), 0);
        QCOMPARE(wideText(list.get(0)), out);
    }
}

void TstTagCore::numbersAndLanguage()
{
    QCOMPARE(CTagFieldList::genreIndex(L"rock"), 17);
    // The whole name has to match, ignoring case: "Rock & Roll" must not stop at "Rock", and
    // "Christian Gangsta Rap" must not settle for "Christian Gangsta".
    QCOMPARE(CTagFieldList::genreIndex(L"Rock & Roll"), 78);
    QCOMPARE(CTagFieldList::genreIndex(L"Christian Gangsta Rap"), -1);
    QCOMPARE(CTagFieldList::genreIndex(L"Christian Gangsta"), 136);
    QCOMPARE(CTagFieldList::genreIndex(L"SynthPop"), 147);
    QCOMPARE(QString::fromWCharArray(CTagFieldList::genreName(12)), QString("Other"));
    CTagFieldList list;
    // Index 147 is the last genre accepted. The refused call adds nothing, so genre 0 lands at
    // index 0 and the track number at index 1.
    QCOMPARE(list.addGenre(0, 148), -1);
    QCOMPARE(list.addGenre(0, 0), 0);
    QCOMPARE(list.addTrackNumber(0, 3, 12), 0);
    QCOMPARE(wideText(list.get(1)), QString("3/12"));
    QCOMPARE(list.get(1).id, 5);
    QCOMPARE(CTagFieldList::parseNumber(L"3/12"), 3);
    QCOMPARE(CTagFieldList::parseNumber(L""), 0);
    // Leading spaces are skipped, a sign is accepted and parsing stops at the first character that
    // is not a digit. Text without a number gives 0, while a null pointer gives -1.
    QCOMPARE(CTagFieldList::parseNumber(L"  -4x"), -4);
    QCOMPARE(CTagFieldList::parseNumber(nullptr), -1);

    // LC_ALL wins when it has text, and an empty value falls through to LANG. Region, charset and
    // modifier are ignored, so "sr@latin" still yields a code. "C" names no language and gives
    // null.
    const struct {
        const char* lcAll;
        const char* lang;
        const char* code;
    } cases[] = {{"fr_FR.UTF-8", "", "fre"}, {"", "de_DE", "ger"}, {"", "el_GR", "ell"},
                 {"", "C", nullptr},         {"", "", nullptr},    {"", "sr@latin", "scc"}};
    for (const auto& c : cases) {
        qputenv("LC_ALL", c.lcAll);
        // A value inherited from the machine running the test could otherwise decide the result.
        qunsetenv("LC_MESSAGES");
        qputenv("LANG", c.lang);
        const char* got = CTagFieldList::languageCode();
        // QByteArray treats null and empty as equal, so the rows with a null code would also
        // accept an empty string.
        QCOMPARE(QByteArray(got), QByteArray(c.code));
    }
    // The variables are removed, not restored, so the tests that follow run without them.
    qunsetenv("LC_ALL");
    qunsetenv("LANG");
}

void TstTagCore::sniffImage()
{
    const char* mime = nullptr;
    QCOMPARE(TagSniffImage("\x89PNG", 4, &mime), TagImagePng);
    QCOMPARE(QByteArray(mime), QByteArray("image/png"));
    QCOMPARE(TagSniffImage("\x8AMNG", 4), TagImagePng);
    QCOMPARE(TagSniffImage("\xFF\xD8\xFF\xE0", 4), TagImageJpeg);
    QCOMPARE(TagSniffImage("GIF8", 4), TagImageGif);
    QCOMPARE(TagSniffImage("BM..", 4), TagImageBmp);
    // Four bytes are needed to recognise an image, so a JPEG start cut to three is not one.
    QCOMPARE(TagSniffImage("\xFF\xD8\xFF", 3), TagImageNone);
    // mime still points at "image/png" from the first call, so this shows that an unknown
    // signature replaces the old answer.
    QCOMPARE(TagSniffImage("RIFF", 4, &mime), TagImageNone);
    QCOMPARE(QByteArray(mime), QByteArray(""));
}

void TstTagCore::fileStreamPaths()
{
    const QString dir = TestMedia::scratchDir(QString::fromWCharArray(L"emoji \U0001F600 folder"));
    const std::wstring path = (dir + "/new.bin").toStdWString();
    int result = 0;
    {
        // Opening for reading and writing does not create a missing file. The stream object still
        // exists afterwards, and its calls report -1.
        CTagFileStream s(path.c_str(), TagOpenReadWrite, &result);
        QCOMPARE(result, -1);
        QCOMPARE(s.size(), int64_t(-1));
    }
    {
        CTagFileStream s(path.c_str(), TagOpenCreate, &result);
        QCOMPARE(result, 0);
        QCOMPARE(s.write("hello", 5), 5);
        QCOMPARE(s.size(), int64_t(5));
        // Truncating beyond the end grows the file with zero bytes and leaves the position at the
        // new end.
        QCOMPARE(s.truncate(8), int64_t(8));
        QCOMPARE(s.tell(), int64_t(8));
    }
    QCOMPARE(readAll(dir + "/new.bin"), QByteArray("hello\0\0\0", 8));
    {
        // An unknown open mode is refused even though the file exists by now.
        CTagFileStream s(path.c_str(), 9, &result);
        QCOMPARE(result, -1);
    }
    {
        CTagFileStream s(dir.toStdWString().c_str(), TagOpenReadWrite, &result);
        QCOMPARE(result, -1);
    }
    {
        CTagFileStream s(dir.toStdWString().c_str(), TagOpenRead, &result);
        QCOMPARE(result, -1);
    }
    // A FIFO neither blocks the open nor counts as a file.
    const QByteArray fifo = (dir + "/fifo").toUtf8();
    // mkfifo fails when the name is taken, so this counts on the scratch folder starting out
    // empty.
    QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
    {
        CTagFileStream s(QString(fifo).toStdWString().c_str(), TagOpenReadWrite, &result);
        QCOMPARE(result, -1);
    }
    {
        CTagFileStream s(QString(fifo).toStdWString().c_str(), TagOpenRead, &result);
        QCOMPARE(result, -1);
    }
    {
        CTagFileStream s(path.c_str(), TagOpenRead, &result);
        QCOMPARE(result, 0);
        QCOMPARE(s.write("x", 1), -1);
    }
}

void TstTagCore::bufferedStream()
{
    QByteArray data = pattern(20000);
    CTagMemoryStream mem(data.data(), data.size());
    CountingStream counting(&mem);
    CTagBufferedStream b(&counting);
    QByteArray out(6000, 0);
    // A large read goes straight through.
    QCOMPARE(b.read(out.data(), 5000), 5000);
    QCOMPARE(counting.bytesRead, int64_t(5000));
    // A small one fills the buffer once, the next small ones come from it.
    QCOMPARE(b.read(out.data(), 10), 10);
    // The refill fetches 4096 bytes, so the buffer now covers offsets 5000 to 9095.
    QCOMPARE(counting.bytesRead, int64_t(5000 + 4096));
    QCOMPARE(out.left(10), data.mid(5000, 10));
    // The position is the caller's, not that of the inner stream, which has already run ahead to
    // 9096.
    QCOMPARE(b.tell(), int64_t(5010));
    QCOMPARE(b.read(out.data(), 100), 100);
    QCOMPARE(counting.bytesRead, int64_t(5000 + 4096));
    // Seeking back inside the buffer costs nothing.
    QCOMPARE(b.seek(5002), int64_t(5002));
    QCOMPARE(b.read(out.data(), 4), 4);
    QCOMPARE(out.left(4), data.mid(5002, 4));
    QCOMPARE(counting.bytesRead, int64_t(5000 + 4096));
    // A read across the buffer end returns what is buffered plus a refill.
    QCOMPARE(b.seek(9000), int64_t(9000));
    // 96 bytes are left in the buffer from offset 9000, and the other 104 come from the refill.
    QCOMPARE(b.read(out.data(), 200), 200);
    QCOMPARE(out.left(200), data.mid(9000, 200));
    QCOMPARE(b.seek(19990), int64_t(19990));
    // Ten bytes remain before the end at 20000. A short read returns what there is, and the next
    // one returns 0, not an error.
    QCOMPARE(b.read(out.data(), 100), 10);
    QCOMPARE(b.read(out.data(), 100), 0);
    QCOMPARE(b.write("x", 1), -1);
    CTagBufferedStream none(nullptr);
    QCOMPARE(none.read(out.data(), 1), -1);
    QCOMPARE(none.size(), int64_t(-1));
}

void TstTagCore::offsetAndMemoryStreams()
{
    QByteArray data = pattern(100);
    CTagMemoryStream mem(data.data(), data.size());
    CTagOffsetStream off(&mem, 40);
    // The outer stream treats byte 40 of the inner one as its start, so 60 of the 100 bytes are
    // visible and each position differs by 40.
    QCOMPARE(off.size(), int64_t(60));
    QCOMPARE(off.seek(10), int64_t(10));
    QCOMPARE(mem.tell(), int64_t(50));
    char c[4];
    QCOMPARE(off.read(c, 4), 4);
    QCOMPARE(QByteArray(c, 4), data.mid(50, 4));
    QCOMPARE(off.tell(), int64_t(14));
    QCOMPARE(off.truncate(20), int64_t(20));
    // Cutting the outer stream to 20 bytes cuts the inner one to 40 + 20.
    QCOMPARE(mem.size(), int64_t(60));
    // A seek past the end stops at the end. Writing there stores nothing and returns 0, because
    // the memory stream does not grow its buffer.
    QCOMPARE(mem.seek(1000), int64_t(60));
    QCOMPARE(mem.write("abc", 3), 0);
    // The size can be raised again, but no further than the 100 bytes the stream was built on.
    QCOMPARE(mem.truncate(500), int64_t(100));
    CTagOffsetStream empty(nullptr, 3);
    QCOMPARE(empty.size(), int64_t(-1));
    CTagMemoryStream nothing(nullptr, 10);
    QCOMPARE(nothing.seek(0), int64_t(-1));
}

// TagMoveRegion makes the oldLen bytes at offset take newLen bytes and shifts everything behind
// them. The checks cover the file size, the bytes before the region and the bytes after it, but
// not what the region itself holds.
void TstTagCore::moveRegion()
{
    const QString path = TestMedia::scratchDir("move") + "/f.bin";
    const std::wstring w = path.toStdWString();
    const QByteArray data = pattern(100000);
    struct Case {
        const char* name;
        int64_t offset, oldLen, newLen;
    } cases[] = {
        {"append at end", 100000, 0, 100}, {"remove last 128", 100000 - 128, 128, 0},
        {"grow start by 1", 0, 0, 1},      {"shrink middle", 5000, 3000, 10},
        {"grow middle", 5000, 10, 30000},  {"same size", 10, 20, 20},
    };
    for (const Case& c : cases) {
        // Every case starts from the full pattern, since the previous one has changed the file.
        QVERIFY(writeAll(path, data));
        int result = -1;
        CTagFileStream s(w.c_str(), TagOpenReadWrite, &result);
        QCOMPARE(TagMoveRegion(&s, c.offset, c.oldLen, c.newLen), 0);
        const QByteArray after = readAll(path);
        // For "shrink middle" this is 100000 + 10 - 3000 = 97010, and the byte once at 8000 is now
        // at 5010.
        QCOMPARE(after.size(), int(data.size() + c.newLen - c.oldLen));
        QVERIFY2(after.left(int(c.offset)) == data.left(int(c.offset)), c.name);
        QVERIFY2(after.mid(int(c.offset + c.newLen)) == data.mid(int(c.offset + c.oldLen)), c.name);
    }
    int result = -1;
    CTagFileStream s(w.c_str(), TagOpenReadWrite, &result);
    // The region would end one byte past the file, so it is refused.
    QCOMPARE(TagMoveRegion(&s, s.size() - 10, 11, 0), -1);
    QCOMPARE(TagMoveRegion(nullptr, 0, 0, 1), -1);
    // Removing the file's tail moves nothing.
    CountingStream counting(&s);
    const int64_t size = s.size();
    QCOMPARE(TagMoveRegion(&counting, size - 128, 128, 0), 0);
    QCOMPARE(counting.bytesRead, int64_t(0));
    QCOMPARE(s.size(), size - 128);
}

void TstTagCore::replacementMatchesDirectEdits_data()
{
    // A fixed seed per row makes a failure repeatable with the same C library.
    QTest::addColumn<uint>("seed");
    QTest::addColumn<bool>("commit");
    QTest::addColumn<int>("bigWrite"); // bytes written in one go, past the pending limit
    QTest::newRow("commit") << 1u << true << 0;
    QTest::newRow("commit, other edits") << 7u << true << 0;
    QTest::newRow("abort") << 3u << false << 0;
    QTest::newRow("commit after moving to the copy")
        << 5u << true << int(CTagFileStream::kMaxPendingBytes + 4096);
}

// The same random writes, resizes and region moves through a replacement and straight
// into a second copy of the file: every read agrees, the original keeps its bytes until
// the commit, and the committed file equals the directly edited one.
void TstTagCore::replacementMatchesDirectEdits()
{
    QFETCH(uint, seed);
    QFETCH(bool, commit);
    QFETCH(int, bigWrite);
    const QString dir = TestMedia::scratchDir("replace");
    const QString path = dir + "/replaced.bin";
    const QString directPath = dir + "/direct.bin";
    const QByteArray data = pattern(200000);
    QVERIFY(writeAll(path, data));
    QVERIFY(writeAll(directPath, data));
    int result = -1;
    const std::wstring w = path.toStdWString();
    const std::wstring wd = directPath.toStdWString();
    CTagFileStream s(w.c_str(), TagOpenReadWrite, &result);
    QCOMPARE(result, 0);
    CTagFileStream d(wd.c_str(), TagOpenReadWrite, &result);
    QCOMPARE(result, 0);
    // From here on edits to s are held back from the file under its own name, while d writes
    // straight to its copy and serves as the reference.
    s.beginReplace();
    std::srand(seed);
    auto rnd = [](int64_t n) { return n > 0 ? int64_t(std::rand()) % n : 0; };
    for (int step = 0; step < 300; ++step) {
        const int64_t size = d.size();
        // Sizes are compared before each step, because the random offsets below are drawn from the
        // size of d and used on both streams.
        QCOMPARE(s.size(), size);
        const int op = int(rnd(4));
        if (op == 0) {
            QByteArray bytes(int(1 + rnd(3000)), 0);
            for (char& c : bytes)
                c = char(rnd(256));
            // The start may lie up to nine bytes past the end, so writes that leave a gap are
            // covered too.
            const int64_t at = rnd(size + 10);
            QCOMPARE(TagIo::writeAt(&s, at, bytes.constData(), bytes.size()),
                     TagIo::writeAt(&d, at, bytes.constData(), bytes.size()));
        } else if (op == 1 && step % 5 == 0) {
            const int64_t length = rnd(size + 5000);
            QCOMPARE(s.truncate(length), d.truncate(length));
            QCOMPARE(s.tell(), d.tell());
        } else if (op == 2) {
            const int64_t offset = rnd(size + 1);
            // The old length stays inside the file, as the mover refuses a region that runs past
            // the end. At offset == size it can only be 0.
            const int64_t oldLength = rnd(std::min<int64_t>(size - offset, 20000) + 1);
            const int64_t newLength = rnd(20000);
            QCOMPARE(TagMoveRegion(&s, offset, oldLength, newLength),
                     TagMoveRegion(&d, offset, oldLength, newLength));
        } else {
            // Reads may start up to 99 bytes past the end, where both streams have to give the
            // same answer.
            const int64_t at = rnd(size + 100);
            const int32_t n = int32_t(1 + rnd(100000));
            QByteArray a(n, 0), b(n, 0);
            QCOMPARE(s.seek(at), d.seek(at));
            const int32_t got = s.read(a.data(), n);
            QCOMPARE(got, d.read(b.data(), n));
            // Whole buffers are compared, so bytes written beyond the count a read returned would
            // show up as well.
            QVERIFY2(a == b,
                     qPrintable(QString("read of %1 at %2, step %3").arg(n).arg(at).arg(step)));
            QCOMPARE(s.tell(), d.tell());
        }
        // The large write comes halfway, so the random edits run both before and after the pending
        // limit is passed.
        if (step == 150 && bigWrite > 0) {
            const QByteArray big(bigWrite, 'B');
            QVERIFY(TagIo::writeAt(&s, 1000, big.constData(), big.size()));
            QVERIFY(TagIo::writeAt(&d, 1000, big.constData(), big.size()));
        }
        // The file is read by its path and not through s, which would show the pending edits.
        if (step % 50 == 0 && !bigWrite)
            QVERIFY(readAll(path) == data);
    }
    if (commit) {
        QCOMPARE(s.commitReplace(), 0);
    } else {
        s.abortReplace();
        QCOMPARE(s.size(), int64_t(data.size()));
    }
    // Neither a commit nor an abort may leave its working file behind. Hidden files are listed
    // too, as a name starting with a dot would otherwise be missed.
    QVERIFY(QDir(dir).entryList({"*.tagsave-*"}, QDir::Files | QDir::Hidden).isEmpty());
    QVERIFY(readAll(path) == (commit ? readAll(directPath) : data));
    // After a commit the stream reads the new file.
    if (commit) {
        QByteArray back(int(s.size()), 0);
        QCOMPARE(s.seek(0), int64_t(0));
        QCOMPARE(s.read(back.data(), back.size()), back.size());
        QVERIFY(back == readAll(path));
    }
}

void TstTagCore::moveRegionFailures()
{
    const QByteArray data = pattern(50000);
    QByteArray buffer = data;
    // Calling data() gives buffer its own copy of the bytes, so the constant original stays intact
    // for the comparison.
    CTagMemoryStream mem(buffer.data(), buffer.size());
    // A stream that cannot grow: reported, nothing moved.
    FailingStream noGrow(&mem, 1 << 30, true);
    QCOMPARE(TagMoveRegion(&noGrow, 0, 0, 10), -1);
    QCOMPARE(buffer, data);
    // A write failing part-way is reported, not swallowed.
    FailingStream full(&mem, 9000, false);
    // Removing 100 bytes at the front means shifting the 49900 behind them. The buffer may be half
    // moved afterwards, so its content is not compared.
    QCOMPARE(TagMoveRegion(&full, 0, 100, 0), -1);
}

void TstTagCore::oggShiftPages()
{
    // Two interleaved logical streams: only the given serial is renumbered.
    const QString ogg =
        TestMedia::fixture("two_streams.ogg", {"-f", "lavfi", "-i", "sine=frequency=440:duration=2",
                                               "-f", "lavfi", "-i", "sine=frequency=880:duration=2",
                                               "-map", "0", "-map", "1", "-c:a", "libvorbis"});
    QVERIFY(!ogg.isEmpty());
    const QString path = copyOf(ogg, "shift.ogg");
    const QByteArray before = readAll(path);
    // An Ogg page header holds the stream serial at byte 14, little-endian, so this picks the
    // stream that owns the first page.
    const uint32_t serial =
        TagIo::le32(reinterpret_cast<const unsigned char*>(before.constData()) + 14);
    {
        int result = -1;
        const std::wstring w = path.toStdWString();
        CTagFileStream s(w.c_str(), TagOpenReadWrite, &result);
        QCOMPARE(TagOggShiftPages(&s, 0, 0, 0, serial, 2), 0);
    }
    // The script walks the pages: a 27-byte header, the segment table, then a body as long as the
    // sum of that table. It recomputes each checksum with the checksum field zeroed, then prints
    // the number of mismatches and the first three page numbers per serial.
    const QByteArray code =
        "import sys,struct\n"
        "d=open(sys.argv[1],'rb').read()\n"
        "def crc(b):\n"
        "  r=0\n"
        "  for x in b:\n"
        "    r^=x<<24\n"
        "    for _ in range(8): r=((r<<1)^0x04C11DB7)&0xFFFFFFFF if r&0x80000000 else "
        "(r<<1)&0xFFFFFFFF\n"
        "  return r\n"
        "p=0;bad=0;seq={}\n"
        "while p<len(d):\n"
        "  assert d[p:p+4]==b'OggS'\n"
        "  n=d[p+26];body=sum(d[p+27:p+27+n]);end=p+27+n+body\n"
        "  pg=bytearray(d[p:end]);c=struct.unpack('<I',pg[22:26])[0];pg[22:26]=b'\\0\\0\\0\\0'\n"
        "  bad+=crc(pg)!=c\n"
        "  s,q=struct.unpack('<II',d[p+14:p+22]);seq.setdefault(s,[]).append(q);p=end\n"
        "print(bad, *[','.join(map(str,seq[k][:3])) for k in sorted(seq)])\n";
    const QList<QByteArray> out = pythonRun(code, {path}).trimmed().split(' ');
    QCOMPARE(out.value(0), QByteArray("0"));
    const QList<QByteArray> orig = pythonRun(code, {ogg}).trimmed().split(' ');
    // This also guards the indexing below: one mismatch count plus one group for each of the two
    // serials. The groups are sorted by serial, so either may come first.
    QCOMPARE(out.size(), 3);
    // One stream starts at 2, the other still at 0.
    QVERIFY((out[1].startsWith("2,3") && out[2].startsWith("0,1")) ||
            (out[2].startsWith("2,3") && out[1].startsWith("0,1")));
    QVERIFY(orig[1].startsWith("0,1") && orig[2].startsWith("0,1"));
}

void TstTagCore::mpegHeaders()
{
    struct Case {
        const char* name;
        unsigned char b[4];
        int result, rate, length, samples;
    } cases[] = {
        {"mp3 128k 44.1", {0xFF, 0xFB, 0x90, 0x64}, 0, 44100, 417, 1152},
        {"mp3 padded", {0xFF, 0xFB, 0x92, 0x64}, 0, 44100, 418, 1152},
        {"layer I 44.1", {0xFF, 0xFF, 0x90, 0x00}, 0, 44100, 78 * 4, 384},
        {"layer I padded", {0xFF, 0xFF, 0x92, 0x00}, 0, 44100, 79 * 4, 384},
        {"mpeg2 layer III", {0xFF, 0xF3, 0x90, 0x00}, 0, 22050, 261, 576},
        {"free format", {0xFF, 0xFB, 0x00, 0x00}, -1, 0, 0, 0},
        {"reserved version", {0xFF, 0xEB, 0x90, 0x00}, -1, 0, 0, 0},
        {"emphasis 2", {0xFF, 0xFB, 0x90, 0x02}, -1, 0, 0, 0},
        {"layer II mono 384k", {0xFF, 0xFD, 0xE0, 0xC0}, -1, 0, 0, 0},
        {"layer II stereo 32k", {0xFF, 0xFD, 0x10, 0x00}, -1, 0, 0, 0},
        {"mpeg2.5 III index 9", {0xFF, 0xE3, 0x90, 0x00}, -1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        TagAudioHeader h{};
        QVERIFY2(TagParseMpegHeader(c.b, &h) == c.result, c.name);
        if (c.result == 0) {
            QVERIFY2(h.sampleRate == c.rate, c.name);
            QVERIFY2(h.frameLength == c.length, c.name);
            QVERIFY2(h.samplesPerFrame == c.samples, c.name);
        }
    }
    // The Layer III only variant refuses the other layers.
    const unsigned char layer2[4] = {0xFF, 0xFD, 0x90, 0x00};
    TagAudioHeader h3{};
    QCOMPARE(TagParseMpegHeader(layer2, &h3), 0);
    QCOMPARE(TagParseMpegLayer3Header(layer2, &h3), -1);
    QCOMPARE(TagParseMpegLayer3Header(cases[0].b, &h3), 0);
    const unsigned char adts[7] = {0xFF, 0xF1, 0x50, 0x80, 0x2E, 0x7F, 0xFC};
    TagAudioHeader h{};
    QCOMPARE(TagParseAdtsHeader(adts, &h), 0);
    QCOMPARE(h.sampleRate, 44100);
    QCOMPARE(h.channels, 2);
    // The length spans three bytes: two low bits of 80, all of 2E and the top three bits of 7F, so
    // 0 + (0x2E << 3) + 3 = 0x173.
    QCOMPARE(h.frameLength, 0x173);
    // F3 sets a layer bit, and those two bits must be zero in an ADTS header.
    const unsigned char notAdts[7] = {0xFF, 0xF3, 0x50, 0x80, 0x2E, 0x7F, 0xFC};
    QCOMPARE(TagParseAdtsHeader(notAdts, &h), -1);
}

void TstTagCore::probes()
{
    const QByteArray mp3 = readAll(TestMedia::audioOnly("mp3"));
    const QByteArray adts = readAll(TestMedia::audioOnly("aac"));
    const QByteArray wav = readAll(
        TestMedia::fixture("silence.wav", {"-f", "lavfi", "-i", "anullsrc=r=44100:cl=stereo", "-t",
                                           "1", "-fflags", "+bitexact"}));
    QVERIFY(!mp3.isEmpty() && !adts.isEmpty() && !wav.isEmpty());
    // The tag size at byte 6 leaves out the ten-byte header, so both are added to reach the first
    // frame.
    const int audio = mp3.startsWith("ID3")
                          ? 10 + int(TagIo::syncsafe32(
                                     reinterpret_cast<const unsigned char*>(mp3.constData()) + 6))
                          : 0;
    const QByteArray frames = mp3.mid(audio);
    // An ID3v2 tag of size 1000 in front: frames found at 1010.
    QByteArray tagged("ID3\x03\x00\x00\x00\x00\x07\x68", 10);
    // The size bytes 07 68 carry seven bits each: 7 * 128 + 104 = 1000. With the header, the audio
    // starts at 1010.
    tagged += QByteArray(1000, 0) + frames;
    // Two frames then the end of the file suffice.
    TagAudioHeader h{}, h2{};
    const unsigned char* f0 = reinterpret_cast<const unsigned char*>(frames.constData());
    QCOMPARE(TagParseMpegHeader(f0, &h), 0);
    // The second frame is measured on its own, because padding can make it a byte longer or
    // shorter than the first.
    QCOMPARE(TagParseMpegHeader(f0 + h.frameLength, &h2), 0);
    const QByteArray twoFrames = frames.left(h.frameLength + h2.frameLength);
    struct Case {
        const char* name;
        QByteArray data;
        int64_t (*probe)(IAudioTagStream*);
        // The expected value is the offset where the audio starts, or -1 when the probe does not
        // recognise the data. The two junk rows mark the limit of the search: 1449 leading bytes
        // are tolerated, 1450 are not.
        int64_t expected;
    } cases[] = {
        {"mp3 behind id3", tagged, TagProbeMpegAudio, 1010},
        {"two frames then end", twoFrames, TagProbeMpegAudio, 0},
        {"two frames and a partial header", twoFrames + "\xFF", TagProbeMpegAudio, 0},
        {"junk 1449", QByteArray(1449, 'x') + frames, TagProbeMpegAudio, 1449},
        {"junk 1450", QByteArray(1450, 'x') + frames, TagProbeMpegAudio, -1},
        {"wav is not mp3", wav, TagProbeMpegAudio, -1},
        {"adts", adts, TagProbeAdts, 0},
        {"mp3 is not adts", frames, TagProbeAdts, -1},
        {"ape 3990",
         QByteArray("MAC \x96\x0f", 6) + QByteArray("\0\0\x34\0\0\0\x18\0\0\0", 10) +
             QByteArray(52, 0) + QByteArray("\x10\0\x02\0\x44\xac\0\0", 8) + QByteArray(64, 0),
         TagProbeApe, 0},
        {"ape old 3950",
         QByteArray(5, 'j') + QByteArray("MAC \x6e\x0f", 6) +
             QByteArray("\0\0\0\0\x02\0\x44\xac\0\0", 10),
         TagProbeApe, 5},
        {"ape 9 channels",
         QByteArray("MAC \x6e\x0f", 6) + QByteArray("\0\0\0\0\x09\0\x44\xac\0\0", 10), TagProbeApe,
         -1},
        {"empty", QByteArray(), TagProbeMpegAudio, -1},
    };
    // The reference is not const because the memory stream is given a writable pointer into the
    // row's own bytes.
    for (Case& c : cases) {
        CTagMemoryStream s(c.data.data(), c.data.size());
        QVERIFY2(c.probe(&s) == c.expected, c.name);
    }
    QCOMPARE(TagProbeMpegAudio(nullptr), int64_t(-1));
    CTagMemoryStream mp3Stream(tagged.data(), tagged.size());
    QCOMPARE(TagProbeMpegLayer3(&mp3Stream), int64_t(1010));
    // The leading tag is 10 header bytes plus 16 of content, so the EA3 header is expected at
    // offset 26.
    QByteArray oma = QByteArray("ea3\x03\0\0\0\0\0\x10", 10) + QByteArray(16, 0) +
                     QByteArray("EA3\x01\0\x60", 6);
    CTagMemoryStream s(oma.data(), oma.size());
    QCOMPARE(TagProbeOma(&s), int64_t(26));
}

// The guiless main sets up a core application without a display. The .moc file has to be included
// after the class, because a Q_OBJECT class defined in a source file needs its generated code in
// the same unit.
QTEST_GUILESS_MAIN(TstTagCore)
#include "tst_core.moc"
