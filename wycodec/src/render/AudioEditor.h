#pragma once
// The sound edits of one item: background music mixed in by weight over its show
// interval, the item's volume, the equaliser bands, the rate (pitch and tempo) and
// the speed (tempo only), delivered in the encoder's (or the device's) format.
#include <memory>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/channel_layout.h>
}

#include "BackgroundAudio.h"
#include "EditSettings.h"

struct AVFilterGraph;
struct AVFilterContext;
struct AVFrame;
struct SwrContext;

namespace wyc
{
namespace render
{

struct AudioFormat {
    int sampleRate = 44100;
    AVChannelLayout layout = AV_CHANNEL_LAYOUT_STEREO;
    int sampleFmt = 1; // AVSampleFormat (s16)
};

// Output length = source length × this factor; the pictures are retimed alike.
double timeFactor(const EditSettings& edits);

class AudioEditor
{
public:
    AudioEditor() = default;
    ~AudioEditor();
    AudioEditor(const AudioEditor&) = delete;
    AudioEditor& operator=(const AudioEditor&) = delete;

    // frameSize: samples per delivered frame (0 = as they come).
    bool open(const EditSettings& edits, const AudioFormat& in, const AudioFormat& out,
              int frameSize, bool strictSources = true);
    const std::string& error() const { return m_error; }

    // One decoded source frame shown at source time t (µs); null flushes. Frames may
    // change rate, layout or sample format on the way: each is converted as it comes.
    bool push(const AVFrame* frame, uint64_t t);
    // `samples` of silence (at mixRate()) shown from source time t, background music
    // still playing over it.
    bool pushSilence(int64_t samples, uint64_t t);
    // Samples pushed so far, at mixRate().
    int64_t pushed() const { return m_inPts; }
    // The rate the sound is mixed at: the source's first rate.
    int mixRate() const { return m_in.sampleRate; }
    // AVERROR(EAGAIN) when more input is needed, AVERROR_EOF after the flush.
    // Delivered pts count output samples from 0.
    int pull(AVFrame* out);

    static std::string chain(const EditSettings& edits, const AudioFormat& in,
                             const AudioFormat& out);
    // The equaliser bands (Hz, dB) as filters at the given rate; empty without bands.
    static std::string bandChain(const std::vector<std::pair<double, double>>& bands, int rate);

private:
    void mix(float* samples, int n, uint64_t t);
    bool fitConverter(const AVFrame* frame);
    bool addMixed(AVFrame* f, uint64_t t);

    EditSettings m_edits;
    AudioFormat m_in, m_out;
    SwrContext* m_swr = nullptr;
    AudioFormat m_swrIn; // what m_swr converts from
    AVFilterGraph* m_graph = nullptr;
    AVFilterContext* m_src = nullptr;
    AVFilterContext* m_sink = nullptr;
    // The background's own equaliser bands: a graph of the item's band filters.
    class BandFilter
    {
    public:
        BandFilter() = default;
        ~BandFilter();
        BandFilter(const BandFilter&) = delete;
        BandFilter& operator=(const BandFilter&) = delete;
        // False with *error when the graph cannot be built (no bands: nothing to do).
        bool open(const std::vector<std::pair<double, double>>& bands, int rate,
                  const AVChannelLayout& layout, std::string* error);
        // Filters n interleaved float samples in place.
        void apply(float* samples, int n);

    private:
        AVFilterGraph* m_graph = nullptr;
        AVFilterContext* m_src = nullptr;
        AVFilterContext* m_sink = nullptr;
        AVChannelLayout m_layout = {};
        int m_rate = 0;
        int64_t m_pts = 0;
    };
    struct Background {
        AudioBackground edits;
        std::unique_ptr<BackgroundAudio> reader;
        std::unique_ptr<BandFilter> bands; // null without bands
        int64_t next = -1;                 // position expected next
    };
    std::vector<Background> m_backgrounds;
    int64_t m_inPts = 0; // samples pushed into the graph
    int64_t m_outPts = 0;
    bool m_flushed = false;
    std::string m_error;
};

} // namespace render
} // namespace wyc
