#include "pipeline.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <system_error>

#include <sys/stat.h>

#include "codec_map.h"
#include "global.h"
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
namespace
{

constexpr AVRational kMicro{1, 1000000};

bool setError(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
    return false;
}

bool isRegularFile(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool setAvError(std::string* error, const char* stage, int err)
{
    return setError(error, std::string(stage) + ": " + errorText(err));
}

bool containsLanguage(const std::string& list, const AVStream* st)
{
    const AVDictionaryEntry* e =
        list.empty() ? nullptr : av_dict_get(st->metadata, "language", nullptr, 0);
    bool found = false;
    std::stringstream ss(e && e->value ? list : std::string());
    std::string item;
    while (!found && std::getline(ss, item, ','))
        found = !item.empty() && av_strcasecmp(item.c_str(), e->value) == 0;
    return found;
}

// Indices kept by a mask (or by the index alone while no mask is set), plus the
// tracks whose language is listed.
std::vector<int> keptTracks(const std::vector<int>& list, bool maskSet, unsigned long long mask,
                            int index, const std::string& languages, const AVFormatContext* ctx)
{
    std::vector<int> out;
    for (size_t i = 0; i < list.size(); ++i) {
        bool keep = maskSet ? (i < 64 && ((mask >> i) & 1)) : int(i) == index;
        keep = keep || containsLanguage(languages, ctx->streams[list[i]]);
        if (keep)
            out.push_back(list[i]);
    }
    return out;
}

const AVCodec* findEncoder(const CodecTarget& target)
{
    const AVCodec* c = target.encoderName.empty()
                           ? nullptr
                           : avcodec_find_encoder_by_name(target.encoderName.c_str());
    return c ? c : avcodec_find_encoder(target.id);
}

bool isEncoder(const AVCodecContext* enc, const char* name)
{
    return enc->codec && std::strcmp(enc->codec->name, name) == 0;
}

// quality 90 → 20, 50 → 26, linear, as a constant-rate factor.
double crfFor(int quality)
{
    double crf = 26.0 - (quality - 50) * 6.0 / 40.0;
    return std::clamp(crf, 0.0, 51.0);
}

void applyVideoRate(AVCodecContext* enc, const Settings& s)
{
    const bool crfEncoder = isEncoder(enc, "libx264") || isEncoder(enc, "libx265") ||
                            isEncoder(enc, "libvpx-vp9") || isEncoder(enc, "libvpx");
    if (s.videoBitrate > 0) {
        enc->bit_rate = s.videoBitrate;
        enc->rc_max_rate = int64_t(s.videoBitrate) * 3 / 2;
        enc->rc_buffer_size = int(std::min<int64_t>(int64_t(s.videoBitrate) * 2, INT32_MAX));
    } else if (crfEncoder) {
        av_opt_set_double(enc->priv_data, "crf", crfFor(s.videoQuality), 0);
        if (isEncoder(enc, "libvpx-vp9"))
            enc->bit_rate = 0;
    } else {
        // Quantiser scale 3 at quality 90, 8 at 50.
        const double q = std::clamp(8.0 - (s.videoQuality - 50) / 8.0, 2.0, 31.0);
        enc->flags |= AV_CODEC_FLAG_QSCALE;
        enc->global_quality = int(FF_QP2LAMBDA * q);
    }
}

void applyAudioRate(AVCodecContext* enc, const Settings& s)
{
    if (s.audioBitrate > 0) {
        enc->bit_rate = s.audioBitrate;
        return;
    }
    if (isEncoder(enc, "libvorbis")) {
        enc->flags |= AV_CODEC_FLAG_QSCALE;
        enc->global_quality = int(FF_QP2LAMBDA * std::clamp(s.audioQuality / 10.0, 0.0, 10.0));
    } else if (isEncoder(enc, "libmp3lame")) {
        enc->flags |= AV_CODEC_FLAG_QSCALE;
        enc->global_quality =
            int(FF_QP2LAMBDA * std::clamp(std::round((100 - s.audioQuality) / 11.0), 0.0, 9.0));
    }
}

void applyProfile(AVCodecContext* enc, const Settings& s)
{
    if (s.profileMode != 2 || s.profile == Settings::kUnset)
        return;
    if (isEncoder(enc, "libx264")) {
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

AVPixelFormat choosePixFmt(const AVCodec* codec)
{
    AVPixelFormat fmt = codec->pix_fmts ? codec->pix_fmts[0] : AV_PIX_FMT_YUV420P;
    for (const AVPixelFormat* p = codec->pix_fmts; p && *p != AV_PIX_FMT_NONE; ++p)
        if (*p == AV_PIX_FMT_YUV420P)
            fmt = *p;
    // Motion JPEG takes only full-range 4:2:0 unless compliance is relaxed.
    return codec->pix_fmts && codec->id == AV_CODEC_ID_MJPEG ? AV_PIX_FMT_YUVJ420P : fmt;
}

int chooseSampleRate(const AVCodec* codec, int wanted)
{
    int best = codec->supported_samplerates ? codec->supported_samplerates[0] : wanted;
    for (const int* r = codec->supported_samplerates; r && *r; ++r)
        if (std::abs(*r - wanted) < std::abs(best - wanted))
            best = *r;
    return best;
}

AVSampleFormat chooseSampleFmt(const AVCodec* codec)
{
    AVSampleFormat fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
    for (const AVSampleFormat* f = codec->sample_fmts; f && *f != AV_SAMPLE_FMT_NONE; ++f)
        if (*f == AV_SAMPLE_FMT_FLTP)
            fmt = *f;
    return fmt;
}

void chooseLayout(const AVCodec* codec, int channels, AVChannelLayout* out)
{
    av_channel_layout_default(out, channels);
    bool exact = !codec->ch_layouts;
    const AVChannelLayout* sameCount = nullptr;
    for (const AVChannelLayout* l = codec->ch_layouts; !exact && l->nb_channels; ++l) {
        exact = !av_channel_layout_compare(l, out);
        if (!sameCount && l->nb_channels == channels)
            sameCount = l;
    }
    if (!exact) {
        av_channel_layout_uninit(out);
        av_channel_layout_copy(out, sameCount ? sameCount : &codec->ch_layouts[0]);
    }
}

AVDictionary* encoderOptions(const Settings& s)
{
    AVDictionary* opts = nullptr;
    if (!s.encoderOptions.empty())
        av_dict_parse_string(&opts, s.encoderOptions.c_str(), "=", ":", 0);
    return opts;
}

AVRational guessFrameRate(AVFormatContext* ctx, AVStream* st)
{
    AVRational r = av_guess_frame_rate(ctx, st, nullptr);
    if (r.num <= 0 || r.den <= 0 || av_q2d(r) > 240)
        r = {25, 1};
    return r;
}

int64_t frameTimeUs(const AVFrame* f, const AVStream* st)
{
    int64_t ts = f->best_effort_timestamp != AV_NOPTS_VALUE ? f->best_effort_timestamp : f->pts;
    return ts == AV_NOPTS_VALUE ? AV_NOPTS_VALUE : av_rescale_q(ts, st->time_base, kMicro);
}

bool openDecoder(const AVStream* st, AVCodecContext** out, std::string* error)
{
    const AVCodec* dec = avcodec_find_decoder(st->codecpar->codec_id);
    AVCodecContext* c = dec ? avcodec_alloc_context3(dec) : nullptr;
    bool ok = dec ? c || setError(error, "decode: out of memory")
                  : setError(error, std::string("decode: no decoder for ") +
                                        avcodec_get_name(st->codecpar->codec_id));
    int r = ok ? avcodec_parameters_to_context(c, st->codecpar) : 0;
    if (ok && r >= 0) {
        c->pkt_timebase = st->time_base;
        c->thread_count = codecThreads();
        c->max_pixels = kMaxPicturePixels; // a small file can claim a huge picture
        r = avcodec_open2(c, dec, nullptr);
    }
    if (ok && r < 0)
        ok = setAvError(error, "decode", r);
    *out = c; // the caller frees it, opened or not
    return ok;
}

} // namespace

std::vector<int> Selection::copiedStreams() const
{
    std::vector<int> streams;
    if (video >= 0)
        streams.push_back(video);
    streams.insert(streams.end(), copyAudio.begin(), copyAudio.end());
    streams.insert(streams.end(), copySubtitle.begin(), copySubtitle.end());
    return streams;
}

int64_t rangeLength(const Selection& sel, Time start, Time duration)
{
    const int64_t left = sel.programDurationUs - int64_t(start);
    return duration > 0 ? int64_t(duration) : std::max<int64_t>(left, 0);
}

bool selectStreams(const Input& in, const Settings& s, bool lossless, Selection* sel,
                   std::string* error)
{
    std::vector<ProgramInfo> programs = describePrograms(in.ctx);
    const bool found = s.programIndex >= 0 && size_t(s.programIndex) < programs.size();
    *sel = Selection();
    if (!found)
        setError(error, "open: no such program");
    const ProgramInfo& p = found ? programs[size_t(s.programIndex)] : ProgramInfo();
    sel->programStartUs = p.startUs;
    sel->programDurationUs = p.durationUs;
    if (s.videoCodec != WYC_CODEC_NONE && !p.video.empty())
        sel->video = p.video[0];
    const auto& sub = s.edits.subtitle;
    sel->missingSubtitle =
        !(lossless && sub.maskSet) && sub.index >= 0 && size_t(sub.index) >= p.subtitle.size();
    if (lossless) {
        if (s.audioCodec != WYC_CODEC_NONE)
            sel->copyAudio = keptTracks(p.audio, s.audioMaskSet, s.audioMask, s.audioIndex,
                                        s.audioLanguages, in.ctx);
        sel->copySubtitle =
            keptTracks(p.subtitle, sub.maskSet, sub.mask, sub.index, sub.languages, in.ctx);
        sel->subtitleFile = sub.file;
    } else {
        if (s.audioCodec != WYC_CODEC_NONE && s.audioIndex >= 0 &&
            size_t(s.audioIndex) < p.audio.size())
            sel->audio = p.audio[size_t(s.audioIndex)];
        if (sub.index >= 0 && size_t(sub.index) < p.subtitle.size())
            sel->subtitle = p.subtitle[size_t(sub.index)];
    }
    return found;
}

// ---- output ----

OutputFile::~OutputFile()
{
    stopVideoThread();
    av_frame_free(&lastPicture_);
    av_audio_fifo_free(audioFifo_);
    avcodec_free_context(&venc);
    avcodec_free_context(&aenc);
    for (auto& c : copies) {
        avcodec_parameters_free(&c.par);
        avcodec_free_context(&c.subDec);
        avcodec_free_context(&c.subEnc);
    }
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
    if (r >= 0) {
        ctx->interrupt_callback = interruptFor(abort);
        if (!(f->flags & AVFMT_NOFILE))
            r = openOutputFile(&pb_, path, abort);
    }
    if (r >= 0 && pb_) {
        ctx->pb = pb_;
        // Only a plain file of ours may be removed again, never a device or a pipe
        // the caller named as the output.
        if (isRegularFile(path))
            path_ = path;
    }
    return r >= 0 || setAvError(error, "open output", r);
}

void OutputFile::discardFile()
{
    stopVideoThread();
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
        if (viaTable.id == target->id)
            *target = viaTable;
    }
    bool ok = true;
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
    if (ctx->oformat->flags & AVFMT_GLOBALHEADER)
        enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* opts = encoderOptions(s);
    int r = avcodec_open2(enc, codec, &opts);
    av_dict_free(&opts);
    AVStream* st = r >= 0 ? avformat_new_stream(ctx, nullptr) : nullptr;
    if (r >= 0 && !st)
        r = AVERROR(ENOMEM);
    if (r >= 0)
        r = avcodec_parameters_from_context(st->codecpar, enc);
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
    return ok &&
           (!codec || openVideoEncoder(s, in.ctx, in.ctx->streams[index], codec, target, error));
}

bool OutputFile::openVideoEncoder(const Settings& s, AVFormatContext* inCtx, AVStream* ist,
                                  const AVCodec* codec, const CodecTarget& target,
                                  std::string* error)
{
    bool ok = true;
    firstVideo.width = ist->codecpar->width;
    firstVideo.height = ist->codecpar->height;
    firstVideo.sar = av_guess_sample_aspect_ratio(inCtx, ist, nullptr);
    firstVideo.pixfmt = AVPixelFormat(ist->codecpar->format);
    firstVideo.frameRate = guessFrameRate(inCtx, ist);
    if (displayTurn(ist) % 180) {
        // Pictures are turned upright before the edits: size the output for that.
        std::swap(firstVideo.width, firstVideo.height);
        if (firstVideo.sar.num > 0 && firstVideo.sar.den > 0)
            firstVideo.sar = {firstVideo.sar.den, firstVideo.sar.num};
    }
    int w = 0, h = 0;
    render::VideoEditRenderer::outputSize(s.edits, firstVideo, s.width, s.height, &w, &h);
    AVRational fps = s.frameRateNum && s.frameRateDen
                         ? AVRational{int(s.frameRateNum), int(s.frameRateDen)}
                         : firstVideo.frameRate;
    if (codec->supported_framerates)
        fps = codec->supported_framerates[av_find_nearest_q_idx(fps, codec->supported_framerates)];
    if (w <= 0 || h <= 0)
        ok = setError(error, "video encoder: no picture size");
    else if (!(venc = avcodec_alloc_context3(codec)))
        ok = setError(error, "video encoder: out of memory");
    if (ok) {
        venc->width = w;
        venc->height = h;
        venc->sample_aspect_ratio = {1, 1};
        venc->framerate = fps;
        venc->time_base = av_inv_q(fps);
        venc->pix_fmt = choosePixFmt(codec);
        venc->thread_count = codecThreads();
        if (isEncoder(venc, "libx265"))
            av_opt_set(venc->priv_data, "x265-params", "log-level=error", 0);
        if (target.codecTag)
            venc->codec_tag = target.codecTag;
        applyVideoRate(venc, s);
        applyProfile(venc, s);
        vst = openEncoderStream(ctx, venc, codec, s, "video encoder", error);
        ok = vst != nullptr;
    }
    if (ok) {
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
    if (ok && codec && !(aenc = avcodec_alloc_context3(codec)))
        ok = setError(error, "audio encoder: out of memory");
    if (ok && aenc) {
        aenc->sample_rate = chooseSampleRate(codec, s.sampleRate);
        chooseLayout(codec, s.channels, &aenc->ch_layout);
        aenc->sample_fmt = chooseSampleFmt(codec);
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
                             std::string* error)
{
    bool ok = sel.video < 0 || addVideoEncoder(s, in, sel.video, error);
    ok = ok && (sel.audio < 0 || addAudioEncoder(s, error));
    // The sound keeps its language; without it a player shows "und".
    const AVDictionaryEntry* lang =
        ok && ast ? av_dict_get(in.ctx->streams[sel.audio]->metadata, "language", nullptr, 0)
                  : nullptr;
    if (lang && av_dict_set(&ast->metadata, "language", lang->value, 0) < 0)
        ok = setError(error, "audio encoder: out of memory");
    if (ok && !venc && !aenc)
        ok = setError(error, "open: nothing to convert");
    return ok;
}

namespace
{
// Decoder and encoder that turn one text subtitle codec into another.
bool openSubtitleConversion(const AVStream* ist, AVCodecID target, OutputFile::CopyStream* c,
                            std::string* error)
{
    const AVCodecDescriptor* from = avcodec_descriptor_get(ist->codecpar->codec_id);
    const AVCodecDescriptor* to = avcodec_descriptor_get(target);
    const AVCodec* enc = avcodec_find_encoder(target);
    bool ok = true;
    if (!from || !to || !(from->props & AV_CODEC_PROP_TEXT_SUB) ||
        !(to->props & AV_CODEC_PROP_TEXT_SUB))
        ok = setError(error, std::string("copy: cannot turn ") +
                                 avcodec_get_name(ist->codecpar->codec_id) + " into " +
                                 avcodec_get_name(target));
    else if (!enc)
        ok = setError(error, std::string("copy: no encoder for ") + avcodec_get_name(target));
    else if (!openDecoder(ist, &c->subDec, error))
        ok = false;
    else if (!(c->subEnc = avcodec_alloc_context3(enc)))
        ok = setError(error, "copy: out of memory");
    const int headerSize = ok ? c->subDec->subtitle_header_size : 0;
    if (ok && c->subDec->subtitle_header && headerSize > 0) {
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

// The codec a copied stream gets: its own, or for text subtitles the container
// refuses, the subtitle codec asked for.
AVCodecID copyCodec(const AVOutputFormat* fmt, const AVCodecParameters* par, const Settings& s)
{
    AVCodecID target = par->codec_id;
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

bool OutputFile::addCopy(const AVStream* ist, const Settings& s, std::string* error)
{
    const AVCodecParameters* par = ist->codecpar;
    const AVCodecID target = copyCodec(fmt, par, s);
    bool ok = true;
    if (target == par->codec_id &&
        avformat_query_codec(fmt, par->codec_id, FF_COMPLIANCE_NORMAL) == 0)
        ok = setError(error, std::string("copy: ") + fmt->name + " cannot hold " +
                                 avcodec_get_name(par->codec_id));
    // The entry is kept from here on, so that the destructor frees what it holds.
    copies.emplace_back();
    CopyStream& c = copies.back();
    if (ok && target != par->codec_id)
        ok = openSubtitleConversion(ist, target, &c, error);
    if (ok && !(c.st = avformat_new_stream(ctx, nullptr)))
        ok = setError(error, "copy: out of memory");
    if (ok && !(c.par = avcodec_parameters_alloc()))
        ok = setError(error, "copy: out of memory");
    int r = ok ? avcodec_parameters_copy(c.par, par) : 0;
    if (ok && r >= 0)
        r = c.subEnc ? avcodec_parameters_from_context(c.st->codecpar, c.subEnc)
                     : avcodec_parameters_copy(c.st->codecpar, par);
    if (ok && r < 0)
        ok = setAvError(error, "copy", r);
    if (ok) {
        AVStream* ost = c.st;
        // Keep the source's tag only where the muxer knows it for this codec.
        unsigned known = 0;
        if (!fmt->codec_tag ||
            (par->codec_tag && av_codec_get_id(fmt->codec_tag, par->codec_tag) != par->codec_id &&
             av_codec_get_tag2(fmt->codec_tag, par->codec_id, &known)))
            ost->codecpar->codec_tag = 0;
        ost->time_base = ist->time_base;
        ost->avg_frame_rate = ist->avg_frame_rate;
        ost->r_frame_rate = ist->r_frame_rate;
        ost->sample_aspect_ratio = ist->sample_aspect_ratio;
        ost->disposition = ist->disposition & ~AV_DISPOSITION_ATTACHED_PIC;
        ok = av_dict_copy(&ost->metadata, ist->metadata, 0) >= 0 ||
             setError(error, "copy: out of memory");
        // Side data such as the display matrix: a phone clip stays upright.
        for (int k = 0; ok && k < ist->nb_side_data; ++k) {
            const AVPacketSideData& sd = ist->side_data[k];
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
        for (unsigned i = 0; ok && i < sideSubtitle->ctx->nb_streams && sideStream < 0; ++i)
            if (sideSubtitle->ctx->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_SUBTITLE)
                sideStream = int(i);
        ok = ok && (sideStream >= 0 || setError(error, "subtitle file: no subtitles"));
        if (ok)
            streams.push_back(sideSubtitle->ctx->streams[sideStream]);
    }
    if (ok && streams.empty())
        ok = setError(error, "open: nothing to copy");
    for (size_t i = 0; ok && i < streams.size(); ++i)
        ok = addCopy(streams[i], s, error);
    return ok;
}

namespace
{
// Appends a chapter in output time; false when out of memory.
bool addChapter(AVFormatContext* ctx, int64_t startUs, int64_t endUs, const std::string& title)
{
    auto* ch = static_cast<AVChapter*>(av_mallocz(sizeof(AVChapter)));
    bool ok = ch != nullptr;
    if (ok) {
        ch->id = int64_t(ctx->nb_chapters) + 1;
        ch->time_base = kMicro;
        ch->start = startUs;
        ch->end = endUs;
        ok = title.empty() || av_dict_set(&ch->metadata, "title", title.c_str(), 0) >= 0;
    }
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
    return cover.size() > 8 && cover[0] == 0x89 && cover[1] == 'P'    ? AV_CODEC_ID_PNG
           : cover.size() > 3 && cover[0] == 0xFF && cover[1] == 0xD8 ? AV_CODEC_ID_MJPEG
                                                                      : AV_CODEC_ID_NONE;
}
} // namespace

bool OutputFile::addChapters(const Settings& s, const Input* source, bool sourceChapters,
                             Time rangeStart, Time rangeDuration)
{
    bool ok = true;
    const Time rangeEnd = rangeDuration ? rangeStart + rangeDuration : ~0ull;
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
            a = std::max<int64_t>(a, int64_t(rangeStart));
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
    bool takesCover = false;
    for (const char* name : {"mp3", "ipod", "mp4", "mov", "flac"})
        takesCover = takesCover || std::strcmp(fmt->name, name) == 0;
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
    if (ok && !coverStream && error && !error->empty())
        ok = false;
    int r = ok ? avformat_write_header(ctx, nullptr) : 0;
    if (ok && r < 0)
        ok = setAvError(error, "write header", r);
    headerWritten = ok;
    AVPacket* pkt = ok && coverStream ? av_packet_alloc() : nullptr;
    if (ok && coverStream) {
        r = pkt ? av_new_packet(pkt, int(s.cover.size())) : AVERROR(ENOMEM);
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

int OutputFile::drainEncoder(AVCodecContext* enc, AVStream* st, std::string* error)
{
    AVPacket* pkt = av_packet_alloc();
    int r = pkt ? 0 : AVERROR(ENOMEM);
    while (r >= 0 && (r = avcodec_receive_packet(enc, pkt)) >= 0) {
        av_packet_rescale_ts(pkt, enc->time_base, st->time_base);
        pkt->stream_index = st->index;
        std::lock_guard<std::mutex> lock(writeMutex_);
        r = av_interleaved_write_frame(ctx, pkt);
        if (r < 0)
            setAvError(error, "write", r);
    }
    av_packet_free(&pkt);
    if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
        r = 0;
    else if (r < 0 && error && error->empty())
        setAvError(error, enc->codec_type == AVMEDIA_TYPE_VIDEO ? "encode video" : "encode audio",
                   r);
    return r;
}

int OutputFile::encodeVideo(AVFrame* frame, std::string* error)
{
    AVFrame* own = nullptr;
    int r = 0;
    if (venc && frame) {
        if (frame->pts < videoNext)
            frame->pts = videoNext;
        videoNext = frame->pts + 1;
        frame->pict_type = AV_PICTURE_TYPE_NONE;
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
        if (!videoThread_.joinable() && !videoFlushed_)
            videoThread_ = std::thread(&OutputFile::videoLoop, this);
        // A short queue: enough to keep the encoder busy, little memory.
        queueCv_.wait(lock, [&] { return queue_.size() < 8 || videoError_ < 0; });
        if (videoError_ >= 0 && !videoFlushed_) {
            queue_.push_back(own);
            own = nullptr;
            queueCv_.notify_all();
            // Flush: wait until the encoder has written everything.
            if (!frame)
                queueCv_.wait(lock, [&] { return videoFlushed_ || videoError_ < 0; });
            flushed = !frame;
        }
        r = videoError_;
        if (error && r < 0)
            *error = videoErrorText_;
    }
    av_frame_free(&own);
    if (flushed)
        stopVideoThread();
    return r;
}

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
        if (r < 0 && videoError_ >= 0) {
            videoError_ = r;
            videoErrorText_ = text;
        }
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
        std::lock_guard<std::mutex> lock(queueMutex_);
        videoQuit_ = true;
        queueCv_.notify_all();
    }
    if (videoThread_.joinable())
        videoThread_.join();
    std::lock_guard<std::mutex> lock(queueMutex_);
    for (AVFrame* f : queue_)
        av_frame_free(&f);
    queue_.clear();
    videoQuit_ = false;
}

int OutputFile::padVideo(int64_t untilFrames, bool hold, std::string* error)
{
    int r = 0;
    while (venc && r >= 0 && videoNext < untilFrames) {
        AVFrame* f = av_frame_alloc();
        r = f ? 0 : AVERROR(ENOMEM);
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
    if (r >= 0 && !frame)
        r = sendAudio(nullptr, error);
    return r;
}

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
            out->pts = pkt->pts;
            out->dts = pkt->dts;
            out->duration = pkt->duration;
            out->flags = AV_PKT_FLAG_KEY;
        }
    }
    return out;
}

int OutputFile::writeCopy(size_t copyIndex, AVPacket* pkt, AVRational srcTb, int64_t shiftUs,
                          std::string* error)
{
    CopyStream& c = copies[copyIndex];
    int r = 0;
    AVPacket* converted = c.subDec ? convertCue(c, pkt, &r, error) : nullptr;
    AVPacket* p = c.subDec ? converted : pkt;
    if (p) {
        if (shiftUs) {
            const int64_t shift = av_rescale_q(shiftUs, kMicro, srcTb);
            if (p->pts != AV_NOPTS_VALUE)
                p->pts -= shift;
            if (p->dts != AV_NOPTS_VALUE)
                p->dts -= shift;
        }
        av_packet_rescale_ts(p, srcTb, c.st->time_base);
        if (p->dts != AV_NOPTS_VALUE) {
            if (c.lastDts != AV_NOPTS_VALUE && p->dts <= c.lastDts) {
                p->dts = c.lastDts + 1;
                if (p->pts != AV_NOPTS_VALUE && p->pts < p->dts)
                    p->pts = p->dts;
            }
            c.lastDts = p->dts;
            c.dtsEndUs =
                av_rescale_q(p->dts + std::max<int64_t>(p->duration, 0), c.st->time_base, kMicro);
        }
        const int64_t ts = p->pts != AV_NOPTS_VALUE ? p->pts : p->dts;
        if (ts != AV_NOPTS_VALUE)
            c.endUs = std::max(c.endUs, av_rescale_q(ts + std::max<int64_t>(p->duration, 0),
                                                     c.st->time_base, kMicro));
        p->stream_index = c.st->index;
        p->pos = -1;
        std::lock_guard<std::mutex> lock(writeMutex_);
        r = av_interleaved_write_frame(ctx, p);
        if (r < 0)
            setAvError(error, "write", r);
    }
    av_packet_free(&converted);
    return r;
}

bool OutputFile::finish(std::string* error)
{
    bool ok = finished || headerWritten || setError(error, "finish: no header");
    if (ok && !finished) {
        ok = encodeVideo(nullptr, error) >= 0 && encodeAudio(nullptr, error) >= 0;
        std::lock_guard<std::mutex> lock(writeMutex_);
        const int r = ok ? av_write_trailer(ctx) : 0;
        if (ok && r < 0)
            ok = setAvError(error, "write trailer", r);
        if (ok && ctx->pb) {
            avio_flush(ctx->pb);
            if (ctx->pb->error < 0)
                ok = setAvError(error, "write", ctx->pb->error);
        }
        finished = ok;
    }
    return ok;
}

// ---- one timeline across timestamp jumps ----

void Timeline::open(const AVFormatContext* ctx)
{
    jumps_ = ctx->iformat && (ctx->iformat->flags & AVFMT_TS_DISCONT);
    offsetUs_ = 0;
    lastUs_ = AV_NOPTS_VALUE;
    nextUs_.clear();
}

void Timeline::fix(AVPacket* pkt, const AVStream* st)
{
    const int64_t ts = pkt->dts != AV_NOPTS_VALUE ? pkt->dts : pkt->pts;
    if (jumps_ && ts != AV_NOPTS_VALUE && st->index >= 0)
        follow(pkt, st, ts);
}

void Timeline::follow(AVPacket* pkt, const AVStream* st, int64_t ts)
{
    if (nextUs_.size() <= size_t(st->index))
        nextUs_.resize(size_t(st->index) + 1, AV_NOPTS_VALUE);
    int64_t& next = nextUs_[size_t(st->index)];
    // A jump of more than ten seconds either way is a discontinuity, not content: the
    // packet continues where its stream (or, for a new stream, the file) left off.
    constexpr int64_t kJumpUs = 10 * 1000000LL;
    int64_t t = av_rescale_q(ts, st->time_base, kMicro) + offsetUs_;
    const int64_t expected = next != AV_NOPTS_VALUE ? next : lastUs_;
    if (expected != AV_NOPTS_VALUE && (t - expected > kJumpUs || expected - t > kJumpUs)) {
        offsetUs_ += expected - t;
        t = expected;
    }
    const int64_t dur = pkt->duration > 0 ? av_rescale_q(pkt->duration, st->time_base, kMicro) : 0;
    next = t + dur;
    lastUs_ = lastUs_ == AV_NOPTS_VALUE ? t + dur : std::max(lastUs_, t + dur);
    if (offsetUs_) {
        const int64_t shift = av_rescale_q(offsetUs_, kMicro, st->time_base);
        if (pkt->pts != AV_NOPTS_VALUE)
            pkt->pts += shift;
        if (pkt->dts != AV_NOPTS_VALUE)
            pkt->dts += shift;
    }
}

// ---- transcoding task ----

// One source range through decoders, edits and encoders. Reading, decoding and the sound
// run on the task's thread (the job's or the merger's worker); the picture edits
// (turn, crop, scale, layers, frame grid) run on an edit thread of the task's own, so
// that scaling is not on the path of the thread that feeds the decoders. The edit
// thread starts with the first picture and is joined by the end of run().
struct TranscodeTask::Impl {
    // One piece of work for the edit thread: a decoded picture (a new reference) at
    // its media time, a subtitle packet, or the end of the pictures.
    struct EditItem {
        AVFrame* frame = nullptr;
        AVPacket* subtitle = nullptr;
        int64_t t = 0, duration = 0;
        bool end = false;
    };

    const Input& in;
    Settings s;
    Selection sel;
    Time start, duration;
    AVCodecContext* vdec = nullptr;
    AVCodecContext* adec = nullptr;
    render::VideoEditRenderer vr;
    render::AudioEditRenderer ar;
    bool videoOn = false, audioOn = false;
    AVRational outFps{25, 1};
    AVRational inFps{25, 1};
    DisplayOrientation turn; // what shows the source upright
    Upright upright;

    // Run state
    int64_t origin = 0, end = INT64_MAX;
    int64_t videoBase = 0, audioBase = 0;
    int64_t slotShift = 0; // output frames the renderer's pictures are ahead by
    bool videoDone = false, audioDone = false;
    int64_t nextVideoUs = AV_NOPTS_VALUE, nextAudioUs = AV_NOPTS_VALUE; // for frames without a time
    int64_t videoFrames = 0; // handed to the encoder; the edit thread's until joined
    int64_t audioFrames = 0;
    Timeline timeline;
    AVPacket* pkt = nullptr;
    AVFrame* frame = nullptr;
    AVFrame* heldAudio = nullptr; // the latest sound frame, rendered once the next one comes
    int64_t heldAudioT = 0;
    AVFrame* turned = nullptr;       // edit thread
    std::vector<AVFrame*> made;      // sound frames; task thread
    std::vector<AVFrame*> madeVideo; // edit thread
    std::string err;

    // The edit thread. editMutex guards editQueue, editQuit, editEnded, editError and
    // editErrorText; vr, upright, turned, madeVideo, videoFrames and the output's video
    // side belong to the edit thread while it runs.
    std::thread editThread;
    std::mutex editMutex;
    std::condition_variable editCv;
    std::deque<EditItem> editQueue;
    bool editQuit = false;
    bool editEnded = false; // the end item is done
    int editError = 0;
    std::string editErrorText;

    Impl(const Input& i, const Settings& st, const Selection& se, Time a, Time b)
        : in(i), s(st), sel(se), start(a), duration(b)
    {
    }
    ~Impl()
    {
        stopEdits();
        release();
        av_packet_free(&pkt);
        av_frame_free(&frame);
        av_frame_free(&heldAudio);
        av_frame_free(&turned);
        avcodec_free_context(&vdec);
        avcodec_free_context(&adec);
    }

    void release()
    {
        for (AVFrame* f : made)
            av_frame_free(&f);
        made.clear();
        for (AVFrame* f : madeVideo)
            av_frame_free(&f);
        madeVideo.clear();
    }
    static void freeItem(EditItem& item)
    {
        av_frame_free(&item.frame);
        av_packet_free(&item.subtitle);
    }
    int fail(const std::string& text, int code = AVERROR_EXTERNAL)
    {
        if (err.empty())
            err = text;
        return code;
    }

    int begin(OutputFile& out);
    int readPacket(const std::atomic<int>& stop, TaskEnd* result);
    int decode(OutputFile& out, bool video, const AVPacket* packet, std::atomic<int64_t>& position);
    int64_t frameTime(bool video, const AVStream* st);
    int renderVideo(OutputFile& out, int64_t t);
    int queueEdit(OutputFile& out, EditItem item);
    int finishEdits(OutputFile& out);
    void stopEdits();
    void editLoop(OutputFile* out);
    int editOne(OutputFile& out, EditItem& item);
    int sendVideo(OutputFile& out);
    int renderAudio(OutputFile& out, AVFrame* f, int64_t t);
    int holdAudio(OutputFile& out, int64_t t);
    int renderHeldAudio(OutputFile& out, bool last);
    int send(OutputFile& out, bool video);
    int drain(OutputFile& out, std::atomic<int64_t>& position);
    int checkWritten();
    int align(OutputFile& out);
};

TranscodeTask::TranscodeTask(const Input& in, const Settings& s, const Selection& sel, Time start,
                             Time duration)
    : d_(std::make_unique<Impl>(in, s, sel, start, duration))
{
}

TranscodeTask::~TranscodeTask() = default;

bool TranscodeTask::prepare(OutputFile& out, std::string* error)
{
    Impl& d = *d_;
    bool ok = true;
    if (out.venc && d.sel.video >= 0) {
        AVStream* ist = d.in.ctx->streams[d.sel.video];
        ok = openDecoder(ist, &d.vdec, error);
        render::VideoEditRenderer::Source src;
        src.width = ist->codecpar->width;
        src.height = ist->codecpar->height;
        src.sar = av_guess_sample_aspect_ratio(d.in.ctx, ist, nullptr);
        src.pixfmt = AVPixelFormat(ist->codecpar->format);
        src.frameRate = guessFrameRate(d.in.ctx, ist);
        d.inFps = src.frameRate;
        d.turn = displayOrientation(ist);
        if (d.turn.turn % 180) {
            std::swap(src.width, src.height);
            src.sar =
                src.sar.num > 0 && src.sar.den > 0 ? AVRational{src.sar.den, src.sar.num} : src.sar;
        }
        if (d.sel.subtitle >= 0)
            src.subtitleParams = d.in.ctx->streams[d.sel.subtitle]->codecpar;
        render::VideoEditRenderer::Output o;
        o.width = out.venc->width;
        o.height = out.venc->height;
        o.pixfmt = out.venc->pix_fmt;
        o.frameRate = out.venc->framerate;
        d.outFps = o.frameRate;
        if (ok && src.pixfmt == AV_PIX_FMT_NONE)
            src.pixfmt = d.vdec->pix_fmt;
        ok = ok && (d.vr.open(d.s.edits, src, o, d.start) ||
                    setError(error, "video edits: " + d.vr.error()));
        // A part of a merge starts where the sound before it ended, which may lie up to
        // half a frame either side of the next frame of the grid: its pictures keep that
        // phase, so each lands on the frame nearest its own time. One frame more keeps
        // their times positive for the frame grid; sendVideo takes it off again.
        if (ok && out.aenc) {
            const int64_t frameUs = av_rescale_q(1, out.venc->time_base, kMicro);
            const int64_t phase = av_rescale(out.audioNext, 1000000, out.aenc->sample_rate) -
                                  av_rescale_q(out.videoNext, out.venc->time_base, kMicro);
            if (phase != 0 && frameUs > 0 && phase > -frameUs && phase < frameUs) {
                d.vr.setStartOffset(phase + frameUs);
                d.slotShift = 1;
            }
        }
        d.videoOn = ok;
    }
    if (ok && out.aenc && d.sel.audio >= 0) {
        AVStream* ist = d.in.ctx->streams[d.sel.audio];
        ok = openDecoder(ist, &d.adec, error);
        if (ok) {
            render::AudioEditRenderer::Format src, dst;
            src.sampleRate = d.adec->sample_rate;
            src.format = d.adec->sample_fmt;
            dst.sampleRate = out.aenc->sample_rate;
            dst.format = out.aenc->sample_fmt;
            const int frameSize = (out.aenc->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE)
                                      ? 0
                                      : out.aenc->frame_size;
            ok = av_channel_layout_copy(&src.layout, &d.adec->ch_layout) >= 0 &&
                 av_channel_layout_copy(&dst.layout, &out.aenc->ch_layout) >= 0;
            ok = ok ? d.ar.open(d.s.edits, src, dst, frameSize, d.start) ||
                          setError(error, "audio edits: " + d.ar.error())
                    : setError(error, "audio edits: out of memory");
            av_channel_layout_uninit(&src.layout);
            av_channel_layout_uninit(&dst.layout);
        }
        d.audioOn = ok;
    }
    if (ok && !d.videoOn && !d.audioOn && !(out.venc || out.aenc))
        ok = setError(error, "open: nothing to convert");
    return ok;
}

namespace
{

// Appends silence to the output's audio up to `untilSamples`.
int padSilence(OutputFile& out, int64_t untilSamples, std::string* error)
{
    const int64_t chunk = out.aenc->frame_size > 0 ? out.aenc->frame_size : 1024;
    int r = 0;
    while (r >= 0 && out.audioNext < untilSamples) {
        const int n = int(std::min(chunk, untilSamples - out.audioNext));
        AVFrame* f = av_frame_alloc();
        r = f ? 0 : AVERROR(ENOMEM);
        if (r >= 0) {
            f->format = out.aenc->sample_fmt;
            f->sample_rate = out.aenc->sample_rate;
            f->nb_samples = n;
            r = av_channel_layout_copy(&f->ch_layout, &out.aenc->ch_layout);
        }
        if (r >= 0)
            r = av_frame_get_buffer(f, 0);
        if (r >= 0) {
            av_samples_set_silence(f->extended_data, 0, n, f->ch_layout.nb_channels,
                                   AVSampleFormat(f->format));
            r = out.encodeAudio(f, error);
        } else {
            setAvError(error, "pad audio", r);
        }
        av_frame_free(&f);
    }
    return r;
}

} // namespace

// Allocations, stream choice and the seek to the range start.
int TranscodeTask::Impl::begin(OutputFile& out)
{
    origin = sel.programStartUs;
    end = duration ? int64_t(start + duration) : INT64_MAX;
    videoBase = out.videoNext;
    audioBase = out.audioNext;
    videoDone = !videoOn;
    audioDone = !audioOn;
    pkt = av_packet_alloc();
    frame = av_frame_alloc();
    heldAudio = av_frame_alloc();
    turned = av_frame_alloc();
    AVFormatContext* ctx = in.ctx;
    for (unsigned i = 0; i < ctx->nb_streams; ++i) {
        const int idx = int(i);
        const bool used = (videoOn && idx == sel.video) || (audioOn && idx == sel.audio) ||
                          (videoOn && idx == sel.subtitle);
        ctx->streams[i]->discard = used ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    }
    timeline.open(ctx);
    // Streams without times (bare elementary streams) cannot seek by time: they are
    // read from the start and timed by their frame rate.
    const int leadIndex = videoOn ? sel.video : audioOn ? sel.audio : -1;
    const bool timed = leadIndex >= 0 && ctx->streams[leadIndex]->start_time != AV_NOPTS_VALUE &&
                       !(ctx->iformat->flags & AVFMT_NOTIMESTAMPS);
    if (start > 0 && timed) {
        const int64_t target = origin + int64_t(start);
        avformat_seek_file(ctx, -1, INT64_MIN, target, target, 0);
    }
    return pkt && frame && heldAudio && turned ? 0
                                               : fail("convert: out of memory", AVERROR(ENOMEM));
}

// The next packet into `pkt`: 0, or 1 at the end of the source or on a stop.
int TranscodeTask::Impl::readPacket(const std::atomic<int>& stop, TaskEnd* result)
{
    const int r = stop.load() ? 0 : av_read_frame(in.ctx, pkt);
    int next = 0;
    if (stop.load()) {
        *result = TaskEnd::Stopped; // also a read that a stop interrupted
        next = 1;
    } else if ((r == AVERROR_EOF || (r < 0 && avio_feof(in.ctx->pb))) &&
               !(in.ctx->pb && in.ctx->pb->error < 0)) {
        // The end; a reader's own error (a disc's scrambled packs) fails below.
        next = 1;
    } else if (r < 0) {
        next = fail("read: " + errorText(r), r);
    }
    return next;
}

// The decoded frame's media time (µs from the program start); frames without one
// follow the one before.
int64_t TranscodeTask::Impl::frameTime(bool video, const AVStream* st)
{
    int64_t& next = video ? nextVideoUs : nextAudioUs;
    int64_t t = frameTimeUs(frame, st);
    t = t != AV_NOPTS_VALUE ? t - origin : next != AV_NOPTS_VALUE ? next : 0;
    int64_t step = 0;
    if (video)
        step = frame->pkt_duration > 0 ? av_rescale_q(frame->pkt_duration, st->time_base, kMicro)
                                       : av_rescale(1000000, inFps.den, inFps.num);
    else if (frame->sample_rate > 0)
        step = av_rescale(frame->nb_samples, 1000000, frame->sample_rate);
    next = t + step;
    return t;
}

int TranscodeTask::Impl::send(OutputFile& out, bool video)
{
    if (video)
        return sendVideo(out);
    int r = 0;
    for (AVFrame* f : made) {
        r = out.encodeAudio(f, &err);
        if (r < 0)
            break;
        ++audioFrames;
    }
    for (AVFrame* f : made)
        av_frame_free(&f);
    made.clear();
    return r;
}

// Edit thread: the edited pictures to the encoder.
int TranscodeTask::Impl::sendVideo(OutputFile& out)
{
    int r = 0;
    std::string text;
    for (AVFrame* f : madeVideo) {
        f->pts += videoBase - slotShift;
        r = out.encodeVideo(f, &text);
        if (r < 0)
            break;
        ++videoFrames;
    }
    for (AVFrame* f : madeVideo)
        av_frame_free(&f);
    madeVideo.clear();
    if (r < 0) {
        std::lock_guard<std::mutex> lock(editMutex);
        editErrorText = text;
    }
    return r;
}

// Task thread: hands the decoded picture to the edit thread.
int TranscodeTask::Impl::renderVideo(OutputFile& out, int64_t t)
{
    EditItem item;
    item.frame = av_frame_clone(frame);
    item.t = t;
    return item.frame ? queueEdit(out, item) : fail("convert: out of memory", AVERROR(ENOMEM));
}

// Task thread: queues one item (the queue takes it over), starting the edit thread with
// the first. A short queue: enough to keep the edits busy, little memory. Negative once
// the edit thread has failed, with err set.
int TranscodeTask::Impl::queueEdit(OutputFile& out, EditItem item)
{
    std::unique_lock<std::mutex> lock(editMutex);
    int r = editError;
    if (r >= 0 && !editThread.joinable() && !editEnded) {
        try {
            editThread = std::thread(&Impl::editLoop, this, &out);
        } catch (const std::system_error&) {
            editError = r = AVERROR(EAGAIN);
            editErrorText = "convert: cannot start the edit thread";
        }
    }
    if (r >= 0) {
        editCv.wait(lock, [&] { return editQueue.size() < 4 || editError < 0; });
        r = editError;
    }
    if (r >= 0) {
        editQueue.push_back(item);
        editCv.notify_all();
    } else {
        freeItem(item);
        if (err.empty())
            err = editErrorText;
    }
    return r;
}

// Task thread: the end of the pictures; waits until the edit thread has handed the last
// one to the encoder and ended.
int TranscodeTask::Impl::finishEdits(OutputFile& out)
{
    int r = 0;
    if (editThread.joinable()) {
        EditItem end;
        end.end = true;
        r = queueEdit(out, end);
        if (r >= 0) {
            std::unique_lock<std::mutex> lock(editMutex);
            editCv.wait(lock, [&] { return editEnded || editError < 0; });
            r = editError;
            if (r < 0 && err.empty())
                err = editErrorText;
        }
    } else {
        // No picture came: the renderer still ends in order.
        std::lock_guard<std::mutex> lock(editMutex);
        editEnded = true;
    }
    if (r >= 0 && !editThread.joinable())
        r = vr.flush(madeVideo) ? sendVideo(out) : fail("video edits: " + vr.error());
    if (r < 0 && err.empty())
        err = editErrorText;
    stopEdits();
    return r;
}

// Task thread: ends the edit thread and drops what it had not done.
void TranscodeTask::Impl::stopEdits()
{
    {
        std::lock_guard<std::mutex> lock(editMutex);
        editQuit = true;
        editCv.notify_all();
    }
    if (editThread.joinable())
        editThread.join();
    std::lock_guard<std::mutex> lock(editMutex);
    for (EditItem& item : editQueue)
        freeItem(item);
    editQueue.clear();
}

void TranscodeTask::Impl::editLoop(OutputFile* out)
{
    for (;;) {
        EditItem item;
        {
            std::unique_lock<std::mutex> lock(editMutex);
            editCv.wait(lock, [&] { return !editQueue.empty() || editQuit; });
            if (editQuit)
                return;
            item = editQueue.front();
            editQueue.pop_front();
            editCv.notify_all();
        }
        const int r = editOne(*out, item);
        const bool end = item.end;
        freeItem(item);
        std::lock_guard<std::mutex> lock(editMutex);
        if (r < 0 && editError >= 0) {
            editError = r;
            if (editErrorText.empty())
                editErrorText = "convert: " + errorText(r);
        }
        editEnded = editEnded || end;
        editCv.notify_all();
        if (end || editError < 0)
            return;
    }
}

// Edit thread: one item.
int TranscodeTask::Impl::editOne(OutputFile& out, EditItem& item)
{
    auto failed = [&](const std::string& text) {
        std::lock_guard<std::mutex> lock(editMutex);
        if (editErrorText.empty())
            editErrorText = text;
        return AVERROR_EXTERNAL;
    };
    int r = 0;
    if (item.subtitle) {
        vr.addSubtitlePacket(item.subtitle, Time(item.t), Time(item.duration));
    } else if (item.frame) {
        AVFrame* picture = turn.any() ? turned : item.frame;
        std::string text;
        r = turn.any() ? upright.apply(turn, item.frame, turned, &text) : 0;
        if (r < 0)
            failed(text);
        else
            r = vr.process(picture, Time(item.t), madeVideo) ? sendVideo(out)
                                                             : failed("video edits: " + vr.error());
        av_frame_unref(turned);
    } else if (item.end) {
        r = vr.flush(madeVideo) ? sendVideo(out) : failed("video edits: " + vr.error());
    }
    return r;
}

int TranscodeTask::Impl::renderAudio(OutputFile& out, AVFrame* f, int64_t t)
{
    // Cut the last frame at the range end.
    const int64_t frameEnd = t + av_rescale(f->nb_samples, 1000000, f->sample_rate);
    if (frameEnd > end)
        f->nb_samples = int(std::max<int64_t>(1, av_rescale(end - t, f->sample_rate, 1000000)));
    if (!ar.push(f, Time(t)) || !ar.pull(made))
        return fail("audio edits: " + ar.error());
    return send(out, false);
}

// Sound frames go on one frame late, so that the stream's last one is known.
int TranscodeTask::Impl::holdAudio(OutputFile& out, int64_t t)
{
    const int r = renderHeldAudio(out, false);
    av_frame_move_ref(heldAudio, frame);
    heldAudioT = t;
    return r;
}

// The last frame of a stream may decode to more samples than its packet lasts: the
// encoder's padding, which the container cuts off (an MP4 edit list ends the sound
// there). Only what the source plays is kept; a difference within the container's
// time stamp rounding is no cut.
int TranscodeTask::Impl::renderHeldAudio(OutputFile& out, bool last)
{
    if (!heldAudio->buf[0])
        return 0;
    AVFrame* f = heldAudio;
    if (last && f->pkt_duration > 0 && f->sample_rate > 0) {
        const AVRational tb = in.ctx->streams[sel.audio]->time_base;
        const AVRational samples{1, f->sample_rate};
        const int64_t lasts = av_rescale_q(f->pkt_duration, tb, samples);
        const int64_t tick = av_rescale_q_rnd(1, tb, samples, AV_ROUND_UP);
        if (lasts > 0 && f->nb_samples - lasts > tick)
            f->nb_samples = int(lasts);
    }
    const int r = renderAudio(out, f, heldAudioT);
    av_frame_unref(heldAudio);
    return r;
}

// Sends one packet (null: the end) to a decoder and takes the frames it gives.
int TranscodeTask::Impl::decode(OutputFile& out, bool video, const AVPacket* packet,
                                std::atomic<int64_t>& position)
{
    AVCodecContext* dec = video ? vdec : adec;
    const AVStream* st = in.ctx->streams[video ? sel.video : sel.audio];
    bool& done = video ? videoDone : audioDone;
    avcodec_send_packet(dec, packet); // a damaged packet only loses its frames
    int r = 0;
    while (r >= 0 && avcodec_receive_frame(dec, frame) >= 0) {
        // Audio frames carry no rate until decoded; a frame without one is unusable.
        const bool usable = video || frame->sample_rate > 0;
        const int64_t t = usable ? std::max<int64_t>(0, frameTime(video, st)) : 0;
        if (usable && !done && t >= end)
            done = true;
        if (usable && !done) {
            if (t >= int64_t(start))
                position = std::max<int64_t>(position.load(), t - int64_t(start));
            r = video ? renderVideo(out, t) : holdAudio(out, t);
        }
        av_frame_unref(frame);
    }
    return r;
}

// Drains the decoders and the renderers at the end of the range.
int TranscodeTask::Impl::drain(OutputFile& out, std::atomic<int64_t>& position)
{
    int r = 0;
    if (videoOn) {
        r = decode(out, true, nullptr, position);
        if (r >= 0)
            r = finishEdits(out);
    }
    if (r >= 0 && audioOn) {
        r = decode(out, false, nullptr, position);
        if (r >= 0)
            r = renderHeldAudio(out, true);
        if (r >= 0)
            r = ar.flush(made) ? send(out, false) : fail("audio edits: " + ar.error());
    }
    return r;
}

// A stream that was asked for and got no frame at all means the source is damaged:
// an output without it is no conversion.
int TranscodeTask::Impl::checkWritten()
{
    int r = 0;
    if (videoOn && videoFrames == 0)
        r = fail("decode video: no picture could be decoded");
    else if (audioOn && audioFrames == 0)
        r = fail("decode audio: no sound could be decoded");
    return r;
}

// Keeps audio and video aligned across the parts of a merge. A part lasts as long as
// its longer stream. The sound is exact to the sample, so the next part's sound starts
// where this part ends; pictures end on the frame grid, at the frame nearest that end,
// so the two never drift apart by more than half a frame, however many parts follow.
int TranscodeTask::Impl::align(OutputFile& out)
{
    int r = 0;
    if (out.venc && out.aenc) {
        const AVRational samples{1, out.aenc->sample_rate};
        const int64_t videoLength =
            av_rescale_q(out.videoNext - videoBase, out.venc->time_base, samples);
        const int64_t partEnd = audioBase + std::max(out.audioNext - audioBase, videoLength);
        r = padSilence(out, partEnd, &err);
        // A part with pictures holds its last one; one without shows black.
        if (r >= 0)
            r = out.padVideo(
                av_rescale_q_rnd(partEnd, samples, out.venc->time_base, AV_ROUND_NEAR_INF),
                videoFrames > 0, &err);
    }
    return r;
}

TaskEnd TranscodeTask::run(OutputFile& out, const std::atomic<int>& stop,
                           std::atomic<int64_t>& position, bool padToAlign, std::string* error)
{
    Impl& d = *d_;
    TaskEnd result = TaskEnd::Completed;
    int r = d.begin(out);
    while (r >= 0 && !(d.videoDone && d.audioDone)) {
        r = d.readPacket(stop, &result);
        if (r != 0)
            break;
        const int idx = d.pkt->stream_index;
        if (idx >= 0 && unsigned(idx) < d.in.ctx->nb_streams)
            d.timeline.fix(d.pkt, d.in.ctx->streams[idx]);
        if (d.videoOn && idx == d.sel.video && !d.videoDone) {
            r = d.decode(out, true, d.pkt, position);
        } else if (d.audioOn && idx == d.sel.audio && !d.audioDone) {
            r = d.decode(out, false, d.pkt, position);
        } else if (d.videoOn && idx == d.sel.subtitle && d.pkt->pts != AV_NOPTS_VALUE) {
            const AVStream* st = d.in.ctx->streams[idx];
            const int64_t t = av_rescale_q(d.pkt->pts, st->time_base, kMicro) - d.origin;
            const int64_t dur = av_rescale_q(d.pkt->duration, st->time_base, kMicro);
            // Through the edit thread, in order with the pictures.
            Impl::EditItem item;
            item.subtitle = av_packet_clone(d.pkt);
            item.t = std::max<int64_t>(t, 0);
            item.duration = std::max<int64_t>(dur, 0);
            r = item.subtitle ? d.queueEdit(out, item)
                              : d.fail("convert: out of memory", AVERROR(ENOMEM));
        }
        av_packet_unref(d.pkt);
    }
    if (r >= 0 && result == TaskEnd::Completed)
        r = d.drain(out, position);
    d.stopEdits(); // a stop or failure: the pictures not yet edited are dropped
    if (r >= 0 && result == TaskEnd::Completed)
        r = d.checkWritten();
    if (r >= 0 && result == TaskEnd::Completed && padToAlign)
        r = d.align(out);
    if (r < 0) {
        result = TaskEnd::Failed;
        if (error)
            *error = d.err.empty() ? "convert: " + errorText(r) : d.err;
    }
    d.release();
    return result;
}

// ---- stream copy ----

namespace
{
// The external subtitle file's cues in [from, end) of the media timeline, all at once:
// they are few, and the muxer interleaves them.
int copySideSubtitles(OutputFile& out, int64_t from, int64_t end, int64_t offset,
                      std::string* error)
{
    AVFormatContext* sub = out.sideSubtitle->ctx;
    const AVStream* st = sub->streams[out.sideStream];
    avformat_seek_file(sub, -1, INT64_MIN, 0, 0, 0);
    AVPacket* pkt = av_packet_alloc();
    int r = pkt ? 0 : AVERROR(ENOMEM);
    if (!pkt)
        setError(error, "copy: out of memory");
    while (r >= 0 && av_read_frame(sub, pkt) >= 0) {
        const int64_t ts = pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts;
        if (pkt->stream_index == out.sideStream && ts != AV_NOPTS_VALUE) {
            const int64_t t = av_rescale_q(ts, st->time_base, kMicro);
            if (t >= from && t < end)
                r = out.writeCopy(out.copies.size() - 1, pkt, st->time_base, from - offset, error);
        }
        av_packet_unref(pkt);
    }
    av_packet_free(&pkt);
    return r;
}

// Seeks to the key frame at or before the range start: a copy can only cut there.
void seekForCopy(AVFormatContext* ctx, const Selection& sel, int64_t target)
{
    if (sel.video >= 0) {
        const AVStream* vs = ctx->streams[sel.video];
        const int64_t ts = av_rescale_q(target, kMicro, vs->time_base);
        if (avformat_seek_file(ctx, sel.video, INT64_MIN, ts, ts, 0) < 0)
            av_seek_frame(ctx, sel.video, ts, AVSEEK_FLAG_BACKWARD);
    } else {
        avformat_seek_file(ctx, -1, INT64_MIN, target, target, 0);
    }
}

// The state of one copied range.
//
// A source's place on the output timeline is known only once each of its streams has
// shown its first packet: an audio stream often starts before the pictures (the encoder
// priming of AAC or MP3), and none of its packets may be dropped, nor may one overlap the
// previous source. So the first packets are held until then.
struct CopyRun {
    const Input& in;
    const Selection& sel;
    OutputFile& out;
    int64_t origin = 0, start = 0, end = INT64_MAX, offset = 0;
    int64_t base = AV_NOPTS_VALUE; // media time that becomes output time `offset`
    std::vector<int> slot;         // source stream → copy index, -1 = not copied
    std::vector<bool> done;
    std::vector<int64_t> packets; // copied per stream
    size_t doneCount = 0;
    bool sideDone = false;
    Timeline timeline;
    std::string err;

    bool placed = false;        // offset is final
    std::deque<AVPacket*> held; // read before that, in reading order
    size_t heldBytes = 0;
    std::vector<int64_t> firstUs, firstDtsUs; // per copy: earliest time held, from base

    CopyRun(const Input& i, const Selection& s, OutputFile& o) : in(i), sel(s), out(o) {}
    ~CopyRun()
    {
        for (AVPacket* p : held)
            av_packet_free(&p);
    }

    // One packet: dropped, held, or written in its place. Negative on a write error.
    int take(AVPacket* pkt, std::atomic<int64_t>& position)
    {
        // Streams the job did not map are ignored, also those that appear later.
        const int s = pkt->stream_index >= 0 && size_t(pkt->stream_index) < slot.size()
                          ? slot[size_t(pkt->stream_index)]
                          : -1;
        const AVStream* st =
            s >= 0 && !done[size_t(s)] ? in.ctx->streams[pkt->stream_index] : nullptr;
        if (st)
            timeline.fix(pkt, st);
        const int64_t ts = !st ? AV_NOPTS_VALUE : pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts;
        const int64_t t =
            ts != AV_NOPTS_VALUE ? av_rescale_q(ts, st->time_base, kMicro) - origin : 0;
        // The first video key frame fixes the cut; without video, the range start.
        const bool cut =
            ts != AV_NOPTS_VALUE && base == AV_NOPTS_VALUE &&
            (sel.video < 0 || (pkt->stream_index == sel.video && (pkt->flags & AV_PKT_FLAG_KEY)));
        if (cut)
            base = sel.video >= 0 ? std::min<int64_t>(t, start) : start;
        // A range from the beginning keeps what comes before the source's zero as well.
        const bool inside =
            base != AV_NOPTS_VALUE && ts != AV_NOPTS_VALUE && (start == 0 || t >= base);
        int r = 0;
        if (inside && t >= end) {
            done[size_t(s)] = true;
            ++doneCount;
        } else if (inside) {
            position = std::max<int64_t>(position.load(), t - start);
            r = placed ? write(pkt, s) : hold(pkt, s, t);
        }
        return r;
    }

    int write(AVPacket* pkt, int s)
    {
        const AVStream* st = in.ctx->streams[pkt->stream_index];
        const int r = out.writeCopy(size_t(s), pkt, st->time_base, origin + base - offset, &err);
        if (r >= 0)
            ++packets[size_t(s)];
        return r;
    }

    int hold(AVPacket* pkt, int s, int64_t t)
    {
        AVPacket* copy = av_packet_clone(pkt);
        if (!copy)
            return setError(&err, "copy: out of memory") ? 0 : AVERROR(ENOMEM);
        held.push_back(copy);
        heldBytes += size_t(std::max(copy->size, 0));
        const AVStream* st = in.ctx->streams[pkt->stream_index];
        int64_t& first = firstUs[size_t(s)];
        first = first == AV_NOPTS_VALUE ? t - base : std::min(first, t - base);
        if (firstDtsUs[size_t(s)] == AV_NOPTS_VALUE && pkt->dts != AV_NOPTS_VALUE)
            firstDtsUs[size_t(s)] = av_rescale_q(pkt->dts, st->time_base, kMicro) - origin - base;
        return ready() ? place() : 0;
    }

    // Every picture and sound stream has shown up, or enough is held to stop waiting.
    bool ready() const
    {
        constexpr size_t kMostPackets = 1000;
        constexpr size_t kMostBytes = size_t(64) << 20;
        bool all = true;
        for (size_t i = 0; all && i < out.copies.size() && i < firstUs.size(); ++i) {
            const AVMediaType type = out.copies[i].st->codecpar->codec_type;
            all = firstUs[i] != AV_NOPTS_VALUE ||
                  (type != AVMEDIA_TYPE_VIDEO && type != AVMEDIA_TYPE_AUDIO);
        }
        return all || held.size() >= kMostPackets || heldBytes >= kMostBytes;
    }

    // Fixes where the source starts: after everything written before, and late enough
    // that each stream's first packet follows that stream's last one (so an audio stream
    // that starts early joins its own previous packets, never overlaps them); then the
    // held packets go out.
    int place()
    {
        placed = true;
        for (size_t i = 0; i < firstUs.size(); ++i) {
            const OutputFile::CopyStream& c = out.copies[i];
            const AVMediaType type = c.st->codecpar->codec_type;
            if (c.lastDts == AV_NOPTS_VALUE ||
                (type != AVMEDIA_TYPE_VIDEO && type != AVMEDIA_TYPE_AUDIO))
                continue;
            if (firstUs[i] != AV_NOPTS_VALUE)
                offset = std::max(offset, c.endUs - firstUs[i]);
            if (firstDtsUs[i] != AV_NOPTS_VALUE && c.dtsEndUs != AV_NOPTS_VALUE)
                offset = std::max(offset, c.dtsEndUs - firstDtsUs[i]);
        }
        int r = 0;
        if (out.sideSubtitle && !sideDone && base != AV_NOPTS_VALUE) {
            sideDone = true;
            r = copySideSubtitles(out, base, end, offset, &err);
        }
        while (r >= 0 && !held.empty()) {
            AVPacket* p = held.front();
            held.pop_front();
            r = write(p, slot[size_t(p->stream_index)]);
            av_packet_free(&p);
        }
        return r;
    }

    // Video and sound that were asked for and got no packet: a damaged source.
    int checkWritten(const std::vector<int>& streams)
    {
        int r = 0;
        for (size_t i = 0; r >= 0 && i < streams.size(); ++i) {
            const AVMediaType type = in.ctx->streams[streams[i]]->codecpar->codec_type;
            if (packets[i] == 0 && (type == AVMEDIA_TYPE_VIDEO || type == AVMEDIA_TYPE_AUDIO)) {
                err = std::string("copy: no ") + (type == AVMEDIA_TYPE_VIDEO ? "video" : "sound") +
                      " in the range";
                r = AVERROR_INVALIDDATA;
            }
        }
        return r;
    }
};
} // namespace

TaskEnd copyRange(const Input& in, const Selection& sel, OutputFile& out, Time start, Time duration,
                  const std::atomic<int>& stop, std::atomic<int64_t>& position, std::string* error)
{
    AVFormatContext* ctx = in.ctx;
    const std::vector<int> streams = sel.copiedStreams();
    CopyRun run(in, sel, out);
    run.origin = sel.programStartUs;
    run.start = int64_t(start);
    run.end = duration ? int64_t(start + duration) : INT64_MAX;
    run.offset = out.copyOffsetUs;
    run.base = start == 0 ? 0 : AV_NOPTS_VALUE;
    run.slot.assign(ctx->nb_streams, -1);
    run.done.assign(streams.size(), false);
    run.packets.assign(streams.size(), 0);
    run.firstUs.assign(streams.size(), AV_NOPTS_VALUE);
    run.firstDtsUs.assign(streams.size(), AV_NOPTS_VALUE);
    run.timeline.open(ctx);
    for (size_t i = 0; i < streams.size(); ++i)
        run.slot[size_t(streams[i])] = int(i);
    for (unsigned i = 0; i < ctx->nb_streams; ++i)
        ctx->streams[i]->discard = run.slot[i] >= 0 ? AVDISCARD_DEFAULT : AVDISCARD_ALL;

    TaskEnd result = TaskEnd::Completed;
    AVPacket* pkt = av_packet_alloc();
    int r = 0;
    if (streams.size() + (out.sideSubtitle ? 1 : 0) != out.copies.size())
        r = setError(&run.err, "copy: stream layout changed") ? 0 : AVERROR(EINVAL);
    else if (!pkt)
        r = setError(&run.err, "copy: out of memory") ? 0 : AVERROR(ENOMEM);
    if (r >= 0 && start > 0)
        seekForCopy(ctx, sel, run.origin + int64_t(start));
    while (r >= 0 && run.doneCount < streams.size()) {
        if (stop.load()) {
            result = TaskEnd::Stopped;
            break;
        }
        const int got = av_read_frame(ctx, pkt);
        // A reader's own error (a disc's scrambled packs) also ends the input.
        if ((got == AVERROR_EOF || (got < 0 && avio_feof(ctx->pb))) &&
            !(ctx->pb && ctx->pb->error < 0))
            break;
        if (got < 0) {
            result = stop.load() ? TaskEnd::Stopped : TaskEnd::Failed;
            run.err = "read: " + errorText(got);
            break;
        }
        r = run.take(pkt, position);
        av_packet_unref(pkt);
    }
    av_packet_free(&pkt);
    // The end came before every stream showed up: what was read still goes out.
    if (r >= 0 && result != TaskEnd::Failed && !run.placed)
        r = run.place();
    if (r >= 0 && result == TaskEnd::Completed)
        r = run.checkWritten(streams);
    int64_t newEnd = run.offset;
    for (const auto& c : out.copies)
        newEnd = std::max(newEnd, c.endUs);
    out.copyOffsetUs = newEnd;
    if (r < 0)
        result = TaskEnd::Failed;
    if (result == TaskEnd::Failed && error)
        *error = run.err.empty() ? "copy: " + errorText(r) : run.err;
    return result;
}

} // namespace wyc
