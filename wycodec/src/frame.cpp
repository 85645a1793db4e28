// Frames handed to player callbacks: not available yet; every call answers 0 or null.
#include "wycodec.h"

extern "C" {

WYC_API wyc_frame* wyc_frame_add_ref(wyc_frame* /*frame*/)
{
    return nullptr;
}

WYC_API int wyc_frame_release(wyc_frame* /*frame*/)
{
    return 0;
}

WYC_API wyc_frame* wyc_frame_create(void)
{
    return nullptr;
}

WYC_API int wyc_frame_get_video_format(wyc_frame* /*frame*/)
{
    return 0;
}

WYC_API int wyc_frame_get_video_width(wyc_frame* /*frame*/)
{
    return 0;
}

WYC_API int wyc_frame_get_video_height(wyc_frame* /*frame*/)
{
    return 0;
}

WYC_API int wyc_frame_get_video_stride(wyc_frame* /*frame*/, unsigned int /*plane*/)
{
    return 0;
}

WYC_API unsigned char* wyc_frame_get_video_data(wyc_frame* /*frame*/, unsigned int /*plane*/)
{
    return nullptr;
}

}  // extern "C"
