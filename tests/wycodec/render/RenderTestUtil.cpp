/*
 * Draws test pictures from a colour function, reads their pixels back as RGB and measures tones in
 * sound. A colour goes through toYuv when drawn and toRgb when read, so it returns with rounding
 * and shared chroma, which near() absorbs with its tolerance.
 */
#include "RenderTestUtil.h"

#include <cmath>
#include <cstdlib>

#include "TestMedia.h"

namespace rt
{

namespace
{
int clamp8(int v)
{
    return v < 0 ? 0 : v > 255 ? 255 : v;
}
// BT.601 limited range, computed here independently of the code under test.
void toYuv(const Rgb& c, int& y, int& u, int& v)
{
    // White gives 16 + 219 = 235 and black 16, both with chroma 128, as the chroma weights add up
    // to zero.
    y = clamp8(int(std::lround(16 + (65.481 * c.r + 128.553 * c.g + 24.966 * c.b) / 255)));
    u = clamp8(int(std::lround(128 + (-37.797 * c.r - 74.203 * c.g + 112.0 * c.b) / 255)));
    v = clamp8(int(std::lround(128 + (112.0 * c.r - 93.786 * c.g - 18.214 * c.b) / 255)));
}
Rgb toRgb(int y, int u, int v)
{
    const double c = 1.164383 * (y - 16);
    return {clamp8(int(std::lround(c + 1.596027 * (v - 128)))),
            clamp8(int(std::lround(c - 0.391762 * (u - 128) - 0.812968 * (v - 128)))),
            clamp8(int(std::lround(c + 2.017232 * (u - 128))))};
}
} // namespace

AVFrame* makeFrame(int w, int h, const std::function<Rgb(int, int)>& fill)
{
    AVFrame* f = av_frame_alloc();
    f->format = 0; // AV_PIX_FMT_YUV420P
    f->width = w;
    f->height = h;
    av_frame_get_buffer(f, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgb c = fill(x, y);
            int Y, U, V;
            toYuv(c, Y, U, V);
            f->data[0][y * f->linesize[0] + x] = uint8_t(Y);
            // Chroma comes from the top left pixel of each 2x2 block, not from an average, so a
            // colour edge at an odd coordinate shows the chroma of its even neighbour.
            if (!(x & 1) && !(y & 1)) {
                f->data[1][(y / 2) * f->linesize[1] + x / 2] = uint8_t(U);
                f->data[2][(y / 2) * f->linesize[2] + x / 2] = uint8_t(V);
            }
        }
    return f;
}

int luma(const AVFrame* f, int x, int y)
{
    return f->data[0][y * f->linesize[0] + x];
}

Rgb pixel(const AVFrame* f, int x, int y)
{
    return toRgb(luma(f, x, y), f->data[1][(y / 2) * f->linesize[1] + x / 2],
                 f->data[2][(y / 2) * f->linesize[2] + x / 2]);
}

bool near(const Rgb& a, const Rgb& b, int t)
{
    return std::abs(a.r - b.r) <= t && std::abs(a.g - b.g) <= t && std::abs(a.b - b.b) <= t;
}

QString describe(const Rgb& c)
{
    return QString("(%1,%2,%3)").arg(c.r).arg(c.g).arg(c.b);
}

double toneLevel(const std::vector<float>& s, double freq, double from, double to, int rate)
{
    // A window past the end is cut to the samples there are; an empty one measures 0.
    const size_t a = size_t(from * rate), b = std::min(s.size(), size_t(to * rate));
    if (b <= a)
        return 0;
    double re = 0, im = 0;
    for (size_t i = a; i < b; ++i) {
        re += s[i] * std::cos(2 * M_PI * freq * double(i) / rate);
        im += s[i] * std::sin(2 * M_PI * freq * double(i) / rate);
    }
    // A sine of amplitude A over N samples sums to about A × N / 2 whatever its phase, so 2 / N
    // gives A back.
    return 2 * std::sqrt(re * re + im * im) / double(b - a);
}

QString picture(const QString& name, const QString& lavfi)
{
    return TestMedia::fixture(name, {"-f", "lavfi", "-i", lavfi, "-frames:v", "1"});
}

} // namespace rt
