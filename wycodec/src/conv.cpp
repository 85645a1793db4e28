#include "wycodec.h"

extern "C" {

WYC_API wyc_conv* wyc_conv_create(int /*mode*/)
{
    return nullptr;
}

WYC_API wyc_conv* wyc_conv_create_lossless(int /*mode*/)
{
    return nullptr;
}

WYC_API int wyc_conv_open(wyc_conv* /*job*/, const char* /*source*/, const char* /*output*/, const char* /*format*/, wyc_cfg* /*cfg*/)
{
    return 0;
}

WYC_API int wyc_conv_open_dvd(wyc_conv* /*job*/, const char* /*source*/, const char* /*output*/, const char* /*format*/, wyc_cfg* /*cfg*/)
{
    return 0;
}

WYC_API int wyc_conv_set_range(wyc_conv* /*job*/, wyc_time /*start*/, wyc_time /*duration*/)
{
    return 0;
}

WYC_API int wyc_conv_start(wyc_conv* /*job*/)
{
    return 0;
}

WYC_API int wyc_conv_is_completed(wyc_conv* /*job*/)
{
    return 0;
}

WYC_API int wyc_conv_is_stopped(wyc_conv* /*job*/)
{
    return 0;
}

WYC_API wyc_time wyc_conv_get_position(wyc_conv* /*job*/)
{
    return 0;
}

WYC_API wyc_time wyc_conv_get_duration(wyc_conv* /*job*/)
{
    return 0;
}

WYC_API int wyc_conv_stop(wyc_conv* /*job*/)
{
    return 0;
}

WYC_API int wyc_conv_close(wyc_conv* /*job*/)
{
    return 0;
}

WYC_API int wyc_conv_destroy(wyc_conv* /*job*/)
{
    return 0;
}

WYC_API const char* wyc_conv_get_error(wyc_conv* /*job*/)
{
    return nullptr;
}

}  // extern "C"
