/*
 * Builds one output media file with FFmpeg, from encoded pictures and sound or from copied
 * packets. After create has opened the muxer, streams are added, writeHeader settles them, and
 * encodeVideo, encodeAudio and writeCopy deliver data until finish flushes the encoders and writes
 * the trailer. Video is encoded on a thread of its own, fed by a short queue under queueMutex_.
 * Its packets meet the caller's at the muxer, so writeMutex_ guards the packet writes and the
 * trailer. Where the format has edit lists, finish can close the file and have them rewritten to
 * hide stretches in the middle.
 */
#include "OutputFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <system_error>

#include "Mp4EditList.h"
#include "charset.h"
#include "codec_map.h"
#include "global.h"
#include "info.h"
#include "pipeline_util.h"
#include "stream.h"
#include "upright.h"

extern "C" {
#include <libavutil/avstring.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

namespace wyc
{

using namespace pipeline;

namespace
{

// stat follows symbolic links, so a link to a plain file counts as one; a path that cannot be
// examined does not.
bool isRegularFile(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The encoder asked for by name may not be built into the FFmpeg in use; then FFmpeg's default
// encoder for the same codec id is taken. Null means there is neither.
const AVCodec* findEncoder(const CodecTarget& target)
{
    const AVCodec* c = target.encoderName.empty()
                           ? nullptr
                           : avcodec_find_encoder_by_name(target.encoderName.c_str());
    return c ? c : avcodec_find_encoder(target.id);
}

// Goes by the encoder's name and not the codec id, because private options such as crf belong to
// one encoder. avcodec_alloc_context3 sets the codec, so this works before the encoder is opened.
bool isEncoder(const AVCodecContext* enc, const char* name)
{
    return enc->codec && std::strcmp(enc->codec->name, name) == 0;
}

// Why `codec` cannot take a w x h picture, empty when it can, for the encoders that refuse
// a side larger than theirs without saying so ("Generic error in an external library").
std::string pictureSideError(const AVCodec* codec, int w, int h)
{
    static const struct {
        const char* encoder;
        const char* name;
        int side;
    } kLargestSides[] = {
        {"libx264", "H.264", 16384}, {"libvpx", "VP8", 16383}, {"mpeg4", "MPEG-4", 8191}};
    for (const auto& l : kLargestSides) {
        if (std::strcmp(codec->name, l.encoder) != 0 || (w <= l.side && h <= l.side))
            continue;
        // When both sides are too large the width is the one reported: 17000 x 17000 for libx264
        // gives "17000 pixels wide". A side of exactly the limit passes.
        const bool wide = w > l.side;
        return "video encoder: the picture is " + std::to_string(wide ? w : h) + " pixels " +
               (wide ? "wide" : "tall") + "; " + l.name + " takes at most " +
               std::to_string(l.side) + " x " + std::to_string(l.side) +
               " pixels: choose a smaller output size";
    }
    return std::string();
}

// quality 90 → 20, 50 → 26, linear, as a constant-rate factor.
double crfFor(int quality)
{
    // Quality 100 gives 18.5 and quality 0 gives 33.5, so the clamp matters only for values far
    // outside that range.
    double crf = 26.0 - (quality - 50) * 6.0 / 40.0;
    return std::clamp(crf, 0.0, 51.0);
}

// A bit rate in the settings wins over the quality. This has to run before the encoder is opened,
// since the options are read there.
void applyVideoRate(AVCodecContext* enc, const Settings& s)
{
    const bool crfEncoder = isEncoder(enc, "libx264") || isEncoder(enc, "libx265") ||
                            isEncoder(enc, "libvpx-vp9") || isEncoder(enc, "libvpx");
    if (s.videoBitrate > 0) {
        enc->bit_rate = s.videoBitrate;
        // The peak is one and a half times the target and the buffer holds two seconds of it:
        // 4,000,000 gives 6,000,000 and 8,000,000. The sums are done in 64 bits, and the buffer is
        // capped because its field is an int.
        enc->rc_max_rate = int64_t(s.videoBitrate) * 3 / 2;
        enc->rc_buffer_size = int(std::min<int64_t>(int64_t(s.videoBitrate) * 2, INT32_MAX));
    } else if (crfEncoder) {
        av_opt_set_double(enc->priv_data, "crf", crfFor(s.videoQuality), 0);
        // libvpx-vp9 takes the crf as constant quality only with a bit rate of 0; any other rate
        // would make it an upper bound on the size.
        if (isEncoder(enc, "libvpx-vp9"))
            enc->bit_rate = 0;
    } else {
        // Quantiser scale 3 at quality 90, 8 at 50.
        const double q = std::clamp(8.0 - (s.videoQuality - 50) / 8.0, 2.0, 31.0);
        // The flag makes the encoder read global_quality, which is in lambda units: scale 3
        // becomes 3 * 118 = 354. From quality 98 up the scale stays at 2.
        enc->flags |= AV_CODEC_FLAG_QSCALE;
        enc->global_quality = int(FF_QP2LAMBDA * q);
    }
}

// With neither a bit rate nor one of the two encoders below, the encoder's own default rate stands
// and the quality has no effect.
void applyAudioRate(AVCodecContext* enc, const Settings& s)
{
    if (s.audioBitrate > 0) {
        enc->bit_rate = s.audioBitrate;
        return;
    }
    if (isEncoder(enc, "libvorbis")) {
        enc->flags |= AV_CODEC_FLAG_QSCALE;
        // Vorbis quality rises with the number: 90 becomes 9.0, and 100 or more becomes 10.
        enc->global_quality = int(FF_QP2LAMBDA * std::clamp(s.audioQuality / 10.0, 0.0, 10.0));
    } else if (isEncoder(enc, "libmp3lame")) {
        enc->flags |= AV_CODEC_FLAG_QSCALE;
        // LAME's scale runs the other way, 0 being the best: quality 100 gives 0, 90 gives
        // round(0.91) = 1 and 0 gives 9.
        enc->global_quality =
            int(FF_QP2LAMBDA * std::clamp(std::round((100 - s.audioQuality) / 11.0), 0.0, 9.0));
    }
}

void applyProfile(AVCodecContext* enc, const Settings& s)
{
    // Unless the mode is 2 and a profile is set, the encoder picks the profile itself.
    if (s.profileMode != 2 || s.profile == Settings::kUnset)
        return;
    if (isEncoder(enc, "libx264")) {
        // The settings hold the number used in the H.264 stream, while libx264's private option
        // takes a name. A number not listed here leaves the option alone.
        const char* name = s.profile == 66    ? "baseline"
                           : s.profile == 77  ? "main"
                           : s.profile == 88  ? "extended"
                           : s.profile == 100 ? "high"
                                              : nullptr;
        if (name)
            av_opt_set(enc->priv_data, "profile", name, 0);
    } else if (isEncoder(enc, "libx265")) {
        if (s.profile == 1)
            av_opt_set(enc->priv_data, "profile", "main", 0);
        else if (s.profile == 2)
            av_opt_set(enc->priv_data, "profile", "main10", 0);
    } else {
        enc->profile = s.profile;
    }
}

// Prefers plain 4:2:0 when the encoder lists it, else takes the first format listed. An encoder
// without a list is taken to accept 4:2:0. The result is what the pictures must be converted to
// before encodeVideo.
AVPixelFormat choosePixFmt(const AVCodec* codec)
{
    AVPixelFormat fmt = codec->pix_fmts ? codec->pix_fmts[0] : AV_PIX_FMT_YUV420P;
    for (const AVPixelFormat* p = codec->pix_fmts; p && *p != AV_PIX_FMT_NONE; ++p)
        if (*p == AV_PIX_FMT_YUV420P)
            fmt = *p;
    // Motion JPEG takes only full-range 4:2:0 unless compliance is relaxed.
    return codec->pix_fmts && codec->id == AV_CODEC_ID_MJPEG ? AV_PIX_FMT_YUVJ420P : fmt;
}

// Picks the supported rate nearest to the wanted one: from 48000, 24000 and 16000, a wish for
// 44100 gives 48000. On a tie the earlier entry stays. Without a list the wanted rate goes through
// unchanged.
int chooseSampleRate(const AVCodec* codec, int wanted)
{
    int best = codec->supported_samplerates ? codec->supported_samplerates[0] : wanted;
    for (const int* r = codec->supported_samplerates; r && *r; ++r)
        if (std::abs(*r - wanted) < std::abs(best - wanted))
            best = *r;
    return best;
}

// Planar float is preferred in the same way, with the first listed format as the fallback.
AVSampleFormat chooseSampleFmt(const AVCodec* codec)
{
    AVSampleFormat fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
    for (const AVSampleFormat* f = codec->sample_fmts; f && *f != AV_SAMPLE_FMT_NONE; ++f)
        if (*f == AV_SAMPLE_FMT_FLTP)
            fmt = *f;
    return fmt;
}

// Tries the default layout for the channel count, then the first listed layout with as many
// channels, then the first listed one of all. The last case changes the number of channels, so
// later code reads the encoder's layout and not the settings.
void chooseLayout(const AVCodec* codec, int channels, AVChannelLayout* out)
{
    av_channel_layout_default(out, channels);
    bool exact = !codec->ch_layouts;
    const AVChannelLayout* sameCount = nullptr;
    for (const AVChannelLayout* l = codec->ch_layouts; !exact && l->nb_channels; ++l) {
        // The comparison returns 0 for equal layouts.
        exact = !av_channel_layout_compare(l, out);
        if (!sameCount && l->nb_channels == channels)
            sameCount = l;
    }
    if (!exact) {
        av_channel_layout_uninit(out);
        av_channel_layout_copy(out, sameCount ? sameCount : &codec->ch_layouts[0]);
    }
}

// Parses "key=value:key=value" into a dictionary that the caller frees; empty settings give null,
// which avcodec_open2 accepts.
AVDictionary* encoderOptions(const Settings& s)
{
    AVDictionary* opts = nullptr;
    if (!s.encoderOptions.empty())
        av_dict_parse_string(&opts, s.encoderOptions.c_str(), "=", ":", 0);
    return opts;
}

} // namespace

OutputFile::~OutputFile()
{
    // The thread uses the encoder and the muxer, so it has to end before either is freed.
    stopVideoThread();
    av_frame_free(&lastPicture_);
    av_audio_fifo_free(audioFifo_);
    avcodec_free_context(&venc);
    avcodec_free_context(&aenc);
    for (auto& a : attachedPictures_)
        av_packet_free(&a.second);
    for (auto& c : copies) {
        avcodec_parameters_free(&c.par);
        avcodec_free_context(&c.subDec);
        avcodec_free_context(&c.subEnc);
    }
    // This frees the streams too, including those that vst, ast and the copies point to. It does
    // not close the I/O context, which is why pb_ is closed separately below.
    if (ctx) {
        avformat_free_context(ctx);
        ctx = nullptr;
    }
    avio_closep(&pb_);
}

bool OutputFile::create(const std::string& path, const AVOutputFormat* f,
                        const std::atomic<int>* abort, std::string* error)
{
    fmt = f;
    int r = avformat_alloc_output_context2(&ctx, f, nullptr, nullptr);
    if (r >= 0 && !ctx)
        r = AVERROR(ENOMEM);
    // A Blu-ray transport stream (.m2ts) has 192-byte packets, as ffmpeg writes one by its
    // name: the muxer is not given the name.
    if (r >= 0 && std::strcmp(f->name, "mpegts") == 0 && av_match_ext(path.c_str(), "m2ts"))
        r = av_opt_set_int(ctx->priv_data, "mpegts_m2ts_mode", 1, 0);
    if (r >= 0) {
        ctx->interrupt_callback = interruptFor(abort);
        // Formats with this flag do their own input and output, so pb_ stays null for them.
        if (!(f->flags & AVFMT_NOFILE))
            r = openOutputFile(&pb_, path, abort);
    }
    // path_ stays empty unless the output is a plain file. discardFile then removes nothing, and
    // hidesInside answers no.
    if (r >= 0 && pb_) {
        ctx->pb = pb_;
        // Only a plain file of ours may be removed again, never a device or a pipe
        // the caller named as the output.
        if (isRegularFile(path))
            path_ = path;
    }
    return r >= 0 || setAvError(error, "open output", r);
}

// Stops the work and removes the unfinished output. The thread ends first because it may be
// writing through the I/O context closed here. A second call finds path_ empty and removes
// nothing.
void OutputFile::discardFile()
{
    stopVideoThread();
    // avio_closep frees the context, so the muxer must not keep a pointer to it.
    if (ctx)
        ctx->pb = nullptr;
    avio_closep(&pb_);
    if (!path_.empty() && isRegularFile(path_))
        std::remove(path_.c_str());
    path_.clear();
}

namespace
{
// The encoder for a library codec id (0 = the muxer's default codec). No encoder and
// no error when the muxer has no default of this kind.
bool chooseEncoder(int libId, AVCodecID muxerDefault, const char* stage, const AVOutputFormat* fmt,
                   CodecTarget* target, const AVCodec** codec, std::string* error)
{
    *target =
        libId == WYC_CODEC_SOURCE ? CodecTarget{muxerDefault, 0, {}} : codecFromLibraryId(libId);
    if (libId == WYC_CODEC_SOURCE && target->id != AV_CODEC_ID_NONE) {
        // The muxer's default codec through the table, so the preferred encoder is used.
        CodecTarget viaTable = codecFromLibraryId(libraryIdFromCodec(target->id));
        // When the table does not lead back to the same codec, the plain target without an encoder
        // name stays.
        if (viaTable.id == target->id)
            *target = viaTable;
    }
    bool ok = true;
    // Without a default codec this returns true and leaves *codec null, so callers must test both.
    if (target->id == AV_CODEC_ID_NONE)
        ok = libId == WYC_CODEC_SOURCE ||
             setError(error, std::string(stage) + ": unknown codec " + std::to_string(libId));
    else if (avformat_query_codec(fmt, target->id, FF_COMPLIANCE_NORMAL) == 0)
        ok = setError(error, std::string(stage) + ": " + fmt->name + " cannot hold " +
                                 avcodec_get_name(target->id));
    else if (!(*codec = findEncoder(*target)))
        ok = setError(error, std::string(stage) + ": none for " + avcodec_get_name(target->id));
    return ok;
}

// Opens a configured encoder and adds its output stream; null (with the error set) on failure.
AVStream* openEncoderStream(AVFormatContext* ctx, AVCodecContext* enc, const AVCodec* codec,
                            const Settings& s, const char* stage, std::string* error)
{
    // Formats such as MP4 keep the codec's headers once in the file header and not in the stream.
    // The flag has to be set before the encoder is opened.
    if (ctx->oformat->flags & AVFMT_GLOBALHEADER)
        enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* opts = encoderOptions(s);
    int r = avcodec_open2(enc, codec, &opts);
    // avcodec_open2 takes out the options it used; those it did not know are still in the
    // dictionary and are freed here.
    av_dict_free(&opts);
    AVStream* st = r >= 0 ? avformat_new_stream(ctx, nullptr) : nullptr;
    if (r >= 0 && !st)
        r = AVERROR(ENOMEM);
    // Taken after opening, because the encoder fills in its headers and frame size then. A stream
    // already added stays with ctx when this fails.
    if (r >= 0)
        r = avcodec_parameters_from_context(st->codecpar, enc);
    // This is only a wish: avformat_write_header may choose another time base, so drainEncoder
    // rescales each packet.
    if (r >= 0)
        st->time_base = enc->time_base;
    else
        setAvError(error, stage, r);
    return r >= 0 ? st : nullptr;
}
} // namespace

bool OutputFile::addVideoEncoder(const Settings& s, const Input& in, int index, std::string* error)
{
    CodecTarget target;
    const AVCodec* codec = nullptr;
    bool ok =
        chooseEncoder(s.videoCodec, fmt->video_codec, "video encoder", fmt, &target, &codec, error);
    // Without a video encoder for this muxer the output has no video.
    if (!ok || !codec)
        return ok;
    if (index < 0) {
        // No source picture: black ones of the settings' size, at their rate or 25 a second.
        firstVideo.width = s.width;
        firstVideo.height = s.height;
        firstVideo.sar = {1, 1};
        firstVideo.pixfmt = AV_PIX_FMT_YUV420P;
        firstVideo.frameRate = {25, 1};
    } else {
        AVStream* ist = in.ctx->streams[index];
        firstVideo.width = ist->codecpar->width;
        firstVideo.height = ist->codecpar->height;
        firstVideo.sar = av_guess_sample_aspect_ratio(in.ctx, ist, nullptr);
        firstVideo.pixfmt = AVPixelFormat(ist->codecpar->format);
        firstVideo.frameRate = guessFrameRate(in.ctx, ist);
        // True for a quarter turn either way: 1920 x 1080 becomes 1080 x 1920, and a pixel aspect
        // of 4:3 becomes 3:4.
        if (displayTurn(ist) % 180) {
            // Pictures are turned upright before the edits: size the output for that.
            std::swap(firstVideo.width, firstVideo.height);
            // An unknown aspect is 0:1, and swapping it would put a zero in the denominator.
            if (firstVideo.sar.num > 0 && firstVideo.sar.den > 0)
                firstVideo.sar = {firstVideo.sar.den, firstVideo.sar.num};
        }
    }
    return openVideoEncoder(s, codec, target, error);
}

bool OutputFile::openVideoEncoder(const Settings& s, const AVCodec* codec,
                                  const CodecTarget& target, std::string* error)
{
    bool ok = true;
    int w = 0, h = 0;
    render::VideoEditRenderer::outputSize(s.edits, firstVideo, s.width, s.height, &w, &h);
    // The settings' rate needs both of its parts; otherwise the source's rate is kept.
    AVRational fps = s.frameRateNum && s.frameRateDen
                         ? AVRational{int(s.frameRateNum), int(s.frameRateDen)}
                         : firstVideo.frameRate;
    // Encoders with a fixed list of rates refuse any other, so the nearest one is taken.
    if (codec->supported_framerates)
        fps = codec->supported_framerates[av_find_nearest_q_idx(fps, codec->supported_framerates)];
    const std::string tooLarge = pictureSideError(codec, w, h);
    if (w <= 0 || h <= 0)
        ok = setError(error, "video encoder: no picture size");
    else if (!tooLarge.empty())
        ok = setError(error, tooLarge);
    else if (!(venc = avcodec_alloc_context3(codec)))
        ok = setError(error, "video encoder: out of memory");
    if (ok) {
        venc->width = w;
        venc->height = h;
        venc->sample_aspect_ratio = {1, 1};
        venc->framerate = fps;
        // One tick is one picture, 1/25 s at 25 a second. encodeVideo and padVideo rely on this
        // when they count timestamps up by one.
        venc->time_base = av_inv_q(fps);
        venc->pix_fmt = choosePixFmt(codec);
        venc->thread_count = codecThreads();
        if (isEncoder(venc, "libx265"))
            av_opt_set(venc->priv_data, "x265-params", "log-level=error", 0);
        if (target.codecTag)
            venc->codec_tag = target.codecTag;
        applyVideoRate(venc, s);
        applyProfile(venc, s);
        encoderMemory_.emplace();
        vst = openEncoderStream(ctx, venc, codec, s, "video encoder", error);
        ok = vst != nullptr;
    }
    if (ok) {
        // A tag the target asks for is kept; otherwise it is cleared, so that the muxer chooses
        // one that fits the container.
        vst->avg_frame_rate = fps;
        if (!target.codecTag)
            vst->codecpar->codec_tag = 0;
    }
    return ok;
}

bool OutputFile::addAudioEncoder(const Settings& s, std::string* error)
{
    CodecTarget target;
    const AVCodec* codec = nullptr;
    bool ok =
        chooseEncoder(s.audioCodec, fmt->audio_codec, "audio encoder", fmt, &target, &codec, error);
    // A null codec without an error means that the muxer has no default sound codec: the output
    // then goes without sound and this returns true.
    if (ok && codec && !(aenc = avcodec_alloc_context3(codec)))
        ok = setError(error, "audio encoder: out of memory");
    if (ok && aenc) {
        aenc->sample_rate = chooseSampleRate(codec, s.sampleRate);
        chooseLayout(codec, s.channels, &aenc->ch_layout);
        aenc->sample_fmt = chooseSampleFmt(codec);
        // One tick is one sample, which is the unit sendAudio stamps frames in.
        aenc->time_base = {1, aenc->sample_rate};
        aenc->thread_count = 1;
        applyAudioRate(aenc, s);
        ast = openEncoderStream(ctx, aenc, codec, s, "audio encoder", error);
        ok = ast != nullptr;
        if (ok)
            ast->codecpar->codec_tag = 0;
    }
    return ok;
}

bool OutputFile::addEncoders(const Settings& s, const Input& in, const Selection& sel,
                             std::string* error, bool everyKindAsked)
{
    // A merge's later sources may bring what its first lacks: the output has every kind the
    // settings ask for, pictures without a source of the settings' size.
    const bool blankVideo = everyKindAsked && sel.video < 0 && s.videoCodec != WYC_CODEC_NONE &&
                            s.width > 0 && s.height > 0;
    bool ok = true;
    if (sel.video >= 0 || blankVideo) {
        ok = addVideoEncoder(s, in, sel.video, error);
    } else if (s.videoCodec != WYC_CODEC_NONE) {
        // Pictures the settings ask for (an encoder, or an error for one) that nothing gives.
        CodecTarget target;
        const AVCodec* codec = nullptr;
        std::string unused;
        // The encoder is only looked for, not opened. The flag stays false when the container has
        // no default video codec, as with a sound-only format, because then no pictures could be
        // expected.
        videoLeftOut = !chooseEncoder(s.videoCodec, fmt->video_codec, "video encoder", fmt, &target,
                                      &codec, &unused) ||
                       codec;
    }
    ok = ok && ((sel.audio < 0 && !(everyKindAsked && s.audioCodec != WYC_CODEC_NONE)) ||
                addAudioEncoder(s, error));
    // The picture and the sound keep their languages; without them a player shows "und".
    for (const auto& [ost, index] :
         {std::make_pair(vst, sel.video), std::make_pair(ast, sel.audio)}) {
        // The stream is null when its kind was not added, and the index is negative for pictures
        // or sound without a source.
        const AVDictionaryEntry* lang =
            ok && ost && index >= 0
                ? av_dict_get(in.ctx->streams[index]->metadata, "language", nullptr, 0)
                : nullptr;
        if (lang && av_dict_set(&ost->metadata, "language", lang->value, 0) < 0)
            ok = setError(error, "encoder: out of memory");
    }
    if (ok && !venc && !aenc)
        ok = setError(error, "open: nothing to convert");
    return ok;
}

namespace
{
// Decoder and encoder that turn one text subtitle codec into another.
bool openSubtitleConversion(const AVStream* ist, AVCodecID target, OutputFile::CopyStream* c,
                            std::string* error, const std::string& charset)
{
    const AVCodecDescriptor* from = avcodec_descriptor_get(ist->codecpar->codec_id);
    const AVCodecDescriptor* to = avcodec_descriptor_get(target);
    const AVCodec* enc = avcodec_find_encoder(target);
    bool ok = true;
    // Only text can be converted: subtitles that are pictures have no characters to hand to a text
    // encoder.
    if (!from || !to || !(from->props & AV_CODEC_PROP_TEXT_SUB) ||
        !(to->props & AV_CODEC_PROP_TEXT_SUB))
        ok = setError(error, std::string("copy: cannot turn ") +
                                 avcodec_get_name(ist->codecpar->codec_id) + " into " +
                                 avcodec_get_name(target));
    else if (!enc)
        ok = setError(error, std::string("copy: no encoder for ") + avcodec_get_name(target));
    else if (!openDecoder(ist, &c->subDec, error, charset))
        ok = false;
    else if (!(c->subEnc = avcodec_alloc_context3(enc)))
        ok = setError(error, "copy: out of memory");
    const int headerSize = ok ? c->subDec->subtitle_header_size : 0;
    // The decoder's header holds the styles its cues refer to, and the encoder reads it while
    // opening, so it is copied before avcodec_open2.
    if (ok && c->subDec->subtitle_header && headerSize > 0) {
        // The extra byte keeps the text zero-terminated. The encoder context owns the buffer from
        // here on and frees it.
        c->subEnc->subtitle_header = static_cast<uint8_t*>(av_mallocz(size_t(headerSize) + 1));
        ok = c->subEnc->subtitle_header || setError(error, "copy: out of memory");
        if (ok) {
            std::memcpy(c->subEnc->subtitle_header, c->subDec->subtitle_header, size_t(headerSize));
            c->subEnc->subtitle_header_size = headerSize;
        }
    }
    if (ok) {
        c->subEnc->time_base = ist->time_base;
        const int r = avcodec_open2(c->subEnc, enc, nullptr);
        ok = r >= 0 || setAvError(error, "copy: subtitle encoder", r);
    }
    return ok;
}

// Whether the muxer stores a copied stream of codec `id`. Matroska answers no for the
// pictures and sounds it has no codec name of its own for, and writes them all the same under
// its generic entries with their RIFF tag, which its reader maps back: those are held too.
bool holdsCopy(const AVOutputFormat* fmt, AVCodecID id)
{
    unsigned tag = 0;
    // The query also has a negative answer, for a muxer that cannot tell; that counts as held
    // here. The looser second query has to give a plain yes and a tag.
    return avformat_query_codec(fmt, id, FF_COMPLIANCE_NORMAL) != 0 ||
           (avformat_query_codec(fmt, id, FF_COMPLIANCE_UNOFFICIAL) == 1 && fmt->codec_tag &&
            av_codec_get_tag2(fmt->codec_tag, id, &tag) && tag);
}

// The codec a copied stream gets: its own, or for text subtitles the container
// refuses, the subtitle codec asked for.
AVCodecID copyCodec(const AVOutputFormat* fmt, const AVCodecParameters* par, const Settings& s)
{
    AVCodecID target = par->codec_id;
    // Here "cannot tell" is not enough for the track's own codec, so conversion is considered; the
    // wanted codec is refused only on a plain no.
    if (par->codec_type == AVMEDIA_TYPE_SUBTITLE && s.edits.subtitle.codec &&
        avformat_query_codec(fmt, par->codec_id, FF_COMPLIANCE_NORMAL) != 1) {
        const AVCodecID wanted = codecFromLibraryId(s.edits.subtitle.codec).id;
        if (wanted != AV_CODEC_ID_NONE && wanted != par->codec_id &&
            avformat_query_codec(fmt, wanted, FF_COMPLIANCE_NORMAL) != 0)
            target = wanted;
    }
    return target;
}
} // namespace

bool OutputFile::addCopy(const AVStream* ist, const Settings& s, std::string* error,
                         const std::string& charset)
{
    const AVCodecParameters* par = ist->codecpar;
    const AVCodecID target = copyCodec(fmt, par, s);
    // Text in a legacy code page goes through the decoder, which writes it as UTF-8.
    const bool recode = !charset.empty() && par->codec_type == AVMEDIA_TYPE_SUBTITLE;
    bool ok = true;
    // Data tracks come sorted: only those the container holds.
    if (target == par->codec_id && par->codec_type != AVMEDIA_TYPE_DATA &&
        !holdsCopy(fmt, par->codec_id))
        ok = setError(error, std::string("copy: ") + fmt->name + " cannot hold " +
                                 avcodec_get_name(par->codec_id));
    // The entry is kept from here on, so that the destructor frees what it holds.
    copies.emplace_back();
    // The reference stays valid because nothing else is added to copies during this call.
    CopyStream& c = copies.back();
    if (ok && (target != par->codec_id || recode))
        ok = openSubtitleConversion(ist, target, &c, error, charset);
    if (ok && !(c.st = avformat_new_stream(ctx, nullptr)))
        ok = setError(error, "copy: out of memory");
    // Keeps the source's own parameters, since those of the output stream may describe the
    // converted codec.
    if (ok && !(c.par = avcodec_parameters_alloc()))
        ok = setError(error, "copy: out of memory");
    int r = ok ? avcodec_parameters_copy(c.par, par) : 0;
    // A converted stream is described by its encoder, including the header written when it was
    // opened.
    if (ok && r >= 0)
        r = c.subEnc ? avcodec_parameters_from_context(c.st->codecpar, c.subEnc)
                     : avcodec_parameters_copy(c.st->codecpar, par);
    if (ok && r < 0)
        ok = setAvError(error, "copy", r);
    if (ok) {
        AVStream* ost = c.st;
        if (!copiedTag(fmt, par))
            ost->codecpar->codec_tag = 0;
        ost->time_base = ist->time_base;
        ost->avg_frame_rate = ist->avg_frame_rate;
        ost->r_frame_rate = ist->r_frame_rate;
        // The container's pixel aspect where it has one, else the picture's: the muxer
        // refuses a stream whose two values disagree.
        const AVRational sar =
            ist->sample_aspect_ratio.num ? ist->sample_aspect_ratio : par->sample_aspect_ratio;
        ost->sample_aspect_ratio = sar;
        if (par->codec_type == AVMEDIA_TYPE_VIDEO)
            ost->codecpar->sample_aspect_ratio = sar;
        // The stream gets a run of packets through writeCopy, which the attached-picture mark,
        // meant for a single still, would contradict.
        ost->disposition = ist->disposition & ~AV_DISPOSITION_ATTACHED_PIC;
        ok = av_dict_copy(&ost->metadata, ist->metadata, 0) >= 0 ||
             setError(error, "copy: out of memory");
        // Side data such as the display matrix: a phone clip stays upright.
        for (int k = 0; ok && k < ist->nb_side_data; ++k) {
            const AVPacketSideData& sd = ist->side_data[k];
            // The buffer belongs to the output stream, so it needs no freeing here.
            uint8_t* dst = av_stream_new_side_data(ost, sd.type, sd.size);
            ok = dst || setError(error, "copy: out of memory");
            if (ok)
                std::memcpy(dst, sd.data, sd.size);
        }
    }
    return ok;
}

bool OutputFile::addCopies(const Input& in, const Selection& sel, const Settings& s,
                           std::string* error)
{
    bool ok = true;
    // Pointers into the two inputs. The subtitle file is held in a member, so its stream outlives
    // this call and its packets can be read later.
    std::vector<const AVStream*> streams;
    for (int idx : sel.copiedStreams())
        streams.push_back(in.ctx->streams[idx]);
    // Captions carried inside the pictures cannot be lifted out without decoding
    // them: refuse, so that the caller retries without them.
    if (s.edits.subtitle.closedCaptions)
        ok = setError(error, "copy: closed captions inside the video cannot be copied");
    if (ok && !sel.subtitleFile.empty()) {
        Source file;
        file.path = sel.subtitleFile;
        std::string why;
        sideSubtitle = openInput(file, nullptr, &why);
        ok = sideSubtitle || setError(error, "subtitle file: " + why);
        // The first subtitle stream in the file is taken; any others are ignored.
        for (unsigned i = 0; ok && i < sideSubtitle->ctx->nb_streams && sideStream < 0; ++i)
            if (sideSubtitle->ctx->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_SUBTITLE)
                sideStream = int(i);
        ok = ok && (sideStream >= 0 || setError(error, "subtitle file: no subtitles"));
        if (ok)
            streams.push_back(sideSubtitle->ctx->streams[sideStream]);
    }
    if (ok && streams.empty())
        ok = setError(error, "open: nothing to copy");
    // Only the external file (the last stream) may be in a legacy code page; tracks of a
    // container hold UTF-8.
    const std::string charset = sideSubtitle ? textFileCharset(sel.subtitleFile) : std::string();
    for (size_t i = 0; ok && i < streams.size(); ++i)
        ok = addCopy(streams[i], s, error,
                     sideSubtitle && i + 1 == streams.size() ? charset : std::string());
    return ok && addAttached(in, sel, error);
}

namespace
{
// Appends a chapter in output time; false when out of memory.
bool addChapter(AVFormatContext* ctx, int64_t startUs, int64_t endUs, const std::string& title)
{
    // Comes from av_mallocz because avformat_free_context releases the chapters with FFmpeg's own
    // allocator.
    auto* ch = static_cast<AVChapter*>(av_mallocz(sizeof(AVChapter)));
    bool ok = ch != nullptr;
    if (ok) {
        ch->id = int64_t(ctx->nb_chapters) + 1;
        ch->time_base = kMicro;
        ch->start = startUs;
        ch->end = endUs;
        ok = title.empty() || av_dict_set(&ch->metadata, "title", title.c_str(), 0) >= 0;
    }
    // The helper counts in an int while the context has an unsigned, hence the copy. On failure it
    // leaves the list as it was, so the new chapter is still ours to free.
    int count = int(ctx->nb_chapters);
    ok = ok && av_dynarray_add_nofree(&ctx->chapters, &count, ch) >= 0;
    if (ok) {
        ctx->nb_chapters = unsigned(count);
    } else if (ch) {
        av_dict_free(&ch->metadata);
        av_free(ch);
    }
    return ok;
}

// The codec of cover picture bytes, none when they are neither PNG nor JPEG.
AVCodecID coverCodecOf(const std::vector<uint8_t>& cover)
{
    // The size is tested before the bytes are read, so short or empty data simply counts as no
    // cover.
    return cover.size() > 8 && cover[0] == 0x89 && cover[1] == 'P'    ? AV_CODEC_ID_PNG
           : cover.size() > 3 && cover[0] == 0xFF && cover[1] == 0xD8 ? AV_CODEC_ID_MJPEG
                                                                      : AV_CODEC_ID_NONE;
}
} // namespace

bool OutputFile::addChapters(const Settings& s, const Input* source, bool sourceChapters,
                             Time rangeStart, Time rangeDuration)
{
    bool ok = true;
    // A duration of 0 means up to the end, expressed as the largest time there is.
    const Time rangeEnd = rangeDuration ? rangeStart + rangeDuration : ~0ull;
    // Chapters in the settings replace the source's entirely and are already in output time, so
    // they are neither shifted nor clipped.
    if (!s.chapters.empty()) {
        for (size_t i = 0; ok && i < s.chapters.size(); ++i) {
            const auto& c = s.chapters[i];
            ok = addChapter(ctx, int64_t(c.start), int64_t(c.start + c.duration), c.title);
        }
    } else if (source && sourceChapters) {
        // Without a settings object the source's chapters come along, clipped to the range.
        const int64_t origin = startTimeUs(source->ctx);
        for (unsigned i = 0; ok && i < source->ctx->nb_chapters; ++i) {
            const AVChapter* c = source->ctx->chapters[i];
            int64_t a = av_rescale_q(c->start, c->time_base, kMicro) - origin;
            int64_t b = av_rescale_q(c->end, c->time_base, kMicro) - origin;
            // For a range from 10 s to 30 s, a chapter from 5 s to 15 s is cut to 10 to 15 s and
            // written as 0 to 5 s. One from 40 s to 50 s ends up with its end before its start and
            // is left out.
            a = std::max<int64_t>(a, int64_t(rangeStart));
            // Capping first matters for the open end, which would turn into -1 as a signed number
            // and drop each chapter.
            b = std::min<int64_t>(b, int64_t(std::min<Time>(rangeEnd, Time(INT64_MAX))));
            const AVDictionaryEntry* t = av_dict_get(c->metadata, "title", nullptr, 0);
            if (b > a)
                ok = addChapter(ctx, a - int64_t(rangeStart), b - int64_t(rangeStart),
                                t ? t->value : "");
        }
    }
    return ok;
}

bool OutputFile::addTags(const Settings& s, const Input* source)
{
    bool ok = true;
    if (source) {
        ok = av_dict_copy(&ctx->metadata, source->ctx->metadata, 0) >= 0;
        // These describe the source's container and the program that wrote it, not the content; a
        // null value removes the key.
        for (const char* k : {"major_brand", "minor_version", "compatible_brands", "encoder"})
            av_dict_set(&ctx->metadata, k, nullptr, 0);
    }
    bool hasDate = false;
    for (const auto& kv : s.metadata)
        hasDate = hasDate || av_strcasecmp(kv.first.c_str(), "date") == 0;
    for (const auto& kv : s.metadata) {
        // Containers know a date rather than a year.
        const char* key =
            av_strcasecmp(kv.first.c_str(), "year") == 0 && !hasDate ? "date" : kv.first.c_str();
        // An empty value deletes the key, so the settings can take away a tag that came from the
        // source. The loop goes on after a failure, and ok remembers it.
        ok = av_dict_set(&ctx->metadata, key, kv.second.empty() ? nullptr : kv.second.c_str(), 0) >=
                 0 &&
             ok;
    }
    return ok;
}

// A cover picture goes in as an attached picture where the container has one; null
// when there is none to add (or, with *error set, when out of memory).
AVStream* OutputFile::addCoverStream(const std::vector<uint8_t>& cover, std::string* error)
{
    const AVCodecID codec = coverCodecOf(cover);
    const bool takesCover = takesCoverPicture(fmt);
    AVStream* st =
        codec != AV_CODEC_ID_NONE && takesCover ? avformat_new_stream(ctx, nullptr) : nullptr;
    if (codec != AV_CODEC_ID_NONE && takesCover && !st)
        setError(error, "write cover: out of memory");
    if (st) {
        st->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
        st->codecpar->codec_id = codec;
        st->disposition = AV_DISPOSITION_ATTACHED_PIC;
        st->time_base = {1, 90000};
        // Muxers want the picture's size: probe the bytes.
        Source picture;
        // The bytes are wrapped as a source in memory so that openInput can read them like a file.
        // When the probe fails the size stays 0 and the stream is still added.
        picture.stream = std::make_shared<Stream>();
        picture.stream->bytes = std::make_shared<const std::vector<uint8_t>>(cover);
        std::unique_ptr<Input> probe = openInput(picture, nullptr);
        if (probe && probe->ctx->nb_streams > 0) {
            st->codecpar->width = probe->ctx->streams[0]->codecpar->width;
            st->codecpar->height = probe->ctx->streams[0]->codecpar->height;
        }
    }
    return st;
}

bool OutputFile::writeHeader(const Settings& s, const Input* source, bool sourceChapters,
                             Time rangeStart, Time rangeDuration, std::string* error)
{
    bool ok =
        addChapters(s, source, sourceChapters, rangeStart, rangeDuration) && addTags(s, source);
    if (!ok)
        setError(error, "write header: out of memory");
    AVStream* coverStream = ok ? addCoverStream(s.cover, error) : nullptr;
    // A null stream means either no cover or a failure, and only the text tells them apart. So
    // *error has to be empty on entry, or an output without a cover counts as failed.
    if (ok && !coverStream && error && !error->empty())
        ok = false;
    int r = ok ? avformat_write_header(ctx, nullptr) : 0;
    if (ok && r < 0)
        ok = setAvError(error, "write header", r);
    // finish refuses to write a trailer without this.
    headerWritten = ok;
    ok = ok && writeAttachedPictures(error);
    AVPacket* pkt = ok && coverStream ? av_packet_alloc() : nullptr;
    if (ok && coverStream) {
        r = pkt ? av_new_packet(pkt, int(s.cover.size())) : AVERROR(ENOMEM);
        // The whole cover goes in as one key packet, directly after the header.
        if (r >= 0) {
            std::memcpy(pkt->data, s.cover.data(), s.cover.size());
            pkt->stream_index = coverStream->index;
            pkt->flags = AV_PKT_FLAG_KEY;
            r = av_interleaved_write_frame(ctx, pkt);
        }
        ok = r >= 0 || setAvError(error, "write cover", r);
    }
    av_packet_free(&pkt);
    return ok;
}

// Moves the packets that are ready from the encoder to the muxer. It is called after each
// avcodec_send_frame, on the video thread for pictures and on the caller's for sound.
int OutputFile::drainEncoder(AVCodecContext* enc, AVStream* st, std::string* error)
{
    AVPacket* pkt = av_packet_alloc();
    int r = pkt ? 0 : AVERROR(ENOMEM);
    while (r >= 0 && (r = avcodec_receive_packet(enc, pkt)) >= 0) {
        av_packet_rescale_ts(pkt, enc->time_base, st->time_base);
        pkt->stream_index = st->index;
        // Held just for the write, so that one encoder's work does not block the other's packets.
        std::lock_guard<std::mutex> lock(writeMutex_);
        r = av_interleaved_write_frame(ctx, pkt);
        if (r < 0)
            setAvError(error, "write", r);
    }
    av_packet_free(&pkt);
    // The first code means that the encoder wants more input, the second that it is fully flushed;
    // both are the normal end of the loop.
    if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
        r = 0;
    else if (r < 0 && error && error->empty())
        setAvError(error, enc->codec_type == AVMEDIA_TYPE_VIDEO ? "encode video" : "encode audio",
                   r);
    return r;
}

// Queues a picture for the encoder thread, or flushes the encoder when frame is null and waits for
// the result. The caller keeps its frame, though the timestamp and picture type in it may be
// changed.
int OutputFile::encodeVideo(AVFrame* frame, std::string* error)
{
    AVFrame* own = nullptr;
    int r = 0;
    if (venc && frame) {
        // Keeps timestamps rising: after a picture at 7, videoNext is 8, so another one at 7 goes
        // out at 8. Gaps are left alone, and padVideo can fill them.
        if (frame->pts < videoNext)
            frame->pts = videoNext;
        videoNext = frame->pts + 1;
        // The decoder's picture type would otherwise force the encoder to repeat the source's
        // choice of key pictures.
        frame->pict_type = AV_PICTURE_TYPE_NONE;
        // The clone shares the pixels and belongs to the queue later on. The other reference, in
        // lastPicture_, is what padVideo repeats.
        own = av_frame_clone(frame);
        if (!lastPicture_)
            lastPicture_ = av_frame_alloc();
        av_frame_unref(lastPicture_);
        if (!own || !lastPicture_ || av_frame_ref(lastPicture_, frame) < 0)
            r = setError(error, "encode video: out of memory") ? 0 : AVERROR(ENOMEM);
    }
    bool flushed = false;
    if (venc && r >= 0) {
        std::unique_lock<std::mutex> lock(queueMutex_);
        // The thread starts with the first picture or flush, and not again once the encoder has
        // been flushed.
        if (!videoThread_.joinable() && !videoFlushed_)
            videoThread_ = std::thread(&OutputFile::videoLoop, this);
        // A short queue: enough to keep the encoder busy, little memory.
        queueCv_.wait(lock, [&] { return queue_.size() < 8 || videoError_ < 0; });
        if (videoError_ >= 0 && !videoFlushed_) {
            // The queue owns the clone from here, so own is cleared to keep it from being freed
            // below. A null entry stands for the flush.
            queue_.push_back(own);
            own = nullptr;
            queueCv_.notify_all();
            // Flush: wait until the encoder has written everything.
            if (!frame)
                queueCv_.wait(lock, [&] { return videoFlushed_ || videoError_ < 0; });
            flushed = !frame;
        }
        // The thread works behind the caller, so an error may show up some calls after the picture
        // that caused it.
        r = videoError_;
        if (error && r < 0)
            *error = videoErrorText_;
    }
    av_frame_free(&own);
    // Done after the lock above is released, since stopVideoThread takes the same mutex.
    if (flushed)
        stopVideoThread();
    return r;
}

// Takes pictures one at a time until the flush, an error or a request to quit. Encoding runs
// without queueMutex_, so the caller can go on filling the queue meanwhile.
void OutputFile::videoLoop()
{
    for (;;) {
        AVFrame* f;
        {
            std::unique_lock<std::mutex> lock(queueMutex_);
            queueCv_.wait(lock, [&] { return !queue_.empty() || videoQuit_; });
            if (videoQuit_)
                return;
            f = queue_.front();
            queue_.pop_front();
            // Wakes an encodeVideo that waits for room in the queue.
            queueCv_.notify_all();
        }
        std::string text;
        int r = avcodec_send_frame(venc, f);
        if (r < 0 && r != AVERROR_EOF)
            setAvError(&text, "encode video", r);
        else
            r = drainEncoder(venc, vst, &text);
        const bool flush = !f;
        av_frame_free(&f);
        std::lock_guard<std::mutex> lock(queueMutex_);
        // The first error stays, because later ones tend to follow from it.
        if (r < 0 && videoError_ >= 0) {
            videoError_ = r;
            videoErrorText_ = text;
        }
        // Set after draining, so a waiting flush returns only when the last packets have reached
        // the muxer.
        if (flush)
            videoFlushed_ = true;
        queueCv_.notify_all();
        if (flush || videoError_ < 0)
            return;
    }
}

void OutputFile::stopVideoThread()
{
    {
        // Setting the flag under the mutex keeps the thread from missing the wake-up between its
        // test and its wait.
        std::lock_guard<std::mutex> lock(queueMutex_);
        videoQuit_ = true;
        queueCv_.notify_all();
    }
    // Joined without the mutex, which the thread needs in order to finish.
    if (videoThread_.joinable())
        videoThread_.join();
    std::lock_guard<std::mutex> lock(queueMutex_);
    // Pictures still waiting are dropped, not encoded; a queued null does no harm to
    // av_frame_free.
    for (AVFrame* f : queue_)
        av_frame_free(&f);
    queue_.clear();
    videoQuit_ = false;
}

int OutputFile::padVideo(int64_t untilFrames, bool hold, std::string* error)
{
    int r = 0;
    // Fills up to but not including untilFrames: with videoNext at 10 and a target of 13, it adds
    // 10, 11 and 12. encodeVideo moves videoNext on, which ends the loop.
    while (venc && r >= 0 && videoNext < untilFrames) {
        AVFrame* f = av_frame_alloc();
        r = f ? 0 : AVERROR(ENOMEM);
        // Repeats the last picture by reference, without copying pixels. Before the first picture
        // there is none to hold, so black is used instead.
        if (r >= 0 && hold && lastPicture_ && lastPicture_->buf[0]) {
            r = av_frame_ref(f, lastPicture_);
        } else if (r >= 0) {
            f->format = venc->pix_fmt;
            f->width = venc->width;
            f->height = venc->height;
            r = av_frame_get_buffer(f, 0);
            if (r >= 0) {
                ptrdiff_t lines[4];
                for (int i = 0; i < 4; ++i)
                    lines[i] = f->linesize[i];
                av_image_fill_black(f->data, lines, AVPixelFormat(f->format), AVCOL_RANGE_MPEG,
                                    f->width, f->height);
            }
        }
        if (r >= 0) {
            // A repeated picture brings its old timestamp along, so it is set anew.
            f->pts = videoNext;
            f->key_frame = 0;
            r = encodeVideo(f, error);
        } else {
            setAvError(error, "pad video", r);
        }
        av_frame_free(&f);
    }
    return r;
}

int OutputFile::sendAudio(AVFrame* frame, std::string* error)
{
    if (frame) {
        // Sequential stamps: the encoder needs an unbroken sample count.
        frame->pts = audioSent_;
        // Counts samples handed to the encoder, while audioNext counts those received, including
        // what still waits in the fifo.
        audioSent_ += frame->nb_samples;
    }
    int r = avcodec_send_frame(aenc, frame);
    if (r < 0 && r != AVERROR_EOF)
        setAvError(error, "encode audio", r);
    else
        r = drainEncoder(aenc, ast, error);
    return r;
}

int OutputFile::encodeAudio(AVFrame* frame, std::string* error)
{
    if (!aenc)
        return 0;
    if (frame)
        audioNext += frame->nb_samples;
    const int size = aenc->frame_size;
    // Encoders that take frames of any length need no regrouping; a null frame goes straight
    // through as the flush.
    if (size <= 0 || (aenc->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE))
        return sendAudio(frame, error);
    int r = 0;
    if (frame && !audioFifo_)
        audioFifo_ = av_audio_fifo_alloc(aenc->sample_fmt, aenc->ch_layout.nb_channels, size);
    if (frame && !audioFifo_)
        r = setError(error, "encode audio: out of memory") ? 0 : AVERROR(ENOMEM);
    if (r >= 0 && frame &&
        av_audio_fifo_write(audioFifo_, reinterpret_cast<void**>(frame->extended_data),
                            frame->nb_samples) < frame->nb_samples)
        r = setError(error, "encode audio: out of memory") ? 0 : AVERROR(ENOMEM);
    // Whole encoder frames; at the end (no frame) the rest, then the flush.
    while (r >= 0 && audioFifo_ && av_audio_fifo_size(audioFifo_) > 0 &&
           (!frame || av_audio_fifo_size(audioFifo_) >= size)) {
        AVFrame* f = av_frame_alloc();
        r = f ? 0 : AVERROR(ENOMEM);
        if (r >= 0) {
            f->format = aenc->sample_fmt;
            f->sample_rate = aenc->sample_rate;
            // With 1024 samples a frame and input in blocks of 800, the second block completes one
            // frame and leaves 576, and the third leaves 352. At the end these 352 go out as a
            // shorter last frame.
            f->nb_samples = std::min(size, av_audio_fifo_size(audioFifo_));
            r = av_channel_layout_copy(&f->ch_layout, &aenc->ch_layout);
        }
        if (r >= 0)
            r = av_frame_get_buffer(f, 0);
        if (r >= 0 && av_audio_fifo_read(audioFifo_, reinterpret_cast<void**>(f->extended_data),
                                         f->nb_samples) < f->nb_samples)
            r = AVERROR_BUG;
        if (r >= 0)
            r = sendAudio(f, error);
        else
            setAvError(error, "encode audio", r);
        av_frame_free(&f);
    }
    // The flush comes after the rest of the fifo, since the encoder takes no more frames once it
    // is flushed.
    if (r >= 0 && !frame)
        r = sendAudio(nullptr, error);
    return r;
}

namespace
{
// The muxer refuses a packet shown before it is decoded and a decoding time that does not
// follow the previous packet's; a source's own timestamps can be either. Mended as a stream
// copy mends them: the first kind takes, as both times, the middle one of its two and the
// time after the previous packet; a decoding time that goes back moves up to the least one
// allowed, and a presentation time that was not before it goes along.
void repairTimes(AVPacket* p, int64_t lastDts, bool strict)
{
    if (p->pts != AV_NOPTS_VALUE && p->pts < p->dts) {
        // With the last packet at 100, one with a presentation time of 98 and a decoding time of
        // 105 gets 101 for both, the middle of 98, 105 and 101. The caller makes sure that the
        // decoding time is set.
        const int64_t next = lastDts != AV_NOPTS_VALUE ? lastDts + 1 : p->pts;
        p->pts = p->dts = std::max(p->pts, std::min(p->dts, next));
    }
    // Strict muxers need a later time than the last one, others also take an equal one. For the
    // first packet the limit is its own time, so nothing moves.
    const int64_t least = lastDts != AV_NOPTS_VALUE ? lastDts + (strict ? 1 : 0) : p->dts;
    if (p->dts < least) {
        // After 100 in strict mode, a packet decoded at 95 moves to 101. A presentation time of 98
        // moves to 101 as well, while one of 110 stays.
        if (p->pts != AV_NOPTS_VALUE && p->pts >= p->dts)
            p->pts = std::max(p->pts, least);
        p->dts = least;
    }
}
} // namespace

// A text cue converted to the output's subtitle codec; null when it does not decode
// (the cue is left out) or, with *r set, when out of memory.
AVPacket* OutputFile::convertCue(CopyStream& c, const AVPacket* pkt, int* r, std::string* error)
{
    AVSubtitle sub{};
    int got = 0;
    AVPacket* out = nullptr;
    if (avcodec_decode_subtitle2(c.subDec, &sub, &got, const_cast<AVPacket*>(pkt)) >= 0 && got) {
        std::vector<uint8_t> buf(1 << 16);
        const int n = avcodec_encode_subtitle(c.subEnc, buf.data(), int(buf.size()), &sub);
        avsubtitle_free(&sub);
        out = n > 0 ? av_packet_alloc() : nullptr;
        if (n > 0 && (!out || av_new_packet(out, n) < 0)) {
            av_packet_free(&out);
            *r = setError(error, "copy: out of memory") ? 0 : AVERROR(ENOMEM);
        }
        if (out) {
            std::memcpy(out->data, buf.data(), size_t(n));
            // The times are still in the source's time base; writeCopy shifts and rescales them
            // like those of an unconverted packet.
            out->pts = pkt->pts;
            out->dts = pkt->dts;
            out->duration = pkt->duration;
            out->flags = AV_PKT_FLAG_KEY;
        }
    }
    return out;
}

// Writes one packet of a copied stream, shifted earlier by shiftUs and with its times mended. The
// packet is changed in place and its data handed to the muxer, so the caller must not use the
// content again.
int OutputFile::writeCopy(size_t copyIndex, AVPacket* pkt, AVRational srcTb, int64_t shiftUs,
                          std::string* error)
{
    CopyStream& c = copies[copyIndex];
    int r = 0;
    AVPacket* converted = c.subDec ? convertCue(c, pkt, &r, error) : nullptr;
    AVPacket* p = c.subDec ? converted : pkt;
    // A cue that could not be converted leaves p null: nothing is written, and r is still 0 unless
    // memory ran out.
    if (p) {
        if (shiftUs) {
            // A shift of 2,000,000 microseconds is 180,000 ticks in a 1/90000 time base.
            const int64_t shift = av_rescale_q(shiftUs, kMicro, srcTb);
            if (p->pts != AV_NOPTS_VALUE)
                p->pts -= shift;
            if (p->dts != AV_NOPTS_VALUE)
                p->dts -= shift;
        }
        av_packet_rescale_ts(p, srcTb, c.st->time_base);
        if (p->dts != AV_NOPTS_VALUE) {
            repairTimes(p, c.lastDts, !(fmt->flags & AVFMT_TS_NONSTRICT));
            // The mended time is remembered, not the source's, so that the next packet is measured
            // against what was really written.
            c.lastDts = p->dts;
            c.dtsEndUs =
                av_rescale_q(p->dts + std::max<int64_t>(p->duration, 0), c.st->time_base, kMicro);
        }
        const int64_t ts = p->pts != AV_NOPTS_VALUE ? p->pts : p->dts;
        if (ts != AV_NOPTS_VALUE) {
            const int64_t end = ts + std::max<int64_t>(p->duration, 0);
            c.endUs = std::max(c.endUs, av_rescale_q(end, c.st->time_base, kMicro));
            if (c.firstDts == AV_NOPTS_VALUE)
                c.firstDts = p->dts != AV_NOPTS_VALUE ? p->dts : ts;
            // Packets come in decoding order, so with reordered pictures the earliest and latest
            // shown times need a running minimum and maximum.
            c.firstPts = c.firstPts == AV_NOPTS_VALUE ? ts : std::min(c.firstPts, ts);
            c.endPts = c.endPts == AV_NOPTS_VALUE ? end : std::max(c.endPts, end);
        }
        p->stream_index = c.st->index;
        // The byte position in the source means nothing in the output; -1 stands for unknown.
        p->pos = -1;
        ++c.packets;
        std::lock_guard<std::mutex> lock(writeMutex_);
        r = av_interleaved_write_frame(ctx, p);
        if (r < 0)
            setAvError(error, "write", r);
    }
    av_packet_free(&converted);
    return r;
}

bool OutputFile::hasEditLists() const
{
    // The muxers with an edit list of their own take negative times and start the shown
    // track at zero; any other shifts every time up, so what comes first is shown.
    const AVClass* muxer = fmt ? fmt->priv_class : nullptr;
    // The option is searched for in the muxer's class alone, without an instance, so this works
    // before a context exists.
    return muxer && (fmt->flags & AVFMT_TS_NEGATIVE) &&
           av_opt_find(&muxer, "use_editlist", nullptr, 0, AV_OPT_SEARCH_FAKE_OBJ);
}

bool OutputFile::hidesBeforeStart() const
{
    // Holds only until a copied packet with a decoding time has been written.
    bool hides = hasEditLists();
    for (size_t i = 0; hides && i < copies.size(); ++i)
        hides = copies[i].lastDts == AV_NOPTS_VALUE;
    return hides;
}

// Rewriting needs the closed file opened again by its name, so the output must be a plain file.
bool OutputFile::hidesInside() const
{
    return hasEditLists() && !path_.empty();
}

bool OutputFile::writeEditLists(std::string* error)
{
    std::vector<Mp4TrackEdits> tracks;
    for (const CopyStream& c : copies) {
        const AVRational tb = c.st->time_base;
        // A stream without packets has no stretch to list, and a time base like 1001/30000 has no
        // whole number of ticks a second to serve as a time scale.
        if (c.firstDts == AV_NOPTS_VALUE || tb.num != 1)
            continue;
        // The stretches shown, in the track's time base, and the time hidden before them.
        std::vector<std::pair<int64_t, int64_t>> shown;
        int64_t at = std::max<int64_t>(c.firstPts, 0);
        // Walks the hidden ranges in the order given and keeps what lies between them. With a
        // track of 10 s at 90000 ticks and 4 s to 5 s hidden, the stretches are 0 to 360000 and
        // 450000 to 900000.
        for (const auto& h : hiddenUs) {
            const int64_t from = av_rescale_q(h.first, kMicro, tb);
            const int64_t to = av_rescale_q(h.second, kMicro, tb);
            if (std::min(from, c.endPts) > at)
                shown.emplace_back(at, std::min(from, c.endPts));
            at = std::max(at, to);
        }
        if (at < c.endPts)
            shown.emplace_back(at, c.endPts);
        if (shown.empty())
            continue;
        Mp4TrackEdits t;
        t.trackId = uint32_t(c.st->index + 1); // the muxer numbers tracks in stream order
        t.timeScale = tb.den;
        const int64_t firstShown = shown.front().first;
        int64_t lead = firstShown; // shown after an empty edit, less what is hidden before
        // A track that starts at 1 s with 0 to 0.5 s hidden has a lead of 90000 - 45000 ticks, so
        // an empty edit of half a second delays it. Ranges are cut to the time before the first
        // shown stretch.
        for (const auto& h : hiddenUs)
            lead -=
                std::max<int64_t>(0, std::min(av_rescale_q(h.second, kMicro, tb), firstShown) -
                                         std::max<int64_t>(av_rescale_q(h.first, kMicro, tb), 0));
        if (lead > 0)
            t.edits.push_back({-1, lead});
        // The media time is measured from the first decoding time: with that at -3600, a stretch
        // from 0 starts at 3600.
        for (const auto& s : shown)
            t.edits.push_back({s.first - c.firstDts, s.second - s.first});
        tracks.push_back(std::move(t));
    }
    return tracks.empty() || rewriteMp4EditLists(path_, tracks, error);
}

bool OutputFile::finish(std::string* error)
{
    // A second call after success returns true and writes nothing more.
    bool ok = finished || headerWritten || setError(error, "finish: no header");
    if (ok && !finished) {
        // The encoders are flushed before writeMutex_ is taken, because drainEncoder locks it for
        // their last packets and would wait forever.
        ok = encodeVideo(nullptr, error) >= 0 && encodeAudio(nullptr, error) >= 0;
        std::lock_guard<std::mutex> lock(writeMutex_);
        const int r = ok ? av_write_trailer(ctx) : 0;
        if (ok && r < 0)
            ok = setAvError(error, "write trailer", r);
        if (ok && ctx->pb) {
            // avio_flush returns nothing, so a failed write, such as on a full disk, shows only in
            // the context's error field.
            avio_flush(ctx->pb);
            if (ctx->pb->error < 0)
                ok = setAvError(error, "write", ctx->pb->error);
        }
        // Stretches hidden inside the file: its edit lists written again once it is closed.
        if (ok && !hiddenUs.empty() && hidesInside() && ctx->pb == pb_) {
            // The trailer is written and the file closed before the rewrite, which opens it by
            // name. The muxer's pointer is cleared because avio_closep frees what it points to.
            ctx->pb = nullptr;
            const int closed = avio_closep(&pb_);
            ok = closed >= 0 ? writeEditLists(error) : setAvError(error, "write", closed);
        }
        finished = ok;
    }
    return ok;
}

} // namespace wyc
