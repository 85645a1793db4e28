/*
 * Recognises audio data by its own headers and reports the offset where it begins. The header
 * parsers work on a few bytes in memory; the frame probe gets one of them as a function pointer
 * and uses the frame lengths it computes to hop from header to header. The other probes check
 * fixed fields at known distances from a magic word. Apart from the stream position, nothing is
 * kept between calls. The Lyrics3 lookup works backwards from a given end instead.
 */
#include "TagProbes.h"

#include "TagIo.h"

#include <cstring>

namespace
{

// Kilobits per second by [table][index]: MPEG 1 Layer I, II, III; MPEG 2/2.5 Layer I,
// Layers II and III.
const int kBitRates[5][16] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
};
// Indexed by the raw version bits. Row 1 is the reserved version, which parseMpeg refuses before
// it gets here, so the zeros never become a divisor.
const int kMpegRates[4][3] = {
    {11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};
const int kAdtsRates[12] = {96000, 88200, 64000, 48000, 44100, 32000,
                            24000, 22050, 16000, 12000, 11025, 8000};

// Decodes a four-byte MPEG header. The layer bits count down: 3 is Layer I, 2 is Layer II and 1 is
// Layer III. `out` may be null and is written only on success.
int parseMpeg(const unsigned char* b, TagAudioHeader* out, bool layer3Only)
{
    if (!b || b[0] != 0xFF || (b[1] & 0xE0) != 0xE0)
        return -1;
    const int version = (b[1] >> 3) & 3;
    const int layer = (b[1] >> 1) & 3;
    if (version == 1 || layer == 0 || (layer3Only && layer != 1))
        return -1;
    const int brIndex = b[2] >> 4;
    const int srIndex = (b[2] >> 2) & 3;
    const int padding = (b[2] >> 1) & 1;
    // Index 0 (free format) and 15 give no bit rate, so no frame length could be computed from
    // them; sample rate index 3 is reserved.
    if (brIndex == 0 || brIndex == 15 || srIndex == 3)
        return -1;
    const int mode = b[3] >> 6;
    if ((b[3] & 3) == 2)
        return -1;
    // MPEG 1 Layer II allows only some pairs of bit rate and mode: mono goes up to 192 kbit/s
    // (index 10), and the other modes exclude 32, 48, 56 and 80.
    if (!layer3Only && version == 3 && layer == 2) {
        if (mode == 3 ? brIndex > 10
                      : (brIndex == 1 || brIndex == 2 || brIndex == 3 || brIndex == 5))
            return -1;
    }
    // MPEG 2.5 Layer III is accepted only up to 64 kbit/s, which is index 8.
    if (version == 0 && layer == 1 && brIndex > 8)
        return -1;
    int table;
    if (version == 3)
        table = 3 - layer; // Layer I → 0, II → 1, III → 2
    else
        table = layer == 3 ? 3 : 4;
    const int sampleRate = kMpegRates[version][srIndex];
    const int bitRate = kBitRates[table][brIndex] * 1000;
    TagAudioHeader h;
    h.version = version;
    h.sampleRate = sampleRate;
    h.channels = mode == 3 ? 1 : 2;
    h.bitRate = bitRate;
    if (layer == 3) {
        // Layer I counts in 4-byte slots.
        h.frameLength = (12 * bitRate / sampleRate + padding) * 4;
        h.samplesPerFrame = 384;
    } else {
        // MPEG 1 Layer III at 128 kbit/s and 44100 Hz: 144 * 128000 / 44100 gives 417 bytes, 418
        // with padding, and 144 * 8 = 1152 samples. Layer III of the lower versions has half the
        // samples, hence 72.
        const int coefficient = (layer == 1 && version != 3) ? 72 : 144;
        h.frameLength = coefficient * bitRate / sampleRate + padding;
        h.samplesPerFrame = coefficient * 8;
    }
    if (out)
        *out = h;
    return 0;
}

// Bit rate and frame length are left out because they may change from frame to frame within one
// stream.
bool sameStream(const TagAudioHeader& a, const TagAudioHeader& b)
{
    return a.version == b.version && a.sampleRate == b.sampleRate && a.channels == b.channels &&
           a.samplesPerFrame == b.samplesPerFrame;
}

using HeaderParser = int (*)(const unsigned char*, TagAudioHeader*);

// Three consistent frames in a row (two when the file or the audio ends behind the
// second), starting within `positions` bytes of the data start.
int64_t probeFrames(IAudioTagStream* s, HeaderParser parse, int headerLen, int positions,
                    const char* endMark, int endMarkLen)
{
    if (!s)
        return -1;
    const int64_t base = TagDataStart(s);
    unsigned char b[8];
    for (int i = 0; i < positions; ++i) {
        // A failed read here ends the search, since later positions lie even closer to the end. A
        // failure at the second or third frame only rules out this candidate.
        const int64_t at = base + i;
        if (s->seek(at) != at || s->read(b, headerLen) != headerLen)
            return -1;
        TagAudioHeader first, next;
        if (parse(b, &first) != 0)
            continue;
        const int64_t second = at + first.frameLength;
        if (s->seek(second) != second || s->read(b, headerLen) != headerLen ||
            parse(b, &next) != 0 || !sameStream(first, next))
            continue;
        const int64_t third = second + next.frameLength;
        if (s->seek(third) != third)
            continue;
        const int32_t got = s->read(b, headerLen);
        // The audio may stop behind the second frame: at the end of the file, at an ID3v1 tag or
        // at an APE tag. The end mark must not be longer than headerLen, as no more bytes are
        // read; that is why the callers pass different lengths of it.
        if (got < headerLen || std::memcmp(b, "TAG", 3) == 0 ||
            std::memcmp(b, endMark, size_t(endMarkLen)) == 0)
            return at;
        if (parse(b, &next) == 0 && sameStream(first, next))
            return at;
    }
    return -1;
}

// An ID3v2-style header ("ID3" or "ea3") at offset 0: the offset behind it.
int64_t skipTaggedHeader(IAudioTagStream* s, const char* magic)
{
    if (!s)
        return -1;
    unsigned char b[10];
    if (s->seek(0) != 0 || s->read(b, 10) != 10 || std::memcmp(b, magic, 3) != 0)
        return -1;
    // The stored size leaves out the ten header bytes: size bytes 0, 0, 2, 1 mean 257, so the data
    // starts at 267. Flag 0x10 announces a footer of another ten bytes.
    int64_t offset = int64_t(TagIo::syncsafe32(b + 6)) + 10;
    if (b[5] & 0x10)
        offset += 10;
    // The stream is left at the returned offset, and TagProbeOma reads on from there.
    return s->seek(offset) == offset ? offset : -1;
}

} // namespace

int TagParseMpegHeader(const unsigned char* b, TagAudioHeader* out)
{
    return parseMpeg(b, out, false);
}

int TagParseMpegLayer3Header(const unsigned char* b, TagAudioHeader* out)
{
    return parseMpeg(b, out, true);
}

int TagParseAdtsHeader(const unsigned char* b, TagAudioHeader* out)
{
    // The two layer bits must be zero in ADTS. parseMpeg refuses that value, so no header passes
    // both parsers.
    if (!b || b[0] != 0xFF || (b[1] & 0xF0) != 0xF0 || (b[1] & 0x06) != 0)
        return -1;
    const int srIndex = (b[2] >> 2) & 0x0F;
    if (srIndex > 11)
        return -1;
    const int channels = (b[2] & 1) << 2 | b[3] >> 6;
    if (channels == 0)
        return -1;
    // The 13-bit length is spread over three bytes and includes the header. Low bits 0, then 0x2E
    // and 0x60, give 46 * 8 + 3 = 371.
    const int length = (b[3] & 3) << 11 | b[4] << 3 | b[5] >> 5;
    // A cleared protection bit means that a two-byte checksum follows the seven header bytes.
    const int headerLen = (b[1] & 1) ? 7 : 9;
    if (length <= headerLen)
        return -1;
    if (out) {
        out->version = (b[1] >> 3) & 1;
        out->sampleRate = kAdtsRates[srIndex];
        out->channels = channels;
        out->frameLength = length;
        // Computed in 64 bits, as 96000 * 8191 * 8 exceeds an int. A 371-byte frame at 44100 Hz
        // gives 127821 bits per second.
        out->bitRate = int(int64_t(out->sampleRate) * length * 8 / 1024);
        out->samplesPerFrame = 1024;
    }
    return 0;
}

int64_t TagSkipId3v2(IAudioTagStream* s)
{
    return skipTaggedHeader(s, "ID3");
}

int64_t TagDataStart(IAudioTagStream* s)
{
    const int64_t base = TagSkipId3v2(s);
    return base < 0 ? 0 : base;
}

int64_t TagSkipEa3Header(IAudioTagStream* s)
{
    return skipTaggedHeader(s, "ea3");
}

int64_t TagProbeMpegAudio(IAudioTagStream* s)
{
    return probeFrames(s, TagParseMpegHeader, 4, 1450, "APET", 4);
}

int64_t TagProbeMpegLayer3(IAudioTagStream* s)
{
    return probeFrames(s, TagParseMpegLayer3Header, 4, 1450, "APET", 4);
}

int64_t TagProbeAdts(IAudioTagStream* s)
{
    return probeFrames(s, TagParseAdtsHeader, 7, 1552, "APETAGE", 7);
}

int64_t TagProbeApe(IAudioTagStream* s)
{
    if (!s)
        return -1;
    const int64_t base = TagDataStart(s);
    unsigned char b[12];
    for (int i = 0; i < 4096; ++i) {
        const int64_t at = base + i;
        if (!TagIo::readAt(s, at, b, 6))
            return -1;
        if (std::memcmp(b, "MAC ", 4) != 0)
            continue;
        const uint32_t version = TagIo::le16(b + 4);
        uint32_t channels = 0, rate = 0;
        // Versions below 3980 keep channels and rate at fixed places behind the magic. Later ones
        // put a descriptor of variable length first, and the header follows it.
        if (version < 3980) {
            if (!TagIo::readAt(s, at + 10, b, 6))
                continue;
            channels = TagIo::le16(b);
            rate = TagIo::le32(b + 2);
        } else {
            // Continues right behind the six bytes already read, so `b` then holds the first
            // twelve bytes from `at`.
            if (!TagIo::readExact(s, b + 6, 6))
                continue;
            const uint32_t descriptor = TagIo::le32(b + 8);
            // A descriptor of 52 bytes puts the sample size, channels and rate at at + 68.
            if (descriptor < 12 || !TagIo::readAt(s, at + int64_t(descriptor) + 16, b, 8))
                continue;
            const uint32_t bits = TagIo::le16(b);
            if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
                continue;
            channels = TagIo::le16(b + 2);
            rate = TagIo::le32(b + 4);
        }
        // The magic may turn up by chance in other data, so implausible values only move the
        // search on by one byte.
        if (channels >= 1 && channels <= 8 && rate >= 1 && rate <= 655350)
            return at;
    }
    return -1;
}

int64_t TagProbeOma(IAudioTagStream* s)
{
    if (!s)
        return -1;
    int64_t skip = TagSkipEa3Header(s);
    // The failed attempt may have moved the stream, so it is rewound before the magic is read.
    if (skip < 0) {
        skip = 0;
        if (s->seek(0) != 0)
            return -1;
    }
    unsigned char b[6];
    if (!TagIo::readExact(s, b, 6))
        return -1;
    return std::memcmp(b, "EA3", 3) == 0 && b[4] == 0 && b[5] == 0x60 ? skip : -1;
}

int64_t TagLyrics3Start(IAudioTagStream* s, int64_t end)
{
    // The block ends in a six-digit size and "LYRICS200"; the size counts from its
    // "LYRICSBEGIN" up to the size field.
    unsigned char tail[15];
    // The smallest block is the 15-byte tail plus the 11 bytes of "LYRICSBEGIN".
    if (!s || end < 15 + 11 || !TagIo::readAt(s, end - 15, tail, 15) ||
        std::memcmp(tail + 6, "LYRICS200", 9) != 0)
        return end;
    int64_t size = 0;
    for (int i = 0; i < 6; ++i) {
        if (tail[i] < '0' || tail[i] > '9')
            return end;
        size = size * 10 + (tail[i] - '0');
    }
    // With end 1000 and the digits 000100, the block starts at 1000 - 15 - 100 = 885.
    const int64_t start = end - 15 - size;
    unsigned char begin[11];
    if (size < 11 || start < 0 || !TagIo::readAt(s, start, begin, 11) ||
        std::memcmp(begin, "LYRICSBEGIN", 11) != 0)
        return end;
    return start;
}
