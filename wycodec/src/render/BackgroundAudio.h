#pragma once
// The background music of an item: decoded on demand into interleaved float
// samples at the mixing rate and channel layout, looped over its used part.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/channel_layout.h>
}

struct AVFormatContext;
struct AVCodecContext;
struct SwrContext;
struct AVAudioFifo;
struct AVPacket;
struct AVFrame;

namespace wyc
{
class Input;
namespace render
{

class BackgroundAudio
{
public:
    BackgroundAudio();
    ~BackgroundAudio();
    BackgroundAudio(const BackgroundAudio&) = delete;
    BackgroundAudio& operator=(const BackgroundAudio&) = delete;

    // splitStart/End: the used part of the file in µs (end 0 = to the end).
    bool open(const std::string& path, int rate, const AVChannelLayout& layout, bool loop,
              uint64_t splitStart, uint64_t splitEnd, std::string& error);
    // n samples of the used part from `position` (samples since its start); silence
    // past its end unless looping.
    void read(float* dst, int n, int64_t position);

private:
    bool restart();    // back to the start of the used part
    bool decodeMore(); // false at the end of the used part
    void closeDecoder();

    std::unique_ptr<Input> m_input;
    AVFormatContext* m_fmt = nullptr; // m_input's
    AVCodecContext* m_dec = nullptr;
    SwrContext* m_swr = nullptr;
    AVAudioFifo* m_fifo = nullptr;
    AVPacket* m_pkt = nullptr;
    AVFrame* m_frame = nullptr;
    int m_stream = -1;
    int m_rate = 0;
    int m_channels = 0;
    bool m_loop = true;
    int64_t m_splitStart = 0, m_splitEnd = 0; // µs
    int64_t m_head = 0;                       // position of the first sample in the fifo
    int64_t m_decoded = 0;                    // samples produced since the start of the used part
    int64_t m_length = -1;                    // samples in the used part, once known
    bool m_atEnd = false;
};

} // namespace render
} // namespace wyc
