/*
 * Turns the edits of a text watermark into pixels and places them on the picture. update() must
 * come first: it rasterises the text through libass into an RGBA bitmap, fades a copy by the
 * opacity and converts that to YUV planes, then works out the position. The bitmap is kept at full
 * opacity so that a later fade starts from unfaded pixels. draw() only blends the finished planes;
 * it doesn't check the time, which a caller asks of visibleAt().
 */
#include "TextLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

extern "C" {
#include <ass/ass.h>
}

#include "AssStyle.h"

namespace wyc
{
namespace render
{

// Decides whether cached pixels can be reused, so a new field that changes the drawing must be
// compared here or update() keeps a stale bitmap. The show times are left out: they change no
// pixel, and update() stores the new edits in either case.
bool sameText(const WatermarkText& a, const WatermarkText& b)
{
    return a.text == b.text && a.alpha == b.alpha && a.x == b.x && a.y == b.y &&
           a.angle == b.angle && a.bold == b.bold && a.italic == b.italic &&
           a.underline == b.underline && a.strikeout == b.strikeout && a.size == b.size &&
           a.font == b.font && a.color == b.color && a.outlineColor == b.outlineColor &&
           a.outlineSize == b.outlineSize && a.shadowColor == b.shadowColor &&
           a.shadowOffset == b.shadowOffset && a.scaleX == b.scaleX && a.scaleY == b.scaleY &&
           a.spacingH == b.spacingH && a.spacingV == b.spacingV && a.align == b.align &&
           a.fontFile == b.fontFile;
}

namespace
{
// Text is laid out on a canvas 720 lines high and libass scales it, so a size covers the same
// share of a 1080-line picture as of a 2160-line one.
constexpr int kRefLines = 720;

// One positioned line of text in a track of its own; returns the drawn images.
ASS_Track* makeTrack(AssEngine& ass, const WatermarkText& e, int playResX, const std::string& tags)
{
    ASS_Track* track = ass_new_track(ass.library());
    if (!track)
        return nullptr;
    track->PlayResX = playResX;
    track->PlayResY = kRefLines;
    // Style 2 turns automatic wrapping off; the text breaks only where it has explicit line
    // breaks.
    track->WrapStyle = 2;
    track->ScaledBorderAndShadow = 1;
    const int sid = ass_alloc_style(track);
    ASS_Style* st = &track->styles[sid];
    const std::string font = assFamily(&ass, e);
    st->Name = assString("Watermark");
    st->FontName = assString(font.empty() ? "sans-serif" : font);
    setAssLook(st, e, 1);
    st->Alignment = VALIGN_TOP | HALIGN_LEFT;
    st->Encoding = 1;
    const int eid = ass_alloc_event(track);
    ASS_Event* ev = &track->events[eid];
    ev->Start = 0;
    ev->Duration = 1000LL * 3600 * 24 * 365;
    ev->Style = sid;
    ev->Text = assString(tags + AssEngine::escapeText(e.text));
    return track;
}
} // namespace

bool sameGlyphs(const WatermarkText& a, const WatermarkText& b)
{
    WatermarkText moved = a;
    moved.x = b.x;
    moved.y = b.y;
    moved.alpha = b.alpha;
    return sameText(moved, b);
}

void TextLayer::update(AssEngine& ass, const WatermarkText& e, int picW, int picH)
{
    // A drag moves the layer on every mouse move: only a change of the glyphs
    // rasterises again; position and opacity reuse the bitmap.
    const bool sameRaster = m_valid && picW == m_w && picH == m_h && sameGlyphs(e, m_edits);
    // Both comparisons need the old edits, so they come before the assignment. A new raster also
    // forces a new fade, since the planes are made from the bitmap.
    const bool sameFade = sameRaster && e.alpha == m_edits.alpha;
    m_edits = e;
    if (!sameRaster) {
        m_w = picW;
        m_h = picH;
        m_valid = true;
        m_bitmap = rasterise(ass, e, picW, picH);
    }
    if (!sameFade) {
        RgbaBitmap faded = m_bitmap;
        faded.multiplyAlpha(std::min(255u, e.alpha));
        m_yuva = YuvaLayer::fromRgba(faded);
    }
    m_box = {};
    if (m_bitmap.empty())
        return;
    // The box's top-left corner is the position, kept inside the picture where it fits.
    m_x = std::max(0, std::min(int(std::lround(finiteOr(e.x, 0) * picW)), picW - m_bitmap.w));
    // With 720 lines, a bitmap 100 high and y at 0.95, 684 is pulled back to 620. A bitmap taller
    // than the picture starts at 0.
    m_y = std::max(0, std::min(int(std::lround(finiteOr(e.y, 0) * picH)), picH - m_bitmap.h));
    m_box = {double(m_x) / picW, double(m_y) / picH, double(std::min(m_bitmap.w, picW)) / picW,
             double(std::min(m_bitmap.h, picH)) / picH};
}

RgbaBitmap TextLayer::rasterise(AssEngine& ass, const WatermarkText& e, int picW, int picH)
{
    if (e.text.empty() || picW <= 0 || picH <= 0 || !ass.ok())
        return {};
    ass.setFrameSize(picW, picH);
    const int playResX = std::max(1, int(std::lround(double(kRefLines) * picW / picH)));
    // The renderer is shared, so the spacing is set back to 0 after drawing, or it would leak into
    // other text.
    ass_set_line_spacing(ass.renderer(), finiteOr(e.spacingV, 0) * picH / kRefLines);
    // Laid out about the picture's centre, where it has the most room.
    char tags[160];
    const double cx = playResX / 2.0, cy = kRefLines / 2.0;
    const int an = e.align == 1 ? 4 : e.align == 2 ? 6 : 5;
    std::snprintf(tags, sizeof tags, "{\\an%d\\pos(%.3f,%.3f)\\org(%.3f,%.3f)\\frz%d}", an, cx, cy,
                  cx, cy, -(e.angle % 360));
    RgbaBitmap bitmap;
    if (ASS_Track* track = makeTrack(ass, e, playResX, tags)) {
        int bx, by, bw, bh;
        ASS_Image* img = ass_render_frame(ass.renderer(), track, 0, nullptr);
        if (AssEngine::bounds(img, bx, by, bw, bh))
            bitmap = AssEngine::compose(img, bx, by, bw, bh);
        ass_free_track(track);
    }
    ass_set_line_spacing(ass.renderer(), 0);
    return bitmap;
}

bool TextLayer::visibleAt(uint64_t t) const
{
    if (t < m_edits.showStart)
        return false;
    // The end is exclusive, and an end of 0 means no end.
    return m_edits.showEnd == 0 || t < m_edits.showEnd;
}

void TextLayer::draw(AVFrame* frame) const
{
    if (present())
        blendLayer(frame, m_yuva, m_x & ~1, m_y & ~1);
}

} // namespace render
} // namespace wyc
