#include "EditRenderer.h"

#include <cstdio>

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/pixdesc.h>
}

#include "AudioEditor.h"
#include "PictureEditor.h"
#include "media_io.h"

namespace wyc
{
namespace render
{
// Not the anonymous namespace: VideoEditRenderer::Impl, which has linkage, holds one.
namespace edit_renderer_detail
{

// Constant output frame rate: each edited picture is placed at its output time and
// the fps filter repeats or drops pictures to fill the output's frame grid.
struct FrameGrid {
    AVFilterGraph* graph = nullptr;
    AVFilterContext* src = nullptr;
    AVFilterContext* sink = nullptr;
    bool flushed = false;

    ~FrameGrid() { avfilter_graph_free(&graph); }

    bool open(int w, int h, AVPixelFormat fmt, AVRational rate, std::string& error)
    {
        graph = avfilter_graph_alloc();
        if (!graph) {
            error = "frame rate: out of memory";
            return false;
        }
        graph->nb_threads = 1;
        char args[160];
        std::snprintf(args, sizeof args,
                      "video_size=%dx%d:pix_fmt=%d:time_base=1/1000000:pixel_aspect=1/1", w, h,
                      int(fmt));
        int err = avfilter_graph_create_filter(&src, avfilter_get_by_name("buffer"), "in", args,
                                               nullptr, graph);
        AVFilterContext* fps = nullptr;
        if (err >= 0) {
            std::snprintf(args, sizeof args, "fps=%d/%d:round=near", rate.num, rate.den);
            err = avfilter_graph_create_filter(&fps, avfilter_get_by_name("fps"), "fps", args,
                                               nullptr, graph);
        }
        if (err >= 0)
            err = avfilter_graph_create_filter(&sink, avfilter_get_by_name("buffersink"), "out",
                                               nullptr, nullptr, graph);
        if (err >= 0)
            err = avfilter_link(src, 0, fps, 0);
        if (err >= 0)
            err = avfilter_link(fps, 0, sink, 0);
        if (err >= 0)
            err = avfilter_graph_config(graph, nullptr);
        if (err < 0) {
            error = "frame rate: " + errorText(err);
            return false;
        }
        return true;
    }
};

} // namespace edit_renderer_detail
using edit_renderer_detail::FrameGrid;

namespace
{

bool drain(AVFilterContext* sink, std::vector<AVFrame*>& out, std::string& error)
{
    for (;;) {
        AVFrame* f = av_frame_alloc();
        if (!f) {
            error = "out of memory";
            return false;
        }
        const int r = av_buffersink_get_frame(sink, f);
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) {
            av_frame_free(&f);
            return true;
        }
        if (r < 0) {
            av_frame_free(&f);
            error = "frame rate: " + errorText(r);
            return false;
        }
        out.push_back(f);
    }
}

} // namespace

// ---- video ----

struct VideoEditRenderer::Impl {
    PictureEditor editor;
    FrameGrid grid;
    bool fixedRate = false;
    Time rangeStart = 0;
    double factor = 1.0;
    bool flushed = false;
    int64_t lastPts = AV_NOPTS_VALUE, lastStep = 0; // output µs
    int64_t frameUs = 0;                            // one frame of the output's grid
    int64_t offsetUs = 0;
    // The last picture before the range start: it is still on screen at the start when
    // the next one comes later (a variable rate, a gap), so it opens the range.
    AVFrame* before = nullptr;
    Time beforeTime = 0;
    bool started = false; // a picture at or after the range start came

    ~Impl() { av_frame_free(&before); }
};

VideoEditRenderer::VideoEditRenderer() = default;
VideoEditRenderer::~VideoEditRenderer() = default;

void VideoEditRenderer::outputSize(const EditSettings& settings, const Source& source,
                                   int requestedWidth, int requestedHeight, int* width, int* height)
{
    const PictureGeometry g =
        PictureGeometry::compute(settings, source.width, source.height, source.sar.num,
                                 source.sar.den, requestedWidth, requestedHeight);
    *width = g.outW;
    *height = g.outH;
}

bool VideoEditRenderer::open(const EditSettings& settings, const Source& source,
                             const Output& output, Time rangeStart)
{
    d_ = std::make_unique<Impl>();
    d_->rangeStart = rangeStart;
    d_->factor = timeFactor(settings);
    PictureEditorSetup setup;
    setup.edits = settings;
    setup.subtitleParams = source.subtitleParams;
    setup.outputWidth = output.width;
    setup.outputHeight = output.height;
    setup.outputPixFmt = output.pixfmt;
    if (!d_->editor.open(setup, source.width, source.height, source.pixfmt, source.sar.num,
                         source.sar.den)) {
        error_ = d_->editor.error();
        return false;
    }
    d_->fixedRate = output.frameRate.num > 0 && output.frameRate.den > 0;
    if (d_->fixedRate)
        d_->frameUs = av_rescale(1000000, output.frameRate.den, output.frameRate.num);
    if (d_->fixedRate && !d_->grid.open(d_->editor.outputWidth(), d_->editor.outputHeight(),
                                        output.pixfmt, output.frameRate, error_))
        return false;
    return true;
}

bool VideoEditRenderer::process(const AVFrame* frame, Time time, std::vector<AVFrame*>& out)
{
    if (!d_ || d_->flushed || !frame)
        return false;
    if (time < d_->rangeStart && !d_->started) {
        // The latest one: a picture stamped out of order does not replace it.
        if (d_->before && d_->before->buf[0] && time < d_->beforeTime)
            return true;
        if (!d_->before)
            d_->before = av_frame_alloc();
        av_frame_unref(d_->before);
        if (!d_->before || av_frame_ref(d_->before, frame) < 0) {
            error_ = "out of memory";
            return false;
        }
        d_->beforeTime = time;
        return true;
    }
    if (time < d_->rangeStart)
        return true;
    // The grid keeps the later picture where both fall on one frame.
    const bool ok = d_->started || startRange(time > d_->rangeStart, out);
    return ok && place(frame, time, out);
}

// The range starts: the picture kept from before it, when there is one and `show`, is
// placed at its start; it is kept no longer.
bool VideoEditRenderer::startRange(bool show, std::vector<AVFrame*>& out)
{
    d_->started = true;
    const bool ok =
        !show || !d_->before || !d_->before->buf[0] || place(d_->before, d_->rangeStart, out);
    av_frame_free(&d_->before);
    return ok;
}

// One picture through the edits, at its output time.
bool VideoEditRenderer::place(const AVFrame* frame, Time time, std::vector<AVFrame*>& out)
{
    AVFrame* edited = av_frame_alloc();
    if (!edited) {
        error_ = "out of memory";
        return false;
    }
    if (!d_->editor.render(frame, time, edited)) {
        av_frame_free(&edited);
        error_ = d_->editor.error();
        return false;
    }
    // The encoder chooses its own picture types.
    edited->pict_type = AV_PICTURE_TYPE_NONE;
    edited->key_frame = 0;
    // Rate and speed retime the pictures as they do the sound.
    edited->pts = int64_t(double(time - d_->rangeStart) * d_->factor + 0.5) + d_->offsetUs;
    if (d_->lastPts != AV_NOPTS_VALUE && edited->pts > d_->lastPts)
        d_->lastStep = edited->pts - d_->lastPts;
    d_->lastPts = edited->pts;
    if (!d_->fixedRate) {
        out.push_back(edited);
        return true;
    }
    const int r = av_buffersrc_add_frame(d_->grid.src, edited);
    av_frame_free(&edited);
    if (r < 0) {
        error_ = "frame rate: " + errorText(r);
        return false;
    }
    return drain(d_->grid.sink, out, error_);
}

void VideoEditRenderer::setStartOffset(int64_t us)
{
    if (d_)
        d_->offsetUs = us;
}

void VideoEditRenderer::addSubtitlePacket(const AVPacket* packet, Time start, Time duration)
{
    if (d_)
        d_->editor.addSubtitlePacket(packet, start, duration);
}

bool VideoEditRenderer::flush(std::vector<AVFrame*>& out)
{
    if (!d_)
        return false;
    // A range that lies after the source's last picture (or between two far apart)
    // shows the picture on screen at its start.
    if (!d_->flushed && !d_->started && !startRange(true, out))
        return false;
    if (!d_->fixedRate || d_->flushed) {
        d_->flushed = true;
        return d_->fixedRate ? drain(d_->grid.sink, out, error_) : true;
    }
    d_->flushed = true;
    // The last picture lasts as long as the one before it, so the grid covers it too; a
    // lone picture (a still, a one-frame clip) lasts one frame of the grid.
    const int64_t step = d_->lastStep > 0 ? d_->lastStep : d_->frameUs;
    const int64_t end = d_->lastPts == AV_NOPTS_VALUE ? 0 : d_->lastPts + step;
    const int r = av_buffersrc_close(d_->grid.src, end, AV_BUFFERSRC_FLAG_PUSH);
    if (r < 0) {
        error_ = "frame rate end: " + errorText(r);
        return false;
    }
    return drain(d_->grid.sink, out, error_);
}

// ---- audio ----

struct AudioEditRenderer::Impl {
    AudioEditor editor;
    Time rangeStart = 0;
    bool started = false; // the first samples are placed exactly
    bool flushed = false;
};

AudioEditRenderer::AudioEditRenderer() = default;
AudioEditRenderer::~AudioEditRenderer() = default;

bool AudioEditRenderer::open(const EditSettings& settings, const Format& source,
                             const Format& output, int frameSize, Time rangeStart)
{
    d_ = std::make_unique<Impl>();
    d_->rangeStart = rangeStart;
    AudioFormat in, outFormat;
    in.sampleRate = source.sampleRate;
    in.sampleFmt = source.format;
    av_channel_layout_copy(&in.layout, &source.layout);
    outFormat.sampleRate = output.sampleRate;
    outFormat.sampleFmt = output.format;
    av_channel_layout_copy(&outFormat.layout, &output.layout);
    const bool ok = d_->editor.open(settings, in, outFormat, frameSize);
    av_channel_layout_uninit(&in.layout);
    av_channel_layout_uninit(&outFormat.layout);
    if (!ok) {
        error_ = d_->editor.error();
        return false;
    }
    return true;
}

bool AudioEditRenderer::push(const AVFrame* frame, Time time)
{
    if (!d_ || d_->flushed || !frame)
        return false;
    // Sound keeps the source's timeline: the frame belongs `want` samples after the
    // range start. Silence fills a late start or a gap; samples before the range start
    // or overlapping earlier ones are dropped. Once sound runs, differences within the
    // tolerance (container rounding) are left alone.
    const int rate = d_->editor.mixRate();
    const int64_t want = av_rescale(int64_t(time) - int64_t(d_->rangeStart), rate, 1000000);
    const int64_t have = d_->editor.pushed();
    const int64_t tolerance = d_->started ? rate / 100 : 0;
    const int frameRate = frame->sample_rate > 0 ? frame->sample_rate : rate;
    d_->started = true;
    int64_t skip = 0; // in the frame's own samples
    if (want - have > tolerance) {
        if (!d_->editor.pushSilence(want - have,
                                    Time(av_rescale(have, 1000000, rate)) + d_->rangeStart)) {
            error_ = d_->editor.error();
            return false;
        }
    } else if (have - want > tolerance) {
        skip = av_rescale(have - want, frameRate, rate);
        if (skip >= frame->nb_samples)
            return true;
        time += Time(av_rescale(skip, 1000000, frameRate));
    }
    AVFrame* copy = av_frame_clone(frame);
    if (!copy) {
        error_ = "out of memory";
        return false;
    }
    if (skip > 0) {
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
    }
    const bool ok = d_->editor.push(copy, time);
    av_frame_free(&copy);
    if (!ok)
        error_ = d_->editor.error();
    return ok;
}

bool AudioEditRenderer::pull(std::vector<AVFrame*>& out)
{
    if (!d_)
        return false;
    for (;;) {
        AVFrame* f = av_frame_alloc();
        if (!f) {
            error_ = "out of memory";
            return false;
        }
        const int r = d_->editor.pull(f);
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) {
            av_frame_free(&f);
            return true;
        }
        if (r < 0) {
            av_frame_free(&f);
            error_ = "audio filters: " + errorText(r);
            return false;
        }
        out.push_back(f);
    }
}

bool AudioEditRenderer::flush(std::vector<AVFrame*>& out)
{
    if (!d_)
        return false;
    if (!d_->flushed) {
        d_->flushed = true;
        if (!d_->editor.push(nullptr, 0)) {
            error_ = d_->editor.error();
            return false;
        }
    }
    return pull(out);
}

} // namespace render
} // namespace wyc
