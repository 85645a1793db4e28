#include "wycodec.h"

extern "C" {

WYC_API wyc_merge* wyc_merge_create(int /*mode*/)
{
    return nullptr;
}

WYC_API wyc_merge* wyc_merge_create_lossless(int /*mode*/)
{
    return nullptr;
}

WYC_API int wyc_merge_open(wyc_merge* /*merger*/, const char* /*output*/, const char* /*format*/, wyc_cfg* /*cfg*/)
{
    return 0;
}

WYC_API int wyc_merge_start(wyc_merge* /*merger*/)
{
    return 0;
}

WYC_API int wyc_merge_add_file(wyc_merge* /*merger*/, const char* /*source*/, wyc_time /*start*/, wyc_time /*duration*/, wyc_cfg* /*cfg*/)
{
    return 0;
}

WYC_API int wyc_merge_add_dvd(wyc_merge* /*merger*/, const char* /*source*/, wyc_time /*start*/, wyc_time /*duration*/, wyc_cfg* /*cfg*/)
{
    return 0;
}

WYC_API int wyc_merge_is_completed(wyc_merge* /*merger*/)
{
    return 0;
}

WYC_API int wyc_merge_is_stopped(wyc_merge* /*merger*/)
{
    return 0;
}

WYC_API wyc_time wyc_merge_get_position(wyc_merge* /*merger*/)
{
    return 0;
}

WYC_API wyc_time wyc_merge_get_duration(wyc_merge* /*merger*/)
{
    return 0;
}

WYC_API int wyc_merge_stop(wyc_merge* /*merger*/)
{
    return 0;
}

WYC_API int wyc_merge_close(wyc_merge* /*merger*/)
{
    return 0;
}

WYC_API int wyc_merge_destroy(wyc_merge* /*merger*/)
{
    return 0;
}

WYC_API const char* wyc_merge_get_error(wyc_merge* /*merger*/)
{
    return nullptr;
}

}  // extern "C"
