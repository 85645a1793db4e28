/*
 * Scales a picture through an aligned scratch buffer and copies its rows, without their padding,
 * to the caller's tightly packed memory.
 */
#include "scale_packed.h"

#include <cstring>

extern "C" {
#include <libavutil/common.h>
#include <libavutil/mem.h>
#include <libswscale/swscale.h>
}

namespace wyc
{

bool scaleToPacked(SwsContext* sws, const uint8_t* const src[], const int srcStride[], int srcH,
                   uint8_t* dst, int dstW, int dstH)
{
    if (!sws || !dst || dstW <= 0 || dstH <= 0)
        return false;
    // A row of 100 pixels takes 400 bytes, rounded up to 448; the copy drops the other 48.
    const int stride = FFALIGN(dstW * 4, 64);
    auto* padded = static_cast<uint8_t*>(av_malloc(size_t(stride) * size_t(dstH + 1) + 64));
    if (!padded)
        return false;
    uint8_t* planes[4] = {padded, nullptr, nullptr, nullptr};
    const int strides[4] = {stride, 0, 0, 0};
    // If no row was produced, dst is left untouched and the result is false.
    const bool ok = sws_scale(sws, src, srcStride, 0, srcH, planes, strides) > 0;
    if (ok)
        for (int y = 0; y < dstH; ++y)
            std::memcpy(dst + size_t(y) * size_t(dstW) * 4, padded + size_t(y) * size_t(stride),
                        size_t(dstW) * 4);
    av_free(padded);
    return ok;
}

} // namespace wyc
