#include "Timeline.h"

#include "pipeline_util.h"

namespace wyc
{

using namespace pipeline;

void Timeline::open(const AVFormatContext* ctx)
{
    jumps_ = ctx->iformat && (ctx->iformat->flags & AVFMT_TS_DISCONT);
    offsetUs_ = 0;
    lastUs_ = AV_NOPTS_VALUE;
    nextUs_.clear();
}

void Timeline::fix(AVPacket* pkt, const AVStream* st)
{
    const int64_t ts = pkt->dts != AV_NOPTS_VALUE ? pkt->dts : pkt->pts;
    if (jumps_ && ts != AV_NOPTS_VALUE && st->index >= 0)
        follow(pkt, st, ts);
}

void Timeline::follow(AVPacket* pkt, const AVStream* st, int64_t ts)
{
    if (nextUs_.size() <= size_t(st->index))
        nextUs_.resize(size_t(st->index) + 1, AV_NOPTS_VALUE);
    int64_t& next = nextUs_[size_t(st->index)];
    // A jump of more than ten seconds either way is a discontinuity, not content: the
    // packet continues where its stream (or, for a new stream, the file) left off.
    constexpr int64_t kJumpUs = 10 * 1000000LL;
    int64_t t = av_rescale_q(ts, st->time_base, kMicro) + offsetUs_;
    const int64_t expected = next != AV_NOPTS_VALUE ? next : lastUs_;
    if (expected != AV_NOPTS_VALUE && (t - expected > kJumpUs || expected - t > kJumpUs)) {
        offsetUs_ += expected - t;
        t = expected;
    }
    const int64_t dur = pkt->duration > 0 ? av_rescale_q(pkt->duration, st->time_base, kMicro) : 0;
    next = t + dur;
    lastUs_ = lastUs_ == AV_NOPTS_VALUE ? t + dur : std::max(lastUs_, t + dur);
    if (offsetUs_) {
        const int64_t shift = av_rescale_q(offsetUs_, kMicro, st->time_base);
        if (pkt->pts != AV_NOPTS_VALUE)
            pkt->pts += shift;
        if (pkt->dts != AV_NOPTS_VALUE)
            pkt->dts += shift;
    }
}

} // namespace wyc
