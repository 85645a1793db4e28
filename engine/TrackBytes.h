#pragma once
#include <cstring>

// Codec configuration bytes owned by a track record: duplicated on copy, freed on reset.
namespace TrackBytes
{

inline void assign(unsigned char*& data, unsigned int& size, const unsigned char* src,
                   unsigned int srcSize)
{
    if (data == src)
        return;
    delete[] data;
    data = nullptr;
    size = 0;
    if (src && srcSize) {
        data = new unsigned char[srcSize];
        std::memcpy(data, src, srcSize);
        size = srcSize;
    }
}

inline bool equal(const unsigned char* a, unsigned int aSize, const unsigned char* b,
                  unsigned int bSize)
{
    return aSize == bSize && (aSize == 0 || std::memcmp(a, b, aSize) == 0);
}

} // namespace TrackBytes
