// Crop-size calculator: not available yet; every call answers 0 or null.
#include "wycodec.h"

extern "C" {

WYC_API wyc_crop* wyc_crop_create(unsigned int /*video_width*/, unsigned int /*video_height*/, double /*x*/, double /*y*/, double /*width*/, double /*height*/)
{
    return nullptr;
}

WYC_API unsigned int wyc_crop_get_width(wyc_crop* /*crop*/)
{
    return 0;
}

WYC_API unsigned int wyc_crop_get_height(wyc_crop* /*crop*/)
{
    return 0;
}

WYC_API int wyc_crop_free(wyc_crop* /*crop*/)
{
    return 0;
}

}  // extern "C"
