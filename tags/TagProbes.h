#pragma once
#include "IAudioTagStream.h"

#include <cstdint>

// Looks for the audio stream itself behind a leading ID3v2 tag. Each routine moves the
// stream's position and returns a file offset, or -1.

struct TagAudioHeader {
    int version; // MPEG: 3 MPEG 1, 2 MPEG 2, 0 MPEG 2.5; ADTS: the ID bit
    int sampleRate;
    int channels;
    int bitRate; // bits per second
    int samplesPerFrame;
    int frameLength; // bytes, header included
};

int64_t TagSkipId3v2(IAudioTagStream* stream);
// Where the audio data starts: behind an ID3v2 tag, else 0.
int64_t TagDataStart(IAudioTagStream* stream);
int64_t TagProbeMpegAudio(IAudioTagStream* stream);
int64_t TagProbeAdts(IAudioTagStream* stream);
int64_t TagProbeApe(IAudioTagStream* stream);
// Where a Lyrics3v2 block that ends at `end` (the start of an ID3v1 tag) begins; `end`
// itself when there is none.
int64_t TagLyrics3Start(IAudioTagStream* stream, int64_t end);
int TagParseMpegHeader(const unsigned char* b, TagAudioHeader* out);
int TagParseAdtsHeader(const unsigned char* b, TagAudioHeader* out);

// Layer III only variants, and the "ea3" header of OMA files.
int TagParseMpegLayer3Header(const unsigned char* b, TagAudioHeader* out);
int64_t TagProbeMpegLayer3(IAudioTagStream* stream);
int64_t TagSkipEa3Header(IAudioTagStream* stream);
int64_t TagProbeOma(IAudioTagStream* stream);
