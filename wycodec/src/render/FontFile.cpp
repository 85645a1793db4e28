/*
 * Loads a font file whole into memory and finds the family name it carries, so that text can be
 * matched to it by that name. load() opens and reads the file, then passes the bytes to
 * familyOf(), which walks the table directory to the name table and picks one family record. An
 * empty family is the only failure signal between the two, and load() turns it into an error.
 * Offsets read from the file are checked against the buffer size before they are followed.
 */
#include "FontFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace wyc
{
namespace render
{

namespace
{
// Larger than any font in use (CJK faces reach about 20 MB).
constexpr int64_t kMaxFontBytes = 64LL * 1024 * 1024;

// Each byte is widened before its shift: as a promoted int, a first byte of 0x80 or more shifted
// by 24 would not fit.
uint32_t be32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
uint16_t be16(const uint8_t* p)
{
    return uint16_t(p[0] << 8 | p[1]);
}

// Example: U+20AC takes the three-byte branch and gives E2 82 AC.
void appendUtf8(std::string& out, uint32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | c >> 6);
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | c >> 12);
        out += char(0x80 | (c >> 6 & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | c >> 18);
        out += char(0x80 | (c >> 12 & 0x3F));
        out += char(0x80 | (c >> 6 & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// UTF-16BE to UTF-8; empty on a broken surrogate pair or a control character.
std::string fromUtf16be(const uint8_t* p, size_t bytes)
{
    std::string out;
    for (size_t i = 0; i + 1 < bytes; i += 2) {
        uint32_t c = be16(p + i);
        if (c >= 0xD800 && c < 0xDC00) {
            if (i + 3 >= bytes)
                return {};
            const uint32_t low = be16(p + i + 2);
            if (low < 0xDC00 || low >= 0xE000)
                return {};
            // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra step
            // below skips the low half just used.
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            i += 2;
        } else if ((c >= 0xDC00 && c < 0xE000) || c < 0x20) {
            return {};
        }
        appendUtf8(out, c);
    }
    return out;
}

// One byte outside printable ASCII empties the whole result, as Mac Roman's upper half is not
// valid UTF-8 as it stands.
std::string fromAscii(const uint8_t* p, size_t bytes)
{
    std::string out;
    for (size_t i = 0; i < bytes; ++i) {
        if (p[i] < 0x20 || p[i] >= 0x7F)
            return {};
        out += char(p[i]);
    }
    return out;
}
} // namespace

std::string FontFile::familyOf(const uint8_t* data, size_t size)
{
    if (!data || size < 12)
        return {};
    size_t base = 0;
    if (std::memcmp(data, "ttcf", 4) == 0) { // a collection: its first face
        if (size < 16)
            return {};
        base = be32(data + 12);
        // Leaves room for the 12-byte table header at base; size is at least 16 here, so the
        // subtraction cannot wrap.
        if (base > size - 12)
            return {};
    }
    const uint32_t version = be32(data + base);
    if (version != 0x00010000u && version != 0x4F54544Fu /* OTTO */ &&
        version != 0x74727565u /* true */)
        return {};
    const size_t tables = be16(data + base + 4);
    if (base + 12 + tables * 16 > size)
        return {};
    size_t nameAt = 0, nameLen = 0;
    for (size_t t = 0; t < tables; ++t) {
        const uint8_t* rec = data + base + 12 + t * 16;
        if (std::memcmp(rec, "name", 4) == 0) {
            // Counted from the start of the data, not from base, also for a face inside a
            // collection.
            nameAt = be32(rec + 8);
            nameLen = be32(rec + 12);
        }
    }
    // Compared by subtraction, after nameAt is known to be within size, so no sum can overflow.
    // The 6 bytes are the name table's header.
    if (!nameLen || nameAt > size || nameLen > size - nameAt || nameLen < 6)
        return {};
    const uint8_t* name = data + nameAt;
    const size_t count = be16(name + 2), strings = be16(name + 4);
    if (6 + count * 12 > nameLen || strings > nameLen)
        return {};
    // The family (name 1) as the text renderer matches it: Windows records first,
    // US English preferred; a Macintosh Roman record otherwise.
    std::string windows, english, mac;
    for (size_t r = 0; r < count; ++r) {
        const uint8_t* rec = name + 6 + r * 12;
        const uint16_t platform = be16(rec), encoding = be16(rec + 2), language = be16(rec + 4);
        const uint16_t id = be16(rec + 6), length = be16(rec + 8), offset = be16(rec + 10);
        // A record reaching past the table is skipped, and the others still count.
        if (id != 1 || !length || size_t(strings) + offset + length > nameLen)
            continue;
        const uint8_t* s = name + strings + offset;
        if (platform == 3 && (encoding == 1 || encoding == 10)) {
            const std::string v = fromUtf16be(s, length);
            // A name that fails to decode is empty, so its place stays open for a later record.
            if (language == 0x409 && english.empty())
                english = v;
            else if (windows.empty())
                windows = v;
        } else if (platform == 1 && encoding == 0 && mac.empty()) {
            mac = fromAscii(s, length);
        }
    }
    return !english.empty() ? english : !windows.empty() ? windows : mac;
}

std::shared_ptr<const FontFile> FontFile::load(const std::string& path, std::string* error)
{
    auto fail = [error](const std::string& why) {
        if (error)
            *error = why;
        return std::shared_ptr<const FontFile>();
    };
    if (path.empty())
        return fail("font: no file");
    // O_NONBLOCK keeps the open from hanging on a FIFO without a writer; the regular file check
    // comes only afterwards.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return fail("font: " + std::string(std::strerror(errno)));
    std::shared_ptr<FontFile> font = std::make_shared<FontFile>();
    struct stat st;
    std::string why;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        why = "font: not a regular file";
    else if (st.st_size <= 0 || st.st_size > kMaxFontBytes)
        why = "font: empty or too large";
    if (why.empty()) {
        font->bytes.resize(size_t(st.st_size));
        size_t done = 0;
        while (done < font->bytes.size()) {
            const ssize_t n = ::read(fd, font->bytes.data() + done, font->bytes.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            // End of file before the size fstat gave, as when the file shrinks meanwhile, leaves
            // done short and fails the load.
            if (n <= 0)
                break;
            done += size_t(n);
        }
        if (done != font->bytes.size())
            why = "font: cannot read the file";
    }
    ::close(fd);
    if (!why.empty())
        return fail(why);
    font->family = familyOf(font->bytes.data(), font->bytes.size());
    if (font->family.empty())
        return fail("font: not a TrueType or OpenType font");
    font->path = path;
    return font;
}

} // namespace render
} // namespace wyc
