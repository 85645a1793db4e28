#pragma once

#include <cstdint>

struct SwsContext;

namespace wyc
{

// Scales a picture into tightly packed 4-byte pixels: dstW * dstH * 4 bytes at `dst`.
// swscale's vector code writes a few bytes past the last row of a destination that
// is not padded, which corrupts the heap; it writes into an aligned, padded buffer
// here and the rows are copied out.
bool scaleToPacked(SwsContext* sws, const uint8_t* const src[], const int srcStride[], int srcH,
                   uint8_t* dst, int dstW, int dstH);

} // namespace wyc
