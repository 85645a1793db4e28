#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <tuple>
#include <vector>

#include "pipeline_util.h"

namespace wyc
{

// A source's packets for a stream copy, each picture with the presentation time its stream
// lets one find: Matroska keeps no other, and a range is cut by them.
//
// MPEG streams carry one only where a packet header starts: a picture without one that is
// not a B-picture is shown when the next such picture is decoded, or after the last one.
// Where the demuxer cannot count on from one picture to the next (H.264, HEVC), a picture
// that does not begin a packet has no time at all, and a bare stream (raw H.264) none of
// its pictures: these follow the one before by their durations, and where the pictures
// are reordered, each is shown in the order of its picture order count.
class ShowTimes
{
public:
    ShowTimes(AVFormatContext* ctx, pipeline::ReadAhead& ahead) : ctx_(ctx), ahead_(ahead) {}
    ShowTimes(const ShowTimes&) = delete;
    ShowTimes& operator=(const ShowTimes&) = delete;
    ~ShowTimes();
    // As av_read_frame.
    int read(AVPacket* pkt);

    // A packet's length in its stream's time base: its own, else one frame at the stream's
    // rate; 0 when neither is known.
    static int64_t packetStep(const AVPacket* pkt, const AVStream* st);

private:
    // A stream without times, or with times only here and there.
    struct Bare {
        bool open = false;
        int64_t next = AV_NOPTS_VALUE; // decoding time of its next packet
        int64_t lastDts = AV_NOPTS_VALUE, lastStep = 1;
        // Its picture order counts, where its pictures are reordered.
        AVCodecParserContext* parser = nullptr;
        AVCodecContext* parsing = nullptr;
        int64_t period = 0, count = 0; // key frames seen (the counts start anew), packets
        // Pictures decoded and not shown yet, in the order they are shown; null where the
        // picture has its time.
        std::map<std::tuple<int64_t, int, int64_t>, AVPacket*> waiting;
    };

    void pull();
    void stamp(AVPacket* p, const AVStream* st, Bare& b, bool bare);
    bool settled(AVPacket* p);
    void settle(AVPacket* p);
    bool waiting(const AVPacket* p) const;
    static void show(Bare& b);

    AVFormatContext* ctx_;
    pipeline::ReadAhead& ahead_;
    std::deque<AVPacket*> queue_; // read, in reading order
    size_t bytes_ = 0;
    int end_ = 0; // what ended the reading
    std::vector<Bare> bare_;
};

} // namespace wyc
