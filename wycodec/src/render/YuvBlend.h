#pragma once
// Compositing of layers onto a planar YUV 4:2:0 picture (limited range, BT.601).
#include <cstdint>

#include "RgbaBitmap.h"

struct AVFrame;

namespace wyc
{
namespace render
{

void rgbToYuv(int r, int g, int b, int& y, int& u, int& v);

// The bitmap widened by a transparent column or row so that it starts on an even
// pixel; x and y are rounded down to even.
RgbaBitmap alignToEven(const RgbaBitmap& b, int& x, int& y);

// A layer converted once to Y, U, V and alpha planes for fast alpha-over blending.
struct YuvaLayer {
    int w = 0, h = 0;                    // even
    std::vector<uint8_t> y, a, u, v, ca; // ca: alpha of the chroma pairs
    static YuvaLayer fromRgba(const RgbaBitmap& b);
    bool empty() const { return w <= 0 || h <= 0; }
};

// Alpha-over of a prepared layer at (x, y) (rounded down to even), clipped to the frame.
void blendLayer(AVFrame* frame, const YuvaLayer& layer, int x, int y);

// A layer drawn with a blend mode (1 screen, 2 multiply, 3 overlay, 4 add, 5 lighten,
// 6 darken, 7 soft light; others normal), computed in RGB.
void blendRgbaMode(AVFrame* frame, const RgbaBitmap& layer, int x, int y, unsigned mode);

// One glyph run of the text rasteriser: an 8-bit coverage mask in one colour
// (0xRRGGBBAA, AA = transparency as libass gives it), scaled by opacity (0..255).
void blendMask(AVFrame* frame, const uint8_t* mask, int stride, int w, int h, int x, int y,
               uint32_t rgbaTransparency, unsigned opacity);

// Same mask composited into an RGBA bitmap (straight alpha) at (x, y).
void drawMaskRgba(RgbaBitmap& dst, const uint8_t* mask, int stride, int w, int h, int x, int y,
                  uint32_t rgbaTransparency);

} // namespace render
} // namespace wyc
