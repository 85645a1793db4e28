// Reading the boxes of an MP4 file in memory: their types, big-endian fields and the boxes
// laid end to end inside another.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" {
#include <libavutil/intreadwrite.h>
}

namespace wyc
{
namespace mp4
{

constexpr uint32_t fourcc(const char (&s)[5])
{
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 |
           uint32_t(uint8_t(s[2])) << 8 | uint32_t(uint8_t(s[3]));
}

// A field of 4 or 8 bytes (a full box's version 0 or 1).
inline uint64_t readBe(const uint8_t* p, int bytes)
{
    return bytes == 8 ? AV_RB64(p) : AV_RB32(p);
}

struct Box {
    size_t at = 0, header = 0, size = 0;
    uint32_t type = 0;
    size_t body() const { return at + header; }
};

// The boxes in b[from, to), appended to *out; false when one does not fit (the boxes
// before it are still appended).
inline bool childBoxes(const uint8_t* b, size_t from, size_t to, std::vector<Box>* out)
{
    bool ok = true;
    while (ok && from < to) {
        ok = to - from >= 8;
        uint64_t size = ok ? AV_RB32(b + from) : 0;
        size_t header = 8;
        if (ok && size == 1) {
            ok = to - from >= 16;
            size = ok ? AV_RB64(b + from + 8) : 0;
            header = 16;
        } else if (size == 0) {
            size = to - from;
        }
        ok = ok && size >= header && size <= to - from;
        if (ok) {
            out->push_back({from, header, size_t(size), AV_RB32(b + from + 4)});
            from += size_t(size);
        }
    }
    return ok;
}

} // namespace mp4
} // namespace wyc
