// Frames handed to player callbacks: an AVFrame with an atomic reference count.
// The planes belong to the frame alone, so it outlives its player.
#include "frame.h"

#include <new>

#include "wycodec.h"

extern "C" {
#include <libavutil/frame.h>
}

namespace wyc
{

Frame* makeFrame(AVFrame* av, int format)
{
    Frame* f = new (std::nothrow) Frame;
    if (!f) {
        av_frame_free(&av);
        return nullptr;
    }
    f->av = av;
    f->format = av ? format : -1;
    return f;
}

void releaseFrame(Frame* f)
{
    if (f && f->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        av_frame_free(&f->av);
        f->magic = 0;
        delete f;
    }
}

namespace
{

Frame* live(void* p)
{
    Frame* f = static_cast<Frame*>(p);
    return f && f->magic == Frame::kMagic && f->refs.load(std::memory_order_acquire) > 0 ? f
                                                                                         : nullptr;
}

int planes(const Frame* f)
{
    return f->format == WYC_PIXFMT_YUV420P ? 3 : f->format == WYC_PIXFMT_BGRA ? 1 : 0;
}

} // namespace
} // namespace wyc

using namespace wyc;

extern "C" {

WYC_API wyc_frame* wyc_frame_add_ref(wyc_frame* frame)
{
    Frame* f = live(frame);
    if (f)
        f->refs.fetch_add(1, std::memory_order_relaxed);
    return f;
}

WYC_API int wyc_frame_release(wyc_frame* frame)
{
    Frame* f = live(frame);
    releaseFrame(f);
    return f ? 1 : 0;
}

WYC_API wyc_frame* wyc_frame_create(void)
{
    return makeFrame(nullptr, -1);
}

WYC_API int wyc_frame_get_video_format(wyc_frame* frame)
{
    Frame* f = live(frame);
    return f ? f->format : -1;
}

WYC_API int wyc_frame_get_video_width(wyc_frame* frame)
{
    Frame* f = live(frame);
    return f && f->av ? f->av->width : 0;
}

WYC_API int wyc_frame_get_video_height(wyc_frame* frame)
{
    Frame* f = live(frame);
    return f && f->av ? f->av->height : 0;
}

WYC_API int wyc_frame_get_video_stride(wyc_frame* frame, unsigned int plane)
{
    Frame* f = live(frame);
    return f && f->av && plane < unsigned(planes(f)) ? f->av->linesize[plane] : 0;
}

WYC_API unsigned char* wyc_frame_get_video_data(wyc_frame* frame, unsigned int plane)
{
    Frame* f = live(frame);
    return f && f->av && plane < unsigned(planes(f)) ? f->av->data[plane] : nullptr;
}

} // extern "C"
