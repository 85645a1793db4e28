#include "pipeline_util.h"

#include <algorithm>

#include "global.h"
#include "media_io.h"

namespace wyc
{
namespace pipeline
{

bool setError(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
    return false;
}

bool setAvError(std::string* error, const char* stage, int err)
{
    return setError(error, std::string(stage) + ": " + errorText(err));
}

AVRational guessFrameRate(AVFormatContext* ctx, AVStream* st)
{
    AVRational r = av_guess_frame_rate(ctx, st, nullptr);
    if (r.num <= 0 || r.den <= 0 || av_q2d(r) > 240)
        r = {25, 1};
    return r;
}

bool openDecoder(const AVStream* st, AVCodecContext** out, std::string* error,
                 const std::string& charset)
{
    const AVCodec* dec = avcodec_find_decoder(st->codecpar->codec_id);
    AVCodecContext* c = dec ? avcodec_alloc_context3(dec) : nullptr;
    bool ok = dec ? c || setError(error, "decode: out of memory")
                  : setError(error, std::string("decode: no decoder for ") +
                                        avcodec_get_name(st->codecpar->codec_id));
    int r = ok ? avcodec_parameters_to_context(c, st->codecpar) : 0;
    if (ok && r >= 0) {
        c->pkt_timebase = st->time_base;
        c->thread_count = codecThreads();
        c->max_pixels = maxPicturePixels(st->codecpar->codec_id);
        AVDictionary* opts = nullptr;
        if (!charset.empty())
            r = av_dict_set(&opts, "sub_charenc", charset.c_str(), 0);
        if (r >= 0)
            r = avcodec_open2(c, dec, &opts);
        av_dict_free(&opts);
    }
    if (ok && r < 0)
        ok = setAvError(error, "decode", r);
    *out = c; // the caller frees it, opened or not
    return ok;
}

int ReadAhead::read(AVFormatContext* ctx, AVPacket* pkt)
{
    if (m_packets.empty())
        return av_read_frame(ctx, pkt);
    AVPacket* p = m_packets.front();
    m_packets.pop_front();
    m_bytes -= size_t(std::max(p->size, 0));
    av_packet_move_ref(pkt, p);
    av_packet_free(&p);
    return 0;
}

void ReadAhead::clear()
{
    for (AVPacket* p : m_packets)
        av_packet_free(&p);
    m_packets.clear();
    m_bytes = 0;
}

int ReadAhead::readOn(AVFormatContext* ctx, bool* known)
{
    // A long group of pictures is still found; a stream without key frames is not read whole.
    constexpr size_t kMostPackets = 20000;
    constexpr size_t kMostBytes = size_t(64) << 20;
    if (m_packets.size() >= kMostPackets || m_bytes >= kMostBytes) {
        *known = false;
        return AVERROR(ENOMEM);
    }
    AVPacket* p = av_packet_alloc();
    const int r = p ? av_read_frame(ctx, p) : AVERROR(ENOMEM);
    if (r < 0) {
        av_packet_free(&p);
        // Only the end tells that there is no key frame; an error is the reader's to give.
        *known = r == AVERROR_EOF || (avio_feof(ctx->pb) && !(ctx->pb && ctx->pb->error < 0));
        return r;
    }
    m_packets.push_back(p);
    m_bytes += size_t(std::max(p->size, 0));
    return 0;
}

int64_t ReadAhead::findKey(AVFormatContext* ctx, int index, bool* known)
{
    const AVStream* st = ctx->streams[index];
    *known = true;
    int64_t keyDts = AV_NOPTS_VALUE; // of a key frame found without its presentation time
    while (readOn(ctx, known) >= 0) {
        const AVPacket* p = m_packets.back();
        if (p->stream_index != index)
            continue;
        const int64_t ts = p->pts != AV_NOPTS_VALUE ? p->pts : p->dts;
        // An MPEG stream times only the pictures a packet header starts with: a key frame
        // without a presentation time is shown when the next picture that is not a
        // B-picture (its times differ) is decoded; its decoding time is earlier than that
        // by the pictures shown before it, and would take a key frame after the target
        // for one before it.
        if (keyDts != AV_NOPTS_VALUE && p->dts != AV_NOPTS_VALUE && p->dts > keyDts &&
            p->pts != p->dts)
            return av_rescale_q(p->dts, st->time_base, kMicro);
        if (keyDts != AV_NOPTS_VALUE || !(p->flags & AV_PKT_FLAG_KEY) || ts == AV_NOPTS_VALUE)
            continue;
        if (p->pts != AV_NOPTS_VALUE || st->codecpar->video_delay <= 0)
            return av_rescale_q(ts, st->time_base, kMicro);
        keyDts = p->dts;
    }
    // The reading ended before the key frame's time showed: its decoding time is all there is.
    return keyDts != AV_NOPTS_VALUE ? av_rescale_q(keyDts, st->time_base, kMicro) : AV_NOPTS_VALUE;
}

namespace
{
bool samePacket(const AVPacket* a, const AVPacket* b)
{
    return a->stream_index == b->stream_index && a->size == b->size && a->size > 0 &&
           std::equal(a->data, a->data + a->size, b->data);
}
} // namespace

void ReadAhead::readAgain(AVFormatContext* ctx, int index, int64_t landedUs, int64_t earlierUs)
{
    // The first packets read after the landing may be pieces of a picture begun before it.
    constexpr size_t kMostPieces = 8;
    constexpr size_t kMostBefore = 20000;
    std::deque<AVPacket*> first;
    first.swap(m_packets);
    const size_t count = first.size();
    m_bytes = 0;
    bool known = true;
    size_t piece = count; // first packet matched
    if (count > 0 && seekStreamBackward(ctx, index, earlierUs) >= 0) {
        for (size_t read = 0; piece == count && read < kMostBefore; ++read) {
            clear();
            if (readOn(ctx, &known) < 0)
                break;
            for (size_t i = 0; i < std::min(count, kMostPieces) && piece == count; ++i)
                if (samePacket(m_packets.back(), first[i]))
                    piece = i;
        }
    }
    // On to the last one read before (the demuxer may have split the first ones otherwise).
    bool same = piece < count && samePacket(m_packets.back(), first.back());
    while (piece < count && !same && m_packets.size() < count + kMostPieces &&
           readOn(ctx, &known) >= 0)
        same = samePacket(m_packets.back(), first.back());
    if (!same) {
        // As it was: the demuxer reads the same again from the landing.
        clear();
        seekStreamBackward(ctx, index, landedUs);
        while (m_packets.size() < count && readOn(ctx, &known) >= 0) {
        }
    }
    for (AVPacket* p : first)
        av_packet_free(&p);
}

int seekStreamBackward(AVFormatContext* ctx, int index, int64_t us)
{
    if (index < 0)
        return avformat_seek_file(ctx, -1, INT64_MIN, us, us, 0);
    const int64_t ts = av_rescale_q(us, kMicro, ctx->streams[index]->time_base);
    const int r = avformat_seek_file(ctx, index, INT64_MIN, ts, ts, 0);
    return r >= 0 ? r : av_seek_frame(ctx, index, ts, AVSEEK_FLAG_BACKWARD);
}

void seekToKeyBefore(AVFormatContext* ctx, int video, int64_t target, ReadAhead& ahead)
{
    constexpr int64_t kMostBackUs = 32000000;
    ahead.clear();
    const AVStream* vs = video >= 0 ? ctx->streams[video] : nullptr;
    int64_t first = ctx->start_time != AV_NOPTS_VALUE ? ctx->start_time : 0;
    if (vs && vs->start_time != AV_NOPTS_VALUE)
        first = std::min(first, av_rescale_q(vs->start_time, vs->time_base, kMicro));
    int64_t landed = AV_NOPTS_VALUE; // the last seek that worked
    for (int64_t back = 0; back >= 0;) {
        const int64_t at = target - back;
        if (seekStreamBackward(ctx, video, at) < 0) {
            // Further back than the demuxer can go (before its first key frame): the last
            // landing it gave is the best there is.
            if (landed != AV_NOPTS_VALUE)
                seekStreamBackward(ctx, video, landed);
            break;
        }
        landed = at;
        if (!vs)
            break;
        bool known = false;
        const int64_t key = ahead.findKey(ctx, video, &known);
        const bool late = known && (key == AV_NOPTS_VALUE || key > target);
        // Before the file's start, the key frame found is its first.
        back = late ? nextSeekBack(back, at, first, kMostBackUs) : -1;
        if (back >= 0)
            ahead.clear();
    }
    // A program or transport stream times its packets by the headers they begin in.
    constexpr int64_t kFootingUs = 1000000;
    if (vs && landed != AV_NOPTS_VALUE && (ctx->iformat->flags & AVFMT_TS_DISCONT) &&
        landed > first)
        ahead.readAgain(ctx, video, landed, std::max(first, landed - kFootingUs));
}

} // namespace pipeline
} // namespace wyc
