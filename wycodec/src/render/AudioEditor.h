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

namespace wyc {
namespace render {

struct AudioFormat {
    int sampleRate = 44100;
    AVChannelLayout layout = AV_CHANNEL_LAYOUT_STEREO;
    int sampleFmt = 1;  // AVSampleFormat (s16)
};

// Output length = source length × this factor; the pictures are retimed alike.
double timeFactor(const EditSettings& edits);

class AudioEditor {
public:
    AudioEditor() = default;
    ~AudioEditor();
    AudioEditor(const AudioEditor&) = delete;
    AudioEditor& operator=(const AudioEditor&) = delete;

    // frameSize: samples per delivered frame (0 = as they come).
    bool open(const EditSettings& edits, const AudioFormat& in, const AudioFormat& out, int frameSize,
              bool strictSources = true);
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

    static std::string chain(const EditSettings& edits, const AudioFormat& in, const AudioFormat& out);

private:
    void mix(float* samples, int n, uint64_t t);
    bool fitConverter(const AVFrame* frame);
    bool addMixed(AVFrame* f, uint64_t t);

    EditSettings m_edits;
    AudioFormat m_in, m_out;
    SwrContext* m_swr = nullptr;
    AudioFormat m_swrIn;        // what m_swr converts from
    AVFilterGraph* m_graph = nullptr;
    AVFilterContext* m_src = nullptr;
    AVFilterContext* m_sink = nullptr;
    struct Background {
        AudioBackground edits;
        std::unique_ptr<BackgroundAudio> reader;
        int64_t next = -1;      // position expected next
    };
    std::vector<Background> m_backgrounds;
    int64_t m_inPts = 0;        // samples pushed into the graph
    int64_t m_outPts = 0;
    bool m_flushed = false;
    std::string m_error;
};

}  // namespace render
}  // namespace wyc
