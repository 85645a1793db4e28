#pragma once
#include <cstdint>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
}

namespace wyc
{

// One continuous timeline across timestamp jumps (transport streams restart their
// clocks): packets after a jump are moved to follow the ones before. Worker thread.
class Timeline
{
public:
    void open(const AVFormatContext* ctx);
    void fix(AVPacket* pkt, const AVStream* st);

private:
    void follow(AVPacket* pkt, const AVStream* st, int64_t ts);
    bool jumps_ = false;              // the format has discontinuities
    int64_t offsetUs_ = 0;            // added to every timestamp
    int64_t lastUs_ = AV_NOPTS_VALUE; // end of the latest packet, after the offset
    std::vector<int64_t> nextUs_;     // per stream: where its next packet belongs
};

} // namespace wyc
