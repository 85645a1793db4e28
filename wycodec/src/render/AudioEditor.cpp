/*
 * Source sound enters through push() or pushSilence(), becomes interleaved float at the source's
 * first rate with the output's channels, gets its volume and music in mix(), and then runs through
 * one libavfilter graph that applies bands, rate and speed and converts to the delivered format.
 * pull() takes the finished frames out. open() has to succeed first, because it builds the graph
 * and the background readers; a null push() ends the input. The time t only places the music:
 * timestamps in the graph and on delivered frames are running sample counts.
 */
#include "AudioEditor.h"
#include "media_io.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/frame.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

namespace wyc
{
namespace render
{

namespace
{
std::string layoutName(const AVChannelLayout& l)
{
    char buf[128] = {0};
    // When libavutil cannot describe the layout, the channel count stands in for it, such as 2c
    // for two channels.
    if (av_channel_layout_describe(&l, buf, sizeof buf) < 0)
        std::snprintf(buf, sizeof buf, "%dc", l.nb_channels);
    return buf;
}

constexpr unsigned kMaxBands = 32;

// A graph from a source of float samples at `rate` through `filters` to a sink.
int buildGraph(AVFilterGraph* graph, AVFilterContext** src, AVFilterContext** sink, int rate,
               const AVChannelLayout& layout, const std::string& filters)
{
    graph->nb_threads = 1;
    char args[256];
    // The time base is one sample, so a pts handed to the graph is a plain sample count.
    std::snprintf(args, sizeof args,
                  "sample_rate=%d:sample_fmt=flt:channel_layout=%s:time_base=1/%d", rate,
                  layoutName(layout).c_str(), rate);
    int err = avfilter_graph_create_filter(src, avfilter_get_by_name("abuffer"), "in", args,
                                           nullptr, graph);
    if (err >= 0)
        err = avfilter_graph_create_filter(sink, avfilter_get_by_name("abuffersink"), "out",
                                           nullptr, nullptr, graph);
    // Both lists are named from the filter text's side: its open input "in" is fed by the source's
    // output, and its open output "out" runs into the sink's input. That is why the source goes
    // into `outputs` and the sink into `inputs`.
    AVFilterInOut* outputs = avfilter_inout_alloc();
    AVFilterInOut* inputs = avfilter_inout_alloc();
    if (err >= 0 && outputs && inputs) {
        outputs->name = av_strdup("in");
        outputs->filter_ctx = *src;
        inputs->name = av_strdup("out");
        inputs->filter_ctx = *sink;
        err = avfilter_graph_parse_ptr(graph, filters.c_str(), &inputs, &outputs, nullptr);
    } else if (err >= 0) {
        err = AVERROR(ENOMEM);
    }
    // The parser updates both lists through the pointers; what is left of them is freed here after
    // success and failure alike.
    avfilter_inout_free(&inputs);
    avfilter_inout_free(&outputs);
    return err >= 0 ? avfilter_graph_config(graph, nullptr) : err;
}
} // namespace

// A setting of 0 counts as 100. The two factors multiply: rate 200 with speed 50 gives 0.5 × 2 =
// 1, so the length stays while the pitch rises.
double timeFactor(const EditSettings& e)
{
    const double r = e.rate ? e.rate : 100, s = e.speed ? e.speed : 100;
    return (100.0 / r) * (100.0 / s);
}

AudioEditor::~AudioEditor()
{
    // m_src and m_sink belong to the graph and go with it, so they are not freed on their own.
    swr_free(&m_swr);
    avfilter_graph_free(&m_graph);
    av_channel_layout_uninit(&m_swrIn.layout);
    av_channel_layout_uninit(&m_in.layout);
    av_channel_layout_uninit(&m_out.layout);
}

// Joins one filter per usable band with commas; a band of 1000 Hz and 6 dB becomes
// equalizer=f=1000.000:t=o:w=1:g=6.000.
std::string AudioEditor::bandChain(const std::vector<std::pair<double, double>>& bands, int rate)
{
    std::string c;
    char buf[128];
    // Only the first kMaxBands entries are looked at, and entries skipped below count towards that
    // limit.
    const size_t n = std::min<size_t>(bands.size(), kMaxBands);
    for (size_t i = 0; i < n; ++i) {
        const double f = bands[i].first, g = bands[i].second;
        // A band has to lie strictly between 0 and half the rate: at 44100 one at 22050 is
        // dropped. A gain of 0 dB would change nothing.
        if (!std::isfinite(f) || !std::isfinite(g) || f <= 0 || f >= rate / 2.0 || g == 0)
            continue;
        // Each band is one octave wide, with its gain held within ±40 dB.
        std::snprintf(buf, sizeof buf, "equalizer=f=%.3f:t=o:w=1:g=%.3f", f,
                      std::max(-40.0, std::min(40.0, g)));
        if (!c.empty())
            c += ',';
        c += buf;
    }
    return c;
}

AudioEditor::BandFilter::~BandFilter()
{
    avfilter_graph_free(&m_graph);
    av_channel_layout_uninit(&m_layout);
}

bool AudioEditor::BandFilter::open(const std::vector<std::pair<double, double>>& bands, int rate,
                                   const AVChannelLayout& layout, std::string* error)
{
    const std::string filters = bandChain(bands, rate);
    // Success without a graph: m_graph stays null, and apply() then leaves the samples as they
    // are.
    if (filters.empty())
        return true;
    m_graph = avfilter_graph_alloc();
    if (!m_graph || av_channel_layout_copy(&m_layout, &layout) < 0) {
        *error = "background equaliser: out of memory";
        return false;
    }
    m_rate = rate;
    // The closing aformat keeps the output interleaved, because apply() copies from data[0] alone;
    // a planar format would put each channel in a plane of its own.
    const int err =
        buildGraph(m_graph, &m_src, &m_sink, rate, layout, filters + ",aformat=sample_fmts=flt");
    if (err < 0) {
        *error = "background equaliser: " + errorText(err);
        avfilter_graph_free(&m_graph);
        return false;
    }
    return true;
}

// Copies the samples into a frame, sends it through the graph and copies the result back. The
// filters keep their history from call to call, so the music has to arrive in playing order
// without gaps.
void AudioEditor::BandFilter::apply(float* s, int n)
{
    if (!m_graph || n <= 0)
        return;
    const int ch = m_layout.nb_channels;
    AVFrame* f = av_frame_alloc();
    bool ok = f != nullptr;
    if (ok) {
        f->format = AV_SAMPLE_FMT_FLT;
        f->sample_rate = m_rate;
        f->nb_samples = n;
        f->pts = m_pts;
        ok =
            av_channel_layout_copy(&f->ch_layout, &m_layout) >= 0 && av_frame_get_buffer(f, 0) >= 0;
    }
    if (ok) {
        std::memcpy(f->data[0], s, size_t(n) * ch * sizeof(float));
        m_pts += n;
        // On success the graph takes over the frame's buffer and leaves f empty, so the same f can
        // receive the output below.
        ok = av_buffersrc_add_frame(m_src, f) >= 0;
    }
    // The band filters give back each frame as it goes in: copy what comes out over
    // the input; on any failure the samples stay unfiltered.
    int done = 0;
    while (ok && done < n) {
        av_frame_unref(f);
        if (av_buffersink_get_frame(m_sink, f) < 0)
            break;
        const int take = std::min(n - done, f->nb_samples);
        std::memcpy(s + size_t(done) * ch, f->data[0], size_t(take) * ch * sizeof(float));
        done += take;
    }
    av_frame_free(&f);
}

// Builds the filter text in a fixed order: bands, rate, speed, output format. The bands come first
// so that their frequencies refer to the source's own pitch and rate.
std::string AudioEditor::chain(const EditSettings& e, const AudioFormat& in, const AudioFormat& out)
{
    std::string c;
    char buf[256];
    auto add = [&c](const char* f) {
        if (!c.empty())
            c += ',';
        c += f;
    };
    const std::string bands = bandChain(e.equalizer, in.sampleRate);
    if (!bands.empty())
        add(bands.c_str());
    if (e.rate != 100 && e.rate > 0) {
        // asetrate only relabels the samples, which shifts pitch and tempo together, and aresample
        // returns to the source rate. At 44100 with rate 200 the label is 88200, so half as many
        // samples come out, an octave higher. The 64-bit product avoids overflow before the clamp.
        const int rate =
            std::max(1000, std::min(768000, int(int64_t(in.sampleRate) * e.rate / 100)));
        std::snprintf(buf, sizeof buf, "asetrate=%d,aresample=%d", rate, in.sampleRate);
        add(buf);
    }
    if (e.speed != 100 && e.speed > 0) {
        // Slow speeds are split into stages: speed 10 starts at 0.1, adds three halvings (0.2,
        // 0.4, 0.8) and ends with atempo=0.800000, since 0.125 × 0.8 = 0.1.
        double tempo = std::min(100.0, e.speed / 100.0);
        while (tempo < 0.5) { // atempo goes down to half speed per stage
            add("atempo=0.5");
            tempo /= 0.5;
        }
        std::snprintf(buf, sizeof buf, "atempo=%.6f", tempo);
        add(buf);
    }
    // This part is added even without edits, so the chain is never empty and the sink delivers
    // exactly the output's rate, sample format and layout.
    std::snprintf(buf, sizeof buf,
                  "aresample=%d,aformat=sample_fmts=%s:sample_rates=%d:channel_layouts=%s",
                  out.sampleRate, av_get_sample_fmt_name(AVSampleFormat(out.sampleFmt)),
                  out.sampleRate, layoutName(out.layout).c_str());
    add(buf);
    return c;
}

bool AudioEditor::open(const EditSettings& edits, const AudioFormat& in, const AudioFormat& out,
                       int frameSize, bool strictSources)
{
    m_edits = edits;
    m_in.sampleRate = in.sampleRate;
    m_in.sampleFmt = in.sampleFmt;
    av_channel_layout_uninit(&m_in.layout);
    // A layout without a known channel order is replaced by the default one for its channel count,
    // at least mono.
    if (in.layout.order == AV_CHANNEL_ORDER_UNSPEC || !in.layout.nb_channels)
        av_channel_layout_default(&m_in.layout, std::max(1, in.layout.nb_channels));
    else
        av_channel_layout_copy(&m_in.layout, &in.layout);
    m_out.sampleRate = out.sampleRate;
    m_out.sampleFmt = out.sampleFmt;
    av_channel_layout_uninit(&m_out.layout);
    av_channel_layout_copy(&m_out.layout, &out.layout);
    if (m_in.sampleRate <= 0 || m_out.sampleRate <= 0 || !m_out.layout.nb_channels) {
        m_error = "audio edit: no sound format";
        return false;
    }
    // Mixing happens in float at the source's first rate and the output's channels.
    swr_free(&m_swr);
    // No converter exists until the first frame arrives; fitConverter() then builds it from the
    // format that frame really has.
    m_swrIn.sampleRate = 0;
    int err = 0;
    m_backgrounds.clear();
    for (const AudioBackground& bg : edits.backgrounds) {
        if (bg.file.empty())
            continue;
        Background b;
        b.edits = bg;
        b.reader.reset(new BackgroundAudio);
        std::string bgError;
        // The reader delivers at the mix rate and in the output's layout, so mix() can add its
        // samples to the source one to one.
        bool ok = b.reader->open(bg.file, m_in.sampleRate, m_out.layout, bg.loop, bg.splitStart,
                                 bg.splitEnd, bgError);
        if (ok && !bandChain(bg.equalizer, m_in.sampleRate).empty()) {
            b.bands.reset(new BandFilter);
            ok = b.bands->open(bg.equalizer, m_in.sampleRate, m_out.layout, &bgError);
        }
        if (ok) {
            m_backgrounds.push_back(std::move(b));
        } else if (strictSources) {
            // With strictSources off, a background that fails to open is left out and the others
            // still play.
            m_error = bgError;
            return false;
        }
    }

    m_graph = avfilter_graph_alloc();
    if (!m_graph) {
        m_error = "audio edit: out of memory";
        return false;
    }
    // The graph starts at the source's rate but already with the output's channels, matching what
    // fitConverter() produces.
    err = buildGraph(m_graph, &m_src, &m_sink, m_in.sampleRate, m_out.layout,
                     chain(edits, m_in, m_out));
    if (err < 0) {
        m_error = "audio edit graph: " + errorText(err);
        return false;
    }
    if (frameSize > 0)
        av_buffersink_set_frame_size(m_sink, unsigned(frameSize));
    return true;
}

// Works on n interleaved samples per channel, in place, in two passes. The source is scaled by the
// gains of all backgrounds before any music is added; in a single pass a later background would
// also lower the music of an earlier one.
void AudioEditor::mix(float* s, int n, uint64_t t)
{
    const int ch = m_out.layout.nb_channels;
    const int64_t rate = m_in.sampleRate;
    const int64_t t0 = int64_t(t);
    // Gain of the source per sample: the volume, lowered by the weight of each
    // background while it plays (or silenced where one replaces the source).
    std::vector<float> srcGain(size_t(n), float(m_edits.volume / 100.0));
    struct Span {
        int i0, i1;
    };
    std::vector<Span> spans(m_backgrounds.size());
    for (size_t k = 0; k < m_backgrounds.size(); ++k) {
        const AudioBackground& bg = m_backgrounds[k].edits;
        const int64_t start = int64_t(bg.showStart),
                      end = bg.showEnd ? int64_t(bg.showEnd) : INT64_MAX;
        // The show interval is cut to this frame as sample indexes i0 up to, not including, i1. At
        // 48000, a frame at 1 s and a start at 1.01 s give i0 = 10000 × 48000 / 1000000 = 480. An
        // interval that misses the frame ends with i0 >= i1 and is skipped below.
        const int i0 = t0 >= start ? 0 : int(std::min<int64_t>(n, (start - t0) * rate / 1000000));
        const int i1 =
            end == INT64_MAX
                ? n
                : int(std::max<int64_t>(0, std::min<int64_t>(n, (end - t0) * rate / 1000000)));
        spans[k] = {i0, i1};
        const double w = std::min(100u, bg.weight);
        // Up to weight 50 the source keeps its full level, then falls to 0 at 100; weight 75 gives
        // 0.5. Overlapping backgrounds multiply their factors.
        const double g = bg.mixMode == 1 ? 0.0 : std::min(1.0, (100.0 - w) / 50.0);
        for (int i = i0; i < i1; ++i)
            srcGain[size_t(i)] = float(srcGain[size_t(i)] * g);
    }
    for (int i = 0; i < n; ++i)
        if (srcGain[size_t(i)] != 1.0f)
            for (int c = 0; c < ch; ++c)
                s[size_t(i) * ch + c] *= srcGain[size_t(i)];
    for (size_t k = 0; k < m_backgrounds.size(); ++k) {
        Background& b = m_backgrounds[k];
        const int i0 = spans[k].i0, i1 = spans[k].i1;
        if (i0 >= i1)
            continue;
        const double w = std::min(100u, b.edits.weight);
        // The mirror of the source's curve: the music rises up to weight 50 and stays full above
        // it, so at 50 both play at full level.
        const double gain = std::min(1.0, w / 50.0) * b.edits.volume / 100.0;
        // Position in the music. Before the show start the first term is negative and cancels i0,
        // so the music begins at 0. A distance of up to rate / 20 samples (50 ms) from the
        // expected position counts as continuous; a larger one is a real jump.
        int64_t pos = (t0 - int64_t(b.edits.showStart)) * rate / 1000000 + i0;
        // Frames that follow each other read the music on without a gap: their times
        // are rounded by the container (to the millisecond in Matroska).
        if (b.next >= 0 && std::llabs(pos - b.next) <= rate / 20)
            pos = b.next;
        std::vector<float> music(size_t(i1 - i0) * ch);
        b.reader->read(music.data(), i1 - i0, pos);
        if (b.bands)
            b.bands->apply(music.data(), i1 - i0);
        b.next = pos + (i1 - i0);
        // The sum is not clamped: float holds values beyond 1.0 until the graph converts them.
        for (size_t j = 0; j < music.size(); ++j)
            s[size_t(i0) * ch + j] += float(music[j] * gain);
    }
}

// Sets the converter up for this frame's format: streams switch rate, layout or
// sample format in the middle (broadcasts, joined files).
bool AudioEditor::fitConverter(const AVFrame* frame)
{
    AVChannelLayout layout = {};
    if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || !frame->ch_layout.nb_channels)
        av_channel_layout_default(&layout, std::max(1, frame->ch_layout.nb_channels));
    else if (av_channel_layout_copy(&layout, &frame->ch_layout) < 0)
        return false;
    const int rate = frame->sample_rate > 0 ? frame->sample_rate : m_in.sampleRate;
    bool ok = true;
    // The converter is kept while the format stays the same, since it carries resampling state
    // between frames. Its output side is the same for every input format, so the graph never has
    // to change.
    if (!m_swr || rate != m_swrIn.sampleRate || frame->format != m_swrIn.sampleFmt ||
        av_channel_layout_compare(&layout, &m_swrIn.layout) != 0) {
        swr_free(&m_swr);
        const int err =
            swr_alloc_set_opts2(&m_swr, &m_out.layout, AV_SAMPLE_FMT_FLT, m_in.sampleRate, &layout,
                                AVSampleFormat(frame->format), rate, 0, nullptr);
        ok = err >= 0 && swr_init(m_swr) >= 0;
        if (ok) {
            // Recorded only once the converter works, because the comparison above relies on it.
            m_swrIn.sampleRate = rate;
            m_swrIn.sampleFmt = frame->format;
            av_channel_layout_uninit(&m_swrIn.layout);
            ok = av_channel_layout_copy(&m_swrIn.layout, &layout) >= 0;
        }
        if (!ok) {
            swr_free(&m_swr);
            m_swrIn.sampleRate = 0;
            m_error = "audio edit: cannot convert the sound";
        }
    }
    av_channel_layout_uninit(&layout);
    return ok;
}

// Mixes the background in and hands a float frame at the mix rate to the graph.
bool AudioEditor::addMixed(AVFrame* f, uint64_t t)
{
    mix(reinterpret_cast<float*>(f->data[0]), f->nb_samples, t);
    // The pts comes from the count, not from t, so the graph sees one unbroken stream. The count
    // has to move on before the frame is handed over, because that empties f.
    f->pts = m_inPts;
    m_inPts += f->nb_samples;
    const int err = av_buffersrc_add_frame(m_src, f);
    if (err < 0)
        m_error = "audio edit graph: " + errorText(err);
    return err >= 0;
}

bool AudioEditor::push(const AVFrame* frame, uint64_t t)
{
    if (!m_graph)
        return false;
    if (!frame) {
        // Only the first null reaches the graph as the end of input; further ones do nothing.
        if (!m_flushed && av_buffersrc_add_frame(m_src, nullptr) < 0)
            m_error = "audio edit graph: cannot finish";
        m_flushed = true;
        return true;
    }
    // An empty frame is accepted without effect; otherwise this is reached only when the converter
    // could not be set up.
    if (frame->nb_samples <= 0 || !fitConverter(frame))
        return frame->nb_samples <= 0;
    AVFrame* f = av_frame_alloc();
    if (!f) {
        m_error = "audio edit: out of memory";
        return false;
    }
    f->format = AV_SAMPLE_FMT_FLT;
    f->sample_rate = m_in.sampleRate;
    bool ok = av_channel_layout_copy(&f->ch_layout, &m_out.layout) >= 0;
    // Room for the new samples plus those the resampler still holds; the real count replaces it
    // after conversion.
    f->nb_samples = swr_get_out_samples(m_swr, frame->nb_samples) + 16;
    ok = ok && f->nb_samples > 0 && av_frame_get_buffer(f, 0) >= 0;
    if (!ok)
        m_error = "audio edit: out of memory";
    const int got =
        ok ? swr_convert(m_swr, f->data, f->nb_samples,
                         const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples)
           : 0;
    if (ok && got < 0) {
        m_error = "audio edit: " + errorText(got);
        ok = false;
    }
    // The resampler may keep all its input for later and return 0, which is no error; nothing is
    // pushed then.
    if (ok && got > 0) {
        f->nb_samples = got;
        ok = addMixed(f, t);
    }
    av_frame_free(&f);
    return ok;
}

bool AudioEditor::pushSilence(int64_t samples, uint64_t t)
{
    if (!m_graph || m_flushed)
        return false;
    constexpr int kChunk = 4096;
    bool ok = true;
    // Silence goes through addMixed() in blocks like decoded sound, with t moved on for each: 4096
    // samples at 48000 are 85333 µs. The lost fraction is far below the tolerance in mix(), so the
    // music runs on without a gap.
    while (ok && samples > 0) {
        const int n = int(std::min<int64_t>(samples, kChunk));
        AVFrame* f = av_frame_alloc();
        ok = f != nullptr;
        if (ok) {
            f->format = AV_SAMPLE_FMT_FLT;
            f->sample_rate = m_in.sampleRate;
            f->nb_samples = n;
            ok = av_channel_layout_copy(&f->ch_layout, &m_out.layout) >= 0 &&
                 av_frame_get_buffer(f, 0) >= 0;
            if (!ok)
                m_error = "audio edit: out of memory";
        } else {
            m_error = "audio edit: out of memory";
        }
        if (ok) {
            av_samples_set_silence(f->data, 0, n, f->ch_layout.nb_channels, AV_SAMPLE_FMT_FLT);
            ok = addMixed(f, t);
        }
        av_frame_free(&f);
        t += uint64_t(n) * 1000000u / uint64_t(m_in.sampleRate);
        samples -= n;
    }
    return ok;
}

int AudioEditor::pull(AVFrame* out)
{
    if (!m_sink)
        return AVERROR(EINVAL);
    const int err = av_buffersink_get_frame(m_sink, out);
    if (err >= 0) {
        // Rate and speed change the length, so delivered frames are numbered afresh by the samples
        // already given out.
        out->pts = m_outPts;
        m_outPts += out->nb_samples;
    }
    return err;
}

} // namespace render
} // namespace wyc
