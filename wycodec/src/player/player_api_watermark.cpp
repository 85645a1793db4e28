// The player's watermark settings: text and picture layers, one slot at a time.
#include "player/PlayerObj.h"

using namespace wyc;
using namespace wyc::player;
using wyc::render::FontFile;
using wyc::render::WatermarkSlot;
using namespace wyc::player::api;

extern "C" {

WYC_API int wyc_player_enable_watermark_image_border(wyc_player* player, int on)
{
    return with(player, 0, [&](PlayerObj& o) {
        // Kept on the handle and not in a watermark slot, so the setting does not depend on which
        // slot is selected.
        o.imageBorder = on != 0;
        return 1;
    });
}

// Sets how many watermark slots exist. Settings live in the slots, so changing the count can
// discard them.
WYC_API int wyc_player_set_video_watermark_max_count(wyc_player* player, unsigned int count)
{
    return with(player, 0, [&](PlayerObj& o) {
        // Counts above kMaxSlots are cut to it without an error, and the call still returns 1.
        // Slots are dropped from the end: going from 3 to 1 loses slots 1 and 2 and keeps slot 0
        // as it was. Growing again adds fresh slots with default settings, not the old ones, and a
        // count of 0 removes them all.
        o.p.pending.watermarks.resize(std::min<unsigned>(count, kMaxSlots));
        // The resize changes the pending layers directly, without the watermark helper, so the
        // change has to be announced here.
        o.p.changed(kDirtyLayers);
        return 1;
    });
}

// Selects the slot that the size, position and loading getters below read. The selection stays
// until the next call, so it has to be made before working on another slot.
WYC_API int wyc_player_set_watermark_index(wyc_player* player, unsigned int slot)
{
    return with(player, 0, [&](PlayerObj& o) {
        // Stored even when the slot does not exist yet, and kept when the slot count changes
        // later. An index that fails now can therefore become valid once
        // wyc_player_set_video_watermark_max_count makes room for it.
        o.wmSlot = slot;
        // Slots count from 0: with 2 slots, 0 and 1 return 1, and 2 returns 0.
        return slot < o.p.pending.watermarks.size() ? 1 : 0;
    });
}

WYC_API int wyc_player_set_watermark_image_file(wyc_player* player, const char* path)
{
    return watermark(player, [&](WatermarkSlot& s) {
        s.image.file = text(path);
        // Picture data held from an earlier choice is dropped, so that it cannot stand beside the
        // new file as a second source.
        s.image.data.reset();
    });
}

WYC_API int wyc_player_set_watermark_image_mask_file(wyc_player* player, const char* path)
{
    // Changes the mask alone; the picture file and its data stay, so mask and picture can be set
    // in either order.
    return watermark(player, [&](WatermarkSlot& s) { s.image.maskFile = text(path); });
}

WYC_API int wyc_player_set_watermark_text(wyc_player* player, const char* text_)
{
    return watermark(player, [&](WatermarkSlot& s) { s.text.text = text(text_); });
}

WYC_API int wyc_player_set_watermark_text_font(wyc_player* player, const char* family)
{
    return watermark(player, [&](WatermarkSlot& s) {
        s.text.font = text(family);
        // The family name and the font file are separate fields, and a file left in place would
        // still be set next to the new name.
        s.text.fontFile.reset(); // the last choice of font wins
    });
}

WYC_API int wyc_player_set_watermark_image_mirror(wyc_player* player, unsigned int mirror)
{
    return watermark(player, [&](WatermarkSlot& s) { s.image.mirror = mirror != 0; });
}

WYC_API int wyc_player_set_watermark_image_mix_mode(wyc_player* player, unsigned int mode)
{
    return watermark(player, [&](WatermarkSlot& s) { s.image.mixMode = mode; });
}

WYC_API int wyc_player_set_watermark_image_loop(wyc_player* player, unsigned int loop)
{
    return watermark(player, [&](WatermarkSlot& s) { s.image.loop = loop != 0; });
}

WYC_API int wyc_player_set_watermark_image_alpha(wyc_player* player, unsigned int alpha)
{
    // Limited to 255, so 300 gives 255. The picture and the text of a slot have separate alpha
    // values, and setting one leaves the other alone.
    return watermark(player, [&](WatermarkSlot& s) { s.image.alpha = std::min(alpha, 255u); });
}

WYC_API int wyc_player_set_watermark_text_alpha(wyc_player* player, unsigned int alpha)
{
    return watermark(player, [&](WatermarkSlot& s) { s.text.alpha = std::min(alpha, 255u); });
}

WYC_API int wyc_player_set_watermark_border_alpha(wyc_player* player, unsigned int alpha)
{
    return with(player, 0, [&](PlayerObj& o) {
        // One border alpha for the handle, not one for each slot. It is independent of the two
        // border switches: setting it turns neither of them on, and switching a border off does
        // not reset it.
        o.borderAlpha = std::min(alpha, 255u);
        return 1;
    });
}

WYC_API int wyc_player_set_watermark_text_layer_topmost(wyc_player* player, unsigned int topmost)
{
    return watermark(player, [&](WatermarkSlot& s) { s.text.topmost = topmost != 0; });
}

WYC_API int wyc_player_enable_watermark_text_border(wyc_player* player, unsigned int on)
{
    return with(player, 0, [&](PlayerObj& o) {
        // Separate from the picture border switch, and like it held on the handle, so selecting
        // another slot does not change it.
        o.textBorder = on != 0;
        return 1;
    });
}

WYC_API int wyc_player_set_watermark_text_size(wyc_player* player, unsigned int size)
{
    return watermark(player, [&](WatermarkSlot& s) { s.text.size = size; });
}

WYC_API int wyc_player_set_watermark_text_bold(wyc_player* player, unsigned int on)
{
    return watermark(player, [&](WatermarkSlot& s) { s.text.bold = on != 0; });
}

WYC_API int wyc_player_set_watermark_text_italic(wyc_player* player, unsigned int on)
{
    return watermark(player, [&](WatermarkSlot& s) { s.text.italic = on != 0; });
}

WYC_API int wyc_player_set_watermark_text_underline(wyc_player* player, unsigned int on)
{
    return watermark(player, [&](WatermarkSlot& s) { s.text.underline = on != 0; });
}

WYC_API int wyc_player_set_watermark_text_strikeout(wyc_player* player, unsigned int on)
{
    return watermark(player, [&](WatermarkSlot& s) { s.text.strikeout = on != 0; });
}

WYC_API int wyc_player_set_watermark_text_color(wyc_player* player, unsigned int argb)
{
    return watermark(player, [&](WatermarkSlot& s) { s.text.color = argb; });
}

WYC_API int wyc_player_set_watermark_text_shadow_color(wyc_player* player, unsigned int argb)
{
    return watermark(player, [&](WatermarkSlot& s) { s.text.shadowColor = argb; });
}

WYC_API int wyc_player_set_watermark_text_outline_color(wyc_player* player, unsigned int argb)
{
    return watermark(player, [&](WatermarkSlot& s) { s.text.outlineColor = argb; });
}

WYC_API int wyc_player_set_watermark_image_angle(wyc_player* player, int degrees)
{
    // Stored as given, with no clamp or wrap, so 450 stays 450. Negative angles are accepted too.
    return watermark(player, [&](WatermarkSlot& s) { s.image.angle = degrees; });
}

WYC_API int wyc_player_set_watermark_text_angle(wyc_player* player, int degrees)
{
    return watermark(player, [&](WatermarkSlot& s) { s.text.angle = degrees; });
}

WYC_API int wyc_player_set_watermark_text_scale(wyc_player* player, unsigned int x_percent,
                                                unsigned int y_percent)
{
    // Both factors are written in one step, so the pair is replaced as a whole. Passing one new
    // value means passing the other again, or it is overwritten.
    return watermark(player, [&](WatermarkSlot& s) {
        s.text.scaleX = x_percent;
        s.text.scaleY = y_percent;
    });
}

WYC_API int wyc_player_set_watermark_image_scale(wyc_player* player, unsigned int x_percent,
                                                 unsigned int y_percent)
{
    return watermark(player, [&](WatermarkSlot& s) {
        s.image.scaleX = x_percent;
        s.image.scaleY = y_percent;
    });
}

WYC_API int wyc_player_set_watermark_image_position(wyc_player* player, double x, double y)
{
    // Both coordinates are tested together and before the slot is touched: if either is NaN or
    // infinite, neither is stored and the old position remains.
    if (!finite(x, y))
        return 0;
    return watermark(player, [&](WatermarkSlot& s) {
        s.image.x = x;
        s.image.y = y;
    });
}

WYC_API int wyc_player_set_watermark_image_size(wyc_player* player, double width, double height)
{
    // Only NaN and infinities are refused. Zero and negative sizes pass this test and are stored
    // as they are.
    if (!finite(width, height))
        return 0;
    return watermark(player, [&](WatermarkSlot& s) {
        s.image.width = width;
        s.image.height = height;
    });
}

WYC_API int wyc_player_set_watermark_text_position(wyc_player* player, double x, double y)
{
    if (!finite(x, y))
        return 0;
    return watermark(player, [&](WatermarkSlot& s) {
        s.text.x = x;
        s.text.y = y;
    });
}

WYC_API int wyc_player_set_watermark_text_shadow_offset(wyc_player* player, double offset)
{
    // Refused before the slot is reached, so a bad number keeps the earlier offset. The outline
    // size and spacing setters below follow the same rule.
    if (!finite(offset))
        return 0;
    return watermark(player, [&](WatermarkSlot& s) { s.text.shadowOffset = offset; });
}

WYC_API int wyc_player_set_watermark_text_outline_size(wyc_player* player, double size)
{
    if (!finite(size))
        return 0;
    return watermark(player, [&](WatermarkSlot& s) { s.text.outlineSize = size; });
}

WYC_API int wyc_player_set_watermark_text_spacing_h(wyc_player* player, double spacing)
{
    if (!finite(spacing))
        return 0;
    return watermark(player, [&](WatermarkSlot& s) { s.text.spacingH = spacing; });
}

WYC_API int wyc_player_set_watermark_text_spacing_v(wyc_player* player, double spacing)
{
    if (!finite(spacing))
        return 0;
    return watermark(player, [&](WatermarkSlot& s) { s.text.spacingV = spacing; });
}

WYC_API int wyc_player_set_watermark_image_crop(wyc_player* player, double x, double y,
                                                double width, double height)
{
    // A crop is taken whole or not at all. One bad number among the four returns 0 and keeps the
    // previous rectangle, so old and new edges never mix. Whether the rectangle fits the picture
    // is not tested here.
    if (!finite(x, y, width, height))
        return 0;
    return watermark(player, [&](WatermarkSlot& s) {
        s.image.cropX = x;
        s.image.cropY = y;
        s.image.cropW = width;
        s.image.cropH = height;
    });
}

WYC_API int wyc_player_set_watermark_text_show_time(wyc_player* player, wyc_time start,
                                                    wyc_time end)
{
    // Start and end are stored as given, without comparing them. The text and the picture of a
    // slot have their own times, so showing both together takes a call to each setter.
    return watermark(player, [&](WatermarkSlot& s) {
        s.text.showStart = start;
        s.text.showEnd = end;
    });
}

WYC_API int wyc_player_set_watermark_image_show_time(wyc_player* player, wyc_time start,
                                                     wyc_time end)
{
    return watermark(player, [&](WatermarkSlot& s) {
        s.image.showStart = start;
        s.image.showEnd = end;
    });
}

WYC_API int wyc_player_set_watermark_image_split_time(wyc_player* player, wyc_time start,
                                                      wyc_time end)
{
    // Kept apart from the picture's show time: setting one pair does not move the other.
    return watermark(player, [&](WatermarkSlot& s) {
        s.image.splitStart = start;
        s.image.splitEnd = end;
    });
}

WYC_API double wyc_player_get_watermark_text_width(wyc_player* player)
{
    // The box is asked for anew in each of the four text getters. Width, height and position read
    // by separate calls may therefore belong to different states if the text or its style changes
    // in between.
    return with(player, 0.0, [](PlayerObj& o) { return o.p.textBox(o.wmSlot).w; });
}

WYC_API double wyc_player_get_watermark_text_height(wyc_player* player)
{
    return with(player, 0.0, [](PlayerObj& o) { return o.p.textBox(o.wmSlot).h; });
}

WYC_API double wyc_player_get_watermark_text_pos_x(wyc_player* player)
{
    return with(player, 0.0, [](PlayerObj& o) { return o.p.textBox(o.wmSlot).x; });
}

WYC_API double wyc_player_get_watermark_text_pos_y(wyc_player* player)
{
    return with(player, 0.0, [](PlayerObj& o) { return o.p.textBox(o.wmSlot).y; });
}

WYC_API int wyc_player_get_watermark_image_loading(wyc_player* player)
{
    // A 0 does not prove that the picture has loaded: a handle that is not live is answered with 0
    // as well.
    return with(player, 0, [](PlayerObj& o) { return o.p.imageLoading(o.wmSlot) ? 1 : 0; });
}

WYC_API double wyc_player_get_watermark_image_width(wyc_player* player)
{
    // Read from the picture's box, not from the size passed to
    // wyc_player_set_watermark_image_size, so the two numbers need not agree. As with the text,
    // each getter fetches the box again.
    return with(player, 0.0, [](PlayerObj& o) { return o.p.imageBox(o.wmSlot).w; });
}

WYC_API double wyc_player_get_watermark_image_height(wyc_player* player)
{
    return with(player, 0.0, [](PlayerObj& o) { return o.p.imageBox(o.wmSlot).h; });
}

WYC_API double wyc_player_get_watermark_image_pos_x(wyc_player* player)
{
    return with(player, 0.0, [](PlayerObj& o) { return o.p.imageBox(o.wmSlot).x; });
}

WYC_API double wyc_player_get_watermark_image_pos_y(wyc_player* player)
{
    return with(player, 0.0, [](PlayerObj& o) { return o.p.imageBox(o.wmSlot).y; });
}

// Not available yet.
WYC_API int wyc_player_set_watermark_image_brightness(wyc_player* /*player*/,
                                                      unsigned int /*value*/)
{
    return 0;
}

// Not available yet.
WYC_API int wyc_player_set_watermark_image_saturation(wyc_player* /*player*/,
                                                      unsigned int /*value*/)
{
    return 0;
}

// Not available yet.
WYC_API int wyc_player_set_watermark_image_contrast(wyc_player* /*player*/, unsigned int /*value*/)
{
    return 0;
}

// Not available yet.
WYC_API int wyc_player_set_watermark_image_hue(wyc_player* /*player*/, unsigned int /*value*/)
{
    return 0;
}

// Not available yet.
WYC_API int wyc_player_set_watermark_image_y_offset(wyc_player* /*player*/, unsigned int /*value*/)
{
    return 0;
}

// A font from a file, read here (before the handle's lock: it may be large); a
// missing or unreadable file leaves the font as it was. No path: back to the family.
WYC_API int wyc_player_set_watermark_text_font_file(wyc_player* player, const char* path)
{
    std::shared_ptr<const FontFile> font;
    // The order of the tests matters: the pointer is checked before its first character is read,
    // and the load runs only for a path that is not empty. An empty string thus counts as no path,
    // and only a failed load returns 0.
    if (path && *path && !(font = loadFont(path)))
        return 0;
    // The slot shares ownership of the loaded font, so it outlives this call. The family name is
    // not changed, which is what makes going back to it possible.
    return watermark(player, [&](WatermarkSlot& s) { s.text.fontFile = font; });
}

WYC_API int wyc_player_set_watermark_text_align(wyc_player* player, unsigned int align)
{
    // Only the two lowest bits count, and 3, which they can also form, is turned into 0. The
    // stored value is thus 0, 1 or 2: 2 stays 2, 3 becomes 0, 6 becomes 2 and 7 becomes 0.
    return watermark(player,
                     [&](WatermarkSlot& s) { s.text.align = (align & 3) == 3 ? 0 : (align & 3); });
}

} // extern "C"
