/*
 * Reads the tags in an ASF file's header objects into the field list and, on save, builds a whole
 * new header in memory. Parsing walks the top-level objects and gives the two content descriptions
 * and the Header Extension to their own readers; the latter two readers pass values through
 * readDescriptorValue(). Entries without a field are stored raw. save() copies the unrelated
 * objects from the file, adds the rebuilt tag objects, corrects the sizes, moves the media data
 * and writes the header. It needs m_headerSize and m_objectCount from the last parse, so it ends
 * by parsing again.
 */
#include "CAsfTag.h"

#include "CId3v2Tag.h"
#include "CTagMemoryStream.h"
#include "TagDataMove.h"
#include "TagIo.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <string>
#include <strings.h>

namespace
{

using Guid = unsigned char[16];
const Guid kHeader = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                      0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
const Guid kContent = {0x33, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                       0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
const Guid kExtended = {0x40, 0xA4, 0xD0, 0xD2, 0x07, 0xE3, 0xD2, 0x11,
                        0x97, 0xF0, 0x00, 0xA0, 0xC9, 0x5E, 0xA8, 0x50};
const Guid kHeaderExt = {0xB5, 0x03, 0xBF, 0x5F, 0x2E, 0xA9, 0xCF, 0x11,
                         0x8E, 0xE3, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
const Guid kLibrary = {0x94, 0x1C, 0x23, 0x44, 0x98, 0x94, 0xD1, 0x49,
                       0xA1, 0x41, 0x1D, 0x13, 0x4E, 0x45, 0x70, 0x54};
const Guid kFileProps = {0xA1, 0xDC, 0xAB, 0x8C, 0x47, 0xA9, 0xCF, 0x11,
                         0x8E, 0xE4, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
const Guid kExtReserved = {0x11, 0xD2, 0xD3, 0xAB, 0xBA, 0xA9, 0xCF, 0x11,
                           0x8E, 0xE6, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};

// An even number, so no UTF-16 unit is split; with the two-byte terminator it makes 0xFFFE, which
// still fits 16 bits.
constexpr size_t kMaxString = 0xFFFC;
constexpr int kIdId3 = 100; // an embedded ID3v2 tag
// Tracks counted from 0: a stored 4 becomes track 5. readDescriptorValue() turns this id into
// TagFieldTrack.
constexpr int kIdTrackFromZero = 101;

// Names read; the first of each id among 2 to 9 is the one written.
const TagIo::KeyId kNames[] = {
    {"WM/AlbumTitle", 2},
    {"WM/Genre", 3},
    {"WM/Year", 4},
    {"WM/TrackNumber", 5},
    {"WM/Lyrics", 8},
    {"WM/Picture", 9},
    {"WM/GenreID", 3},
    {"WM/ProviderCopyright", 7},
    {"WM/Track", kIdTrackFromZero},
    {"ID3", kIdId3},
    // Copies of the Content Description fields that some writers add as descriptors.
    {"Title", TagFieldTitle},
    {"Author", TagFieldArtist},
    {"Copyright", TagFieldCopyright},
    {"Description", TagFieldComment},
};

bool isGuid(const unsigned char* p, const Guid& g)
{
    return std::memcmp(p, g, 16) == 0;
}

// Walks the objects laid end to end in p[*at, n) (each a GUID, a 64-bit size and the body),
// at most `limit` of them, calling f(object, size); stops at the first whose size does not
// fit. *at ends behind the last object walked; returns how many were.
template <class F>
uint32_t walkObjects(const unsigned char* p, size_t n, size_t* at, uint32_t limit, F f)
{
    uint32_t walked = 0;
    for (; *at + 24 <= n && walked < limit; ++walked) {
        const uint64_t size = TagIo::le64(p + *at + 16);
        // A size below 24 would not even cover the object's own head, and 0 would never advance.
        // Comparing with n - *at avoids an overflow from a huge 64-bit size.
        if (size < 24 || size > n - *at)
            break;
        f(p + *at, size_t(size));
        *at += size_t(size);
    }
    return walked;
}

// The child objects of a Header Extension object's body: behind its reserved GUID and
// field, as long as the data size says and the body holds.
template <class F> void walkExtension(const unsigned char* body, size_t n, F f)
{
    // The data size sits behind the 16-byte GUID and the 2-byte field. Callers pass only objects
    // longer than 45 bytes, so n is at least 22 and n - 22 cannot wrap.
    size_t dataSize = TagIo::le32(body + 18);
    if (dataSize > n - 22)
        dataSize = n - 22;
    size_t at = 0;
    walkObjects(body + 22, dataSize, &at, UINT32_MAX, f);
}

// The field id of a UTF-16LE name, or -1.
int idOfName(const unsigned char* p, size_t n)
{
    std::string ascii;
    for (size_t i = 0; i + 1 < n; i += 2) {
        if (!p[i] && !p[i + 1])
            break;
        // The known names are plain ASCII, so any other character rules a match out and the entry
        // is kept raw.
        if (p[i + 1] || p[i] >= 0x80)
            return -1;
        ascii += char(p[i]);
    }
    return TagIo::idOf(kNames, [&](const char* k) { return strcasecmp(k, ascii.c_str()) == 0; });
}

// UTF-16LE with its terminator, cut to the longest string a 16-bit length can hold.
std::vector<unsigned char> utf16(const TagField& field)
{
    const std::optional<std::string> t = CTagFieldList::encodeField(field, TagTextUtf16LE);
    // An empty result means the text could not be encoded; even an empty text would have its
    // terminator.
    if (!t)
        return {};
    const size_t len = std::min(t->size(), kMaxString);
    std::vector<unsigned char> out(t->begin(), t->begin() + len);
    out.push_back(0);
    out.push_back(0);
    return out;
}

std::vector<unsigned char> utf16(const char* ascii)
{
    std::vector<unsigned char> out;
    for (const char* p = ascii; *p; ++p) {
        out.push_back(uint8_t(*p));
        out.push_back(0);
    }
    out.push_back(0);
    out.push_back(0);
    return out;
}

void putObject(TagIo::Bytes& out, const Guid& guid, TagIo::Bytes& body)
{
    out.put(guid, 16);
    // The size field counts the 24 bytes of GUID and size as well: a body of 100 bytes is
    // announced as 124.
    out.le64(uint64_t(body.size() + 24));
    out.put(body.data(), body.size());
}

} // namespace

CAsfTag::CAsfTag(IAudioTagStream* stream, int* result) : CTagFormatBase(stream)
{
    parseInto(result);
}

CAsfTag::~CAsfTag() = default;

// Resets what save() relies on and the raw bytes it writes back. It has to run before each pass,
// since the readers append to these members.
void CAsfTag::forget()
{
    m_headerSize = m_tagObjects = 0;
    m_objectCount = 0;
    m_rating.clear();
    m_keptDescriptors.clear();
    m_keptRecords.clear();
    m_keptDescriptorCount = m_keptRecordCount = 0;
}

int CAsfTag::parse()
{
    m_pictures = CTagPictureChoice();
    const int result = parseHeader();
    // The picture choice may need a second look at the candidates; parseHeader() starts over each
    // time, so nothing is stored twice.
    return m_pictures.readAgain() ? parseHeader() : result;
}

int CAsfTag::parseHeader()
{
    if (!m_stream)
        return -1;
    forget();
    unsigned char h[30];
    // The head is 30 bytes: GUID, 64-bit size, 32-bit object count and two reserved bytes. Without
    // the header GUID this is no ASF file, which is an error and not merely an absent tag.
    if (!TagIo::readAt(m_stream, 0, h, 30) || !isGuid(h, kHeader))
        return -1;
    const uint64_t size = TagIo::le64(h + 16);
    const uint32_t count = TagIo::le32(h + 24);
    const int64_t fileSize = m_stream->size();
    // The upper limit keeps the size within the 32-bit lengths that the reads take.
    if (size <= 29 || count == 0 || int64_t(size) > fileSize || size > 0x7FFFFFFF)
        return -1;
    m_headerSize = int64_t(size);
    m_objectCount = count;
    newList();
    std::vector<unsigned char> header(size_t(size) - 30);
    if (!TagIo::readExact(m_stream, header.data(), int32_t(header.size())))
        return 0;
    size_t at = 0;
    walkObjects(header.data(), header.size(), &at, count,
                [&](const unsigned char* o, size_t objSize) {
                    const unsigned char* body = o + 24;
                    const size_t bodyLen = objSize - 24;
                    // The minimum sizes cover the fixed fields the readers fetch unchecked: 24 +
                    // 10 bytes of lengths here, 24 + 2 for the descriptor count and 24 + 22 for
                    // the extension's head.
                    if (isGuid(o, kContent) && objSize > 33) {
                        readContentDescription(body, bodyLen);
                        // A sum above zero tells save() that the file has tag objects, so an
                        // emptied list still leads to a rewrite that removes them.
                        m_tagObjects += int64_t(objSize);
                    } else if (isGuid(o, kExtended) && objSize > 25) {
                        readExtendedContent(body, bodyLen);
                        m_tagObjects += int64_t(objSize);
                    } else if (isGuid(o, kHeaderExt) && objSize > 45) {
                        readHeaderExtension(body, bodyLen);
                    }
                });
    return 0;
}

void CAsfTag::readContentDescription(const unsigned char* p, size_t n)
{
    static const int kIds[4] = {TagFieldTitle, TagFieldArtist, TagFieldCopyright, TagFieldComment};
    size_t at = 10;
    for (int i = 0; i < 5; ++i) {
        const size_t len = TagIo::le16(p + 2 * i);
        // at never passes n, so the subtraction cannot wrap; strings read before a bad length stay
        // in the list.
        if (len > n - at)
            return;
        if (i < 4 && len > 0) {
            std::vector<unsigned char> s(p + at, p + at + len);
            s.insert(s.end(), 2, 0);
            m_list->addText(TagSlotAsf, kIds[i], TagTextUtf16LE, s.data(), s.size());
        } else if (i == 4) {
            // The rating has no field in the list, so its bytes are held for save().
            m_rating.assign(p + at, p + at + len);
        }
        at += len;
    }
}

void CAsfTag::readExtendedContent(const unsigned char* p, size_t n)
{
    const uint32_t count = TagIo::le16(p);
    size_t at = 2;
    for (uint32_t k = 0; k < count; ++k) {
        const size_t start = at;
        if (n - at < 2)
            return;
        const size_t nameLen = TagIo::le16(p + at);
        // The first test ensures two bytes are left for the name length; this one ensures the name
        // fits and four bytes remain for type and value length.
        if (nameLen > n - at - 2 || n - at - 2 - nameLen < 4)
            return;
        const unsigned char* name = p + at + 2;
        at += 2 + nameLen;
        const int type = int(TagIo::le16(p + at));
        const size_t valueLen = TagIo::le16(p + at + 2);
        at += 4;
        if (valueLen > n - at)
            return;
        const int id = idOfName(name, nameLen);
        if (id < 0 || (valueLen > 0 && !readDescriptorValue(id, false, type, p + at, valueLen))) {
            // The whole descriptor is copied from its start. With a 20-byte name and an 8-byte
            // value that is 2 + 20 + 2 + 2 + 8 = 34 bytes, which save() can append as they are.
            m_keptDescriptors.insert(m_keptDescriptors.end(), p + start, p + at + valueLen);
            ++m_keptDescriptorCount;
        }
        at += valueLen;
    }
}

void CAsfTag::readHeaderExtension(const unsigned char* p, size_t n)
{
    walkExtension(p, n, [&](const unsigned char* o, size_t objSize) {
        if (isGuid(o, kLibrary) && objSize >= 26) {
            m_tagObjects += int64_t(objSize);
            const unsigned char* r = o + 24;
            const size_t rn = size_t(objSize) - 24;
            const uint32_t count = TagIo::le16(r);
            size_t ra = 2;
            // A record's fixed part is 12 bytes: two 16-bit numbers, the name length, the type and
            // a 32-bit value length.
            for (uint32_t k = 0; k < count && rn - ra >= 12; ++k) {
                const size_t start = ra;
                const size_t nameLen = TagIo::le16(r + ra + 4);
                const int type = int(TagIo::le16(r + ra + 6));
                const size_t valueLen = TagIo::le32(r + ra + 8);
                ra += 12;
                // Testing the name first keeps the second subtraction from wrapping.
                if (nameLen > rn - ra || valueLen > rn - ra - nameLen)
                    break;
                const int id = idOfName(r + ra, nameLen);
                const bool fits = valueLen >= 1 && valueLen <= TagIo::kMaxValue;
                // An unknown name, a picture outside the size limit and a value the reader refuses
                // are all kept raw; the size limit is tested first so the reader never sees such a
                // picture.
                if (id < 0 || (id == TagFieldPicture && !fits) ||
                    (fits && !readDescriptorValue(id, false, type, r + ra + nameLen, valueLen))) {
                    m_keptRecords.insert(m_keptRecords.end(), r + start,
                                         r + ra + nameLen + valueLen);
                    ++m_keptRecordCount;
                }
                ra += nameLen + valueLen;
            }
        }
    });
}

// Returns true when the value has been dealt with and false when the caller must keep the raw
// entry. Type 0 is UTF-16 text; a higher type is read as a little-endian number for track and
// genre.
bool CAsfTag::readDescriptorValue(int id, bool fromZero, int type, const unsigned char* v,
                                  size_t len)
{
    if (id == kIdTrackFromZero) {
        id = TagFieldTrack;
        fromZero = true;
    }
    if (id == kIdId3) {
        std::vector<unsigned char> copy(v, v + len);
        CTagMemoryStream s(copy.data(), int64_t(copy.size()));
        int result = -1;
        CId3v2Tag id3(&s, &result);
        CTagFieldList* found = id3.fields();
        for (int i = 0; found && i < found->count(); ++i) {
            TagField f = found->get(i);
            // The fields now belong to the ASF tag. The block counts as dealt with, so save()
            // writes these fields as ASF entries and does not copy the block.
            f.slot = TagSlotAsf;
            m_list->add(f);
        }
        return true;
    }
    if (id == TagFieldTrack && (type > 0 || fromZero)) {
        long n = 0;
        if (type > 0) {
            // Takes at most four bytes, lowest first: 07 00 00 00 gives 7.
            for (size_t i = 0; i < len && i < 4; ++i)
                n |= long(v[i]) << (8 * i);
        } else {
            std::vector<unsigned char> s(v, v + len);
            // Two zero bytes end the string and give a stray last byte a partner.
            s.insert(s.end(), 2, 0);
            std::wstring w;
            for (size_t i = 0; i + 1 < s.size() && (s[i] || s[i + 1]); i += 2)
                w += wchar_t(s[i] | s[i + 1] << 8);
            // Parsing stops at the first non-digit: "3/12" gives 3, or track 4 when counted from
            // 0.
            n = std::wcstol(w.c_str(), nullptr, 10);
        }
        m_list->addTrackNumber(TagSlotAsf, int(n + (fromZero ? 1 : 0)));
        return true;
    }
    if (id == TagFieldGenre && type > 0) {
        long n = 0;
        for (size_t i = 0; i < len && i < 4; ++i)
            n |= long(v[i]) << (8 * i);
        m_list->addGenre(TagSlotAsf, int(n));
        return true;
    }
    if (id == TagFieldPicture) {
        // Only the picture the list takes is read; the caller keeps every other one.
        if (len < 5)
            return false;
        // The value is a type byte, a 32-bit image length, two zero-terminated UTF-16 strings and
        // the image.
        const size_t dataLen = TagIo::le32(v + 1);
        size_t at = 5;
        for (int s = 0; s < 2; ++s) { // MIME type, then description
            while (at + 1 < len && (v[at] || v[at + 1]))
                at += 2;
            at += 2;
        }
        // Unterminated strings can carry at beyond the end; this test must come before len - at is
        // computed.
        if (at + 2 > len)
            return false;
        // A stated length beyond the value is cut to the bytes present.
        const size_t n = dataLen < len - at ? dataLen : len - at;
        // A picture that is passed over, or that the list refuses, returns false and so survives
        // as a raw entry.
        return m_pictures.pick(v[0], v + at, n) &&
               m_list->addBinary(TagSlotAsf, TagFieldPicture, int32_t(n), v + at) == 0;
    }
    std::vector<unsigned char> s(v, v + len);
    // One zero may complete an odd last byte and two form the terminator: 5 bytes become 8, which
    // is three units and the end.
    s.insert(s.end(), 3, 0);
    m_list->addText(TagSlotAsf, id, TagTextUtf16LE, s.data(), s.size());
    return true;
}

// Returns 0 when the header was rewritten, 1 when there is nothing to write or remove, and -1 on
// failure. The file is not touched until the new header is complete.
int CAsfTag::save()
{
    if (!m_stream || !m_list)
        return -1;
    m_list->normalise(0x3FF);
    const bool kept = !m_rating.empty() || m_keptDescriptorCount || m_keptRecordCount;
    if (m_list->count() == 0 && m_tagObjects == 0 && !kept)
        return 1;
    std::vector<unsigned char> old(static_cast<size_t>(m_headerSize));
    if (!TagIo::readAt(m_stream, 0, old.data(), int32_t(old.size())))
        return -1;

    TagIo::Bytes out;
    // Reserves the head; its size and object count are still the old ones and are patched at the
    // end.
    out.put(old.data(), 30);
    uint32_t objects = 0;
    int64_t fileProps = -1;
    const unsigned char* extension = nullptr;
    size_t extensionLen = 0;
    size_t at = 30;
    const uint32_t walked = walkObjects(
        old.data(), old.size(), &at, m_objectCount, [&](const unsigned char* o, size_t objSize) {
            if (isGuid(o, kHeaderExt)) {
                if (!extension && objSize > 45) {
                    // Points into old, which must stay unchanged until the extension has been
                    // rebuilt below.
                    extension = o;
                    extensionLen = objSize;
                }
            } else if (!isGuid(o, kContent) && !isGuid(o, kExtended)) {
                // An offset and not a pointer, because out can reallocate as it grows. Above 47
                // bytes the object is sure to hold the file size at offsets 40 to 47.
                if (isGuid(o, kFileProps) && objSize > 47)
                    fileProps = int64_t(out.size());
                out.put(o, objSize);
                ++objects;
            }
        });
    // Every object the header announces must be walked to its end: a rewrite would drop
    // whatever lies behind a bad size, the stream properties included.
    if (walked != m_objectCount || at != old.size())
        return -1;

    // Content Description.
    std::vector<unsigned char> cd[4];
    static const int kCdIds[4] = {TagFieldTitle, TagFieldArtist, TagFieldCopyright,
                                  TagFieldComment};
    TagIo::Bytes ecd;
    uint32_t ecdCount = 0;
    TagIo::Bytes bigPicture;
    for (int i = 0; i < m_list->count(); ++i) {
        const TagField f = m_list->get(i);
        bool inCd = false;
        for (int k = 0; k < 4; ++k)
            if (kCdIds[k] == f.id) {
                // These four ids go into the Content Description alone, even when they were read
                // from a descriptor such as "Title", so a save leaves one copy.
                cd[k] = utf16(f);
                inCd = true;
            }
        if (inCd)
            continue;
        const std::vector<unsigned char> name = utf16(TagIo::keyOf(kNames, f.id));
        TagIo::Bytes value;
        int type = 0;
        if (f.id == TagFieldPicture) {
            const char* mime = "";
            TagSniffImage(f.data, f.len, &mime);
            const std::vector<unsigned char> m = utf16(mime);
            // Picture type 3 is the front cover.
            value.byte(3);
            value.le32(uint32_t(f.len));
            value.put(m.data(), m.size());
            // The terminator of an empty description.
            value.zeros(2);
            value.put(f.data, size_t(f.len));
            type = 1;
            // A descriptor's value length has 16 bits. With a ten-character MIME type the fields
            // before the image take 1 + 4 + 22 + 2 = 29 bytes, so images over 65506 bytes take
            // this way.
            if (value.size() > 0xFFFF) {
                // Too large for a descriptor: a Metadata Library record.
                bigPicture.le16(0);
                bigPicture.le16(0);
                bigPicture.le16(uint32_t(name.size()));
                bigPicture.le16(1);
                bigPicture.le32(uint32_t(value.size()));
                bigPicture.put(name.data(), name.size());
                bigPicture.put(value.data(), value.size());
                continue;
            }
        } else {
            const std::vector<unsigned char> t = utf16(f);
            if (t.empty())
                continue;
            value.put(t.data(), t.size());
        }
        ecd.le16(uint32_t(name.size()));
        ecd.put(name.data(), name.size());
        ecd.le16(uint32_t(type));
        ecd.le16(uint32_t(value.size()));
        ecd.put(value.data(), value.size());
        ++ecdCount;
    }
    // A kept rating alone is reason enough to write the object; absent strings get length 0.
    if (!cd[0].empty() || !cd[1].empty() || !cd[2].empty() || !cd[3].empty() || !m_rating.empty()) {
        TagIo::Bytes body;
        for (const auto& s : cd)
            body.le16(uint32_t(s.size()));
        body.le16(uint32_t(m_rating.size()));
        for (const auto& s : cd)
            body.put(s.data(), s.size());
        body.put(m_rating.data(), m_rating.size());
        putObject(out, kContent, body);
        ++objects;
    }
    ecd.put(m_keptDescriptors.data(), m_keptDescriptors.size());
    ecdCount += m_keptDescriptorCount;
    // The count is stored in 16 bits and would wrap. Nothing has been written to the file yet, so
    // giving up here leaves it intact.
    if (ecdCount > 0xFFFF)
        return -1;
    if (ecdCount) {
        TagIo::Bytes body;
        body.le16(ecdCount);
        body.put(ecd.data(), ecd.size());
        putObject(out, kExtended, body);
        ++objects;
    }
    // Header Extension: its other children stay; the Metadata Library is rebuilt.
    TagIo::Bytes children;
    if (extension) {
        walkExtension(extension + 24, extensionLen - 24, [&](const unsigned char* o, size_t size) {
            if (!isGuid(o, kLibrary))
                children.put(o, size);
        });
    }
    const uint32_t records = m_keptRecordCount + (bigPicture.size() ? 1 : 0);
    if (records) {
        TagIo::Bytes body;
        body.le16(records);
        body.put(m_keptRecords.data(), m_keptRecords.size());
        body.put(bigPicture.data(), bigPicture.size());
        putObject(children, kLibrary, body);
    }
    if (children.size() || extension) {
        TagIo::Bytes body;
        if (extension) {
            // The reserved GUID and field are carried over from the old extension; the data size
            // behind them is computed anew.
            body.put(extension + 24, 18);
        } else {
            body.put(kExtReserved, 16);
            body.le16(6);
        }
        body.le32(uint32_t(children.size()));
        body.put(children.data(), children.size());
        putObject(out, kHeaderExt, body);
        ++objects;
    }

    const int64_t newSize = int64_t(out.size());
    // The header's size includes its own 30-byte head, which out already contains.
    TagIo::putLe64(out.data() + 16, uint64_t(newSize));
    TagIo::putLe32(out.data() + 24, objects);
    if (fileProps >= 0 && newSize != m_headerSize) {
        unsigned char* fs = out.data() + fileProps + 40;
        // The file grows or shrinks by exactly the change in the header: from 5000 to 5400 bytes
        // adds 400. For a smaller header the unsigned sum wraps round to the right result.
        TagIo::putLe64(fs, TagIo::le64(fs) + uint64_t(newSize - m_headerSize));
    }
    // The media data has to move before the header is written, or a longer header would overwrite
    // its start.
    if (TagMoveRegion(m_stream, 0, m_headerSize, newSize) != 0)
        return -1;
    if (!TagIo::writeAt(m_stream, 0, out.data(), newSize))
        return -1;
    // Brings the header size, object count and kept entries in line with the new file, ready for
    // another save.
    return parse() == 0 ? 0 : -1;
}
