#include "EditRenderer.h"

#include <cstdio>

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

namespace wyc {
namespace render {
namespace {

constexpr AVRational kMicro{1, 1000000};

std::string avError(const char* stage, int err)
{
    char buf[AV_ERROR_MAX_STRING_SIZE] = {0};
    av_strerror(err, buf, sizeof buf);
    return std::string(stage) + ": " + buf;
}

// Filters are created through the API with numeric arguments only, so no path or
// text can ever change what a filter does.
struct Graph {
    AVFilterGraph* graph = nullptr;
    AVFilterContext* src = nullptr;
    AVFilterContext* sink = nullptr;
    AVFilterContext* last = nullptr;
    int err = 0;
    std::string stage;

    ~Graph() { avfilter_graph_free(&graph); }

    AVFilterContext* add(const char* filter, const char* name, const char* args)
    {
        if (err < 0)
            return nullptr;
        AVFilterContext* ctx = nullptr;
        err = avfilter_graph_create_filter(&ctx, avfilter_get_by_name(filter), name, args, nullptr, graph);
        if (err < 0) {
            stage = filter;
            return nullptr;
        }
        if (last && (err = avfilter_link(last, 0, ctx, 0)) < 0) {
            stage = filter;
            return nullptr;
        }
        last = ctx;
        return ctx;
    }
};

bool drain(AVFilterContext* sink, std::vector<AVFrame*>& out, std::string& error)
{
    for (;;) {
        AVFrame* f = av_frame_alloc();
        if (!f) {
            error = "out of memory";
            return false;
        }
        int r = av_buffersink_get_frame(sink, f);
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) {
            av_frame_free(&f);
            return true;
        }
        if (r < 0) {
            av_frame_free(&f);
            error = avError("filter", r);
            return false;
        }
        out.push_back(f);
    }
}

// Signals the end of input once, then hands out what the graph still holds.
bool endOfInput(Graph& g, bool& flushed, std::vector<AVFrame*>& out, std::string& error)
{
    if (!flushed) {
        flushed = true;
        int r = av_buffersrc_add_frame(g.src, nullptr);
        if (r < 0) {
            error = avError("filter end", r);
            return false;
        }
    }
    return drain(g.sink, out, error);
}

int evenDown(double v)
{
    int n = int(v + 0.5);
    n &= ~1;
    return n < 2 ? 2 : n;
}

}  // namespace

// ---- video ----

struct VideoEditRenderer::Impl {
    Graph g;
    Time rangeStart = 0;
    bool flushed = false;
};

VideoEditRenderer::VideoEditRenderer() = default;
VideoEditRenderer::~VideoEditRenderer() = default;

void VideoEditRenderer::outputSize(const EditSettings& /*settings*/, const Source& source, int requestedWidth,
                                   int requestedHeight, int* width, int* height)
{
    if (requestedWidth > 0 && requestedHeight > 0) {
        *width = requestedWidth;
        *height = requestedHeight;
        return;
    }
    double sar = source.sar.num > 0 && source.sar.den > 0 ? av_q2d(source.sar) : 1.0;
    *width = evenDown(source.width * (sar > 1 ? sar : 1.0));
    *height = evenDown(source.height / (sar < 1 ? sar : 1.0));
}

bool VideoEditRenderer::open(const EditSettings& /*settings*/, const Source& source, const Output& output,
                             Time rangeStart)
{
    d_ = std::make_unique<Impl>();
    d_->rangeStart = rangeStart;
    Graph& g = d_->g;
    g.graph = avfilter_graph_alloc();
    if (!g.graph || source.width <= 0 || source.height <= 0 || output.width <= 0 || output.height <= 0 ||
        output.frameRate.num <= 0 || output.frameRate.den <= 0) {
        error_ = "video renderer: bad formats";
        return false;
    }
    g.graph->nb_threads = 1;
    AVRational sar = source.sar.num > 0 && source.sar.den > 0 ? source.sar : AVRational{1, 1};
    char args[256];
    std::snprintf(args, sizeof args, "video_size=%dx%d:pix_fmt=%d:time_base=1/1000000:pixel_aspect=%d/%d",
                  source.width, source.height, int(source.pixfmt), sar.num, sar.den);
    g.src = g.add("buffer", "in", args);
    std::snprintf(args, sizeof args, "w=%d:h=%d", output.width, output.height);
    g.add("scale", "fit", args);
    g.add("setsar", "sar", "sar=1");
    std::snprintf(args, sizeof args, "pix_fmts=%s", av_get_pix_fmt_name(output.pixfmt));
    g.add("format", "fmt", args);
    std::snprintf(args, sizeof args, "fps=%d/%d:round=near", output.frameRate.num, output.frameRate.den);
    g.add("fps", "rate", args);
    g.sink = g.add("buffersink", "out", nullptr);
    if (g.err >= 0)
        g.err = avfilter_graph_config(g.graph, nullptr);
    if (g.err < 0) {
        error_ = avError(g.stage.empty() ? "video filters" : g.stage.c_str(), g.err);
        return false;
    }
    return true;
}

bool VideoEditRenderer::process(const AVFrame* frame, Time time, std::vector<AVFrame*>& out)
{
    if (!d_ || !d_->g.sink || d_->flushed || !frame)
        return false;
    if (time < d_->rangeStart)
        return true;
    AVFrame* copy = av_frame_clone(frame);
    if (!copy) {
        error_ = "out of memory";
        return false;
    }
    copy->pts = int64_t(time - d_->rangeStart);
    int r = av_buffersrc_add_frame_flags(d_->g.src, copy, AV_BUFFERSRC_FLAG_KEEP_REF);
    av_frame_free(&copy);
    if (r < 0) {
        error_ = avError("video filter input", r);
        return false;
    }
    return drain(d_->g.sink, out, error_);
}

void VideoEditRenderer::addSubtitlePacket(const AVPacket* /*packet*/, Time /*start*/, Time /*duration*/)
{
}

bool VideoEditRenderer::flush(std::vector<AVFrame*>& out)
{
    if (!d_ || !d_->g.sink)
        return false;
    return endOfInput(d_->g, d_->flushed, out, error_);
}

// ---- audio ----

struct AudioEditRenderer::Impl {
    Graph g;
    Time rangeStart = 0;
    int sourceRate = 0;
    bool flushed = false;
};

AudioEditRenderer::AudioEditRenderer() = default;
AudioEditRenderer::~AudioEditRenderer() = default;

bool AudioEditRenderer::open(const EditSettings& /*settings*/, const Format& source, const Format& output,
                             int frameSize, Time rangeStart)
{
    d_ = std::make_unique<Impl>();
    d_->rangeStart = rangeStart;
    d_->sourceRate = source.sampleRate;
    Graph& g = d_->g;
    g.graph = avfilter_graph_alloc();
    if (!g.graph || source.sampleRate <= 0 || output.sampleRate <= 0) {
        error_ = "audio renderer: bad formats";
        return false;
    }
    g.graph->nb_threads = 1;
    char inLayout[128] = {0};
    char outLayout[128] = {0};
    AVChannelLayout srcLayout{};
    if (source.layout.order == AV_CHANNEL_ORDER_UNSPEC || source.layout.nb_channels <= 0)
        av_channel_layout_default(&srcLayout, source.layout.nb_channels > 0 ? source.layout.nb_channels : 2);
    else
        av_channel_layout_copy(&srcLayout, &source.layout);
    av_channel_layout_describe(&srcLayout, inLayout, sizeof inLayout);
    av_channel_layout_uninit(&srcLayout);
    av_channel_layout_describe(&output.layout, outLayout, sizeof outLayout);
    char args[512];
    std::snprintf(args, sizeof args, "time_base=1/%d:sample_rate=%d:sample_fmt=%s:channel_layout=%s",
                  source.sampleRate, source.sampleRate, av_get_sample_fmt_name(source.format), inLayout);
    g.src = g.add("abuffer", "in", args);
    std::snprintf(args, sizeof args, "%d", output.sampleRate);
    g.add("aresample", "rate", args);
    std::snprintf(args, sizeof args, "sample_fmts=%s:sample_rates=%d:channel_layouts=%s",
                  av_get_sample_fmt_name(output.format), output.sampleRate, outLayout);
    g.add("aformat", "fmt", args);
    g.sink = g.add("abuffersink", "out", nullptr);
    if (g.err >= 0)
        g.err = avfilter_graph_config(g.graph, nullptr);
    if (g.err < 0) {
        error_ = avError(g.stage.empty() ? "audio filters" : g.stage.c_str(), g.err);
        return false;
    }
    if (frameSize > 0)
        av_buffersink_set_frame_size(g.sink, unsigned(frameSize));
    return true;
}

bool AudioEditRenderer::push(const AVFrame* frame, Time time)
{
    if (!d_ || !d_->g.sink || d_->flushed || !frame)
        return false;
    // Samples before the range start are cut off exactly.
    int64_t skip = 0;
    if (time < d_->rangeStart) {
        skip = av_rescale(int64_t(d_->rangeStart - time), d_->sourceRate, 1000000);
        if (skip >= frame->nb_samples)
            return true;
    }
    AVFrame* copy = av_frame_clone(frame);
    if (!copy) {
        error_ = "out of memory";
        return false;
    }
    if (skip > 0) {
        // Move the data pointers past the skipped samples.
        const int planar = av_sample_fmt_is_planar(AVSampleFormat(copy->format));
        const int bps = av_get_bytes_per_sample(AVSampleFormat(copy->format));
        const int planes = planar ? copy->ch_layout.nb_channels : 1;
        const int step = int(skip) * bps * (planar ? 1 : copy->ch_layout.nb_channels);
        for (int p = 0; p < planes && p < AV_NUM_DATA_POINTERS; ++p)
            copy->data[p] += step;
        if (planes > AV_NUM_DATA_POINTERS)
            for (int p = 0; p < planes; ++p)
                copy->extended_data[p] += step;
        copy->nb_samples -= int(skip);
        time = d_->rangeStart;
    }
    copy->pts = av_rescale(int64_t(time - d_->rangeStart), d_->sourceRate, 1000000);
    int r = av_buffersrc_add_frame_flags(d_->g.src, copy, AV_BUFFERSRC_FLAG_KEEP_REF);
    av_frame_free(&copy);
    if (r < 0) {
        error_ = avError("audio filter input", r);
        return false;
    }
    return true;
}

bool AudioEditRenderer::pull(std::vector<AVFrame*>& out)
{
    if (!d_ || !d_->g.sink)
        return false;
    return drain(d_->g.sink, out, error_);
}

bool AudioEditRenderer::flush(std::vector<AVFrame*>& out)
{
    if (!d_ || !d_->g.sink)
        return false;
    return endOfInput(d_->g, d_->flushed, out, error_);
}

}  // namespace render
}  // namespace wyc
