/*
 * Reads an ID3v2 tag into the field list and writes the list back as an ID3v2.3 tag. parseTag
 * checks the header and hands the body to readFrames, which sends the frames that map to a field
 * to the list and turns the others into v2.3 frames collected in m_kept. save joins the list's
 * frames and m_kept behind a new header and replaces the first m_tagSize bytes of the stream with
 * the result. Parsing therefore has to come before saving, since m_kept and m_tagSize describe the
 * tag that is being replaced.
 */
#include "CId3v2Tag.h"

#include "CTagFieldList.h"
#include "TagDataMove.h"
#include "TagIo.h"

#include <cstring>
#include <string>
#include <strings.h>

namespace
{

// The header stores the size in four bytes of seven usable bits, so 28 bits are the limit.
constexpr uint32_t kMaxTagBody = 0x0FFFFFFF;

struct FrameName {
    const char* v3;
    const char* v2;
    int id;
};
// The order matters to frameOfField, which answers the first row of an id: a year is written as
// TYER although TDRC is read too, and a picture as APIC although GEOB is read too.
const FrameName kFrames[] = {
    {"TIT2", "TT2", TagFieldTitle},       {"TPE1", "TP1", TagFieldArtist},
    {"TALB", "TAL", TagFieldAlbum},       {"TCON", "TCO", TagFieldGenre},
    {"TYER", "TYE", TagFieldYear},        {"TDRC", nullptr, TagFieldYear},
    {"TRCK", "TRK", TagFieldTrack},       {"COMM", "COM", TagFieldComment},
    {"TCOP", "TCR", TagFieldCopyright},   {"USLT", "ULT", TagFieldLyrics},
    {"APIC", "PIC", TagFieldPicture},     {"GEOB", "GEO", TagFieldPicture},
    {"TPE2", "TP2", TagFieldAlbumArtist}, {"TCOM", "TCM", TagFieldComposer},
    {"TPOS", "TPA", TagFieldDiscNumber},
};

// Version 2.2 names have three letters and are compared with their own column; TDRC has no such
// name, hence the null test. Answers -1 for a frame without a field, which readFrames then keeps.
int fieldOf(const char* id, int major)
{
    for (const FrameName& f : kFrames) {
        const char* name = major == 2 ? f.v2 : f.v3;
        if (name && std::strcmp(name, id) == 0)
            return f.id;
    }
    return -1;
}

const char* frameOfField(int id)
{
    for (const FrameName& f : kFrames)
        if (f.id == id)
            return f.v3;
    return nullptr;
}

// Removes the 00 that unsynchronisation put behind every FF.
std::vector<unsigned char> deunsync(const unsigned char* p, size_t n)
{
    std::vector<unsigned char> out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        out.push_back(p[i]);
        // The dropped zero is not looked at again, so FF 00 00 becomes FF 00 and a real zero
        // behind the inserted one survives.
        if (p[i] == 0xFF && i + 1 < n && p[i + 1] == 0)
            ++i;
    }
    return out;
}

// Offset just behind a string terminator in the frame's text encoding, or n.
size_t skipString(int encoding, const unsigned char* p, size_t n)
{
    // UTF-16 is searched in steps of two, because two zero bytes in a row may belong to different
    // characters: 41 00 00 01 holds no terminator, while 41 00 00 00 ends at offset 4.
    if (encoding == 1 || encoding == 2) {
        for (size_t i = 0; i + 1 < n; i += 2)
            if (p[i] == 0 && p[i + 1] == 0)
                return i + 2;
        return n;
    }
    for (size_t i = 0; i < n; ++i)
        if (p[i] == 0)
            return i + 1;
    return n;
}

// Declared ahead because it and convertSubFrames call each other: a chapter frame holds frames of
// its own.
bool convertV24Frame(const char* id, uint32_t flags, const unsigned char* d, size_t n,
                     bool tagUnsync, TagIo::Bytes& out);

// ID3v2.2 frames and their ID3v2.3 names; the bodies are the same.
const char* const kV22Names[][2] = {
    {"BUF", "RBUF"}, {"CNT", "PCNT"}, {"COM", "COMM"}, {"CRA", "AENC"}, {"EQU", "EQUA"},
    {"ETC", "ETCO"}, {"GEO", "GEOB"}, {"IPL", "IPLS"}, {"LNK", "LINK"}, {"MCI", "MCDI"},
    {"MLL", "MLLT"}, {"POP", "POPM"}, {"REV", "RVRB"}, {"RVA", "RVAD"}, {"SLT", "SYLT"},
    {"STC", "SYTC"}, {"TAL", "TALB"}, {"TBP", "TBPM"}, {"TCM", "TCOM"}, {"TCO", "TCON"},
    {"TCR", "TCOP"}, {"TDA", "TDAT"}, {"TDY", "TDLY"}, {"TEN", "TENC"}, {"TFT", "TFLT"},
    {"TIM", "TIME"}, {"TKE", "TKEY"}, {"TLA", "TLAN"}, {"TLE", "TLEN"}, {"TMT", "TMED"},
    {"TOA", "TOPE"}, {"TOF", "TOFN"}, {"TOL", "TOLY"}, {"TOR", "TORY"}, {"TOT", "TOAL"},
    {"TP1", "TPE1"}, {"TP2", "TPE2"}, {"TP3", "TPE3"}, {"TP4", "TPE4"}, {"TPA", "TPOS"},
    {"TPB", "TPUB"}, {"TRC", "TSRC"}, {"TRD", "TRDA"}, {"TRK", "TRCK"}, {"TSI", "TSIZ"},
    {"TSS", "TSSE"}, {"TT1", "TIT1"}, {"TT2", "TIT2"}, {"TT3", "TIT3"}, {"TXT", "TEXT"},
    {"TXX", "TXXX"}, {"TYE", "TYER"}, {"UFI", "UFID"}, {"ULT", "USLT"}, {"WAF", "WOAF"},
    {"WAR", "WOAR"}, {"WAS", "WOAS"}, {"WCM", "WCOM"}, {"WCP", "WCOP"}, {"WPB", "WPUB"},
    {"WXX", "WXXX"}, {"TCP", "TCMP"}, {"TST", "TSOT"}, {"TSP", "TSOP"}, {"TSA", "TSOA"},
    {"TS2", "TSO2"}, {"TSC", "TSOC"},
};

const char* v23NameOfV22(const char* id)
{
    for (const auto& n : kV22Names)
        if (std::strcmp(n[0], id) == 0)
            return n[1];
    return nullptr;
}

// A v2.2 PIC frame as the v2.3 APIC frame it stands for: its three-letter image format
// becomes a MIME type; the picture type, description and data stay as they are.
void apicOfPic(const unsigned char* d, size_t n, std::vector<unsigned char>& out)
{
    // Encoding byte, three format letters and picture type must be there before anything is read.
    if (n < 5)
        return;
    std::string mime = "image/";
    // The format may be ended early by a zero. "JPG" becomes image/jpg and then, below, the
    // registered name image/jpeg.
    for (size_t i = 1; i < 4 && d[i]; ++i)
        mime += char(d[i] >= 'A' && d[i] <= 'Z' ? d[i] - 'A' + 'a' : d[i]);
    if (mime == "image/jpg")
        mime = "image/jpeg";
    TagIo::Bytes frame;
    frame.put("APIC", 4);
    // Encoding byte, MIME type with its zero, and everything from the picture type on. A JPG frame
    // of 1000 bytes gives 1 + 10 + 1 + 996 = 1008.
    frame.be32(uint32_t(1 + mime.size() + 1 + n - 4));
    frame.zeros(2);
    frame.byte(d[0]);
    frame.put(mime.c_str(), mime.size() + 1);
    frame.put(d + 4, n - 4);
    out.insert(out.end(), frame.v.begin(), frame.v.end());
}

// ID3v2.4 frames with no ID3v2.3 form.
bool onlyInV24(const char* id)
{
    static const char* const kOnly[] = {"ASPI", "EQU2", "RVA2", "SEEK", "SIGN", "TDEN", "TDRL",
                                        "TDTG", "TIPL", "TMCL", "TMOO", "TPRO", "TSST"};
    for (const char* k : kOnly)
        if (std::strcmp(k, id) == 0)
            return true;
    return false;
}

// Zero-terminated strings in ID3 text encoding `enc` from p[0, n) as UTF-16 with a
// byte-order mark each, separated by 16-bit zeros; `count` strings at most (0: all).
bool utf16Strings(int enc, const unsigned char* p, size_t n, size_t count, TagIo::Bytes& out,
                  size_t* used)
{
    // Indexed by the encoding byte of a frame, 0 to 3.
    static const int kEncodings[4] = {TagTextLegacy, TagTextUtf16LE, TagTextUtf16BE, TagTextUtf8};
    if (enc < 0 || enc > 3)
        return false;
    size_t at = 0, k = 0;
    while (at < n && (count == 0 || k < count)) {
        const size_t rest = n - at;
        const size_t len = skipString(enc, p + at, rest);
        const bool wide = enc == 1 || enc == 2;
        // skipString answers the whole rest both for a string ending in its terminator
        // and for one without.
        const bool terminated =
            len < rest ||
            (wide ? rest >= 2 && !p[at + rest - 2] && !p[at + rest - 1] : !p[at + rest - 1]);
        std::vector<unsigned char> bytes(p + at, p + at + len);
        // The four zeros end the text in either character width even when the string has no
        // terminator, and keep the look at b[1] below inside the buffer.
        bytes.insert(bytes.end(), 4, 0);
        int encoding = kEncodings[enc];
        const unsigned char* b = bytes.data();
        // Encoding 1 leaves the byte order to the mark; without a mark the text is taken as
        // little-endian. The mark is skipped here because a new one is written in front of each
        // string.
        if (enc == 1 && len >= 2 && b[0] == 0xFE && b[1] == 0xFF)
            encoding = TagTextUtf16BE, b += 2;
        else if (enc == 1 && len >= 2 && b[0] == 0xFF && b[1] == 0xFE)
            b += 2;
        // An empty string (a picture without description) is no text for a list to hold.
        std::optional<std::string> text = std::string();
        if (encoding == TagTextUtf16LE || encoding == TagTextUtf16BE ? b[0] || b[1] : b[0]) {
            // A list of one field serves as the converter: addText decodes the bytes and
            // encodeField gives them back as UTF-16LE.
            CTagFieldList one(1);
            if (one.addText(0, 0, encoding, b, bytes.size() - size_t(b - bytes.data())) != 0)
                return false;
            text = CTagFieldList::encodeField(one.get(0), TagTextUtf16LE);
        }
        if (!text)
            return false;
        // The separator goes in front of every string but the first, so a list of strings ends
        // without one unless the caller asked for a fixed count.
        if (k > 0)
            out.zeros(2);
        out.put("\xFF\xFE", 2);
        out.put(text->data(), text->size());
        at += len;
        ++k;
        if (!terminated)
            break;
    }
    // A fixed count means that the strings are fields of the frame, so each must be present: a
    // GEOB with only a file name fails here. What was already put into `out` is then of no use,
    // and v23Body discards it.
    if (count > 0) {
        out.zeros(2); // the caller's strings are followed by more data
        if (k < count)
            return false;
    }
    // Counts input bytes, terminators included, so the caller can go on right behind the strings;
    // the output has a different length.
    if (used)
        *used = at;
    return true;
}

// A v2.4 body in the form v2.3 takes: texts in UTF-16 where v2.4 wrote UTF-8 or
// UTF-16BE. False when the frame has no such form.
bool v23Body(const char* id, std::vector<unsigned char>& data)
{
    if (data.empty())
        return true;
    const int enc = data[0];
    const bool text = id[0] == 'T';
    const bool known = text || !std::strcmp(id, "COMM") || !std::strcmp(id, "USLT") ||
                       !std::strcmp(id, "WXXX") || !std::strcmp(id, "APIC") ||
                       !std::strcmp(id, "GEOB");
    if (!known)
        return true; // no text encoding of its own: kept as it is
    // Encodings 0 and 1 exist in v2.3 as well, so the body can stay as it is.
    if (enc == 0 || enc == 1)
        return true;
    if (enc != 2 && enc != 3)
        return false;
    const unsigned char* p = data.data();
    const size_t n = data.size();
    TagIo::Bytes body;
    body.byte(1);
    size_t used = 0;
    // Every string of the frame is converted, since v2.4 separates several values by zeros. TXXX
    // comes this way too, its description and value being two such strings.
    if (text) {
        if (!utf16Strings(enc, p + 1, n - 1, 0, body, &used))
            return false;
    } else if (!std::strcmp(id, "COMM") || !std::strcmp(id, "USLT")) {
        if (n < 4)
            return false;
        // The language code stands between the encoding byte and the description and has no
        // encoding of its own. The description is asked for with a count of 1 to get its
        // terminator; the text behind it takes all that is left.
        body.put(p + 1, 3);
        if (!utf16Strings(enc, p + 4, n - 4, 1, body, &used) ||
            !utf16Strings(enc, p + 4 + used, n - 4 - used, 0, body, nullptr))
            return false;
    } else if (!std::strcmp(id, "WXXX")) {
        if (!utf16Strings(enc, p + 1, n - 1, 1, body, &used))
            return false;
        // The address behind the description is Latin-1 whatever the encoding byte says, so it is
        // copied byte for byte.
        body.put(p + 1 + used, n - 1 - used);
    } else {
        // APIC: MIME, type, description, data; GEOB: MIME, file name, description, data.
        const bool apic = !std::strcmp(id, "APIC");
        // The MIME type is Latin-1 as well. For an APIC with image/png it takes 10 bytes with its
        // zero, which puts the picture type at 11 and the description at 12.
        const size_t mime = skipString(0, p + 1, n - 1);
        size_t at = 1 + mime;
        if (at + (apic ? 1 : 0) > n)
            return false;
        body.put(p + 1, mime + (apic ? 1 : 0));
        at += apic ? 1 : 0;
        if (!utf16Strings(enc, p + at, n - at, apic ? 1 : 2, body, &used))
            return false;
        body.put(p + at + used, n - at - used);
    }
    // The caller's data is replaced only here, so a frame that fails on the way is left as it was.
    data = body.v;
    return true;
}

// Converts the ID3v2.4 sub-frames embedded in a chapter frame.
void convertSubFrames(const unsigned char* p, size_t n, bool tagUnsync, TagIo::Bytes& out)
{
    // Stops at padding or at a size that runs past the end. The result of each conversion is
    // ignored: a sub-frame without a v2.3 form is left out and its neighbours stay.
    size_t i = 0;
    while (i + 10 <= n && p[i] != 0) {
        const size_t len = TagIo::syncsafe32(p + i + 4);
        if (len > n - i - 10)
            break;
        char id[5] = {char(p[i]), char(p[i + 1]), char(p[i + 2]), char(p[i + 3]), 0};
        convertV24Frame(id, TagIo::be16(p + i + 8), p + i + 10, len, tagUnsync, out);
        i += 10 + len;
    }
}

// One ID3v2.4 frame rewritten as ID3v2.3: plain size, v2.3 flag bits, data without
// unsynchronisation and length indicator. Compressed or encrypted frames are dropped.
bool convertV24Frame(const char* id, uint32_t flags, const unsigned char* d, size_t n,
                     bool tagUnsync, TagIo::Bytes& out)
{
    // The bits for compression and encryption.
    if (flags & 0x000C)
        return false;
    int group = -1;
    // The extra bytes come in a fixed order, group first and then the four-byte length indicator.
    // The group byte is saved for the new frame; the indicator is dropped, as v2.3 does not have
    // it in this form.
    if (flags & 0x0040) {
        if (n < 1)
            return false;
        group = d[0];
        ++d, --n;
    }
    if (flags & 0x0001) {
        if (n < 4)
            return false;
        d += 4, n -= 4;
    }
    std::vector<unsigned char> data =
        (flags & 0x0002) || tagUnsync ? deunsync(d, n) : std::vector<unsigned char>(d, d + n);
    if (onlyInV24(id))
        return false;
    const char* name = id;
    if (!std::strcmp(id, "TDOR")) {
        // The original release time becomes the original release year.
        name = "TORY";
        // Five bytes are the encoding byte and four digits, so 1999-04-01 becomes 1999. This must
        // happen before v23Body, which may rewrite the text with two bytes for each digit.
        if (!data.empty() && (data[0] == 0 || data[0] == 3) && data.size() > 5)
            data.resize(5);
    }
    if (!v23Body(name, data))
        return false;
    TagIo::Bytes body;
    if (group >= 0)
        body.byte(unsigned(group));
    // These two begin with fields of their own and then hold whole frames with v2.4 headers. The
    // first part is copied as it is and the frames are converted one by one.
    const bool chapter = std::strcmp(id, "CHAP") == 0, toc = std::strcmp(id, "CTOC") == 0;
    if (chapter || toc) {
        const unsigned char* p = data.data();
        const size_t len = data.size();
        size_t head = skipString(0, p, len);
        if (chapter) {
            // Behind the element id stand four 32-bit numbers, the start and end times and
            // offsets: with the id "ch1" the sub-frames begin at 4 + 16 = 20.
            head += 16;
        } else if (head + 2 <= len) {
            // A flags byte and an entry count follow the id, then that many zero-terminated child
            // ids.
            const int entries = p[head + 1];
            head += 2;
            for (int e = 0; e < entries && head < len; ++e)
                head += skipString(0, p + head, len - head);
        }
        if (head > len)
            return false;
        body.put(p, head);
        // The data has already been through deunsync where the tag asked for it. Passing tagUnsync
        // on would remove real zeros behind an FF a second time.
        convertSubFrames(p + head, len - head, false, body);
    } else {
        body.put(data.data(), data.size());
    }
    if (body.size() == 0)
        return false;
    // The three status bits sit one place higher in v2.3, so 0x2000 becomes 0x4000, and the group
    // bit moves from 0x0040 to 0x0020. The bits for length indicator and unsynchronisation are
    // left out because the body no longer has either.
    uint32_t f3 = (flags & 0x4000 ? 0x8000 : 0) | (flags & 0x2000 ? 0x4000 : 0) |
                  (flags & 0x1000 ? 0x2000 : 0) | (group >= 0 ? 0x0020 : 0);
    out.put(name, 4);
    out.be32(uint32_t(body.size()));
    out.be16(f3);
    out.put(body.data(), body.size());
    return true;
}

} // namespace

CId3v2Tag::CId3v2Tag(IAudioTagStream* stream, int* result) : CTagFormatBase(stream)
{
    parseInto(result);
}

CId3v2Tag::~CId3v2Tag() = default;

void CId3v2Tag::forget()
{
    m_tagSize = 0;
    m_kept.clear();
}

int CId3v2Tag::parse()
{
    // Cleared here and not in parseTag, because the second pass has to start with the state that
    // the first one left in m_pictures. The fields and kept frames of the first pass are thrown
    // away by parseTag itself, so nothing is stored twice.
    m_pictures = CTagPictureChoice();
    const int result = parseTag();
    return m_pictures.readAgain() ? parseTag() : result;
}

int CId3v2Tag::parseTag()
{
    if (!m_stream)
        return -1;
    newList();
    forget();
    unsigned char h[10];
    // No tag is not an error: the list stays empty, m_tagSize stays 0 and save puts a new tag in
    // front of the data.
    if (!TagIo::readAt(m_stream, 0, h, 10) || std::memcmp(h, "ID3", 3) != 0 || h[3] < 2 || h[3] > 4)
        return 0;
    const int major = h[3];
    const int flags = h[5];
    const uint32_t size = TagIo::syncsafe32(h + 6);
    // The size field leaves out the header and the footer, so a size of 1000 with a footer makes
    // 1020 bytes on disk.
    int64_t total = int64_t(size) + 10;
    if (major >= 3 && (flags & 0x10))
        total += 10;
    const int64_t fileSize = m_stream->size();
    if (fileSize < total)
        return 0; // a tag that claims more than the file is not trusted with the file
    m_tagSize = total;
    std::vector<unsigned char> body(size);
    if (size > 0 && !TagIo::readAt(m_stream, 10, body.data(), int32_t(size)))
        return 0;
    // Up to v2.3 unsynchronisation covers the whole body, frame headers included, so it is undone
    // before any size is read. In v2.4 it applies to the data of each frame and is left to
    // readFrames.
    if (major <= 3 && (flags & 0x80))
        body = deunsync(body.data(), body.size());
    size_t start = 0;
    // The v2.3 size does not count its own four bytes and the v2.4 size does: a stored 6 means
    // frames from 10 in the first case and from 6 in the second.
    if (major >= 3 && (flags & 0x40) && body.size() >= 4)
        start = major == 3 ? size_t(TagIo::be32(body.data())) + 4
                           : size_t(TagIo::syncsafe32(body.data()));
    // A known encoder sets the v2.4 extended-header flag without writing one: a size that
    // is no syncsafe size of a header with one flag byte is taken as the first frame.
    if (major == 4 && (flags & 0x40) && body.size() >= 6) {
        const unsigned char* e = body.data();
        // The letters of a frame name are below 0x80 and pass this test, but TIT2 read as a
        // syncsafe size is more than 176 million, so in a smaller body the length test turns it
        // down.
        const bool syncsafe = !((e[0] | e[1] | e[2] | e[3]) & 0x80);
        if (!syncsafe || start < 6 || start > body.size() || e[4] != 1)
            start = 0;
    }
    if (start < body.size())
        readFrames(body.data() + start, body.size() - start, major, major == 4 && (flags & 0x80));
    return 0;
}

void CId3v2Tag::readFrames(const unsigned char* p, size_t len, int major, bool tagUnsync)
{
    const size_t headerLen = major == 2 ? 6 : 10;
    size_t i = 0;
    while (i + headerLen <= len) {
        const unsigned char* h = p + i;
        if (h[0] == 0)
            break; // padding
        char id[5] = {char(h[0]), char(h[1]), char(h[2]), major == 2 ? '\0' : char(h[3]), 0};
        // Three size formats: 24 bits in v2.2, plain 32 bits in v2.3 and syncsafe in v2.4.
        const size_t n = major == 2   ? TagIo::be24(h + 3)
                         : major == 3 ? TagIo::be32(h + 4)
                                      : TagIo::syncsafe32(h + 4);
        const uint32_t flags = major == 2 ? 0 : TagIo::be16(h + 8);
        // A size beyond the body ends the walk; the frames already read stay.
        if (n > len - i - headerLen)
            break;
        const unsigned char* d = h + headerLen;
        bool handled = false;
        if (n > 0 && fieldOf(id, major) >= 0) {
            // Frame format flags: the extra bytes they add, and data we cannot decode.
            size_t skip = 0;
            bool usable = true;
            bool unsync = false;
            // The flag bits differ between the versions. A compressed or encrypted frame cannot be
            // read for the list, and the bytes in `skip` stand in front of the real data.
            if (major == 3) {
                usable = !(flags & 0x00C0);
                skip = (flags & 0x0020) ? 1 : 0;
            } else if (major == 4) {
                usable = !(flags & 0x000C);
                skip = ((flags & 0x0040) ? 1 : 0) + ((flags & 0x0001) ? 4 : 0);
                unsync = (flags & 0x0002) || tagUnsync;
            }
            if (usable && skip < n) {
                std::vector<unsigned char> data = unsync
                                                      ? deunsync(d + skip, n - skip)
                                                      : std::vector<unsigned char>(d + skip, d + n);
                handled = readFrame(id, data.data(), data.size(), major);
            } else {
                // A frame that cannot be decoded goes on to the keeping step below. One with
                // nothing behind its extra bytes counts as handled and is dropped.
                handled = !usable ? false : true;
            }
        }
        if (!handled && n > 0) {
            if (major == 3) {
                // Header and flags are copied too, so even compressed or encrypted v2.3 frames are
                // written back as they were.
                m_kept.insert(m_kept.end(), h, d + n);
            } else if (major == 2) {
                // Same body under its v2.3 name; a frame without one cannot be kept.
                if (std::strcmp(id, "PIC") == 0) {
                    apicOfPic(d, n, m_kept);
                } else if (const char* name = v23NameOfV22(id)) {
                    TagIo::Bytes out;
                    out.put(name, 4);
                    out.be32(uint32_t(n));
                    // Version 2.2 has no frame flags, so the new header gets zeros.
                    out.zeros(2);
                    out.put(d, n);
                    m_kept.insert(m_kept.end(), out.v.begin(), out.v.end());
                }
            } else if (major == 4) {
                TagIo::Bytes out;
                // Gets the raw bytes and not `data`, because it removes the extra bytes and the
                // unsynchronisation itself.
                if (convertV24Frame(id, flags, d, n, tagUnsync, out))
                    m_kept.insert(m_kept.end(), out.v.begin(), out.v.end());
            }
        }
        i += headerLen + n;
    }
}

// Reads one frame that maps to a field. False when the frame is one we keep unread: a
// picture other than the one the list carries, or a GEOB that holds no image.
bool CId3v2Tag::readFrame(const char* frame, const unsigned char* d, size_t n, int major)
{
    const int id = fieldOf(frame, major);
    if (id == TagFieldPicture)
        return readPicture(frame, d, n, major);
    if (n > TagIo::kMaxValue || n == 0)
        return true;
    const int enc = d[0];
    size_t i = 1;
    if (id == TagFieldComment || id == TagFieldLyrics) {
        if (n < 4)
            return true;
        // Encoding byte and three-letter language, then a description that is skipped and not
        // stored. save writes an empty one in its place.
        i = 4;
        i += skipString(enc, d + i, n - i);
    }
    if (i < n)
        readText(id, enc, d + i, n - i);
    return true;
}

// APIC, PIC, or GEOB holding an image: true when the list takes its picture.
bool CId3v2Tag::readPicture(const char* frame, const unsigned char* d, size_t n, int major)
{
    // False sends the frame to m_kept, so a picture that is not taken is still written back.
    if (n == 0 || n > TagIo::kMaxValue)
        return false;
    const int enc = d[0];
    int type = 0; // a GEOB has none
    size_t i = 1;
    const bool geob = std::strcmp(frame, "GEOB") == 0 || std::strcmp(frame, "GEO") == 0;
    if (geob) {
        // Seven bytes are the encoding byte and the prefix "image/". Other embedded objects are
        // kept unread.
        if (n < 7 || strncasecmp(reinterpret_cast<const char*>(d + 1), "image/", 6) != 0)
            return false;
        // skipString answers at most what is left, so i never passes n and n - i cannot wrap
        // around, even when a string lacks its terminator.
        i += skipString(0, d + i, n - i);   // MIME type
        i += skipString(enc, d + i, n - i); // file name
        i += skipString(enc, d + i, n - i); // description
    } else {
        if (major == 2) {
            i += 3;
        } else {
            const size_t m = skipString(0, d + i, n - i);
            // The MIME type needs its zero and at least one more byte, the picture type.
            if (i + m >= n || d[i + m - 1] != 0)
                return false;
            i += m;
        }
        if (i >= n)
            return false;
        type = d[i++];
        i += skipString(enc, d + i, n - i);
    }
    // pick is asked last, when the frame is known to hold image data, because m_pictures keeps
    // state from call to call.
    if (i >= n || !m_pictures.pick(type, d + i, n - i))
        return false;
    m_list->addBinary(TagSlotId3v2, TagFieldPicture, int32_t(n - i), d + i);
    return true;
}

void CId3v2Tag::readText(int id, int enc, const unsigned char* p, size_t n)
{
    int encoding;
    switch (enc) {
    case 0:
        encoding = TagTextLegacy;
        break;
    case 1:
        encoding = TagTextUtf16LE; // a missing byte-order mark means little-endian
        if (n >= 2 && p[0] == 0xFE && p[1] == 0xFF)
            encoding = TagTextUtf16BE, p += 2, n -= 2;
        else if (n >= 2 && p[0] == 0xFF && p[1] == 0xFE)
            p += 2, n -= 2;
        break;
    case 2:
        encoding = TagTextUtf16BE;
        break;
    case 3:
        encoding = TagTextUtf8;
        break;
    default:
        encoding = TagTextDetect;
        break;
    }
    // A byte-order mark in the text overrules the encoding byte: a frame marked Latin-1 that
    // begins with EF BB BF is read as UTF-8.
    if (n >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF)
        encoding = TagTextUtf8, p += 3, n -= 3;
    else if (n >= 2 && p[0] == 0xFE && p[1] == 0xFF)
        encoding = TagTextUtf16BE, p += 2, n -= 2;
    else if (n >= 2 && p[0] == 0xFF && p[1] == 0xFE)
        encoding = TagTextUtf16LE, p += 2, n -= 2;
    std::vector<unsigned char> text(p, p + n);
    // Ends the text for either character width; the length passed on includes these zeros.
    text.insert(text.end(), 4, 0);
    m_list->addText(TagSlotId3v2, id, encoding, text.data(), text.size());
}

int CId3v2Tag::save()
{
    if (!m_stream || !m_list)
        return -1;
    m_list->normalise(0x2FFF);
    // With nothing to write, an existing tag is cut out of the stream; 1 reports that there was
    // none and the stream is unchanged.
    if (m_list->count() == 0 && m_kept.empty()) {
        if (m_tagSize == 0)
            return 1;
        if (TagMoveRegion(m_stream, 0, m_tagSize, 0) != 0)
            return -1;
        m_tagSize = 0;
        return 0;
    }
    const char* lang = CTagFieldList::languageCode();
    if (!lang)
        lang = "eng";
    TagIo::Bytes tag;
    tag.put("ID3\x03\x00\x00", 6);
    // Room for the size, which is known only after all frames are in place.
    tag.zeros(4);
    for (int i = 0; i < m_list->count(); ++i) {
        const TagField f = m_list->get(i);
        const char* frame = frameOfField(f.id);
        TagIo::Bytes data;
        if (f.id == TagFieldPicture) {
            const char* mime = "";
            TagSniffImage(f.data, f.len, &mime);
            // UTF-16 text, MIME type, picture type 3 (front cover) and the description "e" with
            // its byte-order mark and terminator; the image follows.
            data.byte(1);
            data.put(mime, std::strlen(mime) + 1);
            data.byte(3);
            data.put("\xFF\xFE\x65\x00\x00\x00", 6);
            data.put(f.data, size_t(f.len));
        } else {
            const std::optional<std::string> text = CTagFieldList::encodeField(f, TagTextUtf16LE);
            if (!text)
                continue;
            data.byte(1);
            if (f.id == TagFieldComment || f.id == TagFieldLyrics) {
                data.put(lang, 3);
                // An empty description: a byte-order mark and the 16-bit terminator.
                data.put("\xFF\xFE\x00\x00", 4);
            }
            data.put("\xFF\xFE", 2);
            data.put(text->data(), text->size());
        }
        tag.put(frame, 4);
        // Version 2.3 stores frame sizes as plain 32-bit numbers; only the tag header is syncsafe.
        tag.be32(uint32_t(data.size()));
        tag.zeros(2);
        tag.put(data.data(), data.size());
    }
    // These frames already carry v2.3 headers and need no further work.
    tag.put(m_kept.data(), m_kept.size());
    const size_t body = tag.size() - 10;
    if (body > kMaxTagBody)
        return -1;
    TagIo::putSyncsafe32(tag.data() + 6, uint32_t(body));
    // The data behind the tag is moved first, so that the new tag fits exactly: from 2000 to 2300
    // bytes it moves back by 300. Writing first would overwrite the start of the audio.
    if (TagMoveRegion(m_stream, 0, m_tagSize, int64_t(tag.size())) != 0)
        return -1;
    if (!TagIo::writeAt(m_stream, 0, tag.data(), int64_t(tag.size())))
        return -1;
    // Lets a second save replace the tag just written.
    m_tagSize = int64_t(tag.size());
    return 0;
}
