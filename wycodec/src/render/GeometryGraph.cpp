/*
 * Turns the edit settings and a computed geometry into a libavfilter chain and runs pictures
 * through it. colourOf() clamps the colour values and decides which filters are needed; chain()
 * writes them with the geometry as filter text; open() builds a graph of that text between a
 * buffer source and a buffer sink. Pictures then go in by push() and come out by pull().
 * setColour() changes values in the running graph and returns false where open() has to be called
 * again. The graph owns its source and sink, so close() frees one pointer and clears all three.
 */
#include "GeometryGraph.h"
#include "media_io.h"

#include <algorithm>
#include <cstdio>

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

namespace wyc
{
namespace render
{

namespace
{
// Takes doubles only, so the conversions in f have to be floating ones; whole numbers are printed
// with %.0f. Text past 159 characters is cut off.
std::string fmt(const char* f, double a = 0, double b = 0, double c = 0, double d = 0)
{
    char buf[160];
    std::snprintf(buf, sizeof buf, f, a, b, c, d);
    return buf;
}
// The colour filters' values, as the chain and the live changes give them.
struct Colour {
    bool eq = false, hue = false;
    std::string brightness, contrast, saturation, degrees;
};

Colour colourOf(const EditSettings& e)
{
    Colour c;
    const int brightness = std::max(-255, std::min(255, e.brightness));
    const int contrast = std::max(0, std::min(1000, e.contrast));
    const int saturation = std::max(0, std::min(300, e.saturation));
    // 0, 100 and 100 are the neutral values: with them the filter is left out of the chain. A
    // contrast of 150 makes eq true and gives the text 1.5000.
    c.eq = brightness != 0 || contrast != 100 || saturation != 100;
    // eq truncates 100 × brightness: nudge it off the step below.
    c.brightness = fmt("%.6f", brightness / 255.0 + 1e-6);
    c.contrast = fmt("%.4f", contrast / 100.0);
    c.saturation = fmt("%.4f", saturation / 100.0);
    const int hue = std::max(-180, std::min(180, e.hue));
    c.hue = hue != 0;
    c.degrees = fmt("%.0f", hue);
    return c;
}
} // namespace

GeometryGraph::~GeometryGraph()
{
    close();
}

void GeometryGraph::close()
{
    avfilter_graph_free(&m_graph);
    m_src = m_sink = nullptr;
}

// The order matters: the crop is in source coordinates, so it comes before the turn, and the
// mirror acts on the turned picture. The fit size is the one after the turn.
std::string GeometryGraph::chain(const EditSettings& e, const PictureGeometry& g)
{
    std::string c;
    auto add = [&c](const std::string& f) {
        if (!c.empty())
            c += ',';
        c += f;
    };
    if (g.crop.x || g.crop.y || g.crop.w != g.srcW || g.crop.h != g.srcH)
        add(fmt("crop=%.0f:%.0f:%.0f:%.0f:exact=1", g.crop.w, g.crop.h, g.crop.x, g.crop.y));
    if (g.turn == 90)
        add("transpose=clock");
    else if (g.turn == 270)
        add("transpose=cclock");
    else if (g.turn == 180)
        add("hflip,vflip");
    if (g.mirror)
        add("hflip");
    const Colour colour = colourOf(e);
    if (colour.eq)
        add("eq=brightness=" + colour.brightness + ":contrast=" + colour.contrast +
            ":saturation=" + colour.saturation);
    if (colour.hue)
        add("hue=h=" + colour.degrees);
    add(fmt("scale=%.0f:%.0f:flags=bicubic", g.fitW, g.fitH));
    add("format=yuv420p");
    if (g.padded) {
        // pad keeps to the chroma grid: an odd output is padded to the even size above it,
        // then cut back.
        const int padW = (g.outW + 1) & ~1, padH = (g.outH + 1) & ~1;
        // A padded 853 x 480 output is first padded to 854 x 480, since (853 + 1) & ~1 is 854, and
        // the crop after it takes the last column off. The mask on padColor drops the top byte, so
        // %06X writes exactly six digits.
        char pad[128];
        std::snprintf(pad, sizeof pad, "pad=%d:%d:%d:%d:color=0x%06X", padW, padH, g.fitX, g.fitY,
                      e.padColor & 0xFFFFFFu);
        add(pad);
        if (padW != g.outW || padH != g.outH)
            add(fmt("crop=%.0f:%.0f:0:0:exact=1", g.outW, g.outH));
    }
    add("setsar=1");
    return c;
}

bool GeometryGraph::open(const EditSettings& e, const PictureGeometry& g, int srcPixFmt,
                         std::string& error, int threads)
{
    // A graph from an earlier open() goes first, so a failure below leaves the object closed, not
    // with the old graph.
    close();
    // A size no picture can have would fail on every picture instead.
    if (av_image_check_size(unsigned(std::max(0, g.outW)), unsigned(std::max(0, g.outH)), 0,
                            nullptr) < 0 ||
        av_image_check_size(unsigned(std::max(0, g.fitW)), unsigned(std::max(0, g.fitH)), 0,
                            nullptr) < 0) {
        error = "edit graph: cannot draw a " + std::to_string(g.outW) + "x" +
                std::to_string(g.outH) + " picture";
        return false;
    }
    m_graph = avfilter_graph_alloc();
    if (!m_graph) {
        error = "edit graph: out of memory";
        return false;
    }
    // Slice threads (0 = one per core): scale, crop, eq and transpose split each picture,
    // so a conversion's edits do not hold up the job's thread.
    m_graph->nb_threads = std::max(0, threads);
    char args[256];
    std::snprintf(args, sizeof args,
                  "video_size=%dx%d:pix_fmt=%d:time_base=1/1000000:pixel_aspect=1/1", g.srcW,
                  g.srcH, srcPixFmt);
    int err = avfilter_graph_create_filter(&m_src, avfilter_get_by_name("buffer"), "in", args,
                                           nullptr, m_graph);
    if (err >= 0)
        err = avfilter_graph_create_filter(&m_sink, avfilter_get_by_name("buffersink"), "out",
                                           nullptr, nullptr, m_graph);
    m_description = chain(e, g);
    const Colour colour = colourOf(e);
    m_hasEq = colour.eq;
    m_hasHue = colour.hue;
    // Named from the side of the two filters made above: outputs is the source's open output,
    // which feeds the start of the chain, and inputs is the sink's open input, which takes its
    // end.
    AVFilterInOut* outputs = nullptr;
    AVFilterInOut* inputs = nullptr;
    if (err >= 0) {
        outputs = avfilter_inout_alloc();
        inputs = avfilter_inout_alloc();
        if (!outputs || !inputs) {
            err = AVERROR(ENOMEM);
        } else {
            // av_strdup(), since avfilter_inout_free() frees the name with the entry.
            outputs->name = av_strdup("in");
            outputs->filter_ctx = m_src;
            inputs->name = av_strdup("out");
            inputs->filter_ctx = m_sink;
            err = avfilter_graph_parse_ptr(m_graph, m_description.c_str(), &inputs, &outputs,
                                           nullptr);
        }
    }
    // The parser changes these pointers to the ends it left unlinked, so both are freed here on
    // success and failure alike; null is accepted.
    avfilter_inout_free(&inputs);
    avfilter_inout_free(&outputs);
    if (err >= 0)
        err = avfilter_graph_config(m_graph, nullptr);
    if (err < 0) {
        error = "edit graph: " + errorText(err);
        close();
        return false;
    }
    // A graph that would give pictures of another size draws nothing the caller can use.
    if (av_buffersink_get_w(m_sink) != g.outW || av_buffersink_get_h(m_sink) != g.outH) {
        error = "edit graph: cannot draw a " + std::to_string(g.outW) + "x" +
                std::to_string(g.outH) + " picture";
        close();
        return false;
    }
    return true;
}

// A failed command can leave some of the new values in the graph, so after false the caller has to
// open() again rather than go on with it.
bool GeometryGraph::setColour(const EditSettings& e, const PictureGeometry& g)
{
    if (!m_graph)
        return false;
    const Colour now = colourOf(e);
    // Only the values of filters the graph has change in place; a filter to add or take
    // out (back at its neutral values) needs another graph.
    if (now.eq != m_hasEq || now.hue != m_hasHue)
        return false;
    auto send = [this](const char* filter, const char* name, const std::string& value) {
        return avfilter_graph_send_command(m_graph, filter, name, value.c_str(), nullptr, 0, 0) >=
               0;
    };
    if (now.eq &&
        !(send("eq", "brightness", now.brightness) && send("eq", "contrast", now.contrast) &&
          send("eq", "saturation", now.saturation)))
        return false;
    if (now.hue && !send("hue", "h", now.degrees))
        return false;
    m_description = chain(e, g);
    return true;
}

int GeometryGraph::push(AVFrame* frame)
{
    if (!m_src)
        return AVERROR(EINVAL);
    // KEEP_REF leaves the caller's reference in place: the caller still has to free its frame.
    return av_buffersrc_add_frame_flags(m_src, frame, AV_BUFFERSRC_FLAG_KEEP_REF);
}

int GeometryGraph::pull(AVFrame* out)
{
    if (!m_sink)
        return AVERROR(EINVAL);
    return av_buffersink_get_frame(m_sink, out);
}

} // namespace render
} // namespace wyc
