#pragma once
// Pictures made in memory for the renderer tests, and pixel readers.
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
}

namespace rt
{

struct Rgb {
    int r, g, b;
};

// A planar YUV 4:2:0 picture whose pixel (x, y) has the colour fill(x, y).
AVFrame* makeFrame(int w, int h, const std::function<Rgb(int, int)>& fill);
// The colour of one output pixel (through chroma of its pair).
Rgb pixel(const AVFrame* f, int x, int y);
int luma(const AVFrame* f, int x, int y);
bool near(const Rgb& a, const Rgb& b, int tolerance = 24);
QString describe(const Rgb& c);

// Amplitude of one frequency in samples[from..to) seconds (Goertzel).
double toneLevel(const std::vector<float>& samples, double freq, double from, double to, int rate);

// A PNG made by ffmpeg from a lavfi source description (cached fixture).
QString picture(const QString& name, const QString& lavfi);

struct FramePtr {
    AVFrame* f = nullptr;
    explicit FramePtr(AVFrame* frame = nullptr) : f(frame) {}
    ~FramePtr() { av_frame_free(&f); }
    FramePtr(const FramePtr&) = delete;
    FramePtr& operator=(const FramePtr&) = delete;
    AVFrame* get() const { return f; }
};

} // namespace rt
