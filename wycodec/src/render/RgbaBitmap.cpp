/*
 * Shapes a layer's picture in memory, from raw RGBA bytes to the form that gets blended. Cropping,
 * scaling and rotating leave the source alone and return a new bitmap, while mirroring, opacity
 * and masking change the pixels in place. Colour and alpha are stored independently, so opacity
 * and masks rewrite only the alpha byte, and rotation has to weight colours by alpha itself. An
 * empty bitmap stands for both "no picture" and a failed scale, so callers can chain steps and
 * test once.
 */
#include "RgbaBitmap.h"

#include "scale_packed.h"

#include <algorithm>
#include <cmath>
#include <cstring>

extern "C" {
#include <libswscale/swscale.h>
}

namespace wyc
{
namespace render
{

// The pixels start as zeros, that is fully transparent, which rotated() relies on for the corners
// it never writes. A side of zero or less gives the empty bitmap.
RgbaBitmap RgbaBitmap::make(int w, int h)
{
    RgbaBitmap b;
    if (w > 0 && h > 0) {
        b.w = w;
        b.h = h;
        b.px.assign(size_t(w) * h * 4, 0);
    }
    return b;
}

// Takes fractions of the picture and cuts the span where it would run past the right or bottom
// edge. With w = 100, rx = 0.9 and rw = 0.5, the width is cut to 0.1, giving x0 = 90 and cw = 10.
// Non-finite values count as 0, and the result keeps at least one pixel each way.
RgbaBitmap RgbaBitmap::cropped(double rx, double ry, double rw, double rh) const
{
    if (empty())
        return {};
    auto clampF = [](double v) { return std::isfinite(v) ? std::min(1.0, std::max(0.0, v)) : 0.0; };
    const double fx = clampF(rx), fy = clampF(ry);
    const double fw = std::min(clampF(rw), 1.0 - fx), fh = std::min(clampF(rh), 1.0 - fy);
    int x0 = int(std::lround(fx * w)), y0 = int(std::lround(fy * h));
    int cw = std::max(1, int(std::lround(fw * w))), ch = std::max(1, int(std::lround(fh * h)));
    // An offset of 1.0 rounds to w itself, where no column is left, so it steps back to the last
    // one; only then is the width limited to what remains.
    x0 = std::min(x0, w - 1);
    y0 = std::min(y0, h - 1);
    cw = std::min(cw, w - x0);
    ch = std::min(ch, h - y0);
    if (x0 == 0 && y0 == 0 && cw == w && ch == h)
        return *this;
    RgbaBitmap out = make(cw, ch);
    for (int y = 0; y < ch; ++y)
        std::memcpy(out.row(y), row(y0 + y) + size_t(x0) * 4, size_t(cw) * 4);
    return out;
}

// Returns an empty bitmap when the scaler cannot be created or fails, so the result needs an
// empty() check. An unchanged size returns a plain copy without resampling.
RgbaBitmap RgbaBitmap::scaled(int nw, int nh) const
{
    if (empty() || nw <= 0 || nh <= 0)
        return {};
    if (nw == w && nh == h)
        return *this;
    RgbaBitmap out = make(nw, nh);
    SwsContext* sws = sws_getContext(w, h, AV_PIX_FMT_RGBA, nw, nh, AV_PIX_FMT_RGBA, SWS_BICUBIC,
                                     nullptr, nullptr, nullptr);
    if (!sws)
        return {};
    const uint8_t* src[4] = {px.data(), nullptr, nullptr, nullptr};
    const int srcStride[4] = {w * 4, 0, 0, 0};
    const bool ok = scaleToPacked(sws, src, srcStride, h, out.px.data(), nw, nh);
    sws_freeContext(sws);
    return ok ? out : RgbaBitmap{};
}

// Walks the target pixels and samples the source bilinearly for each, so the turned picture has no
// holes.
RgbaBitmap RgbaBitmap::rotated(int degrees) const
{
    int d = degrees % 360;
    if (d < 0)
        d += 360;
    if (empty() || d == 0)
        return *this;
    const double a = d * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
    // The small subtraction absorbs rounding noise in sin and cos: 100x50 turned by 90 degrees
    // computes a width just above 50, which ceil would otherwise raise to 51.
    const int nw = std::max(1, int(std::ceil(std::fabs(w * c) + std::fabs(h * s) - 1e-6)));
    const int nh = std::max(1, int(std::ceil(std::fabs(w * s) + std::fabs(h * c) - 1e-6)));
    RgbaBitmap out = make(nw, nh);
    const double cx = w / 2.0, cy = h / 2.0, ncx = nw / 2.0, ncy = nh / 2.0;
    for (int y = 0; y < nh; ++y) {
        uint8_t* o = out.row(y);
        for (int x = 0; x < nw; ++x, o += 4) {
            // Clockwise on screen: map the target back by the inverse turn.
            const double dx = x + 0.5 - ncx, dy = y + 0.5 - ncy;
            // The halves make pixel centres, not corners, turn about the middle. For 100x50 turned
            // by 90 degrees, target pixel (49, 0) has dx = 24.5 and dy = -49.5, which maps to
            // source (0, 0): the top left corner lands top right.
            const double sx = c * dx + s * dy + cx - 0.5, sy = -s * dx + c * dy + cy - 0.5;
            const int x0 = int(std::floor(sx)), y0 = int(std::floor(sy));
            const double fx = sx - x0, fy = sy - y0;
            double acc[4] = {0, 0, 0, 0};
            double wsum = 0;
            // Bit 0 of k picks the right column and bit 1 the lower row. Neighbours outside the
            // source are skipped and so count as transparent, which softens the turned edges.
            for (int k = 0; k < 4; ++k) {
                const int xx = x0 + (k & 1), yy = y0 + (k >> 1);
                const double wt = ((k & 1) ? fx : 1 - fx) * ((k >> 1) ? fy : 1 - fy);
                if (xx < 0 || yy < 0 || xx >= w || yy >= h || wt <= 0)
                    continue;
                const uint8_t* p = row(yy) + size_t(xx) * 4;
                // Colours are weighted by alpha so that transparent pixels do not tint the edge.
                // Opaque red and transparent black at half weight each give red 255 with alpha
                // 128, not a darker red.
                const double pa = p[3] * wt;
                acc[0] += p[0] * pa;
                acc[1] += p[1] * pa;
                acc[2] += p[2] * pa;
                acc[3] += pa;
                wsum += wt;
            }
            (void)wsum;
            if (acc[3] > 0) {
                o[0] = uint8_t(std::lround(acc[0] / acc[3]));
                o[1] = uint8_t(std::lround(acc[1] / acc[3]));
                o[2] = uint8_t(std::lround(acc[2] / acc[3]));
                o[3] = uint8_t(std::min(255.0, std::lround(acc[3]) * 1.0));
            }
        }
    }
    return out;
}

// Reverses whole 4-byte pixels, so the channel order inside each pixel survives.
void RgbaBitmap::mirror()
{
    for (int y = 0; y < h; ++y) {
        uint32_t* r = reinterpret_cast<uint32_t*>(row(y));
        std::reverse(r, r + w);
    }
}

// Adding 127 before the division rounds to nearest: alpha 200 at opacity 128 becomes 100.
void RgbaBitmap::multiplyAlpha(unsigned alpha)
{
    if (alpha >= 255)
        return;
    for (size_t i = 3; i < px.size(); i += 4)
        px[i] = uint8_t((px[i] * alpha + 127) / 255);
}

// An empty mask, or one that fails to scale, leaves the picture as it was instead of hiding it.
void RgbaBitmap::applyMask(const RgbaBitmap& mask)
{
    if (empty() || mask.empty())
        return;
    const RgbaBitmap m = mask.scaled(w, h);
    if (m.empty())
        return;
    for (size_t i = 0; i < px.size(); i += 4) {
        const uint8_t* p = &m.px[i];
        // The three weights add up to 256, so pure white gives exactly 255 and keeps the alpha
        // unchanged. A white mask pixel with alpha 128 has weight 128 and turns a picture alpha of
        // 200 into 100.
        const unsigned luma = (p[0] * 77u + p[1] * 150u + p[2] * 29u) >> 8;
        const unsigned weight = luma * p[3] / 255;
        px[i + 3] = uint8_t((px[i + 3] * weight + 127) / 255);
    }
}

} // namespace render
} // namespace wyc
