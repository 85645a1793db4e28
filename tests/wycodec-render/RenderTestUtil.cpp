/*
 * Makes test pictures and measures rendered output. makeFrame converts an RGB drawing to YUV 4:2:0
 * and pixel converts one position back, so a test can compare colours through near with a
 * tolerance for the rounding and shared chroma of that trip. toneLevel does the same job for
 * sound.
 */
#include "RenderTestUtil.h"

#include <cmath>
#include <cstdlib>

#include "TestMedia.h"
#include "YuvBlend.h"

namespace rt {

// Chroma comes from the top-left pixel of each 2x2 block, without averaging, so colour edges in
// fill should lie on even coordinates. The caller owns the frame.
AVFrame* makeFrame(int w, int h, const std::function<Rgb(int, int)>& fill) {
    AVFrame* f = av_frame_alloc();
    f->format = 0;  // AV_PIX_FMT_YUV420P
    f->width = w;
    f->height = h;
    // Needs format, width and height set first, as they determine the plane sizes.
    av_frame_get_buffer(f, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgb c = fill(x, y);
            int Y, U, V;
            wyc::render::rgbToYuv(c.r, c.g, c.b, Y, U, V);
            f->data[0][y * f->linesize[0] + x] = uint8_t(Y);
            if (!(x & 1) && !(y & 1)) {
                f->data[1][(y / 2) * f->linesize[1] + x / 2] = uint8_t(U);
                f->data[2][(y / 2) * f->linesize[2] + x / 2] = uint8_t(V);
            }
        }
    return f;
}

int luma(const AVFrame* f, int x, int y) {
    return f->data[0][y * f->linesize[0] + x];
}

Rgb pixel(const AVFrame* f, int x, int y) {
    Rgb c;
    wyc::render::yuvToRgb(luma(f, x, y), f->data[1][(y / 2) * f->linesize[1] + x / 2],
                          f->data[2][(y / 2) * f->linesize[2] + x / 2], c.r, c.g, c.b);
    return c;
}

bool near(const Rgb& a, const Rgb& b, int t) {
    return std::abs(a.r - b.r) <= t && std::abs(a.g - b.g) <= t && std::abs(a.b - b.b) <= t;
}

QString describe(const Rgb& c) {
    return QString("(%1,%2,%3)").arg(c.r).arg(c.g).arg(c.b);
}

// Correlates the samples with a cosine and a sine, so phase does not matter. Over whole cycles a
// sine of amplitude 0.5 gives about 0.5. An empty span gives 0.
double toneLevel(const std::vector<float>& s, double freq, double from, double to, int rate) {
    const size_t a = size_t(from * rate), b = std::min(s.size(), size_t(to * rate));
    if (b <= a)
        return 0;
    double re = 0, im = 0;
    for (size_t i = a; i < b; ++i) {
        re += s[i] * std::cos(2 * M_PI * freq * double(i) / rate);
        im += s[i] * std::sin(2 * M_PI * freq * double(i) / rate);
    }
    return 2 * std::sqrt(re * re + im * im) / double(b - a);
}

QString picture(const QString& name, const QString& lavfi) {
    return TestMedia::fixture(name, {"-f", "lavfi", "-i", lavfi, "-frames:v", "1"});
}

}  // namespace rt
