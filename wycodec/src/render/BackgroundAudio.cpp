/*
 * Serves music by sample position although the file can only be decoded forwards. read() keeps a
 * fifo whose first sample sits at m_head, drops what lies before the wanted position and calls
 * decodeMore() until the position is covered; going backwards means restart(). The length of the
 * used part becomes known only when decoding reaches its end, and from then on looping wraps
 * positions by it. open() has to succeed before read() is used.
 */
#include "BackgroundAudio.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libswresample/swresample.h>
}

#include "media_io.h"

namespace wyc
{
namespace render
{

namespace
{
} // namespace

BackgroundAudio::BackgroundAudio() = default;

BackgroundAudio::~BackgroundAudio()
{
    closeDecoder();
    if (m_fifo)
        av_audio_fifo_free(m_fifo);
    av_packet_free(&m_pkt);
    av_frame_free(&m_frame);
}

void BackgroundAudio::closeDecoder()
{
    avcodec_free_context(&m_dec);
    m_input.reset();
    // m_fmt only points into m_input, so it must not outlive it.
    m_fmt = nullptr;
    swr_free(&m_swr);
}

bool BackgroundAudio::open(const std::string& path, int rate, const AVChannelLayout& layout,
                           bool loop, uint64_t splitStart, uint64_t splitEnd, std::string& error)
{
    m_rate = rate;
    m_channels = layout.nb_channels;
    m_loop = loop;
    m_splitStart = int64_t(splitStart);
    // An end at or before the start counts as no end.
    m_splitEnd = splitEnd > splitStart ? int64_t(splitEnd) : 0;
    // Untrusted files: local only, and no format that reads further files or URLs.
    Source source;
    source.path = path;
    std::string openError;
    m_input = openInput(source, nullptr, &openError);
    if (!m_input) {
        error = "background audio: " + openError;
        return false;
    }
    m_fmt = m_input->ctx;
    m_stream = av_find_best_stream(m_fmt, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (m_stream < 0) {
        error = "background audio: no sound in the file";
        return false;
    }
    const AVCodecParameters* par = m_fmt->streams[m_stream]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(par->codec_id);
    m_dec = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (!m_dec || avcodec_parameters_to_context(m_dec, par) < 0 ||
        avcodec_open2(m_dec, codec, nullptr) < 0) {
        error = "background audio: no decoder";
        return false;
    }
    AVChannelLayout in = {};
    // A decoder that gives no channel order gets the default layout for its channel count.
    if (m_dec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || !m_dec->ch_layout.nb_channels)
        av_channel_layout_default(&in, std::max(1, m_dec->ch_layout.nb_channels));
    else
        av_channel_layout_copy(&in, &m_dec->ch_layout);
    AVChannelLayout outLayout = {};
    av_channel_layout_copy(&outLayout, &layout);
    int err = swr_alloc_set_opts2(&m_swr, &outLayout, AV_SAMPLE_FMT_FLT, rate, &in,
                                  m_dec->sample_fmt, m_dec->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&in);
    av_channel_layout_uninit(&outLayout);
    if (err < 0 || swr_init(m_swr) < 0) {
        error = "background audio: cannot convert its sound";
        return false;
    }
    // One second is only the starting size; the fifo grows when more is written.
    m_fifo = av_audio_fifo_alloc(AV_SAMPLE_FMT_FLT, m_channels, rate);
    m_pkt = av_packet_alloc();
    m_frame = av_frame_alloc();
    if (!m_fifo || !m_pkt || !m_frame) {
        error = "background audio: out of memory";
        return false;
    }
    // A part that begins at 0 needs no seek, as the file is already there.
    if (m_splitStart > 0)
        restart();
    return true;
}

bool BackgroundAudio::restart()
{
    if (!m_fmt)
        return false;
    // Seek times are absolute, and a container's own clock may not start at 0, so its start time
    // is added. With the target also as the upper limit, the seek aims at or before it, and
    // decodeMore() trims the excess.
    const int64_t start = m_fmt->start_time != AV_NOPTS_VALUE ? m_fmt->start_time : 0;
    avformat_seek_file(m_fmt, -1, INT64_MIN, start + m_splitStart, start + m_splitStart, 0);
    // Without the flush, a decoder that has reached its end would go on reporting the end.
    // swr_init() likewise clears samples left in the resampler. m_length is kept, since the part
    // is still as long as before.
    avcodec_flush_buffers(m_dec);
    swr_init(m_swr);
    av_audio_fifo_reset(m_fifo);
    m_head = 0;
    m_decoded = 0;
    m_atEnd = false;
    return true;
}

// Adds the samples of one decoded frame to the fifo, reading as many packets as that takes.
bool BackgroundAudio::decodeMore()
{
    if (m_atEnd || !m_fmt)
        return false;
    const AVStream* st = m_fmt->streams[m_stream];
    const int64_t start = m_fmt->start_time != AV_NOPTS_VALUE ? m_fmt->start_time : 0;
    // Length of the used part at the mixing rate: 2 s to 5 s at 48000 gives 144000 samples.
    const int64_t limit =
        m_splitEnd > 0 ? (m_splitEnd - m_splitStart) * m_rate / 1000000 : INT64_MAX;
    while (true) {
        int err = avcodec_receive_frame(m_dec, m_frame);
        if (err == AVERROR(EAGAIN)) {
            err = av_read_frame(m_fmt, m_pkt);
            if (err < 0) {
                // At the end of the file, or on a read error, the null packet makes the decoder
                // hand out the frames it still holds before it reports its end.
                avcodec_send_packet(m_dec, nullptr);
                continue;
            }
            if (m_pkt->stream_index == m_stream)
                avcodec_send_packet(m_dec, m_pkt);
            av_packet_unref(m_pkt);
            continue;
        }
        // The end of the stream and decoding errors are treated alike: what has been decoded so
        // far becomes the length.
        if (err < 0) {
            m_atEnd = true;
            m_length = m_decoded;
            return false;
        }
        // Drop what lies before the used part (a seek lands on an earlier packet).
        int skip = 0;
        if (m_frame->pts != AV_NOPTS_VALUE && m_decoded == 0) {
            const int64_t t =
                av_rescale_q(m_frame->pts, st->time_base, AVRational{1, 1000000}) - start;
            // Counted at the file's rate: with the start at 2 s, a frame at 1.99 s and 48000 Hz
            // loses 480 samples. A frame wholly before the start loses all of them.
            if (t < m_splitStart)
                skip = int(std::min<int64_t>(m_frame->nb_samples,
                                             (m_splitStart - t) * m_dec->sample_rate / 1000000));
        }
        const int outMax = swr_get_out_samples(m_swr, m_frame->nb_samples) + 32;
        std::vector<float> buf(size_t(outMax) * m_channels);
        uint8_t* out[1] = {reinterpret_cast<uint8_t*>(buf.data())};
        const int got =
            swr_convert(m_swr, out, outMax, const_cast<const uint8_t**>(m_frame->extended_data),
                        m_frame->nb_samples);
        av_frame_unref(m_frame);
        if (got <= 0)
            continue;
        // The whole frame went through the resampler, so the skip is converted to the mixing rate:
        // 480 samples at 48000 become 441 at 44100. The resampler may return fewer than that,
        // hence the limit to got.
        int first = skip > 0 ? int(int64_t(skip) * m_rate / std::max(1, m_dec->sample_rate)) : 0;
        first = std::min(first, got);
        int count = got - first;
        if (m_decoded + count > limit)
            count = int(std::max<int64_t>(0, limit - m_decoded));
        if (count > 0) {
            void* data[1] = {buf.data() + size_t(first) * m_channels};
            av_audio_fifo_write(m_fifo, data, count);
            m_decoded += count;
        }
        if (m_decoded >= limit) {
            m_atEnd = true;
            m_length = m_decoded;
            // The last frame of the part can still bring samples, which counts as success; the
            // next call returns false.
            return count > 0;
        }
        if (count > 0)
            return true;
    }
}

void BackgroundAudio::read(float* dst, int n, int64_t position)
{
    // Clearing everything first means that each early return below leaves silence in the rest.
    std::memset(dst, 0, sizeof(float) * size_t(n) * m_channels);
    if (!m_fmt || n <= 0)
        return;
    int done = 0;
    int guard = 0;
    // The cap on rounds ends the loop even if decoding never makes progress.
    while (done < n && guard++ < (1 << 20)) {
        int64_t p = position + done;
        if (m_length == 0)
            return; // an empty file stays silent
        if (m_length > 0) {
            // The position is worked out anew each round, so one call can cross the loop point:
            // with length 1000, position 2500 reads from 500.
            if (m_loop)
                p %= m_length;
            else if (p >= m_length)
                return;
        }
        // Samples before m_head are gone from the fifo. This is also how a loop wraps: p falls to
        // 0 while m_head stands at the end.
        if (p < m_head) {
            restart();
        }
        const int avail = av_audio_fifo_size(m_fifo);
        if (p >= m_head + avail) {
            // Drop what lies before p, then decode further.
            av_audio_fifo_drain(m_fifo, avail);
            m_head += avail;
            // At the end of a looped part m_length has just become known, so the next round wraps
            // p; without looping the rest stays silent.
            if (!decodeMore() && av_audio_fifo_size(m_fifo) == 0) {
                if (!m_loop)
                    return;
                if (m_length <= 0)
                    return;
                continue;
            }
            continue;
        }
        const int drop = int(p - m_head);
        if (drop > 0) {
            av_audio_fifo_drain(m_fifo, drop);
            m_head += drop;
        }
        int take = std::min(n - done, av_audio_fifo_size(m_fifo));
        // Stops at the end of the part, so that the next round can wrap or finish.
        if (m_length > 0)
            take = int(std::min<int64_t>(take, m_length - p));
        if (take <= 0) {
            if (!decodeMore() && m_length <= 0)
                return;
            continue;
        }
        void* data[1] = {dst + size_t(done) * m_channels};
        av_audio_fifo_read(m_fifo, data, take);
        m_head += take;
        done += take;
    }
}

} // namespace render
} // namespace wyc
