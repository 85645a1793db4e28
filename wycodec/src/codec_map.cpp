/*
 * Translates codec numbers through two hash tables filled from one static list, and pixel formats
 * and muxer names through small arrays searched in place. The codec tables start empty, so
 * codecMapInit has to finish before codecs are looked up; until then table ids come back as NONE
 * and codecs as private numbers. Filling and reading take no lock, so the two must not overlap.
 * The pixel-format and muxer functions need no such preparation.
 */
#include "codec_map.h"

#include <cstring>
#include <mutex>
#include <unordered_map>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/pixdesc.h>
}

namespace wyc
{
namespace
{

// Marks a number that carries an FFmpeg value in its low 24 bits. No table id has this top byte:
// the highest, from a four-letter code starting with 'm', is 0x6D.
constexpr int kPrivate = 0x7F000000;

// Puts the first letter in the top byte, the reverse of MKTAG: H265 becomes 0x48323635. The
// uint8_t casts keep a negative char from spreading its sign bits over the other letters.
constexpr unsigned tag4(char a, char b, char c, char d)
{
    return (unsigned(uint8_t(a)) << 24) | (unsigned(uint8_t(b)) << 16) |
           (unsigned(uint8_t(c)) << 8) | unsigned(uint8_t(d));
}

// One library id and the codec it stands for. Several rows may name the same codec, and then their
// order matters: the first one gives the id reported for that codec.
struct Row {
    int libraryId;
    const char* name; // FFmpeg codec name
    const char* encoder = nullptr;
    unsigned tag = 0; // container tag forced on encode (little-endian fourcc value)
};

// Library ids follow the historic libavcodec numbering; H.264 is 28 here.
const Row kRows[] = {
    {1, "mpeg1video"},
    {2, "mpeg2video"},
    {4, "h261"},
    {5, "h263"},
    {6, "rv10"},
    {7, "rv20"},
    {8, "mjpeg"},
    {10, "ljpeg"},
    {12, "jpegls"},
    {13, "mpeg4"},
    {14, "rawvideo"},
    {15, "msmpeg4v1"},
    {16, "msmpeg4v2"},
    {17, "msmpeg4v3"},
    {18, "wmv1"},
    {19, "wmv2"},
    {20, "h263p"},
    {21, "h263i"},
    {22, "flv1"},
    {23, "svq1"},
    {24, "svq3"},
    {25, "dvvideo"},
    {26, "huffyuv"},
    {28, "h264", "libx264"},
    {30, "vp3"},
    {31, "theora", "libtheora"},
    {34, "ffv1"},
    {44, "cinepak"},
    {56, "qtrle"},
    {62, "png"},
    {69, "rv30"},
    {70, "rv40"},
    {71, "vc1"},
    {72, "wmv3"},
    {79, "bmp"},
    {89, "jpeg2000"},
    {92, "vp6"},
    {93, "vp6f"},
    {98, "gif"},
    {100, "dnxhd"},
    {141, "vp8", "libvpx"},
    {149, "prores"},
    {169, "vp9", "libvpx-vp9"},
    {int(tag4('H', '2', '6', '5')), "hevc", "libx265"},
    // XVID and DX50 are stored as their little-endian tag values.
    {0x44495658, "mpeg4", "libxvid", MKTAG('X', 'V', 'I', 'D')},
    {0x30355844, "mpeg4", "mpeg4", MKTAG('D', 'X', '5', '0')},
    {int(tag4('W', 'E', 'B', 'P')), "webp"},
    // audio
    {0x10000, "pcm_s16le"},
    {0x10001, "pcm_s16be"},
    {0x10002, "pcm_u16le"},
    {0x10003, "pcm_u16be"},
    {0x10004, "pcm_s8"},
    {0x10005, "pcm_u8"},
    {0x10006, "pcm_mulaw"},
    {0x10007, "pcm_alaw"},
    {0x10008, "pcm_s32le"},
    {0x10009, "pcm_s32be"},
    {0x1000C, "pcm_s24le"},
    {0x1000D, "pcm_s24be"},
    {0x10013, "pcm_dvd"},
    {0x10014, "pcm_f32be"},
    {0x10015, "pcm_f32le"},
    {0x10016, "pcm_f64be"},
    {0x10017, "pcm_f64le"},
    {0x10018, "pcm_bluray"},
    {0x11000, "adpcm_ima_qt"},
    {0x11001, "adpcm_ima_wav"},
    {0x11006, "adpcm_ms"},
    {0x1100D, "adpcm_swf"},
    {0x12000, "amr_nb"},
    {0x12001, "amr_wb"},
    {0x15000, "mp2"},
    {0x15001, "mp3", "libmp3lame"},
    {0x15002, "aac"},
    {0x15003, "ac3"},
    {0x15004, "dts"},
    {0x15005, "vorbis", "libvorbis"},
    {0x15007, "wmav1"},
    {0x15008, "wmav2"},
    {0x1500C, "flac"},
    {0x15010, "alac"},
    {0x15012, "gsm"},
    {0x15016, "tta"},
    {0x15019, "wavpack"},
    {0x1501D, "mlp"},
    {0x15021, "ape"},
    {0x15024, "speex"},
    {0x15025, "wmavoice"},
    {0x15026, "wmapro"},
    {0x15027, "wmalossless"},
    {0x15029, "eac3"},
    {0x1502A, "sipr"},
    {0x1502B, "mp1"},
    {0x1502D, "truehd"},
    {0x15032, "aac_latm"},
    {int(tag4('O', 'P', 'U', 'S')), "opus", "libopus"},
    // subtitles
    {0x17000, "dvd_subtitle"},
    {0x17001, "dvb_subtitle"},
    {0x17002, "text"},
    {0x17003, "xsub"},
    {0x17004, "ssa"},
    {0x17005, "mov_text"},
    {0x17006, "hdmv_pgs_subtitle"},
    {0x17007, "dvb_teletext"},
    {0x17008, "srt"},
    {int(tag4('m', 'D', 'V', 'D')), "microdvd"},
    {int(tag4('c', '6', '0', '8')), "eia_608"},
    {int(tag4('S', 'R', 'i', 'p')), "subrip"},
    {int(tag4('W', 'V', 'T', 'T')), "webvtt"},
    {int(tag4('A', 'S', 'S', ' ')), "ass"},
};

// The two maps are not mirror images: 13, 0x44495658 and 0x30355844 all lead to mpeg4, but mpeg4
// leads back to 13 only.
struct Tables {
    std::unordered_map<int, CodecTarget> byLibraryId;
    std::unordered_map<int, int> byCodec; // AVCodecID → library id (first row wins)
};

Tables& tables()
{
    static Tables t;
    return t;
}

// Historic pixel-format numbers 0..35 (the hardware-only ones left out).
const char* const kPixNames[] = {
    "yuv420p",   "yuyv422",  "rgb24",    "bgr24",     "yuv422p",  "yuv444p",
    "yuv410p",   "yuv411p",  "gray",     "monow",     "monob",    "pal8",
    "yuvj420p",  "yuvj422p", "yuvj444p", nullptr,     nullptr,    "uyvy422",
    "uyyvyy411", "bgr8",     "bgr4",     "bgr4_byte", "rgb8",     "rgb4",
    "rgb4_byte", "nv12",     "nv21",     "argb",      "rgba",     "abgr",
    "bgra",      "gray16be", "gray16le", "yuv440p",   "yuvj440p", "yuva420p",
};

} // namespace

// Resolves each row by codec name, so the ids stored are those of the FFmpeg in use. A name it
// does not know is skipped, and that library id then counts as unknown.
void codecMapInit()
{
    Tables& t = tables();
    for (const Row& row : kRows) {
        const AVCodecDescriptor* d = avcodec_descriptor_get_by_name(row.name);
        if (!d)
            continue;
        CodecTarget target;
        target.id = d->id;
        target.codecTag = row.tag;
        if (row.encoder)
            target.encoderName = row.encoder;
        // emplace leaves an existing entry alone. That makes the first row win in both maps, and a
        // second call of this function changes nothing.
        t.byLibraryId.emplace(row.libraryId, target);
        t.byCodec.emplace(int(d->id), row.libraryId);
    }
}

CodecTarget codecFromLibraryId(int libraryId)
{
    const Tables& t = tables();
    auto it = t.byLibraryId.find(libraryId);
    if (it != t.byLibraryId.end())
        return it->second;
    // Undoes the private numbering: 0x7F000005 gives FFmpeg id 5, provided a descriptor exists for
    // it, with no forced tag or preferred encoder. 0 and -1 are neither in the table nor private,
    // so they end as NONE.
    if ((libraryId & 0xFF000000) == kPrivate) {
        CodecTarget target;
        if (avcodec_descriptor_get(AVCodecID(libraryId & 0xFFFFFF)))
            target.id = AVCodecID(libraryId & 0xFFFFFF);
        return target;
    }
    return {};
}

int libraryIdFromCodec(AVCodecID id)
{
    // Answered before the lookup, since no codec would otherwise come out as the private number
    // 0x7F000000.
    if (id == AV_CODEC_ID_NONE)
        return 0;
    const Tables& t = tables();
    auto it = t.byCodec.find(int(id));
    return it != t.byCodec.end() ? it->second : (kPrivate | int(id));
}

// The code is the position of the format's name in kPixNames, so nv12 gives 25. Formats without a
// place there get a private number, and negative input gives -1.
int libraryPixFmt(int avPixFmt)
{
    if (avPixFmt < 0)
        return -1;
    const char* name = av_get_pix_fmt_name(AVPixelFormat(avPixFmt));
    if (name)
        for (int i = 0; i < int(sizeof kPixNames / sizeof kPixNames[0]); ++i)
            if (kPixNames[i] && std::strcmp(kPixNames[i], name) == 0)
                return i;
    return kPrivate | avPixFmt;
}

AVPixelFormat avPixFmtFromLibrary(int code)
{
    // The null places, 15 and 16, fail this test and the private one below, as -1 does, and end as
    // AV_PIX_FMT_NONE.
    if (code >= 0 && code < int(sizeof kPixNames / sizeof kPixNames[0]) && kPixNames[code])
        return av_get_pix_fmt(kPixNames[code]);
    if ((code & 0xFF000000) == kPrivate)
        return AVPixelFormat(code & 0xFFFFFF);
    return AV_PIX_FMT_NONE;
}

const AVOutputFormat* muxerForName(const char* name)
{
    if (!name || !*name)
        return nullptr;
    static const struct {
        const char* from;
        const char* to;
    } kAliases[] = {
        {"m4a", "ipod"},     {"aac", "adts"},     {"mpegvideo", "mpeg2video"},
        {"mkv", "matroska"}, {"mka", "matroska"}, {"wma", "asf"},
        {"wmv", "asf"},      {"aif", "aiff"},     {"ogv", "ogg"},
        {"oga", "ogg"},      {"vob", "vob"},      {"m2ts", "mpegts"},
        {"ts", "mpegts"},    {"mpg", "mpeg"},
    };
    // Aliases come first and decide alone: "mkv" asks for matroska, and if FFmpeg has no such
    // muxer the answer is null, with no further attempt. The comparison is case-sensitive.
    for (const auto& a : kAliases)
        if (std::strcmp(name, a.from) == 0)
            return av_guess_format(a.to, nullptr, nullptr);
    // Only exact muxer names: av_guess_format would also match by file extension.
    const AVOutputFormat* f = av_guess_format(name, nullptr, nullptr);
    if (f && std::strcmp(f->name, name) == 0)
        return f;
    // Demuxer names such as "mov,mp4,m4a,3gp,3g2,mj2" or "matroska,webm": first entry.
    if (std::strchr(name, ',')) {
        // "matroska,webm" is cut to "matroska". The first entry must itself be a muxer's exact
        // name, as it does not pass through the aliases again.
        std::string first(name, std::strchr(name, ','));
        f = av_guess_format(first.c_str(), nullptr, nullptr);
        if (f && first == f->name)
            return f;
    }
    return nullptr;
}

const AVOutputFormat* pictureCopyMuxer(const char* name)
{
    const size_t length = name ? std::strlen(name) : 0;
    // The length test comes first: it covers a null name, keeps the pointer arithmetic inside the
    // string and demands at least one character before "_pipe". With "png_pipe" the comparison
    // starts at offset 3. The demuxer lookup then turns away names that merely end that way.
    if (length > 5 && std::strcmp(name + length - 5, "_pipe") == 0 && av_find_input_format(name))
        return av_guess_format("image2pipe", nullptr, nullptr);
    return nullptr;
}

} // namespace wyc
