// The player's picture settings: turn, mirror, pad, crop, aspect and colour.
#include "player/PlayerObj.h"

using namespace wyc;
using namespace wyc::player;
using wyc::render::EditSettings;
using namespace wyc::player::api;

extern "C" {

WYC_API int wyc_player_set_video_rotate(wyc_player* player, unsigned int degrees)
{
    // The cast lets a caller pass a negative angle through the unsigned parameter: 4294967206 is
    // stored as -90.
    return picture(player, [&](EditSettings& e) { e.rotate = int32_t(degrees); });
}

WYC_API int wyc_player_set_video_mirror(wyc_player* player, unsigned int mirror)
{
    return picture(player, [&](EditSettings& e) { e.mirror = mirror != 0; });
}

WYC_API int wyc_player_set_video_pad_and_color(wyc_player* player, unsigned int pad,
                                               unsigned int argb)
{
    return picture(player, [&](EditSettings& e) {
        e.pad = pad != 0;
        e.padColor = argb;
    });
}

WYC_API int wyc_player_set_video_crop(wyc_player* player, double x, double y, double width,
                                      double height)
{
    // One value that is not finite refuses the whole call, so the earlier crop stays complete
    // rather than half replaced.
    if (!finite(x, y, width, height))
        return 0;
    return picture(player, [&](EditSettings& e) {
        e.cropX = x;
        e.cropY = y;
        e.cropW = width;
        e.cropH = height;
    });
}

WYC_API int wyc_player_set_video_aspect_ratio(wyc_player* player, unsigned int x, unsigned int y)
{
    return picture(player, [&](EditSettings& e) {
        e.aspectX = x;
        e.aspectY = y;
    });
}

WYC_API int wyc_player_set_video_saturation(wyc_player* player, unsigned int percent)
{
    // Limited before the cast to int, since a value such as 3000000000 would otherwise turn
    // negative; it is stored as 1000.
    return picture(player, [&](EditSettings& e) { e.saturation = int(std::min(percent, 1000u)); });
}

WYC_API int wyc_player_set_video_contrast(wyc_player* player, unsigned int percent)
{
    return picture(player, [&](EditSettings& e) { e.contrast = int(std::min(percent, 1000u)); });
}

WYC_API int wyc_player_set_video_hue(wyc_player* player, unsigned int degrees)
{
    return picture(player,
                   [&](EditSettings& e) { e.hue = std::clamp(int(int32_t(degrees)), -180, 180); });
}

WYC_API int wyc_player_set_video_y_offset(wyc_player* player, unsigned int offset)
{
    return picture(player, [&](EditSettings& e) {
        // The offset is kept as the brightness setting, signed like the hue: 300 is stored as 255.
        e.brightness = std::clamp(int(int32_t(offset)), -255, 255);
    });
}

WYC_API int wyc_player_set_video_crop_border_alpha(wyc_player* player, unsigned int alpha)
{
    return with(player, 0, [&](PlayerObj& o) {
        // Kept on the player object and not in the edit settings, so this setter does not go
        // through picture. Values above 255 become 255.
        o.cropBorderAlpha = std::min(alpha, 255u);
        return 1;
    });
}

WYC_API int wyc_player_enable_video_crop_border(wyc_player* player, unsigned int on)
{
    return with(player, 0, [&](PlayerObj& o) {
        o.cropBorder = on != 0;
        return 1;
    });
}

} // extern "C"
