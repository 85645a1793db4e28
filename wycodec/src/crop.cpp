// Crop-size calculator: the crop the renderer makes, so that a size shown while
// dragging is exactly the size the output gets.
#include <memory>

#include "registry.h"
#include "render/PictureGeometry.h"
#include "wycodec.h"

namespace
{
struct CropObject {
    unsigned width = 0, height = 0;
};
} // namespace

extern "C" {

WYC_API wyc_crop* wyc_crop_create(unsigned int video_width, unsigned int video_height, double x,
                                  double y, double width, double height)
{
    if (video_width == 0 || video_height == 0 || video_width > 65536 || video_height > 65536)
        return nullptr;
    const wyc::render::CropPixels c =
        wyc::render::cropPixels(x, y, width, height, int(video_width), int(video_height));
    auto obj = std::make_shared<CropObject>();
    obj->width = unsigned(c.w);
    obj->height = unsigned(c.h);
    return wyc::registerHandle(wyc::Kind::Crop, obj);
}

WYC_API unsigned int wyc_crop_get_width(wyc_crop* crop)
{
    auto obj = wyc::lookup<CropObject>(crop, wyc::Kind::Crop);
    return obj ? obj->width : 0;
}

WYC_API unsigned int wyc_crop_get_height(wyc_crop* crop)
{
    auto obj = wyc::lookup<CropObject>(crop, wyc::Kind::Crop);
    return obj ? obj->height : 0;
}

WYC_API int wyc_crop_free(wyc_crop* crop)
{
    return wyc::retire<CropObject>(crop, wyc::Kind::Crop) ? 1 : 0;
}

} // extern "C"
