#pragma once
#include "IAudioTagStream.h"

#include <cstdint>

// Replaces [offset, offset + oldLength) by a gap of newLength bytes, moving the rest of
// the file. The caller then writes the new content at offset. 0, or -1 when the region
// lies beyond the end or any read, write, seek or resize fails; a failure before the
// first byte moves leaves the file as it was.
int TagMoveRegion(IAudioTagStream* stream, int64_t offset, int64_t oldLength, int64_t newLength);

// TagMoveRegion, then adds pageDelta to the sequence number of every Ogg page of the
// logical stream `serial` behind the new region, with fresh checksums. 0 or -1.
int TagOggShiftPages(IAudioTagStream* stream, int64_t offset, int64_t oldLength, int64_t newLength,
                     uint32_t serial, int32_t pageDelta);
