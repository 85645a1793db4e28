// For the benchmarks whose reference side draws the codec library's pictures into a bare
// video surface: the hand-over the players make. Header only; the kit and the codec library.
#pragma once
#include "QZQVideoShowWidget.h"
#include "wycodec.h"

namespace bench
{

// Queues a frame callback's picture on the surface, BGRA or planar YUV as it came.
inline void handOver(QZQVideoShowWidget* surface, void* frame)
{
    const int w = wyc_frame_get_video_width(frame), h = wyc_frame_get_video_height(frame);
    if (wyc_frame_get_video_format(frame) == WYC_PIXFMT_BGRA) {
        surface->showImage(wyc_frame_get_video_data(frame, 0), unsigned(w), unsigned(h),
                           unsigned(wyc_frame_get_video_stride(frame, 0)));
        return;
    }
    unsigned char* planes[3];
    int strides[3];
    for (unsigned i = 0; i < 3; ++i) {
        planes[i] = wyc_frame_get_video_data(frame, i);
        strides[i] = wyc_frame_get_video_stride(frame, i);
    }
    surface->showYUVImage(planes, w, h, strides);
}

} // namespace bench
