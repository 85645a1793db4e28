#include "PictureGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace wyc
{
namespace render
{

namespace
{
// Fractions beyond the picture are clamped first: a huge value must not overflow.
int64_t fixed16(double fraction)
{
    return static_cast<int64_t>(std::min(1.0, std::max(0.0, fraction)) * 65536.0 + 0.5);
}
int even(int v)
{
    return v & ~1;
}
int evenUp(int v)
{
    return (v + 1) & ~1;
}
int roundEven(double v)
{
    int r = static_cast<int>(std::lround(v / 2.0)) * 2;
    return std::max(r, 2);
}
} // namespace

int cropSpan(double fraction, int n)
{
    if (!std::isfinite(fraction) || n <= 0)
        return n > 0 ? n : 0;
    const int64_t q = fixed16(fraction);
    if (q == 65536)
        return n;
    const int64_t d = (q * n + 65536) >> 16;
    if (d < n)
        return std::max(0, even(static_cast<int>(std::max<int64_t>(d, 0))));
    return n;
}

int cropOffset(double fraction, int n)
{
    if (!std::isfinite(fraction) || n <= 0 || fraction <= 0)
        return 0;
    const int64_t x = (fixed16(fraction) * n) >> 16;
    return even(static_cast<int>(std::min<int64_t>(x, n)));
}

CropPixels cropPixels(double x, double y, double w, double h, int width, int height)
{
    CropPixels c;
    c.w = cropSpan(w, width);
    c.h = cropSpan(h, height);
    c.x = cropOffset(x, width);
    c.y = cropOffset(y, height);
    // A crop narrower than a chroma pair is no picture at all: keep two pixels.
    c.w = std::max(c.w, std::min(2, width));
    c.h = std::max(c.h, std::min(2, height));
    if (c.x + c.w > width)
        c.x = even(std::max(0, width - c.w));
    if (c.x + c.w > width)
        c.w = width - c.x;
    if (c.y + c.h > height)
        c.y = even(std::max(0, height - c.h));
    if (c.y + c.h > height)
        c.h = height - c.y;
    return c;
}

int quarterTurn(int degrees)
{
    int d = degrees % 360;
    if (d < 0)
        d += 360;
    return ((d + 45) / 90 % 4) * 90;
}

PictureGeometry PictureGeometry::compute(const EditSettings& e, int srcW, int srcH, int sarNum,
                                         int sarDen, int outputW, int outputH)
{
    PictureGeometry g;
    g.srcW = srcW;
    g.srcH = srcH;
    g.crop = cropPixels(e.cropX, e.cropY, e.cropW, e.cropH, srcW, srcH);
    g.turn = quarterTurn(e.rotate);
    g.mirror = e.mirror;
    const bool quarter = g.turn == 90 || g.turn == 270;
    const int turnedW = quarter ? g.crop.h : g.crop.w;
    const int turnedH = quarter ? g.crop.w : g.crop.h;

    double aspect;
    if (e.aspectX > 0 && e.aspectY > 0) {
        aspect = double(e.aspectX) / double(e.aspectY);
    } else {
        const double sar = (sarNum > 0 && sarDen > 0) ? double(sarNum) / sarDen : 1.0;
        const double dar = double(g.crop.w) * sar / double(std::max(1, g.crop.h));
        aspect = quarter ? 1.0 / dar : dar;
    }
    if (!(aspect > 0) || !std::isfinite(aspect))
        aspect = double(turnedW) / std::max(1, turnedH);

    if (outputW <= 0 || outputH <= 0) {
        g.outH = roundEven(turnedH);
        g.outW = roundEven(turnedH * aspect);
        g.fitX = g.fitY = 0;
        g.fitW = g.outW;
        g.fitH = g.outH;
        return g;
    }
    g.outW = outputW;
    g.outH = outputH;
    if (!e.pad) {
        g.fitX = g.fitY = 0;
        g.fitW = outputW;
        g.fitH = outputH;
        return g;
    }
    // The content and its bars lie on the chroma grid: an odd output side is padded to
    // the even side above it and cut back, so the fitted side is even and may reach one
    // pixel past the output.
    const int gridW = evenUp(outputW), gridH = evenUp(outputH);
    if (double(outputW) / outputH > aspect) {
        g.fitH = gridH;
        g.fitW = std::min(gridW, roundEven(outputH * aspect));
    } else {
        g.fitW = gridW;
        g.fitH = std::min(gridH, roundEven(outputW / aspect));
    }
    if (g.fitW >= outputW && g.fitH >= outputH) {
        // No bars: the content fills the output at its own size.
        g.fitW = outputW;
        g.fitH = outputH;
        return g;
    }
    g.fitX = even((gridW - g.fitW) / 2);
    g.fitY = even((gridH - g.fitH) / 2);
    g.padded = true;
    return g;
}

} // namespace render
} // namespace wyc
