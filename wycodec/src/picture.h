// Decoding single pictures from a source on a private demuxer, so that the caller's
// own probing or reading state is never disturbed, or from a demuxer the caller has open.
#pragma once
#include <atomic>
#include <cstdint>

#include "media_io.h"

namespace wyc
{

// A BMP of the stream's picture at `timeUs` (media timeline; `startUs` is the media's
// first presentable time). exact = decode up to the time, otherwise the key frame at
// or before it. maxWidth/maxHeight (0 = no limit) bound the size, aspect kept. The
// picture is corrected to the displayed aspect. Null when none can be made.
unsigned char* decodePictureBmp(const Source& source, int streamIndex, int64_t timeUs,
                                int64_t startUs, bool exact, int maxWidth, int maxHeight,
                                const std::atomic<int>* abort);

// The same from a demuxer already open (the caller's probing need not be repeated); it is
// left seeked elsewhere, its streams' discard choices as they were. Its interrupt stays the
// one it was opened with.
unsigned char* decodePictureBmpFrom(Input& opened, int streamIndex, int64_t timeUs, int64_t startUs,
                                    bool exact, int maxWidth, int maxHeight);

// Whether the first picture of a stream of a demuxer already open decodes: the picture
// decodePictureBmpFrom would give at time 0, without making it, and decoded at a reduced
// size where the format allows it without skipping any of its data (JPEG).
bool firstPictureDecodesFrom(Input& opened, int streamIndex, int64_t startUs);

// Decodes the first pictures of a video stream and tells whether they carry closed
// captions (A/53 side data). -1 when the stream cannot be decoded.
int detectClosedCaptions(const Source& source, int streamIndex, const std::atomic<int>* abort);

// Whether a stream gives at least one decoded frame: 1 it does, 0 it does not (or the
// file does not open), -1 there is no decoder to tell.
int firstFrameDecodes(const Source& source, int streamIndex, const std::atomic<int>* abort);

} // namespace wyc
