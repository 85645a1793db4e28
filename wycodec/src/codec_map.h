// Translation between the library's own codec and pixel-format numbers and FFmpeg's.
// The library's numbers are stable across FFmpeg versions; FFmpeg's are not, so
// codecs are matched by name and never passed through as numbers.
#pragma once
#include <string>

extern "C" {
#include <libavcodec/codec_id.h>
#include <libavformat/avformat.h>
#include <libavutil/pixfmt.h>
}

namespace wyc
{

void codecMapInit();

struct CodecTarget {
    AVCodecID id = AV_CODEC_ID_NONE;
    unsigned codecTag = 0;   // forced container tag (XVID, DX50), 0 = muxer's choice
    std::string encoderName; // preferred encoder, empty = FFmpeg's default
};

// Library id → FFmpeg codec; id NONE when unknown.
CodecTarget codecFromLibraryId(int libraryId);
// FFmpeg codec → library id. Codecs outside the table get a private number
// (0x7F000000 | FFmpeg id) so that different codecs never compare equal.
int libraryIdFromCodec(AVCodecID id);

// Library pixel-format code ↔ FFmpeg pixel format (same rule for unknown values).
int libraryPixFmt(int avPixFmt);
AVPixelFormat avPixFmtFromLibrary(int code);

// Output format name → muxer, through the alias table; null when unknown.
const AVOutputFormat* muxerForName(const char* name);
// For a copy of a still picture, named by its reader ("jpeg_pipe", "png_pipe"…): the writer
// that puts the one picture out as it was read, a file of that picture. Null for other names.
const AVOutputFormat* pictureCopyMuxer(const char* name);

} // namespace wyc
