#include "show_times.h"

#include <algorithm>

namespace wyc
{

namespace
{
// Reading on for a later picture stops here; the picture then takes the time after the last
// one read.
constexpr size_t kMostPackets = 1000;
constexpr size_t kMostBytes = size_t(64) << 20;

bool hasCountedOrder(AVCodecID id)
{
    return id == AV_CODEC_ID_H264 || id == AV_CODEC_ID_HEVC;
}
} // namespace

ShowTimes::~ShowTimes()
{
    for (AVPacket* p : queue_)
        av_packet_free(&p);
    for (Bare& b : bare_) {
        av_parser_close(b.parser);
        avcodec_free_context(&b.parsing);
    }
}

int64_t ShowTimes::packetStep(const AVPacket* pkt, const AVStream* st)
{
    if (pkt->duration > 0)
        return pkt->duration;
    const AVRational rate = st->avg_frame_rate.num > 0 ? st->avg_frame_rate : st->r_frame_rate;
    return rate.num > 0 && rate.den > 0 ? av_rescale_q(1, av_inv_q(rate), st->time_base) : 0;
}

int ShowTimes::read(AVPacket* pkt)
{
    for (;;) {
        if (!queue_.empty() && settled(queue_.front())) {
            AVPacket* p = queue_.front();
            queue_.pop_front();
            bytes_ -= size_t(std::max(p->size, 0));
            av_packet_move_ref(pkt, p);
            av_packet_free(&p);
            return 0;
        }
        if (queue_.empty() && end_ < 0)
            return end_;
        if (end_ < 0 || queue_.size() >= kMostPackets || bytes_ >= kMostBytes)
            settle(queue_.front());
        else
            pull();
    }
}

void ShowTimes::pull()
{
    AVPacket* p = av_packet_alloc();
    const int r = p ? ahead_.read(ctx_, p) : AVERROR(ENOMEM);
    if (r < 0) {
        av_packet_free(&p);
        end_ = r;
        return;
    }
    const unsigned index = unsigned(p->stream_index);
    const AVStream* st = index < ctx_->nb_streams ? ctx_->streams[index] : nullptr;
    const bool bare = st && st->start_time == AV_NOPTS_VALUE;
    // MPEG streams time only the pictures a packet header starts with; where the demuxer
    // cannot count on (H.264, HEVC) the others have no time at all and follow the last
    // one that had.
    const bool follows = st && st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
                         (ctx_->iformat->flags & AVFMT_TS_DISCONT);
    const bool untimed = p->pts == AV_NOPTS_VALUE && p->dts == AV_NOPTS_VALUE;
    if (st && st->discard < AVDISCARD_ALL && ((bare && untimed) || (!bare && follows))) {
        if (bare_.size() < ctx_->nb_streams)
            bare_.resize(ctx_->nb_streams);
        stamp(p, st, bare_[index], bare);
    }
    queue_.push_back(p);
    bytes_ += size_t(std::max(p->size, 0));
}

// A packet of a stream without times, or one that has them only here and there. A bare
// stream's packets are decoded one after the other from 0 (the first picture shown at 0
// where the pictures are reordered); a packet without a time follows the one before it.
// Each is shown when its picture order count comes up.
void ShowTimes::stamp(AVPacket* p, const AVStream* st, Bare& b, bool bare)
{
    const int delay = std::max(st->codecpar->video_delay, 0);
    const int64_t step = std::max<int64_t>(packetStep(p, st), 1);
    if (!b.open) {
        b.open = true;
        if (delay > 0 && hasCountedOrder(st->codecpar->codec_id)) {
            b.parser = av_parser_init(st->codecpar->codec_id);
            b.parsing = b.parser ? avcodec_alloc_context3(nullptr) : nullptr;
            if (b.parsing && avcodec_parameters_to_context(b.parsing, st->codecpar) >= 0) {
                b.parser->flags |= PARSER_FLAG_COMPLETE_FRAMES;
            } else {
                av_parser_close(b.parser);
                b.parser = nullptr;
                avcodec_free_context(&b.parsing);
            }
        }
        if (bare)
            b.next = b.parser ? -delay * step : 0;
    }
    if (p->pts != AV_NOPTS_VALUE || p->dts != AV_NOPTS_VALUE) {
        b.next = (p->dts != AV_NOPTS_VALUE ? p->dts : p->pts) + step;
    } else if (b.next == AV_NOPTS_VALUE) {
        return; // nothing timed before it to follow
    } else {
        p->duration = packetStep(p, st);
        p->dts = b.next;
        b.next += step;
    }
    const int64_t decoded = p->dts != AV_NOPTS_VALUE ? p->dts : p->pts;
    b.lastDts = decoded;
    b.lastStep = step;
    if (delay == 0) {
        if (p->pts == AV_NOPTS_VALUE)
            p->pts = p->dts;
    } else if (b.parser) {
        uint8_t* out = nullptr;
        int outSize = 0;
        av_parser_parse2(b.parser, b.parsing, &out, &outSize, p->data, p->size, AV_NOPTS_VALUE,
                         AV_NOPTS_VALUE, 0);
        if (p->flags & AV_PKT_FLAG_KEY)
            ++b.period; // pictures before a key frame are shown before it
        // A picture that has its time holds its place in the order, and waits for nothing.
        b.waiting.emplace(std::make_tuple(b.period, b.parser->output_picture_number, b.count++),
                          p->pts == AV_NOPTS_VALUE ? p : nullptr);
        // As a decoder's picture buffer: one more than the reordering holds shows the first.
        if (b.waiting.size() > size_t(delay)) {
            if (AVPacket* shown = b.waiting.begin()->second)
                shown->pts = decoded;
            b.waiting.erase(b.waiting.begin());
        }
    }
    // Other reordered codecs: pts is found as for an MPEG picture without one.
}

// Whether the packet's times are final, settling them where the packets read show them.
bool ShowTimes::settled(AVPacket* p)
{
    const unsigned index = unsigned(p->stream_index);
    const AVStream* st = index < ctx_->nb_streams ? ctx_->streams[index] : nullptr;
    if (!st || st->discard >= AVDISCARD_ALL || p->pts != AV_NOPTS_VALUE || p->dts == AV_NOPTS_VALUE)
        return true;
    if (waiting(p))
        return false; // shown when its turn comes
    // Shown when the next picture that is not a B-picture (its times differ, or it has
    // only one) is decoded.
    for (size_t i = 1; i < queue_.size(); ++i) {
        const AVPacket* q = queue_[i];
        if (q->stream_index == p->stream_index && q->dts != AV_NOPTS_VALUE && q->dts > p->dts &&
            q->pts != q->dts) {
            p->pts = q->dts;
            return true;
        }
    }
    return false;
}

// The reading ended or went too far: the packet is shown after the last one read.
void ShowTimes::settle(AVPacket* p)
{
    if (waiting(p)) {
        show(bare_[size_t(p->stream_index)]);
        return;
    }
    int64_t last = p->dts;
    for (const AVPacket* q : queue_)
        if (q->stream_index == p->stream_index && q->dts != AV_NOPTS_VALUE)
            last = std::max(last, q->dts);
    p->pts = last + std::max<int64_t>(p->duration, 0);
}

// Whether the packet waits for its turn among a bare stream's pictures.
bool ShowTimes::waiting(const AVPacket* p) const
{
    const size_t index = size_t(p->stream_index);
    if (p->stream_index < 0 || index >= bare_.size())
        return false;
    const auto& w = bare_[index].waiting;
    return std::any_of(w.begin(), w.end(), [&](const auto& e) { return e.second == p; });
}

// Every picture still waiting, in its order, after the last one decoded.
void ShowTimes::show(Bare& b)
{
    int64_t at = b.lastDts;
    for (auto& w : b.waiting) {
        at += b.lastStep;
        if (w.second)
            w.second->pts = at;
    }
    b.waiting.clear();
}

} // namespace wyc
