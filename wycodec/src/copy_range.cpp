#include "copy_range.h"

#include <algorithm>
#include <deque>

#include "Timeline.h"
#include "global.h"
#include "pipeline_util.h"
#include "show_times.h"

namespace wyc
{

using namespace pipeline;

namespace
{
// The external subtitle file's cues in [from, end) of the media timeline, all at once:
// they are few, and the muxer interleaves them.
int copySideSubtitles(OutputFile& out, int64_t from, int64_t end, int64_t offset,
                      std::string* error)
{
    AVFormatContext* sub = out.sideSubtitle->ctx;
    const AVStream* st = sub->streams[out.sideStream];
    avformat_seek_file(sub, -1, INT64_MIN, 0, 0, 0);
    AVPacket* pkt = av_packet_alloc();
    int r = pkt ? 0 : AVERROR(ENOMEM);
    if (!pkt)
        setError(error, "copy: out of memory");
    while (r >= 0 && av_read_frame(sub, pkt) >= 0) {
        const int64_t ts = pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts;
        if (pkt->stream_index == out.sideStream && ts != AV_NOPTS_VALUE) {
            const int64_t t = av_rescale_q(ts, st->time_base, kMicro);
            if (t >= from && t < end)
                r = out.writeCopy(out.copies.size() - 1, pkt, st->time_base, from - offset, error);
        }
        av_packet_unref(pkt);
    }
    av_packet_free(&pkt);
    return r;
}

// The state of one copied range.
//
// A source's place on the output timeline is known only once each of its streams has
// shown its first packet: an audio stream often starts before the pictures (the encoder
// priming of AAC or MP3), and none of its packets may be dropped, nor may one overlap the
// previous source. So the first packets are held until then.
struct CopyRun {
    const Input& in;
    const Selection& sel;
    OutputFile& out;
    int64_t origin = 0, start = 0, end = INT64_MAX, offset = 0;
    int64_t base = AV_NOPTS_VALUE; // media time that becomes output time `offset`
    int64_t from = AV_NOPTS_VALUE; // earliest media time copied: the key frame's
    // What the copy keeps before the range start for decoding is not shown (the output
    // starts at the range start); else the output starts with the key frame.
    bool hideLead = false;
    // Behind output packets already written: what the source keeps before its start (the
    // range start, or its zero where its own edit list hides pictures) becomes a hidden
    // span of the output.
    bool hideInside = false;
    std::vector<int> slot; // source stream → copy index, -1 = not copied
    std::vector<bool> done;
    std::vector<int64_t> packets; // copied per stream
    std::vector<int64_t> untimed; // pictures of the range left out for want of a time
    std::vector<int64_t> read;    // per stream, in the range or not
    // Where the output hides what comes before the range start: the sound that ends before
    // it waits until sound of the range comes, and is left out if none does (an output whose
    // sound is all hidden plays none).
    std::vector<std::deque<std::pair<AVPacket*, int64_t>>> lead; // with their media times
    std::vector<bool> sounding;
    std::vector<int64_t> nextDts; // per copy: a packet without a decoding time gets this one
    size_t doneCount = 0;
    bool sideDone = false;
    Timeline timeline;
    std::string err;

    bool placed = false;         // offset is final
    std::deque<AVPacket*> held;  // read before that, in reading order
    std::deque<AVPacket*> early; // not video, read before the cut, in reading order
    size_t heldBytes = 0;
    std::vector<int64_t> firstUs, firstDtsUs; // per copy: earliest time held, from base

    // A range that ends inside the source ends its pictures by decoding time, so the last
    // ones show past the end; in a merge the next source starts after them. The sound then
    // runs on to the pictures' end, so that it has no gap a player would not keep (one that
    // plays the samples back to back would run ahead of the pictures from there on). Its
    // packets past the end wait here until the pictures' end is known.
    bool soundToPictures = false;
    int videoSlot = -1;                                // the copy of sel.video
    int64_t videoEnd = INT64_MIN;                      // end of the pictures copied, media time
    std::deque<std::pair<AVPacket*, int64_t>> pastEnd; // with their media times

    CopyRun(const Input& i, const Selection& s, OutputFile& o) : in(i), sel(s), out(o) {}
    ~CopyRun()
    {
        for (AVPacket* p : held)
            av_packet_free(&p);
        for (AVPacket* p : early)
            av_packet_free(&p);
        for (auto& p : pastEnd)
            av_packet_free(&p.first);
        for (auto& queue : lead)
            for (auto& p : queue)
                av_packet_free(&p.first);
    }

    // One packet: dropped, held, or written in its place. Negative on a write error.
    int take(AVPacket* pkt, std::atomic<int64_t>& position)
    {
        // Streams the job did not map are ignored, also those that appear later.
        const int s = pkt->stream_index >= 0 && size_t(pkt->stream_index) < slot.size()
                          ? slot[size_t(pkt->stream_index)]
                          : -1;
        if (s >= 0)
            ++read[size_t(s)];
        const AVStream* st =
            s >= 0 && !done[size_t(s)] ? in.ctx->streams[pkt->stream_index] : nullptr;
        if (st) {
            timeline.fix(pkt, st);
            fillDecodingTime(pkt, st, s);
        }
        return keep(pkt, s, st, position);
    }

    // A packet on the continuous timeline (`st` null: not copied).
    int keep(AVPacket* pkt, int s, const AVStream* st, std::atomic<int64_t>& position)
    {
        const int64_t ts = !st ? AV_NOPTS_VALUE : pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts;
        const int64_t t =
            ts != AV_NOPTS_VALUE ? av_rescale_q(ts, st->time_base, kMicro) - origin : 0;
        // The first video key frame fixes the cut; without video, the range start.
        const bool cut =
            ts != AV_NOPTS_VALUE && base == AV_NOPTS_VALUE &&
            (sel.video < 0 || (pkt->stream_index == sel.video && (pkt->flags & AV_PKT_FLAG_KEY)));
        int r = 0;
        if (cut) {
            from = sel.video >= 0 ? std::min<int64_t>(t, start) : start;
            base = hideLead ? start : from;
            if (!hideLead)
                out.shownBeforeStartUs = start - from;
            r = keepEarly(position);
        } else if (st && ts != AV_NOPTS_VALUE && base == AV_NOPTS_VALUE &&
                   pkt->stream_index != sel.video) {
            return holdEarly(pkt);
        }
        if (st && ts == AV_NOPTS_VALUE && base != AV_NOPTS_VALUE &&
            st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
            ++untimed[size_t(s)];
        // A range from the beginning keeps what comes before the source's zero as well
        // (what the source's edit list hides stays before the output's zero).
        const bool inside =
            base != AV_NOPTS_VALUE && ts != AV_NOPTS_VALUE && (start == 0 || t >= from);
        // The end is by decoding time, as a stream copy cuts it: a picture shown before the
        // end may be decoded after one shown at or after it (B-pictures), and needs it.
        const int64_t decodeAt = inside && pkt->dts != AV_NOPTS_VALUE
                                     ? av_rescale_q(pkt->dts, st->time_base, kMicro) - origin
                                     : t;
        if (r < 0)
            return r;
        if (inside && decodeAt >= end && runsOn(s)) {
            r = soundPastEnd(pkt, s, t, position);
        } else if (inside && decodeAt >= end) {
            finish(s);
            if (s == videoSlot)
                r = endSound(position);
        } else if (inside) {
            if (s == videoSlot)
                videoEnd = std::max(videoEnd, t + av_rescale_q(ShowTimes::packetStep(pkt, st),
                                                               st->time_base, kMicro));
            r = emit(pkt, s, t, position);
        }
        return r;
    }

    // Sound read before the first key frame may belong after it (a muxer writes it
    // early): it waits for the cut, then goes in from the key frame's time on.
    int holdEarly(const AVPacket* pkt)
    {
        constexpr size_t kMostEarly = 1000;
        const int r = clonePacket(pkt, early);
        if (r < 0)
            return r;
        if (early.size() > kMostEarly) { // long before any key frame: too early to keep
            av_packet_free(&early.front());
            early.pop_front();
        }
        return 0;
    }
    int keepEarly(std::atomic<int64_t>& position)
    {
        int r = 0;
        while (r >= 0 && !early.empty()) {
            AVPacket* p = early.front();
            early.pop_front();
            const int s = slot[size_t(p->stream_index)];
            r = keep(p, s, done[size_t(s)] ? nullptr : in.ctx->streams[p->stream_index], position);
            av_packet_free(&p);
        }
        return r;
    }

    int emit(AVPacket* pkt, int s, int64_t t, std::atomic<int64_t>& position)
    {
        constexpr size_t kMostLead = 4000;
        position = std::max<int64_t>(position.load(), std::min(t, end) - start);
        const size_t i = size_t(s);
        if (hideLead && !sounding[i] &&
            out.copies[i].st->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
            const AVStream* st = in.ctx->streams[pkt->stream_index];
            const int64_t length =
                av_rescale_q(ShowTimes::packetStep(pkt, st), st->time_base, kMicro);
            if (t + length <= start && lead[i].size() < kMostLead)
                return clonePacket(pkt, lead[i], t);
            sounding[i] = true;
            int r = 0;
            while (r >= 0 && !lead[i].empty()) {
                AVPacket* p = lead[i].front().first;
                const int64_t at = lead[i].front().second;
                lead[i].pop_front();
                r = placed ? write(p, s) : hold(p, s, at);
                av_packet_free(&p);
            }
            if (r < 0)
                return r;
        }
        return placed ? write(pkt, s) : hold(pkt, s, t);
    }

    void finish(int s)
    {
        if (!done[size_t(s)]) {
            done[size_t(s)] = true;
            ++doneCount;
        }
    }

    bool runsOn(int s) const
    {
        return soundToPictures && videoSlot >= 0 && s != videoSlot &&
               out.copies[size_t(s)].st->codecpar->codec_type == AVMEDIA_TYPE_AUDIO;
    }

    // A sound packet past the range end: kept while the pictures show, waiting while their
    // end is not known yet.
    int soundPastEnd(AVPacket* pkt, int s, int64_t t, std::atomic<int64_t>& position)
    {
        constexpr size_t kMostWaiting = 1000;
        if (done[size_t(videoSlot)]) {
            if (t < videoEnd)
                return emit(pkt, s, t, position);
            finish(s);
            return 0;
        }
        const int r = clonePacket(pkt, pastEnd, t);
        if (r < 0)
            return r;
        // Pictures that never end: the sound stops at the range end after all.
        if (pastEnd.size() >= kMostWaiting) {
            videoEnd = INT64_MIN;
            return endSound(position);
        }
        return 0;
    }

    // The pictures have ended: the sound waiting past the range end goes out as far as they
    // show.
    int endSound(std::atomic<int64_t>& position)
    {
        int r = 0;
        while (!pastEnd.empty()) {
            AVPacket* p = pastEnd.front().first;
            const int64_t t = pastEnd.front().second;
            pastEnd.pop_front();
            const int s = slot[size_t(p->stream_index)];
            if (r >= 0 && !done[size_t(s)] && t < videoEnd)
                r = emit(p, s, t, position);
            else
                finish(s);
            av_packet_free(&p);
        }
        return r;
    }

    // Matroska keeps no decoding times: the demuxer gives the first packets of a stream with
    // B-pictures none, and a muxer that guesses them from the packets written before puts a
    // later source's behind the earlier one's. Each gets its own, as ffmpeg's stream copy
    // gives them: the first one the stream's reordering delay before its time, every next
    // one a packet after the one before.
    void fillDecodingTime(AVPacket* pkt, const AVStream* st, int s)
    {
        int64_t& next = nextDts[size_t(s)];
        const int64_t step = std::max<int64_t>(ShowTimes::packetStep(pkt, st), 1);
        if (pkt->dts == AV_NOPTS_VALUE && pkt->pts != AV_NOPTS_VALUE) {
            if (next == AV_NOPTS_VALUE)
                next = pkt->pts - std::max(st->codecpar->video_delay, 0) * step;
            pkt->dts = std::min(next, pkt->pts);
        }
        if (pkt->dts != AV_NOPTS_VALUE)
            next = pkt->dts + step;
    }

    int write(AVPacket* pkt, int s)
    {
        const AVStream* st = in.ctx->streams[pkt->stream_index];
        const int r = out.writeCopy(size_t(s), pkt, st->time_base, origin + base - offset, &err);
        if (r >= 0)
            ++packets[size_t(s)];
        return r;
    }

    // A reference to the packet at the end of `queue`, with `more` beside it where the queue
    // keeps more. Negative when out of memory.
    template <typename Queue, typename... More>
    int clonePacket(const AVPacket* pkt, Queue& queue, More... more)
    {
        AVPacket* copy = av_packet_clone(pkt);
        if (!copy)
            return setError(&err, "copy: out of memory") ? 0 : AVERROR(ENOMEM);
        queue.emplace_back(copy, more...);
        return 0;
    }

    int hold(AVPacket* pkt, int s, int64_t t)
    {
        const int r = clonePacket(pkt, held);
        if (r < 0)
            return r;
        heldBytes += size_t(std::max(pkt->size, 0));
        const AVStream* st = in.ctx->streams[pkt->stream_index];
        int64_t& first = firstUs[size_t(s)];
        first = first == AV_NOPTS_VALUE ? t - base : std::min(first, t - base);
        if (firstDtsUs[size_t(s)] == AV_NOPTS_VALUE && pkt->dts != AV_NOPTS_VALUE)
            firstDtsUs[size_t(s)] = av_rescale_q(pkt->dts, st->time_base, kMicro) - origin - base;
        return ready() ? place() : 0;
    }

    // Every picture and sound stream has shown up, or enough is held to stop waiting.
    bool ready() const
    {
        constexpr size_t kMostPackets = 1000;
        constexpr size_t kMostBytes = size_t(64) << 20;
        bool all = true;
        for (size_t i = 0; all && i < out.copies.size() && i < firstUs.size(); ++i) {
            const AVMediaType type = out.copies[i].st->codecpar->codec_type;
            all = firstUs[i] != AV_NOPTS_VALUE ||
                  (type != AVMEDIA_TYPE_VIDEO && type != AVMEDIA_TYPE_AUDIO);
        }
        return all || held.size() >= kMostPackets || heldBytes >= kMostBytes;
    }

    // Fixes where the source starts: after everything written before, and late enough
    // that each stream's first packet follows that stream's last one (so an audio stream
    // that starts early joins its own previous packets, never overlaps them); then the
    // held packets go out.
    int place()
    {
        placed = true;
        int64_t lead = 0, written = offset; // hidden before the start; end of what is written
        bool hidesPictures = false;
        for (size_t i = 0; i < firstUs.size(); ++i) {
            const OutputFile::CopyStream& c = out.copies[i];
            const AVMediaType type = c.st->codecpar->codec_type;
            if (type != AVMEDIA_TYPE_VIDEO && type != AVMEDIA_TYPE_AUDIO)
                continue;
            if (firstUs[i] != AV_NOPTS_VALUE) {
                lead = std::min(lead, firstUs[i]);
                hidesPictures = hidesPictures || (type == AVMEDIA_TYPE_VIDEO && firstUs[i] < 0);
            }
            if (c.lastDts == AV_NOPTS_VALUE)
                continue;
            written = std::max(written, c.endUs);
            if (firstUs[i] != AV_NOPTS_VALUE)
                offset = std::max(offset, c.endUs - firstUs[i]);
            if (firstDtsUs[i] != AV_NOPTS_VALUE && c.dtsEndUs != AV_NOPTS_VALUE)
                offset = std::max(offset, c.dtsEndUs - firstDtsUs[i]);
        }
        // Only where pictures are hidden: a sound's priming alone plays on, as it always did.
        if (hideInside && hidesPictures) {
            offset = std::max(offset, written - lead); // the span holds nothing written before
            out.hiddenUs.emplace_back(offset + lead, offset);
        } else if (!hideLead && hidesPictures) {
            // A container without edit lists shows the pictures the source hides (as a range
            // copy shows those from its key frame): the output starts with the first of them,
            // and the sound keeps its place beside them. (A muxer that goes by decoding time
            // moves them all on by the pictures' reordering delay, as in ffmpeg's copy.)
            offset = std::max(offset, written - lead);
        }
        int r = 0;
        if (out.sideSubtitle && !sideDone && base != AV_NOPTS_VALUE) {
            sideDone = true;
            r = copySideSubtitles(out, base, end, offset, &err);
        }
        while (r >= 0 && !held.empty()) {
            AVPacket* p = held.front();
            held.pop_front();
            r = write(p, slot[size_t(p->stream_index)]);
            av_packet_free(&p);
        }
        return r;
    }

    // Video and sound that were asked for and got no packet: a damaged source. Sound alone
    // missing beside pictures is a recording cut short before its sound began: the pictures
    // are copied, and the output says it has no sound. A copy that left out pictures it
    // read is no copy.
    int checkWritten(const std::vector<int>& streams)
    {
        for (size_t i = 0; i < streams.size(); ++i)
            if (untimed[i] > 0) {
                err = "copy: " + std::to_string(untimed[i]) + " of " +
                      std::to_string(untimed[i] + packets[i]) +
                      " pictures have no time stamp and would be left out";
                return AVERROR_INVALIDDATA;
            }
        bool pictures = false;
        for (size_t i = 0; i < streams.size(); ++i)
            pictures = pictures ||
                       (packets[i] > 0 &&
                        in.ctx->streams[streams[i]]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO);
        int r = 0;
        for (size_t i = 0; r >= 0 && i < streams.size(); ++i) {
            const AVMediaType type = in.ctx->streams[streams[i]]->codecpar->codec_type;
            if (packets[i] == 0 && type == AVMEDIA_TYPE_AUDIO && pictures) {
                out.markSoundMissing(streams[i], read[i] > 0);
            } else if (packets[i] == 0 &&
                       (type == AVMEDIA_TYPE_VIDEO || type == AVMEDIA_TYPE_AUDIO)) {
                err = std::string("copy: no ") + (type == AVMEDIA_TYPE_VIDEO ? "video" : "sound") +
                      " in the range";
                r = AVERROR_INVALIDDATA;
            }
        }
        return r;
    }
};
} // namespace

TaskEnd copyRange(const Input& in, const Selection& sel, OutputFile& out, Time start, Time duration,
                  bool soundToPictures, const std::atomic<int>& stop,
                  std::atomic<int64_t>& position, std::string* error)
{
    AVFormatContext* ctx = in.ctx;
    const std::vector<int> streams = sel.copiedStreams();
    CopyRun run(in, sel, out);
    run.origin = sel.programStartUs;
    run.start = int64_t(start);
    run.end = duration ? int64_t(start + duration) : INT64_MAX;
    run.offset = out.copyOffsetUs;
    run.base = start == 0 ? 0 : AV_NOPTS_VALUE;
    run.hideInside = !out.hidesBeforeStart() && out.hidesInside();
    run.hideLead = out.hidesBeforeStart() || run.hideInside;
    run.slot.assign(ctx->nb_streams, -1);
    run.done.assign(streams.size(), false);
    run.packets.assign(streams.size(), 0);
    run.untimed.assign(streams.size(), 0);
    run.read.assign(streams.size(), 0);
    run.lead.resize(streams.size());
    run.sounding.assign(streams.size(), false);
    run.nextDts.assign(streams.size(), AV_NOPTS_VALUE);
    run.soundToPictures = soundToPictures;
    run.firstUs.assign(streams.size(), AV_NOPTS_VALUE);
    run.firstDtsUs.assign(streams.size(), AV_NOPTS_VALUE);
    run.timeline.open(ctx);
    for (size_t i = 0; i < streams.size(); ++i)
        run.slot[size_t(streams[i])] = int(i);
    if (sel.video >= 0)
        run.videoSlot = run.slot[size_t(sel.video)];
    for (unsigned i = 0; i < ctx->nb_streams; ++i)
        ctx->streams[i]->discard = run.slot[i] >= 0 ? AVDISCARD_DEFAULT : AVDISCARD_ALL;

    TaskEnd result = TaskEnd::Completed;
    ReadAhead ahead;
    ShowTimes times(ctx, ahead);
    AVPacket* pkt = av_packet_alloc();
    int r = 0;
    if (streams.size() + (out.sideSubtitle ? 1 : 0) != out.copies.size())
        r = setError(&run.err, "copy: stream layout changed") ? 0 : AVERROR(EINVAL);
    else if (!pkt)
        r = setError(&run.err, "copy: out of memory") ? 0 : AVERROR(ENOMEM);
    // Without times (a bare video stream), the key frame before the start cannot be sought.
    if (r >= 0 && start > 0 && sel.video >= 0 && !streamHasTimes(ctx, sel.video))
        r = setError(&run.err, "copy: a stream without time stamps is copied from its start only")
                ? 0
                : AVERROR(EINVAL);
    if (r >= 0 && start > 0)
        seekToKeyBefore(ctx, sel.video, run.origin + int64_t(start), ahead); // a copy cuts there
    while (r >= 0 && run.doneCount < streams.size()) {
        if (stop.load()) {
            result = TaskEnd::Stopped;
            break;
        }
        const int got = times.read(pkt);
        // A reader's own error (a disc's scrambled packs) also ends the input.
        if ((got == AVERROR_EOF || (got < 0 && avio_feof(ctx->pb))) &&
            !(ctx->pb && ctx->pb->error < 0))
            break;
        if (got < 0) {
            result = stop.load() ? TaskEnd::Stopped : TaskEnd::Failed;
            run.err = "read: " + errorText(got);
            break;
        }
        r = run.take(pkt, position);
        av_packet_unref(pkt);
    }
    av_packet_free(&pkt);
    // The pictures ended with the source.
    if (r >= 0 && result == TaskEnd::Completed)
        r = run.endSound(position);
    // The end came before every stream showed up: what was read still goes out.
    if (r >= 0 && result != TaskEnd::Failed && !run.placed)
        r = run.place();
    if (r >= 0 && result == TaskEnd::Completed)
        r = run.checkWritten(streams);
    int64_t newEnd = run.offset;
    for (const auto& c : out.copies)
        newEnd = std::max(newEnd, c.endUs);
    out.copyOffsetUs = newEnd;
    if (r < 0)
        result = TaskEnd::Failed;
    if (result == TaskEnd::Failed && error)
        *error = run.err.empty() ? "copy: " + errorText(r) : run.err;
    return result;
}

} // namespace wyc
