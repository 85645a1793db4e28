/*
 * Converts between RGB and limited-range YUV and composites layers onto planar 4:2:0 frames, where
 * four luma pixels share one chroma sample. A layer that is drawn often is converted once by
 * fromRgba() and then blended by blendLayer() with little work per pixel. blendRgbaMode() instead
 * takes the picture to RGB and back, two rows at a time, because its blend modes are defined on
 * RGB channels. The mask functions paint a single colour through 8-bit coverage, either onto a
 * frame or into an RGBA bitmap. The frame functions change the planes in place and clip to the
 * frame.
 */
#include "YuvBlend.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

extern "C" {
#include <libavutil/frame.h>
}

namespace wyc
{
namespace render
{

namespace
{
inline int clamp8(int v)
{
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}
// Adding 127 rounds to the nearest value. The ends are exact: a = 0 gives dst and a = 255 gives
// src. For dst 100, src 200 and a 128 the result is 38427 / 255 = 150.
inline uint8_t mix(int dst, int src, int a)
{
    return uint8_t((src * a + dst * (255 - a) + 127) / 255);
}

// d is the picture and s the layer, both 0..1. Overlay picks its half by the picture and soft
// light by the layer; in both, a layer value of 0.5 leaves the picture as it is.
double blendChannel(double d, double s, unsigned mode)
{
    switch (mode) {
    case 1:
        return 1 - (1 - d) * (1 - s);
    case 2:
        return d * s;
    case 3:
        return d < 0.5 ? 2 * d * s : 1 - 2 * (1 - d) * (1 - s);
    case 4:
        return std::min(1.0, d + s);
    case 5:
        return std::max(d, s);
    case 6:
        return std::min(d, s);
    case 7:
        return s < 0.5 ? d - (1 - 2 * s) * d * (1 - d)
                       : d + (2 * s - 1) *
                                 ((d < 0.25 ? ((16 * d - 12) * d + 4) * d : std::sqrt(d)) - d);
    default:
        return s;
    }
}
} // namespace

// Fixed point with 8 fraction bits: 128 rounds, 4096 is the luma offset 16 and 32768 the chroma
// offset 128. White gives 60324 >> 8 = 235 and black 16. The offsets go in before the shift, which
// keeps the sums positive for inputs of 0..255.
void rgbToYuv(int r, int g, int b, int& y, int& u, int& v)
{
    y = clamp8((66 * r + 129 * g + 25 * b + 128 + 4096) >> 8);
    u = clamp8((-38 * r - 74 * g + 112 * b + 128 + 32768) >> 8);
    v = clamp8((112 * r - 94 * g - 18 * b + 128 + 32768) >> 8);
}

// The pixels stay where they were: a bitmap at x = 5 moves to x = 4 and gains one column on its
// left. Negative positions work too, -3 becoming -4.
RgbaBitmap alignToEven(const RgbaBitmap& b, int& x, int& y)
{
    const int dx = x & 1, dy = y & 1;
    x -= dx;
    y -= dy;
    if (!dx && !dy)
        return b;
    RgbaBitmap out = RgbaBitmap::make(b.w + dx, b.h + dy);
    for (int r = 0; r < b.h; ++r)
        std::memcpy(out.row(r + dy) + dx * 4, b.row(r), size_t(b.w) * 4);
    return out;
}

YuvaLayer YuvaLayer::fromRgba(const RgbaBitmap& bm)
{
    YuvaLayer l;
    if (bm.empty())
        return l;
    // Odd sizes are rounded up so that each chroma sample has four pixels behind it. The added
    // column or row keeps alpha 0 and so never shows.
    l.w = (bm.w + 1) & ~1;
    l.h = (bm.h + 1) & ~1;
    l.y.assign(size_t(l.w) * l.h, 16);
    l.a.assign(size_t(l.w) * l.h, 0);
    std::vector<int> us(size_t(l.w) * l.h, 128), vs(size_t(l.w) * l.h, 128);
    for (int yy = 0; yy < bm.h; ++yy) {
        const uint8_t* p = bm.row(yy);
        for (int xx = 0; xx < bm.w; ++xx, p += 4) {
            int Y, U, V;
            rgbToYuv(p[0], p[1], p[2], Y, U, V);
            const size_t i = size_t(yy) * l.w + xx;
            l.y[i] = uint8_t(Y);
            l.a[i] = p[3];
            us[i] = U;
            vs[i] = V;
        }
    }
    const int cw = l.w / 2, ch = l.h / 2;
    l.u.assign(size_t(cw) * ch, 128);
    l.v.assign(size_t(cw) * ch, 128);
    l.ca.assign(size_t(cw) * ch, 0);
    for (int cy = 0; cy < ch; ++cy)
        for (int cx = 0; cx < cw; ++cx) {
            // Chroma is averaged by alpha, so that transparent pixels don't tint the edges. One
            // opaque red pixel (U 90) beside three transparent ones gives U 90 with chroma alpha
            // 64, not a U washed out towards 128.
            int asum = 0, usum = 0, vsum = 0;
            for (int k = 0; k < 4; ++k) {
                const size_t i = size_t(cy * 2 + (k >> 1)) * l.w + cx * 2 + (k & 1);
                asum += l.a[i];
                usum += us[i] * l.a[i];
                vsum += vs[i] * l.a[i];
            }
            const size_t ci = size_t(cy) * cw + cx;
            l.ca[ci] = uint8_t((asum + 2) / 4);
            // A fully transparent block keeps the neutral 128, and the division by zero is
            // avoided.
            if (asum > 0) {
                l.u[ci] = uint8_t((usum + asum / 2) / asum);
                l.v[ci] = uint8_t((vsum + asum / 2) / asum);
            }
        }
    return l;
}

void blendLayer(AVFrame* f, const YuvaLayer& l, int x, int y)
{
    if (!f || l.empty())
        return;
    x &= ~1;
    y &= ~1;
    // Position and layer size are even, and the frame size is rounded down to even, so the clipped
    // area holds whole 2x2 blocks. An odd last column or row of the frame is left untouched.
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(f->width & ~1, x + l.w), y1 = std::min(f->height & ~1, y + l.h);
    if (x0 >= x1 || y0 >= y1)
        return;
    for (int yy = y0; yy < y1; ++yy) {
        uint8_t* d = f->data[0] + size_t(yy) * f->linesize[0];
        const uint8_t* sy = &l.y[size_t(yy - y) * l.w];
        const uint8_t* sa = &l.a[size_t(yy - y) * l.w];
        for (int xx = x0; xx < x1; ++xx) {
            const int a = sa[xx - x];
            if (a == 255)
                d[xx] = sy[xx - x];
            else if (a)
                d[xx] = mix(d[xx], sy[xx - x], a);
        }
    }
    // Halving x and y is exact only because they are even, also below zero: with y = -4, frame
    // chroma row 0 reads layer row 2.
    const int cw = l.w / 2;
    for (int cy = y0 / 2; cy < y1 / 2; ++cy) {
        uint8_t* du = f->data[1] + size_t(cy) * f->linesize[1];
        uint8_t* dv = f->data[2] + size_t(cy) * f->linesize[2];
        const size_t base = size_t(cy - y / 2) * cw;
        for (int cx = x0 / 2; cx < x1 / 2; ++cx) {
            const size_t i = base + (cx - x / 2);
            const int a = l.ca[i];
            if (!a)
                continue;
            du[cx] = mix(du[cx], l.u[i], a);
            dv[cx] = mix(dv[cx], l.v[i], a);
        }
    }
}

namespace
{
// result[d * 256 + s] of a blend mode for 8-bit channels, built once per mode; the
// modes without a short formula (overlay, soft light) read it.
const uint8_t* blendTable(unsigned mode)
{
    // The mode indexes both arrays, so it must be below 8. call_once lets several threads ask for
    // the same table while only one fills it.
    static std::once_flag once[8];
    static uint8_t tables[8][65536];
    std::call_once(once[mode], [mode] {
        for (int d = 0; d < 256; ++d)
            for (int s = 0; s < 256; ++s)
                tables[mode][d * 256 + s] = uint8_t(
                    clamp8(int(std::lround(blendChannel(d / 255.0, s / 255.0, mode) * 255))));
    });
    return tables[mode];
}

// Rounded division by 255 without a divide, also for negative v: 25500 gives 100 and -25500 gives
// -100. Multiples of 255 come out exact, so an opaque layer pixel yields precisely the blended
// value.
inline int div255(int v)
{
    return (v + 128 + ((v + 128) >> 8)) >> 8;
}

// One channel of a row: d = blend(d, s) weighted by a. Plain loops the compiler vectorises.
void blendRow(int* d, const int* s, const int* a, int n, unsigned mode, const uint8_t* table)
{
    // Each case moves d towards the blended value by a / 255, so d stays within 0..255 and remains
    // a valid table index. Modes 0, 3 and 7 take the default branch.
    switch (mode) {
    case 1:
        for (int i = 0; i < n; ++i)
            d[i] += div255((d[i] + s[i] - div255(d[i] * s[i]) - d[i]) * a[i]);
        break;
    case 2:
        // With d 200 and s 128 the product is 100; alpha 255 then gives 100, and alpha 128 gives
        // 200 - 50 = 150.
        for (int i = 0; i < n; ++i)
            d[i] += div255((div255(d[i] * s[i]) - d[i]) * a[i]);
        break;
    case 4:
        for (int i = 0; i < n; ++i)
            d[i] += div255((std::min(255, d[i] + s[i]) - d[i]) * a[i]);
        break;
    case 5:
        for (int i = 0; i < n; ++i)
            d[i] += div255((std::max(d[i], s[i]) - d[i]) * a[i]);
        break;
    case 6:
        for (int i = 0; i < n; ++i)
            d[i] += div255((std::min(d[i], s[i]) - d[i]) * a[i]);
        break;
    default:
        for (int i = 0; i < n; ++i)
            d[i] += div255((table[d[i] * 256 + s[i]] - d[i]) * a[i]);
        break;
    }
}
} // namespace

void blendRgbaMode(AVFrame* f, const RgbaBitmap& l, int x, int y, unsigned mode)
{
    if (!f || l.empty())
        return;
    // Unknown modes become normal, which also keeps the index into the tables in range.
    if (mode > 7)
        mode = 0;
    const uint8_t* table = blendTable(mode);
    x &= ~1;
    y &= ~1;
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    // The layer size is rounded down to even here, so n is even and the chroma loop can read i + 1
    // without passing the end of a row.
    const int x1 = std::min(f->width & ~1, x + (l.w & ~1)),
              y1 = std::min(f->height & ~1, y + (l.h & ~1));
    const int n = x1 - x0;
    if (n <= 0 || y0 >= y1)
        return;
    // Two rows at a time, so that each chroma sample is read and written once.
    std::vector<int> buf(size_t(n) * 8 * 2);
    int* ch[2][4]; // per row: R, G, B of the picture, then the alpha of the layer
    int* src[2][3];
    // Row k starts at n * 8 * k: picture R, G, B, then alpha, then layer R, G, B, each n long.
    // With n = 100 the alpha of row 1 starts at 1100.
    for (int k = 0; k < 2; ++k) {
        for (int c = 0; c < 4; ++c)
            ch[k][c] = buf.data() + size_t(n) * (k * 8 + c);
        for (int c = 0; c < 3; ++c)
            src[k][c] = buf.data() + size_t(n) * (k * 8 + 4 + c);
    }
    for (int gy = y0; gy < y1; gy += 2) {
        const uint8_t* pu = f->data[1] + size_t(gy / 2) * f->linesize[1];
        const uint8_t* pv = f->data[2] + size_t(gy / 2) * f->linesize[2];
        for (int k = 0; k < 2; ++k) {
            const uint8_t* py = f->data[0] + size_t(gy + k) * f->linesize[0];
            const uint8_t* s = l.row(gy + k - y) + size_t(x0 - x) * 4;
            for (int i = 0; i < n; ++i) {
                // The inverse of rgbToYuv: luma 16 becomes 0 and 235 becomes 255. Two neighbouring
                // columns and both rows read the same chroma sample.
                const int c = 298 * (py[x0 + i] - 16), du = pu[(x0 + i) / 2] - 128,
                          dv = pv[(x0 + i) / 2] - 128;
                ch[k][0][i] = clamp8((c + 409 * dv + 128) >> 8);
                ch[k][1][i] = clamp8((c - 100 * du - 208 * dv + 128) >> 8);
                ch[k][2][i] = clamp8((c + 516 * du + 128) >> 8);
                src[k][0][i] = s[i * 4];
                src[k][1][i] = s[i * 4 + 1];
                src[k][2][i] = s[i * 4 + 2];
                ch[k][3][i] = s[i * 4 + 3];
            }
            for (int c = 0; c < 3; ++c)
                blendRow(ch[k][c], src[k][c], ch[k][3], n, mode, table);
        }
        // Chroma is written only now, after both rows have been converted, since the second row
        // still needs the old samples.
        uint8_t* wu = f->data[1] + size_t(gy / 2) * f->linesize[1];
        uint8_t* wv = f->data[2] + size_t(gy / 2) * f->linesize[2];
        for (int k = 0; k < 2; ++k) {
            uint8_t* py = f->data[0] + size_t(gy + k) * f->linesize[0];
            // Pixels the layer doesn't cover keep their luma bytes, sparing them the rounding of
            // the trip through RGB.
            for (int i = 0; i < n; ++i)
                if (ch[k][3][i])
                    py[x0 + i] = uint8_t(clamp8(
                        (66 * ch[k][0][i] + 129 * ch[k][1][i] + 25 * ch[k][2][i] + 128 + 4096) >>
                        8));
        }
        for (int i = 0; i < n; i += 2) {
            if (!(ch[0][3][i] | ch[0][3][i + 1] | ch[1][3][i] | ch[1][3][i + 1]))
                continue;
            // One covered pixel is enough to rewrite the shared sample. The uncovered ones join
            // the average with the picture's own colour, so they hold the chroma back in
            // proportion.
            int r = 0, g = 0, b = 0;
            for (int k = 0; k < 2; ++k)
                for (int j = 0; j < 2; ++j) {
                    r += ch[k][0][i + j];
                    g += ch[k][1][i + j];
                    b += ch[k][2][i + j];
                }
            r = (r + 2) / 4;
            g = (g + 2) / 4;
            b = (b + 2) / 4;
            wu[(x0 + i) / 2] = uint8_t(clamp8((-38 * r - 74 * g + 112 * b + 128 + 32768) >> 8));
            wv[(x0 + i) / 2] = uint8_t(clamp8((112 * r - 94 * g - 18 * b + 128 + 32768) >> 8));
        }
    }
}

void blendMask(AVFrame* f, const uint8_t* mask, int stride, int w, int h, int x, int y,
               uint32_t color, unsigned opacity)
{
    if (!f || !mask || w <= 0 || h <= 0)
        return;
    const int r = color >> 24, g = (color >> 16) & 255, b = (color >> 8) & 255;
    // The low byte is transparency, so it is inverted. Colour 0xFF000080 at opacity 255 gives 127
    // * 255 = 32385, and full coverage then an alpha of 127. The product is divided by 65025 only
    // once, per pixel, with 32512 added to round.
    const unsigned a0 = (255 - (color & 255)) * std::min(opacity, 255u); // up to 255*255
    if (!a0)
        return;
    int Y, U, V;
    rgbToYuv(r, g, b, Y, U, V);
    const int fw = f->width, fh = f->height;
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(fw, x + w), y1 = std::min(fh, y + h);
    if (x0 >= x1 || y0 >= y1)
        return;
    for (int yy = y0; yy < y1; ++yy) {
        uint8_t* d = f->data[0] + size_t(yy) * f->linesize[0];
        // Shifted back by x so that the frame column xx indexes the mask directly.
        const uint8_t* m = mask + size_t(yy - y) * stride - x;
        for (int xx = x0; xx < x1; ++xx) {
            if (!m[xx])
                continue;
            const int a = int((m[xx] * a0 + 32512) / 65025);
            d[xx] = mix(d[xx], Y, a);
        }
    }
    // Unlike a prepared layer, a mask may start on an odd pixel, so blocks it only partly covers
    // are included: luma rows 5 to 7 touch chroma rows 2 and 3.
    for (int cy = y0 / 2; cy <= (y1 - 1) / 2 && cy < (fh + 1) / 2; ++cy) {
        uint8_t* du = f->data[1] + size_t(cy) * f->linesize[1];
        uint8_t* dv = f->data[2] + size_t(cy) * f->linesize[2];
        for (int cx = x0 / 2; cx <= (x1 - 1) / 2 && cx < (fw + 1) / 2; ++cx) {
            // Pixels outside the mask count as 0 while the sum is still divided by 4. A single
            // full pixel therefore gives its block a quarter of the colour, 64 of 255.
            unsigned sum = 0;
            for (int k = 0; k < 4; ++k) {
                const int px = cx * 2 + (k & 1) - x, py = cy * 2 + (k >> 1) - y;
                if (px >= 0 && py >= 0 && px < w && py < h)
                    sum += mask[size_t(py) * stride + px];
            }
            if (!sum)
                continue;
            const int a = int(((sum + 2) / 4 * a0 + 32512) / 65025);
            du[cx] = mix(du[cx], U, a);
            dv[cx] = mix(dv[cx], V, a);
        }
    }
}

void drawMaskRgba(RgbaBitmap& dst, const uint8_t* mask, int stride, int w, int h, int x, int y,
                  uint32_t color)
{
    const int r = color >> 24, g = (color >> 16) & 255, b = (color >> 8) & 255;
    const int ca = 255 - int(color & 255);
    // The loop bounds clip to the bitmap, so the mask may hang over any side.
    for (int yy = std::max(0, y); yy < std::min(dst.h, y + h); ++yy) {
        uint8_t* d = dst.row(yy);
        const uint8_t* m = mask + size_t(yy - y) * stride;
        for (int xx = std::max(0, x); xx < std::min(dst.w, x + w); ++xx) {
            const int sa = m[xx - x] * ca / 255;
            if (!sa)
                continue;
            uint8_t* p = d + size_t(xx) * 4;
            // Straight alpha: the colours are weighted by their alphas and divided by the
            // resulting one. On a transparent pixel the mask colour is stored undiluted. With sa
            // 128 over an opaque pixel, 200 over 100 gives 38300 / 255 = 150 and alpha stays 255.
            const int da = p[3];
            const int oa = sa + da * (255 - sa) / 255;
            if (!oa)
                continue;
            const int cs[3] = {r, g, b};
            for (int c = 0; c < 3; ++c)
                p[c] = uint8_t((cs[c] * sa + p[c] * da * (255 - sa) / 255) / oa);
            p[3] = uint8_t(oa);
        }
    }
}

} // namespace render
} // namespace wyc
