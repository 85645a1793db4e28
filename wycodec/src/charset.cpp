/*
 * Names the encoding of a subtitle file by elimination: a byte-order mark or a scan that finds
 * only well-formed UTF-8 ends the search with an empty name, and only then is uchardet asked. Its
 * guess counts only if iconv can convert from it. The scan steps through the buffer one sequence
 * at a time, and nothing is kept between calls.
 */
#include "charset.h"

#include <iconv.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

extern "C" {
#include <uchardet/uchardet.h>
}

namespace wyc
{
namespace
{

// With `cutShort` the bytes are only the head of the file, so a character split at their end
// passes. An empty buffer passes too.
bool validUtf8(const unsigned char* s, size_t n, bool cutShort)
{
    for (size_t i = 0; i < n;) {
        const int len = utf8Sequence(s + i, n - i);
        if (len < 0)
            return cutShort; // a sequence cut by the end of what was read
        if (len == 0)
            return false;
        i += size_t(len);
    }
    return true;
}

bool iconvKnows(const std::string& name)
{
    iconv_t cd = iconv_open("UTF-8", name.c_str());
    if (cd == iconv_t(-1))
        return false;
    iconv_close(cd);
    return true;
}

} // namespace

// Reads s[0] before looking at `n`, so `n` must be at least 1.
int utf8Sequence(const unsigned char* s, size_t n)
{
    const unsigned char c = s[0];
    // C0, C1 and F5 upwards start no sequence: they could only give overlong forms or values above
    // 0x10FFFF.
    const int len = c < 0x80                 ? 1
                    : c >= 0xC2 && c <= 0xDF ? 2
                    : (c >> 4) == 14         ? 3
                    : c >= 0xF0 && c <= 0xF4 ? 4
                                             : 0;
    if (len <= 1)
        return len;
    if (size_t(len) > n)
        return -1;
    uint32_t cp = c & (0x7F >> len);
    for (int k = 1; k < len; ++k) {
        if ((s[k] & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (s[k] & 0x3F);
    }
    // E2 82 AC gives 0x20AC and length 3; E0 80 80 gives 0, below the 0x800 that needs three
    // bytes, and is refused as overlong.
    const uint32_t least = len == 2 ? 0x80 : len == 3 ? 0x800 : 0x10000;
    return cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) ? 0 : len;
}

std::string textFileCharset(const std::string& path)
{
    // Subtitle files are small: their first megabytes tell.
    const size_t kLook = size_t(4) << 20;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return std::string();
    std::vector<unsigned char> data(kLook);
    const size_t n = std::fread(data.data(), 1, data.size(), f);
    const bool whole = n < kLook;
    std::fclose(f);
    const unsigned char* s = data.data();
    if ((n >= 3 && s[0] == 0xEF && s[1] == 0xBB && s[2] == 0xBF) ||
        (n >= 2 && ((s[0] == 0xFF && s[1] == 0xFE) || (s[0] == 0xFE && s[1] == 0xFF))))
        return std::string();
    if (validUtf8(s, n, !whole))
        return std::string();
    std::string name;
    uchardet_t detector = uchardet_new();
    if (detector) {
        if (uchardet_handle_data(detector, reinterpret_cast<const char*>(s), n) == 0) {
            uchardet_data_end(detector);
            const char* found = uchardet_get_charset(detector);
            // The string belongs to the detector, so it is copied before the delete.
            name = found ? found : "";
        }
        uchardet_delete(detector);
    }
    // Nothing found, or a guess iconv cannot read: the Western legacy code page, which
    // takes any byte.
    if (name.empty() || name == "ASCII" || name == "UTF-8" || !iconvKnows(name))
        name = "WINDOWS-1252";
    return name;
}

} // namespace wyc
