// The length of a fragmented MP4 whose header gives it as unknown.
#pragma once

extern "C" {
#include <libavformat/avformat.h>
}

namespace wyc
{

// Some recorders write a fragmented MP4's header durations as all ones ("unknown"), which
// the demuxer takes for a length of hours or days. When a stream's or the file's duration
// is that value, the streams' and the file's lengths are taken from the end of their last
// fragments instead, read from the fragment headers (the file position is kept). Other
// inputs are left as they are.
void mendUnknownMp4Length(AVFormatContext* ctx);

} // namespace wyc
