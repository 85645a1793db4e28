#pragma once
#include "IAudioTagStream.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

// Small helpers shared by the handlers: exact positioned reads and writes, and
// byte-order conversions.
namespace TagIo
{

inline bool readAt(IAudioTagStream* s, int64_t pos, void* buf, int32_t n)
{
    return s && s->seek(pos) == pos && s->read(buf, n) == n;
}

inline bool writeAt(IAudioTagStream* s, int64_t pos, const void* buf, int64_t n)
{
    if (!s || s->seek(pos) != pos)
        return false;
    const unsigned char* p = static_cast<const unsigned char*>(buf);
    while (n > 0) {
        const int32_t chunk = n > (1 << 30) ? (1 << 30) : int32_t(n);
        if (s->write(p, chunk) != chunk)
            return false;
        p += chunk;
        n -= chunk;
    }
    return true;
}

inline bool readExact(IAudioTagStream* s, void* buf, int32_t n)
{
    return s && s->read(buf, n) == n;
}

inline uint32_t be16(const unsigned char* p)
{
    return uint32_t(p[0]) << 8 | p[1];
}
inline uint32_t be24(const unsigned char* p)
{
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}
inline uint32_t be32(const unsigned char* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
inline uint64_t be64(const unsigned char* p)
{
    return uint64_t(be32(p)) << 32 | be32(p + 4);
}
inline uint32_t le16(const unsigned char* p)
{
    return uint32_t(p[1]) << 8 | p[0];
}
inline uint32_t le32(const unsigned char* p)
{
    return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}
inline uint64_t le64(const unsigned char* p)
{
    return uint64_t(le32(p + 4)) << 32 | le32(p);
}
// Four 7-bit groups, most significant first.
inline uint32_t syncsafe32(const unsigned char* p)
{
    return uint32_t(p[0] & 0x7F) << 21 | uint32_t(p[1] & 0x7F) << 14 | uint32_t(p[2] & 0x7F) << 7 |
           (p[3] & 0x7F);
}

inline void putBe16(unsigned char* p, uint32_t v)
{
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
}
inline void putBe32(unsigned char* p, uint32_t v)
{
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}
inline void putBe64(unsigned char* p, uint64_t v)
{
    putBe32(p, uint32_t(v >> 32));
    putBe32(p + 4, uint32_t(v));
}
inline void putLe16(unsigned char* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
inline void putLe32(unsigned char* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}
inline void putLe64(unsigned char* p, uint64_t v)
{
    putLe32(p, uint32_t(v));
    putLe32(p + 4, uint32_t(v >> 32));
}
inline void putSyncsafe32(unsigned char* p, uint32_t v)
{
    p[0] = uint8_t((v >> 21) & 0x7F);
    p[1] = uint8_t((v >> 14) & 0x7F);
    p[2] = uint8_t((v >> 7) & 0x7F);
    p[3] = uint8_t(v & 0x7F);
}

// The longest value of one field any handler reads; a larger one is taken for damage.
constexpr size_t kMaxValue = 0x800000;

// Frees what malloc gave, for buffers that may be too large for new to be worth a throw.
struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};

// A key of a tag format and the field id it stands for. In a table, the first key of
// each id is the one written.
struct KeyId {
    const char* key;
    int id;
};

template <size_t N, class Same> int idOf(const KeyId (&table)[N], Same same)
{
    for (const KeyId& e : table)
        if (same(e.key))
            return e.id;
    return -1;
}

template <size_t N> const char* keyOf(const KeyId (&table)[N], int id)
{
    for (const KeyId& e : table)
        if (e.id == id)
            return e.key;
    return nullptr;
}

// A growable byte buffer for building a tag before it is written in one piece.
class Bytes
{
public:
    std::vector<unsigned char> v;
    size_t size() const { return v.size(); }
    unsigned char* data() { return v.data(); }
    void put(const void* p, size_t n)
    {
        const unsigned char* b = static_cast<const unsigned char*>(p);
        v.insert(v.end(), b, b + n);
    }
    void put(const char* s) { put(s, std::strlen(s)); }
    void byte(unsigned v8) { v.push_back(uint8_t(v8)); }
    void zeros(size_t n) { v.insert(v.end(), n, 0); }
    void be16(uint32_t x)
    {
        unsigned char b[2];
        putBe16(b, x);
        put(b, 2);
    }
    void be32(uint32_t x)
    {
        unsigned char b[4];
        putBe32(b, x);
        put(b, 4);
    }
    void le16(uint32_t x)
    {
        unsigned char b[2];
        putLe16(b, x);
        put(b, 2);
    }
    void le32(uint32_t x)
    {
        unsigned char b[4];
        putLe32(b, x);
        put(b, 4);
    }
    void le64(uint64_t x)
    {
        unsigned char b[8];
        putLe64(b, x);
        put(b, 8);
    }
};

} // namespace TagIo
