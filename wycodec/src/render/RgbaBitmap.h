#pragma once
// A small RGBA picture (straight alpha) and the operations that shape a layer:
// crop, mask, mirror, scale, rotate and opacity.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace wyc
{
namespace render
{

struct RgbaBitmap {
    int w = 0, h = 0;
    std::vector<uint8_t> px; // w*h*4 bytes: R, G, B, A

    bool empty() const { return w <= 0 || h <= 0; }
    uint8_t* row(int y) { return px.data() + size_t(y) * w * 4; }
    const uint8_t* row(int y) const { return px.data() + size_t(y) * w * 4; }
    static RgbaBitmap make(int w, int h);

    RgbaBitmap cropped(double x, double y, double w, double h) const; // fractions
    RgbaBitmap scaled(int nw, int nh) const;
    RgbaBitmap rotated(int degrees) const; // about the centre; the box grows to fit
    void mirror();
    void multiplyAlpha(unsigned alpha);     // 0..255
    void applyMask(const RgbaBitmap& mask); // mask luminance × alpha, mask scaled to fit
};

} // namespace render
} // namespace wyc
