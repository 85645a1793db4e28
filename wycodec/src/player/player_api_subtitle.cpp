// The player's subtitle choice and style.
#include "player/PlayerObj.h"

using namespace wyc;
using namespace wyc::player;
using wyc::render::FontFile;
using wyc::render::SubtitleChoice;
using wyc::render::SubtitleStyle;
using namespace wyc::player::api;

extern "C" {

// Picks one of the subtitles the player can find by position, replacing a chosen file or closed
// captions. It returns 0 and keeps the earlier choice when the index names no subtitle.
WYC_API int wyc_player_set_subtitle_index(wyc_player* player, int index)
{
    return with(player, 0, [&](PlayerObj& o) {
        const int i = toIndex(index);
        // A negative index skips the lookup and becomes -1, a valid request that ends with no
        // subtitle selected. Otherwise the index is translated: if subtitleFilePosition(1) gives
        // 4, then 4 is what gets stored, not 1.
        const int pos = i < 0 ? -1 : o.p.subtitleFilePosition(i);
        // Only an index that was asked for and not found fails here. The test comes before any
        // write, so a failed call leaves the pending choice untouched.
        if (i >= 0 && pos < 0)
            return 0;
        SubtitleChoice& c = o.p.pending.subtitle;
        c.index = pos;
        // The choice has three sources, an index, a file and closed captions, and selecting one
        // clears the other two so that no older source stays set beside it.
        c.file.clear();
        c.closedCaptions = false;
        o.p.changed(kDirtySubtitle);
        return 1;
    });
}

// Replaces the whole subtitle choice with a file. The path is only stored here, so a return of 1
// does not say that the file exists or can be read.
WYC_API int wyc_player_set_subtitle_file(wyc_player* player, const char* path)
{
    return with(player, 0, [&](PlayerObj& o) {
        SubtitleChoice& c = o.p.pending.subtitle;
        c.file = text(path);
        c.index = -1;
        c.closedCaptions = false;
        o.p.changed(kDirtySubtitle);
        return 1;
    });
}

WYC_API int wyc_player_set_subtitle_text_bold(wyc_player* player, unsigned int bold)
{
    return subtitleStyle(player, [&](SubtitleStyle& s) { s.bold = bold != 0; });
}

// Switching captions on takes the place of a chosen index or file. Switching them off clears only
// the flag.
WYC_API int wyc_player_enable_closed_caption(wyc_player* player, unsigned int on)
{
    return with(player, 0, [&](PlayerObj& o) {
        SubtitleChoice& c = o.p.pending.subtitle;
        c.closedCaptions = on != 0;
        // Done only when switching on. A call with 0 must not wipe an index or file selected
        // earlier, so subtitles picked that way survive it.
        if (c.closedCaptions) {
            c.index = -1;
            c.file.clear();
        }
        o.p.changed(kDirtySubtitle);
        return 1;
    });
}

WYC_API int wyc_player_set_subtitle_alpha(wyc_player* player, unsigned int alpha)
{
    // Values above 255 become 255 instead of being refused or wrapping round: 300 is stored as
    // 255, not as 44.
    return subtitleStyle(player, [&](SubtitleStyle& s) { s.alpha = std::min(alpha, 255u); });
}

WYC_API int wyc_player_set_subtitle_scale(wyc_player* player, unsigned int x_percent,
                                          unsigned int y_percent)
{
    return subtitleStyle(player, [&](SubtitleStyle& s) {
        s.scaleX = x_percent;
        s.scaleY = y_percent;
    });
}

WYC_API int wyc_player_set_subtitle_delay(wyc_player* player, wyc_stime delay)
{
    return subtitleStyle(player, [&](SubtitleStyle& s) { s.delay = delay; });
}

// Chooses the font by family name and drops a font file set earlier.
WYC_API int wyc_player_set_subtitle_text_font(wyc_player* player, const char* family)
{
    return subtitleStyle(player, [&](SubtitleStyle& s) {
        s.font = text(family);
        // On Windows a leading "@" marks the vertical-writing variant of a font, so "@Arial" is
        // stored as "Arial". One "@" at most is removed, and the empty test comes first because
        // there may be no first character.
        if (!s.font.empty() && s.font[0] == '@')
            s.font.erase(0, 1);
        s.fontFile.reset(); // the last choice of font wins
    });
}

WYC_API int wyc_player_set_subtitle_text_size(wyc_player* player, unsigned int size)
{
    return subtitleStyle(player, [&](SubtitleStyle& s) { s.size = size; });
}

WYC_API int wyc_player_set_subtitle_text_italic(wyc_player* player, unsigned int on)
{
    return subtitleStyle(player, [&](SubtitleStyle& s) { s.italic = on != 0; });
}

WYC_API int wyc_player_set_subtitle_text_underline(wyc_player* player, unsigned int on)
{
    return subtitleStyle(player, [&](SubtitleStyle& s) { s.underline = on != 0; });
}

WYC_API int wyc_player_set_subtitle_text_strikeout(wyc_player* player, unsigned int on)
{
    return subtitleStyle(player, [&](SubtitleStyle& s) { s.strikeout = on != 0; });
}

WYC_API int wyc_player_set_subtitle_text_color(wyc_player* player, unsigned int argb)
{
    return subtitleStyle(player, [&](SubtitleStyle& s) { s.color = argb; });
}

WYC_API int wyc_player_set_subtitle_text_shadow_color(wyc_player* player, unsigned int argb)
{
    return subtitleStyle(player, [&](SubtitleStyle& s) { s.shadowColor = argb; });
}

WYC_API int wyc_player_set_subtitle_text_outline_color(wyc_player* player, unsigned int argb)
{
    return subtitleStyle(player, [&](SubtitleStyle& s) { s.outlineColor = argb; });
}

WYC_API int wyc_player_set_subtitle_text_shadow_offset(wyc_player* player, double offset)
{
    // NaN and infinities are refused before the style is reached, so the earlier offset stays in
    // force. The other setters here that take a double do the same.
    if (!finite(offset))
        return 0;
    return subtitleStyle(player, [&](SubtitleStyle& s) { s.shadowOffset = offset; });
}

WYC_API int wyc_player_set_subtitle_text_outline_size(wyc_player* player, double size)
{
    if (!finite(size))
        return 0;
    return subtitleStyle(player, [&](SubtitleStyle& s) { s.outlineSize = size; });
}

WYC_API int wyc_player_set_subtitle_text_align(wyc_player* player, unsigned int align)
{
    // Keeps the low 16 bits, so the stored value lies between 0 and 65535 and is never negative:
    // 0x10002 is stored as 2.
    return subtitleStyle(player, [&](SubtitleStyle& s) { s.align = int(align & 0xFFFF); });
}

WYC_API int wyc_player_set_subtitle_text_spacing_h(wyc_player* player, double spacing)
{
    if (!finite(spacing))
        return 0;
    return subtitleStyle(player, [&](SubtitleStyle& s) { s.spacingH = spacing; });
}

WYC_API int wyc_player_set_subtitle_text_spacing_v(wyc_player* player, double spacing)
{
    if (!finite(spacing))
        return 0;
    return subtitleStyle(player, [&](SubtitleStyle& s) { s.spacingV = spacing; });
}

WYC_API int wyc_player_set_subtitle_text_margin_h(wyc_player* player, double fraction)
{
    if (!finite(fraction))
        return 0;
    return subtitleStyle(player, [&](SubtitleStyle& s) { s.marginH = fraction; });
}

WYC_API int wyc_player_set_subtitle_text_margin_v(wyc_player* player, double fraction)
{
    if (!finite(fraction))
        return 0;
    return subtitleStyle(player, [&](SubtitleStyle& s) { s.marginV = fraction; });
}

// As the watermark's font file.
WYC_API int wyc_player_set_subtitle_text_font_file(wyc_player* player, const char* path)
{
    // Loaded before subtitleStyle is entered, so that reading the file does not hold up other
    // users of the handle.
    std::shared_ptr<const FontFile> font;
    // A null or empty path skips the load and leaves font null, which is a request and not an
    // error. Only a path that was given and could not be loaded returns 0, with the style
    // unchanged.
    if (path && *path && !(font = loadFont(path)))
        return 0;
    // A null font removes the file but not the family name, so the name set by
    // wyc_player_set_subtitle_text_font counts again.
    return subtitleStyle(player, [&](SubtitleStyle& s) { s.fontFile = font; });
}

WYC_API int wyc_player_set_subtitle_text_angle(wyc_player* player, int degrees)
{
    // Clamped, not wrapped: 450 becomes 360, not 90.
    return subtitleStyle(player,
                         [&](SubtitleStyle& s) { s.angle = std::clamp(degrees, -360, 360); });
}

// Picture subtitles (DVD, Blu-ray, DVB) moved right by a fraction of the picture's
// width; negative moves them left.
WYC_API int wyc_player_set_subtitle_image_offset_h(wyc_player* player, double offset)
{
    // The clamp below cannot replace this test: comparisons with NaN are false, so std::clamp
    // would hand NaN straight through. Finite values outside the range are accepted and limited,
    // for example 1.5 to 1.0.
    if (!finite(offset))
        return 0;
    return subtitleStyle(player,
                         [&](SubtitleStyle& s) { s.imageOffsetH = std::clamp(offset, -1.0, 1.0); });
}

// Moved down by a fraction of the picture's height; negative moves them up.
WYC_API int wyc_player_set_subtitle_image_offset_v(wyc_player* player, double offset)
{
    if (!finite(offset))
        return 0;
    return subtitleStyle(player,
                         [&](SubtitleStyle& s) { s.imageOffsetV = std::clamp(offset, -1.0, 1.0); });
}

// Uses a stream as the subtitle by way of a file: copyOf yields a path, which is then stored just
// as a subtitle file would be.
WYC_API int wyc_player_set_subtitle_stream(wyc_player* player, wyc_stream* stream)
{
    return with(player, 0, [&](PlayerObj& o) {
        const std::string path = o.copyOf(stream);
        // An empty path means there is no copy to use. Returning here, before the choice is
        // touched, keeps the previous subtitle selected.
        if (path.empty())
            return 0;
        SubtitleChoice& c = o.p.pending.subtitle;
        c.file = path;
        c.index = -1;
        c.closedCaptions = false;
        o.p.changed(kDirtySubtitle);
        return 1;
    });
}

// Same as wyc_player_set_subtitle_file; a and b are accepted but have no effect.
WYC_API int wyc_player_set_subtitle_file_ex(wyc_player* player, const char* path, unsigned int a,
                                            unsigned int b)
{
    (void)a;
    (void)b;
    return wyc_player_set_subtitle_file(player, path);
}

// Same as wyc_player_set_subtitle_stream, including its 0 when no copy can be had; a and b have no
// effect.
WYC_API int wyc_player_set_subtitle_stream_ex(wyc_player* player, wyc_stream* stream,
                                              unsigned int a, unsigned int b)
{
    (void)a;
    (void)b;
    return wyc_player_set_subtitle_stream(player, stream);
}

} // extern "C"
