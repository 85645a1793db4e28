#pragma once
// A text watermark laid out and rasterised by libass, cached until its edits or
// the picture size change.
#include "AssEngine.h"
#include "EditSettings.h"
#include "YuvBlend.h"

namespace wyc
{
namespace render
{

struct LayerBox {
    double x = 0, y = 0, w = 0, h = 0; // fractions of the picture
};

class TextLayer
{
public:
    // Re-rasterises only when the glyphs or the picture size change.
    void update(AssEngine& ass, const WatermarkText& edits, int picW, int picH);
    bool present() const { return !m_yuva.empty(); }
    bool visibleAt(uint64_t t) const;
    void draw(AVFrame* frame) const;
    LayerBox box() const { return m_box; }
    const RgbaBitmap& bitmap() const { return m_bitmap; }
    int x() const { return m_x; }
    int y() const { return m_y; }

private:
    static RgbaBitmap rasterise(AssEngine& ass, const WatermarkText& edits, int picW, int picH);

    WatermarkText m_edits;
    int m_w = -1, m_h = -1;
    bool m_valid = false;
    RgbaBitmap m_bitmap;
    YuvaLayer m_yuva;
    int m_x = 0, m_y = 0;
    LayerBox m_box;
};

bool sameText(const WatermarkText& a, const WatermarkText& b);

} // namespace render
} // namespace wyc
