/*
 * Turns and mirrors pictures through a small libavfilter graph: a buffer source, one or two
 * filters and a sink. apply() keeps the graph from picture to picture and has build() make a new
 * one when the size, pixel format or orientation differs from what it was built for.
 */
#include "upright.h"

#include <algorithm>
#include <cstdio>

#include "media_io.h"

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/frame.h>
#include <libavutil/mem.h>
}

namespace wyc
{

Upright::~Upright()
{
    avfilter_graph_free(&graph_);
}

int Upright::apply(const DisplayOrientation& o, AVFrame* frame, AVFrame* out, std::string* error)
{
    int r = 0;
    if (!graph_ || frame->width != w_ || frame->height != h_ || frame->format != fmt_ ||
        o.turn != turn_ || o.mirror != mirror_)
        r = build(o, frame, error);
    // KEEP_REF leaves the caller's frame intact; without it the source would take over its
    // reference.
    if (r >= 0)
        r = av_buffersrc_add_frame_flags(src_, frame, AV_BUFFERSRC_FLAG_KEEP_REF);
    if (r >= 0)
        r = av_buffersink_get_frame(sink_, out);
    if (r < 0 && error && error->empty())
        *error = "turn picture: " + errorText(r);
    return r;
}

int Upright::build(const DisplayOrientation& o, const AVFrame* f, std::string* error)
{
    const int turn = o.turn;
    // The graph owns both filter contexts, so src_ and sink_ dangle from here until cleared.
    avfilter_graph_free(&graph_);
    src_ = sink_ = nullptr;
    w_ = f->width;
    h_ = f->height;
    fmt_ = f->format;
    turn_ = turn;
    mirror_ = o.mirror;
    graph_ = avfilter_graph_alloc();
    if (!graph_) {
        if (error)
            *error = "turn picture: out of memory";
        return AVERROR(ENOMEM);
    }
    graph_->nb_threads = threads_;
    char args[160];
    // An unknown pixel aspect of 0/1 becomes 1/1.
    std::snprintf(
        args, sizeof args, "video_size=%dx%d:pix_fmt=%d:time_base=1/1000000:pixel_aspect=%d/%d", w_,
        h_, fmt_, std::max(1, f->sample_aspect_ratio.num), std::max(1, f->sample_aspect_ratio.den));
    // A turn then a mirror image is one filter each.
    const char* chain = nullptr;
    // For 90 with a mirror, the clockwise turn moves (x, y) to (h-1-y, x) and the mirror makes
    // that (y, x), a plain transpose, which is cclock_flip. The default mirrors without looking at
    // o.mirror, so an orientation with neither turn nor mirror must not come here.
    switch (turn) {
    case 90:
        chain = o.mirror ? "transpose=cclock_flip" : "transpose=clock";
        break;
    case 180:
        chain = o.mirror ? "vflip" : "hflip,vflip";
        break;
    case 270:
        chain = o.mirror ? "transpose=clock_flip" : "transpose=cclock";
        break;
    default:
        chain = "hflip";
        break;
    }
    AVFilterInOut* outputs = avfilter_inout_alloc();
    AVFilterInOut* inputs = avfilter_inout_alloc();
    int r = outputs && inputs ? 0 : AVERROR(ENOMEM);
    if (r >= 0)
        r = avfilter_graph_create_filter(&src_, avfilter_get_by_name("buffer"), "in", args, nullptr,
                                         graph_);
    if (r >= 0)
        r = avfilter_graph_create_filter(&sink_, avfilter_get_by_name("buffersink"), "out", nullptr,
                                         nullptr, graph_);
    if (r >= 0) {
        // Named from the chain's outside: the source's output feeds the chain's open input "in",
        // and the sink takes its "out".
        outputs->name = av_strdup("in");
        outputs->filter_ctx = src_;
        inputs->name = av_strdup("out");
        inputs->filter_ctx = sink_;
        r = outputs->name && inputs->name
                ? avfilter_graph_parse_ptr(graph_, chain, &inputs, &outputs, nullptr)
                : AVERROR(ENOMEM);
    }
    avfilter_inout_free(&inputs);
    avfilter_inout_free(&outputs);
    if (r >= 0)
        r = avfilter_graph_config(graph_, nullptr);
    // With graph_ null again, the next apply() builds anew instead of using a half-made graph.
    if (r < 0) {
        if (error)
            *error = "turn picture: " + errorText(r);
        avfilter_graph_free(&graph_);
        src_ = sink_ = nullptr;
    }
    return r;
}

} // namespace wyc
