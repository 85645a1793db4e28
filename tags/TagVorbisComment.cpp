/*
 * Converts between Vorbis comment blocks and the tag field list, together with the Base64 and
 * picture block coding this needs. Parsing puts entries with known keys into the list and hands
 * unknown ones out as raw "KEY=value" strings, which building accepts again as `kept`. Building
 * works in the caller's buffer and reads the vendor string already there before it writes. A
 * picture passes through two layers, a binary picture block and its Base64 text. Lengths in the
 * comment are little-endian, those in the picture block big-endian.
 */
#include "TagVorbisComment.h"

#include "CTagFieldList.h"
#include "CTagPictureChoice.h"
#include "TagIo.h"

#include <cstring>
#include <strings.h>

namespace
{

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
const char kPictureKey[] = "METADATA_BLOCK_PICTURE";

// Several keys may share an id on reading, but one is written: an entry read as YEAR goes out as
// DATE, and PERFORMER as ARTIST.
const TagIo::KeyId kVorbisKeys[] = {
    {"TITLE", 0},       {"ARTIST", 1},    {"ALBUM", 2},     {"GENRE", 3},       {"DATE", 4},
    {"TRACKNUMBER", 5}, {"COMMENT", 6},   {"COPYRIGHT", 7}, {"LYRICIST", 8},    {kPictureKey, 9},
    {"AUTHOR", 1},      {"PERFORMER", 1}, {"YEAR", 4},      {"DESCRIPTION", 6},
};

// Splits one entry at its first "=", so the value may contain more of them. The bytes have no
// terminator, and all access is bounded by `len`. An entry with an empty key or value is dropped
// and does not reach `unknown` either.
void readEntry(CTagFieldList* list, int32_t slot, const unsigned char* e, size_t len,
               std::vector<std::string>* unknown, CTagPictureChoice* pictures)
{
    const void* eq = std::memchr(e, '=', len);
    if (!eq)
        return; // not an entry: skipped, the next ones are still read
    const size_t keyLen = size_t(static_cast<const unsigned char*>(eq) - e);
    const unsigned char* value = e + keyLen + 1;
    const size_t valueLen = len - keyLen - 1;
    if (keyLen == 0 || valueLen == 0)
        return;
    // Keys match without regard to case. Equal lengths are required first, or a short key would
    // match the beginning of a longer one.
    const int id = TagIo::idOf(kVorbisKeys, [&](const char* k) {
        return std::strlen(k) == keyLen &&
               strncasecmp(k, reinterpret_cast<const char*>(e), keyLen) == 0;
    });
    if (id < 0) {
        if (unknown)
            unknown->emplace_back(reinterpret_cast<const char*>(e), len);
        return;
    }
    if (id == 9) {
        // Pictures other than the one the list takes stay as they are.
        bool taken = false;
        if (valueLen <= TagIo::kMaxValue * 2) {
            // Four characters carry three bytes, and the extra 4 covers the rounding. Since Base64
            // text is longer than its data, the limit on it is twice kMaxValue;
            // TagReadPictureBlock checks the image itself.
            std::vector<unsigned char> block(valueLen * 3 / 4 + 4);
            const int64_t n =
                TagBase64Decode(reinterpret_cast<const char*>(value), int64_t(valueLen),
                                block.data(), int64_t(block.size()));
            taken = n > 0 && TagReadPictureBlock(list, slot, block.data(), size_t(n), pictures);
        }
        if (!taken && unknown)
            unknown->emplace_back(reinterpret_cast<const char*>(e), len);
        return;
    }
    if (valueLen > TagIo::kMaxValue * 2)
        return;
    if (valueLen > TagIo::kMaxValue)
        return;
    // The copy supplies the terminating zero that the entry lacks, and the length passed on
    // includes it.
    std::string text(reinterpret_cast<const char*>(value), valueLen);
    list->addText(slot, id, TagTextUtf8, text.c_str(), text.size() + 1);
}

} // namespace

// Cuts to at most `max` bytes without splitting a character. While the first byte cut off is a
// continuation byte, the cut moves back: the bytes 61 C3 A9 with max 2 become just 61.
std::string TagCutUtf8(const std::string& text, size_t max)
{
    if (text.size() <= max)
        return text;
    size_t n = max;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;
    return text.substr(0, n);
}

// Returns -1 only for missing arguments or an unreadable vendor string. Damage further on ends the
// loop, but the entries read so far stay in the list and the result is 0.
int TagParseVorbisComment(CTagFieldList* list, const void* buffer, int32_t slot, int64_t length,
                          std::vector<std::string>* unknown, std::string* vendor,
                          CTagPictureChoice* pictures)
{
    if (!list || !buffer || length < 4)
        return -1;
    const unsigned char* p = static_cast<const unsigned char*>(buffer);
    // Widened to 64 bits so that a huge stored length cannot wrap in the comparison below.
    const uint64_t vendorLen = TagIo::le32(p);
    if (vendorLen > uint64_t(length) - 4)
        return -1;
    if (vendor)
        vendor->assign(reinterpret_cast<const char*>(p + 4), size_t(vendorLen));
    int64_t at = 4 + int64_t(vendorLen);
    if (at + 4 > length)
        return 0;
    uint32_t count = TagIo::le32(p + at);
    at += 4;
    // The stored count is not relied on alone: the loop also stops when no further length field
    // fits.
    for (; count > 0 && at + 4 <= length; --count) {
        const uint64_t len = TagIo::le32(p + at);
        at += 4;
        // Without a valid length the start of the next entry is unknown, so nothing behind this
        // one can be read.
        if (len > uint64_t(length - at))
            break;
        readEntry(list, slot, p + at, size_t(len), unknown, pictures);
        at += int64_t(len);
    }
    return 0;
}

// Reads from the current stream position, so the caller must seek to the block first. The upper
// limit is what the 32-bit read can take.
int TagParseVorbisCommentStream(CTagFieldList* list, IAudioTagStream* stream, int32_t slot,
                                int64_t length, std::vector<std::string>* unknown,
                                std::string* vendor, CTagPictureChoice* pictures)
{
    if (!list || !stream || length < 4 || length > 0x7FFFFFFF)
        return -1;
    std::vector<unsigned char> data(static_cast<size_t>(length));
    if (stream->read(data.data(), int32_t(length)) != int32_t(length))
        return -1;
    return TagParseVorbisComment(list, data.data(), slot, length, unknown, vendor, pictures);
}

// Returns the bytes used, vendor string and count included. The first four bytes of `buffer` must
// be set before the call: they hold the length of a vendor string that follows and is kept, or
// zero to have one chosen by `kind`.
int64_t TagBuildVorbisComment(CTagFieldList* list, unsigned char* buffer, int kind,
                              int64_t capacity, const std::vector<std::string>* kept)
{
    if (!buffer || capacity < 4)
        return -1;
    uint32_t vendorLen = TagIo::le32(buffer);
    if (vendorLen == 0) {
        const char* v = kind == TagCommentOgg    ? "Xiph.Org libVorbis I 20120203 (Omnipresent)"
                        : kind == TagCommentFlac ? "reference libFLAC 1.2.1 20070917"
                                                 : "libnone";
        vendorLen = uint32_t(std::strlen(v));
        if (4 + int64_t(vendorLen) + 4 > capacity)
            return -1;
        TagIo::putLe32(buffer, vendorLen);
        std::memcpy(buffer + 4, v, vendorLen);
    } else if (4 + int64_t(vendorLen) + 4 > capacity) {
        return -1;
    }
    int64_t at = 4 + vendorLen;
    // Entries may be skipped below, so the place of the count is remembered and filled in last.
    const int64_t countAt = at;
    at += 4;
    uint32_t count = 0;
    // An entry that does not fit is left out without an error, and a shorter one after it may
    // still go in. TITLE with a three-byte value stores length 9 and takes 13 bytes. A null key
    // means that `value` already holds the whole "KEY=value" entry.
    auto entry = [&](const char* key, const void* value, size_t len) {
        const size_t keyLen = key ? std::strlen(key) + 1 : 0;
        if (at + 4 + int64_t(keyLen + len) > capacity)
            return;
        TagIo::putLe32(buffer + at, uint32_t(keyLen + len));
        if (key) {
            std::memcpy(buffer + at + 4, key, keyLen - 1);
            buffer[at + 4 + keyLen - 1] = '=';
        }
        std::memcpy(buffer + at + 4 + keyLen, value, len);
        at += 4 + int64_t(keyLen + len);
        ++count;
    };
    for (int i = 0; list && i < list->count(); ++i) {
        const TagField f = list->get(i);
        if (f.id < 0 || f.id > 9 || f.len <= 0)
            continue;
        if (f.id == 9) {
            // FLAC carries pictures in metadata blocks of their own, not in the comment.
            if (kind == TagCommentFlac)
                continue;
            const std::vector<unsigned char> block = TagBuildPictureBlock(f.data, f.len);
            // sizeof counts the terminating zero, whose place the "=" takes: 22 + 1 = 23.
            const int64_t keyLen = int64_t(sizeof kPictureKey); // key and "="
            if (at + 4 + keyLen >= capacity)
                continue;
            char* out = reinterpret_cast<char*>(buffer + at + 4 + keyLen);
            // Encodes straight into the final place behind the key. Length and key are written
            // only after success, and `at` does not move on failure, so the next entry overwrites
            // the remains.
            const int64_t n = TagBase64Encode(block.data(), int64_t(block.size()), out,
                                              capacity - at - 4 - keyLen);
            if (n < 0)
                continue;
            TagIo::putLe32(buffer + at, uint32_t(keyLen + n));
            std::memcpy(buffer + at + 4, kPictureKey, size_t(keyLen - 1));
            buffer[at + 4 + keyLen - 1] = '=';
            at += 4 + keyLen + n;
            ++count;
            continue;
        }
        const std::optional<std::string> text = CTagFieldList::encodeField(f, TagTextUtf8);
        if (!text)
            continue;
        // The ids that get here, 0 to 8, all have a key in the table, so keyOf does not return
        // null.
        entry(TagIo::keyOf(kVorbisKeys, f.id), text->data(), text->size());
    }
    // Kept entries come last, so fields from the list get the space first.
    if (kept)
        for (const std::string& e : *kept)
            entry(nullptr, e.data(), e.size());
    TagIo::putLe32(buffer + countAt, count);
    return at;
}

int64_t TagBase64Encode(const void* bytes, int64_t n, char* output, int64_t capacity)
{
    if (!bytes || !output || n < 0)
        return -1;
    const int64_t need = (n + 2) / 3 * 4;
    // Room for at least four more characters than needed is required: 4 bytes become 8 characters,
    // and the smallest capacity accepted is 12. No terminator is written.
    if (need >= capacity / 4 * 4)
        return -1;
    const unsigned char* p = static_cast<const unsigned char*>(bytes);
    int64_t o = 0;
    for (int64_t i = 0; i < n; i += 3) {
        const uint32_t rest = uint32_t(n - i);
        // Missing bytes of the last group count as zero, and "=" takes the place of the characters
        // that would hold nothing else.
        const uint32_t v = uint32_t(p[i]) << 16 | (rest > 1 ? uint32_t(p[i + 1]) << 8 : 0) |
                           (rest > 2 ? p[i + 2] : 0);
        output[o++] = kAlphabet[(v >> 18) & 63];
        output[o++] = kAlphabet[(v >> 12) & 63];
        output[o++] = rest > 1 ? kAlphabet[(v >> 6) & 63] : '=';
        output[o++] = rest > 2 ? kAlphabet[v & 63] : '=';
    }
    return o;
}

// Returns the number of bytes decoded. Line breaks are skipped, the first "=" ends the text, and
// any other character outside the alphabet fails the whole call.
int64_t TagBase64Decode(const char* text, int64_t n, void* output, int64_t capacity)
{
    if (!text || !output || n < 0)
        return -1;
    unsigned char* out = static_cast<unsigned char*>(output);
    int64_t o = 0;
    uint32_t acc = 0;
    int bits = 0;
    for (int64_t i = 0; i < n; ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n')
            continue;
        if (c == '=')
            break;
        // strchr would find the alphabet's own terminator for a zero character, so that case is
        // excluded first.
        const char* at = c ? std::strchr(kAlphabet, c) : nullptr;
        if (!at)
            return -1;
        acc = acc << 6 | uint32_t(at - kAlphabet);
        bits += 6;
        // Only the low `bits` bits of `acc` are still pending; the cast drops older ones. "TWE="
        // brings 18 bits, which yield the two bytes "Ma", and the two bits left over are
        // discarded.
        if (bits >= 8) {
            bits -= 8;
            if (o >= capacity)
                return -1;
            out[o++] = uint8_t(acc >> bits);
        }
    }
    return o;
}

// Walks the block field by field: type, MIME type, description, 16 bytes that are skipped, then
// the image. Each check also ensures room for the next length field, so n - at does not wrap.
// False means that the list did not take the picture.
bool TagReadPictureBlock(CTagFieldList* list, int32_t slot, const unsigned char* p, size_t n,
                         CTagPictureChoice* pictures)
{
    if (!list || !p || n < 8)
        return false;
    size_t at = 4;
    const size_t mime = TagIo::be32(p + at);
    at += 4;
    if (mime > n - at || n - at - mime < 4)
        return false;
    at += mime;
    const size_t desc = TagIo::be32(p + at);
    at += 4;
    // 20 is the 16 skipped bytes plus the four of the image length.
    if (desc > n - at || n - at - desc < 20)
        return false;
    at += desc + 16;
    size_t len = TagIo::be32(p + at);
    at += 4;
    // An image cut short by the end of the block is taken as far as it goes.
    if (len > n - at)
        len = n - at;
    if (len < 1 || len > TagIo::kMaxValue ||
        (pictures && !pictures->pick(int(TagIo::be32(p)), p + at, len)))
        return false;
    return list->addBinary(slot, 9, int32_t(len), p + at) == 0;
}

// Writes the fields in the order TagReadPictureBlock reads them, with an empty description. Eight
// 32-bit numbers make 32 bytes, so with "image/png" the image starts at 41. An unrecognised image
// is labelled as JPEG.
std::vector<unsigned char> TagBuildPictureBlock(const void* image, int32_t len)
{
    const char* mime = "";
    if (TagSniffImage(image, len, &mime) == TagImageNone)
        mime = "image/jpeg";
    uint32_t w = 0, h = 0, depth = 0;
    TagImageDimensions(static_cast<const unsigned char*>(image), size_t(len), &w, &h, &depth);
    TagIo::Bytes b;
    b.be32(3);
    b.be32(uint32_t(std::strlen(mime)));
    b.put(mime);
    b.be32(0);
    b.be32(w);
    b.be32(h);
    b.be32(depth);
    b.be32(0);
    b.be32(uint32_t(len));
    b.put(image, size_t(len));
    return b.v;
}

// All three results stay zero when the format is unknown or the header is cut short, so the
// pointers must not be null.
void TagImageDimensions(const unsigned char* p, size_t n, uint32_t* width, uint32_t* height,
                        uint32_t* depth)
{
    *width = *height = *depth = 0;
    switch (TagSniffImage(p, int32_t(n > 0x7FFFFFFF ? 0x7FFFFFFF : n))) {
    case TagImagePng:
        if (n < 16)
            return;
        // Chunks follow the 8-byte signature. Each has a length, a type, its data and a checksum,
        // so the next one is len + 12 bytes on.
        for (size_t c = 8; c + 8 <= n;) {
            const size_t len = TagIo::be32(p + c);
            if (std::memcmp(p + c + 4, "IHDR", 4) == 0) {
                if (c + 18 > n)
                    return;
                // Channels by colour type, so that depth becomes bits per pixel: type 6 with 8
                // bits per channel gives 32. A palette image (type 3) counts one channel; types 1
                // and 5 do not exist.
                static const int channels[7] = {1, 0, 3, 1, 2, 0, 4};
                const int type = p[c + 17];
                *width = TagIo::be32(p + c + 8);
                *height = TagIo::be32(p + c + 12);
                *depth = type <= 6 ? uint32_t(p[c + 16] * channels[type]) : 0;
                return;
            }
            if (len > n - c - 12)
                return;
            c += len + 12;
        }
        return;
    case TagImageJpeg:
        if (n < 6)
            return;
        for (size_t m = 2; m + 4 <= n;) {
            // Only a baseline frame header (FF C0) is read; an image without one keeps the zeros.
            // The depth assumes three components.
            if (p[m] == 0xFF && p[m + 1] == 0xC0) {
                if (m + 9 > n)
                    return;
                *depth = uint32_t(p[m + 4]) * 3;
                *height = TagIo::be16(p + m + 5);
                *width = TagIo::be16(p + m + 7);
                return;
            }
            // The stored segment length counts its own two bytes but not the two of the marker.
            m += 2 + TagIo::be16(p + m + 2);
        }
        return;
    case TagImageGif:
        if (n < 11)
            return;
        *width = TagIo::le16(p + 6);
        *height = TagIo::le16(p + 8);
        *depth = (p[10] & 7) + 1;
        return;
    case TagImageBmp:
        if (n < 30)
            return;
        *width = TagIo::le32(p + 18);
        *height = TagIo::le32(p + 22);
        *depth = TagIo::le16(p + 28);
        return;
    default:
        return;
    }
}
