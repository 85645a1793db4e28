#include "pipeline.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>

#include "codec_map.h"
#include "global.h"
#include "stream.h"

extern "C" {
#include <libavutil/avstring.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

namespace wyc {
namespace {

constexpr AVRational kMicro{1, 1000000};

bool setError(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
    return false;
}

bool setAvError(std::string* error, const char* stage, int err)
{
    return setError(error, std::string(stage) + ": " + errorText(err));
}

bool containsLanguage(const std::string& list, const AVStream* st)
{
    if (list.empty())
        return false;
    const AVDictionaryEntry* e = av_dict_get(st->metadata, "language", nullptr, 0);
    if (!e || !e->value)
        return false;
    std::stringstream ss(list);
    std::string item;
    while (std::getline(ss, item, ','))
        if (!item.empty() && av_strcasecmp(item.c_str(), e->value) == 0)
            return true;
    return false;
}

// Indices kept by a mask (or by the index alone while no mask is set), plus the
// tracks whose language is listed.
std::vector<int> keptTracks(const std::vector<int>& list, bool maskSet, unsigned long long mask, int index,
                            const std::string& languages, const AVFormatContext* ctx)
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
    if (!target.encoderName.empty())
        if (const AVCodec* c = avcodec_find_encoder_by_name(target.encoderName.c_str()))
            return c;
    return avcodec_find_encoder(target.id);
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
    if (s.videoBitrate > 0) {
        enc->bit_rate = s.videoBitrate;
        enc->rc_max_rate = int64_t(s.videoBitrate) * 3 / 2;
        enc->rc_buffer_size = int(std::min<int64_t>(int64_t(s.videoBitrate) * 2, INT32_MAX));
        return;
    }
    const double crf = crfFor(s.videoQuality);
    if (isEncoder(enc, "libx264") || isEncoder(enc, "libx265") || isEncoder(enc, "libvpx-vp9") ||
        isEncoder(enc, "libvpx")) {
        av_opt_set_double(enc->priv_data, "crf", crf, 0);
        if (isEncoder(enc, "libvpx-vp9"))
            enc->bit_rate = 0;
        return;
    }
    // Quantiser scale 3 at quality 90, 8 at 50.
    const double q = std::clamp(8.0 - (s.videoQuality - 50) / 8.0, 2.0, 31.0);
    enc->flags |= AV_CODEC_FLAG_QSCALE;
    enc->global_quality = int(FF_QP2LAMBDA * q);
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
        enc->global_quality = int(FF_QP2LAMBDA * std::clamp(std::round((100 - s.audioQuality) / 11.0), 0.0, 9.0));
    }
}

void applyProfile(AVCodecContext* enc, const Settings& s)
{
    if (s.profileMode != 2 || s.profile == Settings::kUnset)
        return;
    if (isEncoder(enc, "libx264")) {
        const char* name = s.profile == 66 ? "baseline" : s.profile == 77 ? "main" : s.profile == 88 ? "extended"
                         : s.profile == 100 ? "high" : nullptr;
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
    if (!codec->pix_fmts)
        return AV_PIX_FMT_YUV420P;
    // Motion JPEG takes only full-range 4:2:0 unless compliance is relaxed.
    if (codec->id == AV_CODEC_ID_MJPEG)
        return AV_PIX_FMT_YUVJ420P;
    for (const AVPixelFormat* p = codec->pix_fmts; *p != AV_PIX_FMT_NONE; ++p)
        if (*p == AV_PIX_FMT_YUV420P)
            return *p;
    return codec->pix_fmts[0];
}

int chooseSampleRate(const AVCodec* codec, int wanted)
{
    if (!codec->supported_samplerates)
        return wanted;
    int best = codec->supported_samplerates[0];
    for (const int* r = codec->supported_samplerates; *r; ++r) {
        if (*r == wanted)
            return wanted;
        if (std::abs(*r - wanted) < std::abs(best - wanted))
            best = *r;
    }
    return best;
}

AVSampleFormat chooseSampleFmt(const AVCodec* codec)
{
    if (!codec->sample_fmts)
        return AV_SAMPLE_FMT_FLTP;
    for (const AVSampleFormat* f = codec->sample_fmts; *f != AV_SAMPLE_FMT_NONE; ++f)
        if (*f == AV_SAMPLE_FMT_FLTP)
            return *f;
    return codec->sample_fmts[0];
}

void chooseLayout(const AVCodec* codec, int channels, AVChannelLayout* out)
{
    av_channel_layout_default(out, channels);
    if (!codec->ch_layouts)
        return;
    const AVChannelLayout* sameCount = nullptr;
    for (const AVChannelLayout* l = codec->ch_layouts; l->nb_channels; ++l) {
        if (!av_channel_layout_compare(l, out))
            return;
        if (!sameCount && l->nb_channels == channels)
            sameCount = l;
    }
    av_channel_layout_uninit(out);
    av_channel_layout_copy(out, sameCount ? sameCount : &codec->ch_layouts[0]);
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
    if (!dec)
        return setError(error, std::string("decode: no decoder for ") + avcodec_get_name(st->codecpar->codec_id));
    AVCodecContext* c = avcodec_alloc_context3(dec);
    if (!c)
        return setError(error, "decode: out of memory");
    *out = c;
    int r = avcodec_parameters_to_context(c, st->codecpar);
    if (r < 0)
        return setAvError(error, "decode", r);
    c->pkt_timebase = st->time_base;
    c->thread_count = codecThreads();
    r = avcodec_open2(c, dec, nullptr);
    return r < 0 ? setAvError(error, "decode", r) : true;
}

}  // namespace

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
    if (duration > 0)
        return int64_t(duration);
    int64_t left = sel.programDurationUs - int64_t(start);
    return left > 0 ? left : 0;
}

bool selectStreams(const Input& in, const Settings& s, bool lossless, Selection* sel, std::string* error)
{
    std::vector<ProgramInfo> programs = describePrograms(in.ctx);
    if (s.programIndex < 0 || size_t(s.programIndex) >= programs.size())
        return setError(error, "open: no such program");
    const ProgramInfo& p = programs[size_t(s.programIndex)];
    *sel = Selection();
    sel->programStartUs = p.startUs;
    sel->programDurationUs = p.durationUs;
    if (s.videoCodec != WYC_CODEC_NONE && !p.video.empty())
        sel->video = p.video[0];
    const auto& sub = s.edits.subtitle;
    if (lossless) {
        if (s.audioCodec != WYC_CODEC_NONE)
            sel->copyAudio = keptTracks(p.audio, s.audioMaskSet, s.audioMask, s.audioIndex, s.audioLanguages, in.ctx);
        sel->copySubtitle = keptTracks(p.subtitle, sub.maskSet, sub.mask, sub.index, sub.languages, in.ctx);
        sel->subtitleFile = sub.file;
    } else {
        if (s.audioCodec != WYC_CODEC_NONE && s.audioIndex >= 0 && size_t(s.audioIndex) < p.audio.size())
            sel->audio = p.audio[size_t(s.audioIndex)];
        if (sub.index >= 0 && size_t(sub.index) < p.subtitle.size())
            sel->subtitle = p.subtitle[size_t(sub.index)];
    }
    return true;
}

// ---- output ----

OutputFile::~OutputFile()
{
    stopVideoThread();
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

bool OutputFile::create(const std::string& path, const AVOutputFormat* f, const std::atomic<int>* abort,
                        std::string* error)
{
    fmt = f;
    int r = avformat_alloc_output_context2(&ctx, f, nullptr, nullptr);
    if (r < 0 || !ctx)
        return setAvError(error, "open output", r < 0 ? r : AVERROR(ENOMEM));
    ctx->interrupt_callback = interruptFor(abort);
    if (!(f->flags & AVFMT_NOFILE)) {
        r = openOutputFile(&pb_, path, abort);
        if (r < 0)
            return setAvError(error, "open output", r);
        ctx->pb = pb_;
    }
    return true;
}

namespace {
// The encoder for a library codec id (0 = the muxer's default codec). No encoder and
// no error when the muxer has no default of this kind.
bool chooseEncoder(int libId, AVCodecID muxerDefault, const char* stage, const AVOutputFormat* fmt,
                   CodecTarget* target, const AVCodec** codec, std::string* error)
{
    *target = libId == WYC_CODEC_SOURCE ? CodecTarget{muxerDefault, 0, {}} : codecFromLibraryId(libId);
    if (libId == WYC_CODEC_SOURCE && target->id != AV_CODEC_ID_NONE) {
        // The muxer's default codec through the table, so the preferred encoder is used.
        CodecTarget viaTable = codecFromLibraryId(libraryIdFromCodec(target->id));
        if (viaTable.id == target->id)
            *target = viaTable;
    }
    if (target->id == AV_CODEC_ID_NONE)
        return libId == WYC_CODEC_SOURCE || setError(error, std::string(stage) + ": unknown codec " + std::to_string(libId));
    if (avformat_query_codec(fmt, target->id, FF_COMPLIANCE_NORMAL) == 0)
        return setError(error, std::string(stage) + ": " + fmt->name + " cannot hold " + avcodec_get_name(target->id));
    *codec = findEncoder(*target);
    if (!*codec)
        return setError(error, std::string(stage) + ": none for " + avcodec_get_name(target->id));
    return true;
}

// Opens a configured encoder and adds its output stream; null (with the error set) on failure.
AVStream* openEncoderStream(AVFormatContext* ctx, AVCodecContext* enc, const AVCodec* codec,
                            const Settings& s, const char* stage, std::string* error)
{
    if (ctx->oformat->flags & AVFMT_GLOBALHEADER)
        enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* opts = encoderOptions(s);
    const int r = avcodec_open2(enc, codec, &opts);
    av_dict_free(&opts);
    if (r < 0) {
        setAvError(error, stage, r);
        return nullptr;
    }
    AVStream* st = avformat_new_stream(ctx, nullptr);
    if (!st) {
        setError(error, std::string(stage) + ": out of memory");
        return nullptr;
    }
    avcodec_parameters_from_context(st->codecpar, enc);
    st->time_base = enc->time_base;
    return st;
}
}  // namespace

bool OutputFile::addEncoders(const Settings& s, const Input& in, const Selection& sel, std::string* error)
{
    if (sel.video >= 0) {
        AVStream* ist = in.ctx->streams[sel.video];
        CodecTarget target;
        const AVCodec* codec = nullptr;
        if (!chooseEncoder(s.videoCodec, fmt->video_codec, "video encoder", fmt, &target, &codec, error))
            return false;
        if (codec) {
            firstVideo.width = ist->codecpar->width;
            firstVideo.height = ist->codecpar->height;
            firstVideo.sar = av_guess_sample_aspect_ratio(in.ctx, ist, nullptr);
            firstVideo.pixfmt = AVPixelFormat(ist->codecpar->format);
            firstVideo.frameRate = guessFrameRate(in.ctx, ist);
            int w = 0, h = 0;
            render::VideoEditRenderer::outputSize(s.edits, firstVideo, s.width, s.height, &w, &h);
            if (w <= 0 || h <= 0)
                return setError(error, "video encoder: no picture size");
            AVRational fps = s.frameRateNum && s.frameRateDen ? AVRational{int(s.frameRateNum), int(s.frameRateDen)}
                                                              : firstVideo.frameRate;
            if (codec->supported_framerates)
                fps = codec->supported_framerates[av_find_nearest_q_idx(fps, codec->supported_framerates)];
            venc = avcodec_alloc_context3(codec);
            if (!venc)
                return setError(error, "video encoder: out of memory");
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
            if (!vst)
                return false;
            vst->avg_frame_rate = fps;
            if (!target.codecTag)
                vst->codecpar->codec_tag = 0;
        }
    }
    if (sel.audio >= 0) {
        CodecTarget target;
        const AVCodec* codec = nullptr;
        if (!chooseEncoder(s.audioCodec, fmt->audio_codec, "audio encoder", fmt, &target, &codec, error))
            return false;
        if (codec) {
            aenc = avcodec_alloc_context3(codec);
            if (!aenc)
                return setError(error, "audio encoder: out of memory");
            aenc->sample_rate = chooseSampleRate(codec, s.sampleRate);
            chooseLayout(codec, s.channels, &aenc->ch_layout);
            aenc->sample_fmt = chooseSampleFmt(codec);
            aenc->time_base = {1, aenc->sample_rate};
            aenc->thread_count = 1;
            applyAudioRate(aenc, s);
            ast = openEncoderStream(ctx, aenc, codec, s, "audio encoder", error);
            if (!ast)
                return false;
            ast->codecpar->codec_tag = 0;
        }
    }
    if (!venc && !aenc)
        return setError(error, "open: nothing to convert");
    return true;
}

namespace {
// Decoder and encoder that turn one text subtitle codec into another.
bool openSubtitleConversion(const AVStream* ist, AVCodecID target, OutputFile::CopyStream* c, std::string* error)
{
    const AVCodecDescriptor* from = avcodec_descriptor_get(ist->codecpar->codec_id);
    const AVCodecDescriptor* to = avcodec_descriptor_get(target);
    if (!from || !to || !(from->props & AV_CODEC_PROP_TEXT_SUB) || !(to->props & AV_CODEC_PROP_TEXT_SUB))
        return setError(error, std::string("copy: cannot turn ") + avcodec_get_name(ist->codecpar->codec_id) +
                                   " into " + avcodec_get_name(target));
    if (!openDecoder(ist, &c->subDec, error))
        return false;
    const AVCodec* enc = avcodec_find_encoder(target);
    if (!enc)
        return setError(error, std::string("copy: no encoder for ") + avcodec_get_name(target));
    c->subEnc = avcodec_alloc_context3(enc);
    if (!c->subEnc)
        return setError(error, "copy: out of memory");
    c->subEnc->time_base = ist->time_base;
    if (c->subDec->subtitle_header && c->subDec->subtitle_header_size > 0) {
        c->subEnc->subtitle_header = static_cast<uint8_t*>(av_mallocz(size_t(c->subDec->subtitle_header_size) + 1));
        if (!c->subEnc->subtitle_header)
            return setError(error, "copy: out of memory");
        std::memcpy(c->subEnc->subtitle_header, c->subDec->subtitle_header, size_t(c->subDec->subtitle_header_size));
        c->subEnc->subtitle_header_size = c->subDec->subtitle_header_size;
    }
    int r = avcodec_open2(c->subEnc, enc, nullptr);
    return r < 0 ? setAvError(error, "copy: subtitle encoder", r) : true;
}
}  // namespace

bool OutputFile::addCopies(const Input& in, const Selection& sel, const Settings& s, std::string* error)
{
    // Captions carried inside the pictures cannot be lifted out without decoding
    // them: refuse, so that the caller retries without them.
    if (s.edits.subtitle.closedCaptions)
        return setError(error, "copy: closed captions inside the video cannot be copied");
    std::vector<const AVStream*> streams;
    for (int idx : sel.copiedStreams())
        streams.push_back(in.ctx->streams[idx]);
    if (!sel.subtitleFile.empty()) {
        Source file;
        file.path = sel.subtitleFile;
        std::string why;
        sideSubtitle = openInput(file, nullptr, &why);
        if (!sideSubtitle)
            return setError(error, "subtitle file: " + why);
        for (unsigned i = 0; i < sideSubtitle->ctx->nb_streams && sideStream < 0; ++i)
            if (sideSubtitle->ctx->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_SUBTITLE)
                sideStream = int(i);
        if (sideStream < 0)
            return setError(error, "subtitle file: no subtitles");
        streams.push_back(sideSubtitle->ctx->streams[sideStream]);
    }
    if (streams.empty())
        return setError(error, "open: nothing to copy");
    for (const AVStream* ist : streams) {
        const AVCodecParameters* par = ist->codecpar;
        CopyStream c;
        AVCodecID target = par->codec_id;
        if (par->codec_type == AVMEDIA_TYPE_SUBTITLE && s.edits.subtitle.codec &&
            avformat_query_codec(fmt, par->codec_id, FF_COMPLIANCE_NORMAL) != 1) {
            const AVCodecID wanted = codecFromLibraryId(s.edits.subtitle.codec).id;
            if (wanted != AV_CODEC_ID_NONE && wanted != par->codec_id &&
                avformat_query_codec(fmt, wanted, FF_COMPLIANCE_NORMAL) != 0)
                target = wanted;
        }
        if (target == par->codec_id && avformat_query_codec(fmt, par->codec_id, FF_COMPLIANCE_NORMAL) == 0)
            return setError(error, std::string("copy: ") + fmt->name + " cannot hold " + avcodec_get_name(par->codec_id));
        if (target != par->codec_id && !openSubtitleConversion(ist, target, &c, error)) {
            avcodec_free_context(&c.subDec);
            avcodec_free_context(&c.subEnc);
            return false;
        }
        AVStream* ost = avformat_new_stream(ctx, nullptr);
        if (!ost) {
            avcodec_free_context(&c.subDec);
            avcodec_free_context(&c.subEnc);
            return setError(error, "copy: out of memory");
        }
        c.st = ost;
        c.par = avcodec_parameters_alloc();
        if (c.par)
            avcodec_parameters_copy(c.par, par);
        copies.push_back(c);
        int r = c.subEnc ? avcodec_parameters_from_context(ost->codecpar, c.subEnc)
                         : avcodec_parameters_copy(ost->codecpar, par);
        if (r < 0)
            return setAvError(error, "copy", r);
        // Keep the source's tag only where the muxer knows it for this codec.
        unsigned tag = par->codec_tag;
        unsigned known = 0;
        if (fmt->codec_tag && tag && av_codec_get_id(fmt->codec_tag, tag) != par->codec_id &&
            av_codec_get_tag2(fmt->codec_tag, par->codec_id, &known))
            ost->codecpar->codec_tag = 0;
        else if (!fmt->codec_tag)
            ost->codecpar->codec_tag = 0;
        ost->time_base = ist->time_base;
        ost->avg_frame_rate = ist->avg_frame_rate;
        ost->r_frame_rate = ist->r_frame_rate;
        ost->sample_aspect_ratio = ist->sample_aspect_ratio;
        ost->disposition = ist->disposition & ~AV_DISPOSITION_ATTACHED_PIC;
        av_dict_copy(&ost->metadata, ist->metadata, 0);
    }
    return true;
}

bool OutputFile::writeHeader(const Settings& s, const Input* source, bool sourceChapters, Time rangeStart,
                             Time rangeDuration, std::string* error)
{
    const Time rangeEnd = rangeDuration ? rangeStart + rangeDuration : ~0ull;
    auto addChapter = [&](int64_t startUs, int64_t endUs, const std::string& title) {
        auto* ch = static_cast<AVChapter*>(av_mallocz(sizeof(AVChapter)));
        if (!ch)
            return;
        ch->id = int64_t(ctx->nb_chapters) + 1;
        ch->time_base = kMicro;
        ch->start = startUs;
        ch->end = endUs;
        if (!title.empty())
            av_dict_set(&ch->metadata, "title", title.c_str(), 0);
        int count = int(ctx->nb_chapters);
        av_dynarray_add(&ctx->chapters, &count, ch);
        ctx->nb_chapters = unsigned(count);
    };
    if (!s.chapters.empty()) {
        for (const auto& c : s.chapters)
            addChapter(int64_t(c.start), int64_t(c.start + c.duration), c.title);
    } else if (source && sourceChapters) {
        const Input* chaptersFrom = source;
        // Without a settings object the source's chapters come along, clipped to the range.
        const int64_t origin = startTimeUs(chaptersFrom->ctx);
        for (unsigned i = 0; i < chaptersFrom->ctx->nb_chapters; ++i) {
            const AVChapter* c = chaptersFrom->ctx->chapters[i];
            int64_t a = av_rescale_q(c->start, c->time_base, kMicro) - origin;
            int64_t b = av_rescale_q(c->end, c->time_base, kMicro) - origin;
            a = std::max<int64_t>(a, int64_t(rangeStart));
            b = std::min<int64_t>(b, int64_t(std::min<Time>(rangeEnd, Time(INT64_MAX))));
            if (b <= a)
                continue;
            const AVDictionaryEntry* t = av_dict_get(c->metadata, "title", nullptr, 0);
            addChapter(a - int64_t(rangeStart), b - int64_t(rangeStart), t ? t->value : "");
        }
    }
    if (source) {
        av_dict_copy(&ctx->metadata, source->ctx->metadata, 0);
        for (const char* k : {"major_brand", "minor_version", "compatible_brands", "encoder"})
            av_dict_set(&ctx->metadata, k, nullptr, 0);
    }
    bool hasDate = false;
    for (const auto& kv : s.metadata)
        hasDate = hasDate || av_strcasecmp(kv.first.c_str(), "date") == 0;
    for (const auto& kv : s.metadata) {
        // Containers know a date rather than a year.
        const char* key = av_strcasecmp(kv.first.c_str(), "year") == 0 && !hasDate ? "date" : kv.first.c_str();
        av_dict_set(&ctx->metadata, key, kv.second.empty() ? nullptr : kv.second.c_str(), 0);
    }
    // A cover picture goes in as an attached picture where the container has one.
    AVStream* coverStream = nullptr;
    const AVCodecID coverCodec = s.cover.size() > 8 && s.cover[0] == 0x89 && s.cover[1] == 'P' ? AV_CODEC_ID_PNG
                               : s.cover.size() > 3 && s.cover[0] == 0xFF && s.cover[1] == 0xD8 ? AV_CODEC_ID_MJPEG
                                                                                               : AV_CODEC_ID_NONE;
    bool takesCover = false;
    for (const char* name : {"mp3", "ipod", "mp4", "mov", "flac"})
        takesCover = takesCover || std::strcmp(fmt->name, name) == 0;
    if (coverCodec != AV_CODEC_ID_NONE && takesCover && (coverStream = avformat_new_stream(ctx, nullptr))) {
        coverStream->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
        coverStream->codecpar->codec_id = coverCodec;
        // Muxers want the picture's size: probe the bytes.
        Source picture;
        picture.stream = std::make_shared<Stream>();
        picture.stream->bytes = std::make_shared<const std::vector<uint8_t>>(s.cover);
        if (std::unique_ptr<Input> probe = openInput(picture, nullptr)) {
            if (probe->ctx->nb_streams > 0) {
                coverStream->codecpar->width = probe->ctx->streams[0]->codecpar->width;
                coverStream->codecpar->height = probe->ctx->streams[0]->codecpar->height;
            }
        }
        coverStream->disposition = AV_DISPOSITION_ATTACHED_PIC;
        coverStream->time_base = {1, 90000};
    }
    int r = avformat_write_header(ctx, nullptr);
    if (r < 0)
        return setAvError(error, "write header", r);
    headerWritten = true;
    if (coverStream) {
        AVPacket* pkt = av_packet_alloc();
        if (pkt && av_new_packet(pkt, int(s.cover.size())) >= 0) {
            std::memcpy(pkt->data, s.cover.data(), s.cover.size());
            pkt->stream_index = coverStream->index;
            pkt->flags = AV_PKT_FLAG_KEY;
            r = av_interleaved_write_frame(ctx, pkt);
        }
        av_packet_free(&pkt);
        if (r < 0)
            return setAvError(error, "write cover", r);
    }
    return true;
}

int OutputFile::drainEncoder(AVCodecContext* enc, AVStream* st, std::string* error)
{
    AVPacket* pkt = av_packet_alloc();
    if (!pkt)
        return setError(error, "encode: out of memory") ? 0 : AVERROR(ENOMEM);
    int r;
    while ((r = avcodec_receive_packet(enc, pkt)) >= 0) {
        av_packet_rescale_ts(pkt, enc->time_base, st->time_base);
        pkt->stream_index = st->index;
        std::lock_guard<std::mutex> lock(writeMutex_);
        r = av_interleaved_write_frame(ctx, pkt);
        if (r < 0) {
            setAvError(error, "write", r);
            av_packet_free(&pkt);
            return r;
        }
    }
    av_packet_free(&pkt);
    if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
        return 0;
    setAvError(error, enc->codec_type == AVMEDIA_TYPE_VIDEO ? "encode video" : "encode audio", r);
    return r;
}

int OutputFile::encodeVideo(AVFrame* frame, std::string* error)
{
    if (!venc)
        return 0;
    AVFrame* own = nullptr;
    if (frame) {
        if (frame->pts < videoNext)
            frame->pts = videoNext;
        videoNext = frame->pts + 1;
        frame->pict_type = AV_PICTURE_TYPE_NONE;
        own = av_frame_clone(frame);
        if (!own)
            return setError(error, "encode video: out of memory") ? 0 : AVERROR(ENOMEM);
    }
    std::unique_lock<std::mutex> lock(queueMutex_);
    if (!videoThread_.joinable() && !videoFlushed_)
        videoThread_ = std::thread(&OutputFile::videoLoop, this);
    // A short queue: enough to keep the encoder busy, little memory.
    queueCv_.wait(lock, [&] { return queue_.size() < 8 || videoError_ < 0; });
    if (videoError_ < 0 || videoFlushed_) {
        av_frame_free(&own);
        if (error && videoError_ < 0)
            *error = videoErrorText_;
        return videoError_ < 0 ? videoError_ : 0;
    }
    queue_.push_back(own);
    queueCv_.notify_all();
    if (!frame) {
        // Flush: wait until the encoder has written everything.
        queueCv_.wait(lock, [&] { return videoFlushed_ || videoError_ < 0; });
        const int result = videoError_;
        const std::string text = videoErrorText_;
        lock.unlock();
        stopVideoThread();
        if (error && result < 0)
            *error = text;
        return result;
    }
    return videoError_;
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

int OutputFile::encodeAudio(AVFrame* frame, std::string* error)
{
    if (!aenc)
        return 0;
    if (frame) {
        // Sequential stamps: the encoder needs an unbroken sample count.
        frame->pts = audioNext;
        audioNext += frame->nb_samples;
    }
    int r = avcodec_send_frame(aenc, frame);
    if (r < 0 && r != AVERROR_EOF) {
        setAvError(error, "encode audio", r);
        return r;
    }
    return drainEncoder(aenc, ast, error);
}

int OutputFile::writeCopy(size_t copyIndex, AVPacket* pkt, AVRational srcTb, int64_t shiftUs, std::string* error)
{
    CopyStream& c = copies[copyIndex];
    if (c.subDec) {
        // Convert the cue; a cue that does not decode is left out.
        AVSubtitle sub{};
        int got = 0;
        if (avcodec_decode_subtitle2(c.subDec, &sub, &got, pkt) < 0 || !got)
            return 0;
        std::vector<uint8_t> buf(1 << 16);
        const int n = avcodec_encode_subtitle(c.subEnc, buf.data(), int(buf.size()), &sub);
        avsubtitle_free(&sub);
        if (n <= 0)
            return 0;
        AVPacket* out = av_packet_alloc();
        if (!out || av_new_packet(out, n) < 0) {
            av_packet_free(&out);
            return setError(error, "copy: out of memory") ? 0 : AVERROR(ENOMEM);
        }
        std::memcpy(out->data, buf.data(), size_t(n));
        out->pts = pkt->pts;
        out->dts = pkt->dts;
        out->duration = pkt->duration;
        out->flags = AV_PKT_FLAG_KEY;
        // Then the converted packet takes the plain path.
        AVCodecContext* dec = c.subDec;
        c.subDec = nullptr;
        const int r = writeCopy(copyIndex, out, srcTb, shiftUs, error);
        c.subDec = dec;
        av_packet_free(&out);
        return r;
    }
    if (shiftUs) {
        const int64_t shift = av_rescale_q(shiftUs, kMicro, srcTb);
        if (pkt->pts != AV_NOPTS_VALUE)
            pkt->pts -= shift;
        if (pkt->dts != AV_NOPTS_VALUE)
            pkt->dts -= shift;
    }
    av_packet_rescale_ts(pkt, srcTb, c.st->time_base);
    if (pkt->dts != AV_NOPTS_VALUE) {
        if (c.lastDts != AV_NOPTS_VALUE && pkt->dts <= c.lastDts) {
            pkt->dts = c.lastDts + 1;
            if (pkt->pts != AV_NOPTS_VALUE && pkt->pts < pkt->dts)
                pkt->pts = pkt->dts;
        }
        c.lastDts = pkt->dts;
    }
    const int64_t ts = pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts;
    if (ts != AV_NOPTS_VALUE)
        c.endUs = std::max(c.endUs, av_rescale_q(ts + std::max<int64_t>(pkt->duration, 0), c.st->time_base, kMicro));
    pkt->stream_index = c.st->index;
    pkt->pos = -1;
    std::lock_guard<std::mutex> lock(writeMutex_);
    int r = av_interleaved_write_frame(ctx, pkt);
    if (r < 0)
        setAvError(error, "write", r);
    return r;
}

bool OutputFile::finish(std::string* error)
{
    if (finished)
        return true;
    if (!headerWritten)
        return setError(error, "finish: no header");
    if (venc && encodeVideo(nullptr, error) < 0)
        return false;
    if (aenc && encodeAudio(nullptr, error) < 0)
        return false;
    std::lock_guard<std::mutex> lock(writeMutex_);
    int r = av_write_trailer(ctx);
    if (r < 0)
        return setAvError(error, "write trailer", r);
    if (ctx->pb) {
        avio_flush(ctx->pb);
        if (ctx->pb->error < 0)
            return setAvError(error, "write", ctx->pb->error);
    }
    finished = true;
    return true;
}

// ---- transcoding task ----

struct TranscodeTask::Impl {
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

    Impl(const Input& i, const Settings& st, const Selection& se, Time a, Time b)
        : in(i), s(st), sel(se), start(a), duration(b)
    {
    }
    ~Impl()
    {
        avcodec_free_context(&vdec);
        avcodec_free_context(&adec);
    }
};

TranscodeTask::TranscodeTask(const Input& in, const Settings& s, const Selection& sel, Time start, Time duration)
    : d_(std::make_unique<Impl>(in, s, sel, start, duration))
{
}

TranscodeTask::~TranscodeTask() = default;

bool TranscodeTask::prepare(OutputFile& out, std::string* error)
{
    Impl& d = *d_;
    if (out.venc && d.sel.video >= 0) {
        AVStream* ist = d.in.ctx->streams[d.sel.video];
        if (!openDecoder(ist, &d.vdec, error))
            return false;
        render::VideoEditRenderer::Source src;
        src.width = ist->codecpar->width;
        src.height = ist->codecpar->height;
        src.sar = av_guess_sample_aspect_ratio(d.in.ctx, ist, nullptr);
        src.pixfmt = AVPixelFormat(ist->codecpar->format);
        src.frameRate = guessFrameRate(d.in.ctx, ist);
        if (d.sel.subtitle >= 0)
            src.subtitleParams = d.in.ctx->streams[d.sel.subtitle]->codecpar;
        render::VideoEditRenderer::Output o;
        o.width = out.venc->width;
        o.height = out.venc->height;
        o.pixfmt = out.venc->pix_fmt;
        o.frameRate = out.venc->framerate;
        d.outFps = o.frameRate;
        if (src.pixfmt == AV_PIX_FMT_NONE)
            src.pixfmt = d.vdec->pix_fmt;
        if (!d.vr.open(d.s.edits, src, o, d.start))
            return setError(error, "video edits: " + d.vr.error());
        d.videoOn = true;
    }
    if (out.aenc && d.sel.audio >= 0) {
        AVStream* ist = d.in.ctx->streams[d.sel.audio];
        if (!openDecoder(ist, &d.adec, error))
            return false;
        render::AudioEditRenderer::Format src, dst;
        src.sampleRate = d.adec->sample_rate;
        av_channel_layout_copy(&src.layout, &d.adec->ch_layout);
        src.format = d.adec->sample_fmt;
        dst.sampleRate = out.aenc->sample_rate;
        av_channel_layout_copy(&dst.layout, &out.aenc->ch_layout);
        dst.format = out.aenc->sample_fmt;
        const int frameSize =
            (out.aenc->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) ? 0 : out.aenc->frame_size;
        bool ok = d.ar.open(d.s.edits, src, dst, frameSize, d.start);
        av_channel_layout_uninit(&src.layout);
        av_channel_layout_uninit(&dst.layout);
        if (!ok)
            return setError(error, "audio edits: " + d.ar.error());
        d.audioOn = true;
    }
    if (!d.videoOn && !d.audioOn && !(out.venc || out.aenc))
        return setError(error, "open: nothing to convert");
    return true;
}

namespace {

// Appends silence to the output's audio up to `untilSamples`.
int padSilence(OutputFile& out, int64_t untilSamples, std::string* error)
{
    const int chunk = out.aenc->frame_size > 0 ? out.aenc->frame_size : 1024;
    while (out.audioNext < untilSamples) {
        AVFrame* f = av_frame_alloc();
        if (!f)
            return AVERROR(ENOMEM);
        f->format = out.aenc->sample_fmt;
        av_channel_layout_copy(&f->ch_layout, &out.aenc->ch_layout);
        f->sample_rate = out.aenc->sample_rate;
        f->nb_samples = chunk;
        int r = av_frame_get_buffer(f, 0);
        if (r >= 0) {
            av_samples_set_silence(f->extended_data, 0, chunk, f->ch_layout.nb_channels, AVSampleFormat(f->format));
            r = out.encodeAudio(f, error);
        }
        av_frame_free(&f);
        if (r < 0)
            return r;
    }
    return 0;
}

// Appends black pictures to the output's video up to `untilFrames`.
int padBlack(OutputFile& out, int64_t untilFrames, std::string* error)
{
    while (out.videoNext < untilFrames) {
        AVFrame* f = av_frame_alloc();
        if (!f)
            return AVERROR(ENOMEM);
        f->format = out.venc->pix_fmt;
        f->width = out.venc->width;
        f->height = out.venc->height;
        int r = av_frame_get_buffer(f, 0);
        if (r >= 0) {
            ptrdiff_t lines[4];
            for (int i = 0; i < 4; ++i)
                lines[i] = f->linesize[i];
            av_image_fill_black(f->data, lines, AVPixelFormat(f->format), AVCOL_RANGE_MPEG, f->width, f->height);
            f->pts = out.videoNext;
            r = out.encodeVideo(f, error);
        }
        av_frame_free(&f);
        if (r < 0)
            return r;
    }
    return 0;
}

}  // namespace

TaskEnd TranscodeTask::run(OutputFile& out, const std::atomic<int>& stop, std::atomic<int64_t>& position,
                           bool padToAlign, std::string* error)
{
    Impl& d = *d_;
    const int64_t origin = d.sel.programStartUs;
    const int64_t end = d.duration ? int64_t(d.start + d.duration) : INT64_MAX;
    const int64_t videoBase = out.videoNext;
    const int64_t audioBase = out.audioNext;
    AVFormatContext* ctx = d.in.ctx;
    for (unsigned i = 0; i < ctx->nb_streams; ++i) {
        const int idx = int(i);
        const bool used = (d.videoOn && idx == d.sel.video) || (d.audioOn && idx == d.sel.audio) ||
                          (d.videoOn && idx == d.sel.subtitle);
        ctx->streams[i]->discard = used ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    }
    if (d.start > 0) {
        const int64_t target = origin + int64_t(d.start);
        avformat_seek_file(ctx, -1, INT64_MIN, target, target, 0);
    }
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    std::vector<AVFrame*> made;
    bool videoDone = !d.videoOn, audioDone = !d.audioOn;
    std::string err;
    auto fail = [&](const std::string& text) {
        err = text;
        return TaskEnd::Failed;
    };
    auto release = [&]() {
        for (AVFrame* f : made)
            av_frame_free(&f);
        made.clear();
    };
    auto sendVideo = [&]() -> int {
        for (AVFrame* f : made) {
            f->pts += videoBase;
            int r = out.encodeVideo(f, &err);
            if (r < 0)
                return r;
        }
        release();
        return 0;
    };
    auto sendAudio = [&]() -> int {
        for (AVFrame* f : made) {
            int r = out.encodeAudio(f, &err);
            if (r < 0)
                return r;
        }
        release();
        return 0;
    };
    // Decoded frames of one kind: through the renderer into the encoder.
    auto takeFrames = [&](bool video) -> int {
        AVCodecContext* dec = video ? d.vdec : d.adec;
        const AVStream* st = ctx->streams[video ? d.sel.video : d.sel.audio];
        bool& done = video ? videoDone : audioDone;
        int r;
        while ((r = avcodec_receive_frame(dec, frame)) >= 0) {
            int64_t t = frameTimeUs(frame, st);
            if (t == AV_NOPTS_VALUE || done) {
                av_frame_unref(frame);
                continue;
            }
            t -= origin;
            if (t >= end) {
                done = true;
                av_frame_unref(frame);
                continue;
            }
            if (t < 0)
                t = 0;
            if (t >= int64_t(d.start))
                position = std::max<int64_t>(position.load(), t - int64_t(d.start));
            if (video) {
                if (!d.vr.process(frame, Time(t), made)) {
                    err = "video edits: " + d.vr.error();
                    av_frame_unref(frame);
                    return AVERROR_EXTERNAL;
                }
                av_frame_unref(frame);
                if ((r = sendVideo()) < 0)
                    return r;
            } else {
                // Cut the last frame at the range end.
                const int64_t frameEnd = t + av_rescale(frame->nb_samples, 1000000, frame->sample_rate);
                if (frameEnd > end)
                    frame->nb_samples = int(std::max<int64_t>(1, av_rescale(end - t, frame->sample_rate, 1000000)));
                if (!d.ar.push(frame, Time(t))) {
                    err = "audio edits: " + d.ar.error();
                    av_frame_unref(frame);
                    return AVERROR_EXTERNAL;
                }
                av_frame_unref(frame);
                if (!d.ar.pull(made)) {
                    err = "audio edits: " + d.ar.error();
                    return AVERROR_EXTERNAL;
                }
                if ((r = sendAudio()) < 0)
                    return r;
            }
        }
        return r == AVERROR(EAGAIN) || r == AVERROR_EOF ? 0 : 0;  // a broken frame is skipped
    };

    TaskEnd result = TaskEnd::Completed;
    while (!(videoDone && audioDone)) {
        if (stop.load()) {
            result = TaskEnd::Stopped;
            break;
        }
        int r = av_read_frame(ctx, pkt);
        // A reader's own error (a disc's scrambled packs) also ends the input.
        if ((r == AVERROR_EOF || (r < 0 && avio_feof(ctx->pb))) && !(ctx->pb && ctx->pb->error < 0))
            break;
        if (r < 0) {
            if (stop.load()) {
                result = TaskEnd::Stopped;
                break;
            }
            result = fail("read: " + errorText(r));
            break;
        }
        const int idx = pkt->stream_index;
        if (d.videoOn && idx == d.sel.video && !videoDone) {
            avcodec_send_packet(d.vdec, pkt);  // a damaged packet only loses its picture
            if (takeFrames(true) < 0) {
                result = TaskEnd::Failed;
                break;
            }
        } else if (d.audioOn && idx == d.sel.audio && !audioDone) {
            avcodec_send_packet(d.adec, pkt);
            if (takeFrames(false) < 0) {
                result = TaskEnd::Failed;
                break;
            }
        } else if (d.videoOn && idx == d.sel.subtitle) {
            const AVStream* st = ctx->streams[idx];
            if (pkt->pts != AV_NOPTS_VALUE) {
                int64_t t = av_rescale_q(pkt->pts, st->time_base, kMicro) - origin;
                int64_t dur = av_rescale_q(pkt->duration, st->time_base, kMicro);
                d.vr.addSubtitlePacket(pkt, Time(std::max<int64_t>(t, 0)), Time(std::max<int64_t>(dur, 0)));
            }
        }
        av_packet_unref(pkt);
    }
    av_packet_unref(pkt);
    if (result == TaskEnd::Completed) {
        // Drain the decoders and the renderers.
        if (d.videoOn) {
            avcodec_send_packet(d.vdec, nullptr);
            if (takeFrames(true) < 0)
                result = TaskEnd::Failed;
            else if (!d.vr.flush(made))
                result = fail("video edits: " + d.vr.error());
            else if (sendVideo() < 0)
                result = TaskEnd::Failed;
        }
        if (result == TaskEnd::Completed && d.audioOn) {
            avcodec_send_packet(d.adec, nullptr);
            if (takeFrames(false) < 0)
                result = TaskEnd::Failed;
            else if (!d.ar.flush(made))
                result = fail("audio edits: " + d.ar.error());
            else if (sendAudio() < 0)
                result = TaskEnd::Failed;
        }
        if (result == TaskEnd::Completed && padToAlign && out.venc && out.aenc) {
            // Keep audio and video aligned across the parts of a merge.
            const int64_t videoUs = av_rescale_q(out.videoNext - videoBase, out.venc->time_base, kMicro);
            const int64_t audioUs = av_rescale(out.audioNext - audioBase, 1000000, out.aenc->sample_rate);
            const int64_t target = std::max(videoUs, audioUs);
            if (padSilence(out, audioBase + av_rescale(target, out.aenc->sample_rate, 1000000), &err) < 0 ||
                padBlack(out, videoBase + av_rescale_q(target, kMicro, out.venc->time_base), &err) < 0)
                result = TaskEnd::Failed;
        }
    }
    release();
    av_packet_free(&pkt);
    av_frame_free(&frame);
    if (result == TaskEnd::Failed && error)
        *error = err.empty() ? "convert: failed" : err;
    return result;
}

// ---- stream copy ----

namespace {
// The external subtitle file's cues in [from, end) of the media timeline, all at once:
// they are few, and the muxer interleaves them.
int copySideSubtitles(OutputFile& out, int64_t from, int64_t end, int64_t offset, std::string* error)
{
    AVFormatContext* sub = out.sideSubtitle->ctx;
    const AVStream* st = sub->streams[out.sideStream];
    avformat_seek_file(sub, -1, INT64_MIN, 0, 0, 0);
    AVPacket* pkt = av_packet_alloc();
    int r = 0;
    while (pkt && av_read_frame(sub, pkt) >= 0) {
        const int64_t ts = pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts;
        if (pkt->stream_index == out.sideStream && ts != AV_NOPTS_VALUE) {
            const int64_t t = av_rescale_q(ts, st->time_base, kMicro);
            if (t >= from && t < end && (r = out.writeCopy(out.copies.size() - 1, pkt, st->time_base, from - offset, error)) < 0)
                break;
        }
        av_packet_unref(pkt);
    }
    av_packet_free(&pkt);
    return r;
}
}  // namespace

TaskEnd copyRange(const Input& in, const Selection& sel, OutputFile& out, Time start, Time duration,
                  const std::atomic<int>& stop, std::atomic<int64_t>& position, std::string* error)
{
    AVFormatContext* ctx = in.ctx;
    const std::vector<int> streams = sel.copiedStreams();
    if (streams.size() + (out.sideSubtitle ? 1 : 0) != out.copies.size())
        return setError(error, "copy: stream layout changed"), TaskEnd::Failed;
    std::vector<int> slot(ctx->nb_streams, -1);
    for (size_t i = 0; i < streams.size(); ++i)
        slot[size_t(streams[i])] = int(i);
    for (unsigned i = 0; i < ctx->nb_streams; ++i)
        ctx->streams[i]->discard = slot[i] >= 0 ? AVDISCARD_DEFAULT : AVDISCARD_ALL;

    const int64_t origin = sel.programStartUs;
    const int64_t end = duration ? int64_t(start + duration) : INT64_MAX;
    if (start > 0) {
        // Copy can only cut at key frames: start at the one at or before the start.
        const int64_t target = origin + int64_t(start);
        if (sel.video >= 0) {
            const AVStream* vs = ctx->streams[sel.video];
            int64_t ts = av_rescale_q(target, kMicro, vs->time_base);
            if (avformat_seek_file(ctx, sel.video, INT64_MIN, ts, ts, 0) < 0)
                av_seek_frame(ctx, sel.video, ts, AVSEEK_FLAG_BACKWARD);
        } else {
            avformat_seek_file(ctx, -1, INT64_MIN, target, target, 0);
        }
    }
    // Media time (µs from the program start) that becomes output time copyOffsetUs.
    int64_t base = AV_NOPTS_VALUE;
    if (start == 0)
        base = 0;
    std::vector<bool> done(streams.size(), false);
    size_t doneCount = 0;
    AVPacket* pkt = av_packet_alloc();
    TaskEnd result = TaskEnd::Completed;
    std::string err;
    const int64_t offset = out.copyOffsetUs;
    bool sideDone = false;
    while (doneCount < streams.size()) {
        if (stop.load()) {
            result = TaskEnd::Stopped;
            break;
        }
        int r = av_read_frame(ctx, pkt);
        // A reader's own error (a disc's scrambled packs) also ends the input.
        if ((r == AVERROR_EOF || (r < 0 && avio_feof(ctx->pb))) && !(ctx->pb && ctx->pb->error < 0))
            break;
        if (r < 0) {
            result = stop.load() ? TaskEnd::Stopped : TaskEnd::Failed;
            err = "read: " + errorText(r);
            break;
        }
        const int s = pkt->stream_index >= 0 && unsigned(pkt->stream_index) < ctx->nb_streams
                          ? slot[size_t(pkt->stream_index)] : -1;
        const AVStream* st = s >= 0 ? ctx->streams[pkt->stream_index] : nullptr;
        const int64_t ts = pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts;
        if (!st || done[size_t(s)] || ts == AV_NOPTS_VALUE) {
            av_packet_unref(pkt);
            continue;
        }
        const int64_t t = av_rescale_q(ts, st->time_base, kMicro) - origin;
        if (base == AV_NOPTS_VALUE) {
            // The first video key frame fixes the cut; without video, the range start.
            if (sel.video >= 0) {
                if (pkt->stream_index != sel.video || !(pkt->flags & AV_PKT_FLAG_KEY)) {
                    av_packet_unref(pkt);
                    continue;
                }
                base = std::min<int64_t>(t, int64_t(start));
            } else {
                base = int64_t(start);
            }
        }
        if (out.sideSubtitle && !sideDone) {
            sideDone = true;
            if (copySideSubtitles(out, base, end, offset, &err) < 0) {
                result = TaskEnd::Failed;
                av_packet_unref(pkt);
                break;
            }
        }
        if (t < base) {
            av_packet_unref(pkt);
            continue;
        }
        if (t >= end) {
            done[size_t(s)] = true;
            ++doneCount;
            av_packet_unref(pkt);
            continue;
        }
        position = std::max<int64_t>(position.load(), t - int64_t(start));
        const AVRational tb = st->time_base;
        if (out.writeCopy(size_t(s), pkt, tb, origin + base - offset, &err) < 0) {
            result = TaskEnd::Failed;
            av_packet_unref(pkt);
            break;
        }
        av_packet_unref(pkt);
    }
    av_packet_free(&pkt);
    int64_t newEnd = offset;
    for (const auto& c : out.copies)
        newEnd = std::max(newEnd, c.endUs);
    out.copyOffsetUs = newEnd;
    if (result == TaskEnd::Failed && error)
        *error = err;
    return result;
}

}  // namespace wyc
