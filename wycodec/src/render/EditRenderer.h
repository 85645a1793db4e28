// The edit renderers: everything between decoding and encoding. Conversions, merges
// and the player call only these classes, so preview and output are made alike.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "EditSettings.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
#include <libavutil/rational.h>
#include <libavutil/samplefmt.h>
}

namespace wyc
{
namespace render
{

class VideoEditRenderer
{
public:
    struct Source {
        int width = 0, height = 0;
        AVRational sar{1, 1}; // 0/1 = square pixels
        AVPixelFormat pixfmt = AV_PIX_FMT_NONE;
        AVRational frameRate{0, 1}; // guess, 0/1 = unknown
        // The embedded subtitle track chosen for burning in (null = none); its
        // packets arrive through addSubtitlePacket().
        const AVCodecParameters* subtitleParams = nullptr;
    };
    struct Output {
        int width = 0, height = 0; // resolve with outputSize()
        AVPixelFormat pixfmt = AV_PIX_FMT_YUV420P;
        AVRational frameRate{25, 1}; // constant output frame rate
    };

    VideoEditRenderer();
    ~VideoEditRenderer();
    VideoEditRenderer(const VideoEditRenderer&) = delete;
    VideoEditRenderer& operator=(const VideoEditRenderer&) = delete;

    // The picture size the output gets for a requested size (0x0 = the fitted
    // content size, even numbers).
    static void outputSize(const EditSettings& settings, const Source& source, int requestedWidth,
                           int requestedHeight, int* width, int* height);

    // rangeStart: source time (µs) that becomes output time 0.
    bool open(const EditSettings& settings, const Source& source, const Output& output,
              Time rangeStart);

    // One decoded picture at source time `time` (µs, media timeline). Appends the
    // output pictures now due; their pts count output frames from the range start
    // (time base 1 / output frame rate). The caller frees them (av_frame_free).
    bool process(const AVFrame* frame, Time time, std::vector<AVFrame*>& out);

    // Output time (µs) at which the range start is shown: a part of a merge may start
    // between two frames of the grid. Set before the first picture; 0 by default.
    void setStartOffset(int64_t us);

    // A packet of the subtitle track, its times on the media timeline (µs).
    void addSubtitlePacket(const AVPacket* packet, Time start, Time duration);

    // End of the source: appends the remaining pictures.
    bool flush(std::vector<AVFrame*>& out);

    const std::string& error() const { return error_; }

private:
    bool place(const AVFrame* frame, Time time, std::vector<AVFrame*>& out);
    bool startRange(bool show, std::vector<AVFrame*>& out);

    struct Impl;
    std::unique_ptr<Impl> d_;
    std::string error_;
};

class AudioEditRenderer
{
public:
    struct Format {
        int sampleRate = 44100;
        AVChannelLayout layout = AV_CHANNEL_LAYOUT_STEREO;
        AVSampleFormat format = AV_SAMPLE_FMT_FLTP;
    };

    AudioEditRenderer();
    ~AudioEditRenderer();
    AudioEditRenderer(const AudioEditRenderer&) = delete;
    AudioEditRenderer& operator=(const AudioEditRenderer&) = delete;

    // frameSize: samples per output frame the encoder needs (0 = any).
    bool open(const EditSettings& settings, const Format& source, const Format& output,
              int frameSize, Time rangeStart);

    // One decoded audio frame at source time `time` (µs), placed on the source's
    // timeline: silence fills a late start and gaps, overlaps are dropped.
    bool push(const AVFrame* frame, Time time);
    // Output frames ready now; pts in samples at the output rate from the range start.
    bool pull(std::vector<AVFrame*>& out);
    // End of the source: the rest.
    bool flush(std::vector<AVFrame*>& out);

    const std::string& error() const { return error_; }

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
    std::string error_;
};

} // namespace render
} // namespace wyc
