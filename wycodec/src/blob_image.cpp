/*
 * Builds 32-bit BMP files in memory from BGRA pixels and loads whole files into blocks that start
 * with a wyc_blob. Each result is one malloc'd allocation that the caller owns: pictures go back
 * through freeBmp, loaded blocks through wyc_blob_release. The size and data readers return zero
 * or null for a null pointer, and failed builds or loads return null with nothing left allocated.
 */
#include "blob_image.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "wycodec.h"

namespace wyc
{
namespace
{

void put16(unsigned char* p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

void put32(unsigned char* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

// A loaded block: the public wyc_blob followed by its bytes.
struct LoadedBlob {
    // Must stay the first member: the block's address is handed out as the blob and read back as a
    // wyc_blob.
    wyc_blob blob;
    uint32_t magic;
};
constexpr uint32_t kLoadedMagic = 0x424C4F42u; // "BLOB"

} // namespace

unsigned char* makeBmp(const uint8_t* bgra, int width, int height, int stride)
{
    if (!bgra || width <= 0 || height <= 0)
        return nullptr;
    // Computed in 64 bits so large dimensions cannot wrap before the limit check; a 2x2 picture
    // gives 16 pixel bytes and a total of 70.
    const uint64_t pixels = uint64_t(width) * uint64_t(height) * 4;
    const uint64_t total = 54 + pixels;
    if (total > 0x7FFFFFFF)
        return nullptr;
    auto* out = static_cast<unsigned char*>(std::malloc(size_t(total)));
    if (!out)
        return nullptr;
    std::memset(out, 0, 54);
    out[0] = 'B';
    out[1] = 'M';
    put32(out + 2, uint32_t(total));
    put32(out + 10, 54);
    put32(out + 14, 40);
    put32(out + 18, uint32_t(width));
    put32(out + 22, uint32_t(height)); // positive: rows bottom-up
    put16(out + 26, 1);
    put16(out + 28, 32);
    put32(out + 34, uint32_t(pixels));
    put32(out + 38, 2835); // 72 dpi
    put32(out + 42, 2835);
    unsigned char* dst = out + 54;
    for (int y = height - 1; y >= 0; --y) {
        // Copies only the visible pixels, dropping any stride padding; four-byte pixels already
        // meet BMP's four-byte row alignment.
        std::memcpy(dst, bgra + size_t(y) * size_t(stride), size_t(width) * 4);
        dst += size_t(width) * 4;
    }
    return out;
}

void freeBmp(unsigned char* bmp)
{
    std::free(bmp);
}

} // namespace wyc

using namespace wyc;

extern "C" {

WYC_API unsigned int wyc_image_get_size(const unsigned char* picture)
{
    if (!picture || picture[0] != 'B' || picture[1] != 'M')
        return 0;
    // Reads back the little-endian total that makeBmp stored at offset 2.
    return uint32_t(picture[2]) | (uint32_t(picture[3]) << 8) | (uint32_t(picture[4]) << 16) |
           (uint32_t(picture[5]) << 24);
}

WYC_API const unsigned char* wyc_blob_get_data(const void* blob)
{
    return blob ? static_cast<const wyc_blob*>(blob)->data : nullptr;
}

WYC_API unsigned int wyc_blob_get_size(const void* blob)
{
    return blob ? static_cast<const wyc_blob*>(blob)->size : 0;
}

WYC_API void* wyc_blob_load_file(const char* path)
{
    if (!path || !*path)
        return nullptr;
    std::FILE* f = std::fopen(path, "rb");
    if (!f)
        return nullptr;
    long size = -1;
    if (std::fseek(f, 0, SEEK_END) == 0)
        size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    // A failed seek leaves size at -1, so it is refused here together with empty files.
    if (size <= 0 || size > 0x7FFFFFFF) {
        std::fclose(f);
        return nullptr;
    }
    auto* block = static_cast<LoadedBlob*>(std::malloc(sizeof(LoadedBlob) + size_t(size)));
    if (!block) {
        std::fclose(f);
        return nullptr;
    }
    auto* bytes = reinterpret_cast<unsigned char*>(block + 1);
    size_t got = std::fread(bytes, 1, size_t(size), f);
    std::fclose(f);
    if (got != size_t(size)) {
        std::free(block);
        return nullptr;
    }
    block->blob.data = bytes;
    block->blob.size = unsigned(size);
    block->magic = kLoadedMagic;
    return block;
}

WYC_API int wyc_blob_release(void* blob)
{
    auto* block = static_cast<LoadedBlob*>(blob);
    if (!block || block->magic != kLoadedMagic)
        return 0;
    block->magic = 0;
    std::free(block);
    return 1;
}

} // extern "C"
