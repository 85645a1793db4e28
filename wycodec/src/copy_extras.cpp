// Lossless copies: the source's attachments, cover pictures and data tracks, kept where the
// output's container holds them and named where it does not.
#include <algorithm>
#include <cstring>

#include "OutputFile.h"
#include "global.h"
#include "pipeline_util.h"

namespace wyc
{

using namespace pipeline;

namespace
{

const char* const kPictureContainers[] = {"mp3", "ipod", "mp4", "mov", "flac"};

bool isMuxer(const AVOutputFormat* fmt, const char* name)
{
    return fmt && std::strcmp(fmt->name, name) == 0;
}

bool isCover(const AVStream* st)
{
    return st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
           (st->disposition & AV_DISPOSITION_ATTACHED_PIC) && st->attached_pic.size > 0;
}

// A header written to nowhere: the muxer checks what it is given there, and what it refuses
// it cannot hold. Seekable, as a file is (MP4 wants one).
struct NullSink {
    int64_t at = 0, size = 0;
};

int nullSinkWrite(void* opaque, uint8_t*, int n)
{
    auto* sink = static_cast<NullSink*>(opaque);
    sink->at += n;
    sink->size = std::max(sink->size, sink->at);
    return n;
}

int64_t nullSinkSeek(void* opaque, int64_t offset, int whence)
{
    auto* sink = static_cast<NullSink*>(opaque);
    switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE:
        return sink->size;
    case SEEK_SET:
        return sink->at = offset;
    case SEEK_CUR:
        return sink->at += offset;
    case SEEK_END:
        return sink->at = sink->size + offset;
    default:
        return AVERROR(EINVAL);
    }
}

// The muxer writes a header with one stream, made by `addTo` in a scratch context.
template <typename AddStream> bool headerTakes(const AVOutputFormat* fmt, AddStream addTo)
{
    AVFormatContext* ctx = nullptr;
    NullSink sink;
    constexpr int kBufferSize = 4096;
    auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferSize));
    AVIOContext* pb = buffer ? avio_alloc_context(buffer, kBufferSize, 1, &sink, nullptr,
                                                  nullSinkWrite, nullSinkSeek)
                             : nullptr;
    bool ok = pb && avformat_alloc_output_context2(&ctx, fmt, nullptr, nullptr) >= 0 && ctx;
    if (ok) {
        pb->seekable = AVIO_SEEKABLE_NORMAL;
        ctx->pb = pb;
        ok = addTo(ctx) && avformat_write_header(ctx, nullptr) >= 0;
    }
    if (ctx)
        ctx->pb = nullptr;
    avformat_free_context(ctx);
    if (pb)
        av_freep(&pb->buffer);
    else
        av_free(buffer);
    avio_context_free(&pb);
    return ok;
}

// Data tracks a container keeps as tracks a reader takes: MOV and MP4 write the description
// of timecode and GoPro metadata tracks only (any other, such as a phone's timed metadata,
// would go in without one); MPEG-TS has stream types for KLV and ID3 metadata.
bool keepsDataTrack(const AVOutputFormat* fmt, const AVCodecParameters* par)
{
    bool movFamily = false;
    for (const char* name : {"mov", "mp4", "ipod", "3gp", "3g2"})
        movFamily = movFamily || isMuxer(fmt, name);
    if (movFamily)
        return par->codec_tag == MKTAG('t', 'm', 'c', 'd') ||
               par->codec_tag == MKTAG('g', 'p', 'm', 'd');
    return isMuxer(fmt, "mpegts") &&
           (par->codec_id == AV_CODEC_ID_SMPTE_KLV || par->codec_id == AV_CODEC_ID_TIMED_ID3);
}

} // namespace

bool takesCoverPicture(const AVOutputFormat* fmt)
{
    bool takes = false;
    for (const char* name : kPictureContainers)
        takes = takes || isMuxer(fmt, name);
    return takes;
}

unsigned copiedTag(const AVOutputFormat* fmt, const AVCodecParameters* par)
{
    // The source's tag only where the muxer knows it for this codec.
    unsigned known = 0;
    if (!fmt->codec_tag ||
        (par->codec_tag && av_codec_get_id(fmt->codec_tag, par->codec_tag) != par->codec_id &&
         av_codec_get_tag2(fmt->codec_tag, par->codec_id, &known)))
        return 0;
    return par->codec_tag;
}

bool OutputFile::attachedAsFile() const
{
    return isMuxer(fmt, "matroska") || isMuxer(fmt, "webm");
}

AVStream* OutputFile::addAttachedTo(AVFormatContext* to, const AVStream* ist) const
{
    const AVCodecParameters* par = ist->codecpar;
    const bool cover = isCover(ist);
    AVStream* st = avformat_new_stream(to, nullptr);
    bool ok = st != nullptr;
    if (ok && attachedAsFile()) {
        // Matroska keeps a picture as an attached file, which its reader gives back as the
        // cover; the file's bytes are the stream's extra data.
        const uint8_t* data = cover ? ist->attached_pic.data : par->extradata;
        const int size = cover ? ist->attached_pic.size : par->extradata_size;
        st->codecpar->codec_type = AVMEDIA_TYPE_ATTACHMENT;
        st->codecpar->codec_id = par->codec_id;
        ok = av_dict_copy(&st->metadata, ist->metadata, 0) >= 0;
        if (ok && size > 0) {
            st->codecpar->extradata =
                static_cast<uint8_t*>(av_mallocz(size_t(size) + AV_INPUT_BUFFER_PADDING_SIZE));
            ok = st->codecpar->extradata != nullptr;
            if (ok) {
                std::memcpy(st->codecpar->extradata, data, size_t(size));
                st->codecpar->extradata_size = size;
            }
        }
        if (ok && cover && !av_dict_get(st->metadata, "filename", nullptr, 0))
            ok = av_dict_set(&st->metadata, "filename",
                             par->codec_id == AV_CODEC_ID_PNG ? "cover.png" : "cover.jpg", 0) >= 0;
    } else if (ok) {
        ok = avcodec_parameters_copy(st->codecpar, par) >= 0;
        st->codecpar->codec_tag = 0;
        st->disposition = AV_DISPOSITION_ATTACHED_PIC;
        st->time_base = {1, 90000};
    }
    return ok ? st : nullptr;
}

void OutputFile::sortExtras(const Input& in, Selection* sel, const Settings& s) const
{
    // A cover the settings give replaces the source's.
    const bool coverGiven = !s.cover.empty() && takesCoverPicture(fmt);
    for (int idx : sel->extras) {
        const AVStream* ist = in.ctx->streams[idx];
        const AVMediaType type = ist->codecpar->codec_type;
        bool held = false;
        if (type == AVMEDIA_TYPE_DATA) {
            held = keepsDataTrack(fmt, ist->codecpar) && headerTakes(fmt, [&](AVFormatContext* c) {
                       AVStream* st = avformat_new_stream(c, nullptr);
                       if (!st || avcodec_parameters_copy(st->codecpar, ist->codecpar) < 0)
                           return false;
                       st->codecpar->codec_tag = copiedTag(fmt, ist->codecpar);
                       st->time_base = ist->time_base;
                       return true;
                   });
            if (held)
                sel->copyData.push_back(idx);
        } else if (type == AVMEDIA_TYPE_ATTACHMENT || isCover(ist)) {
            if (isCover(ist) && coverGiven)
                continue;
            // The picture containers take PNG and JPEG covers (MP3 takes no header without
            // its sound, so it is not asked).
            const AVCodecID codec = ist->codecpar->codec_id;
            held = attachedAsFile() ? headerTakes(fmt,
                                                  [&](AVFormatContext* c) {
                                                      return addAttachedTo(c, ist) != nullptr;
                                                  })
                                    : isCover(ist) && takesCoverPicture(fmt) &&
                                          (codec == AV_CODEC_ID_PNG || codec == AV_CODEC_ID_MJPEG);
            if (held)
                sel->attach.push_back(idx);
        }
        // MOV and MP4 write a timecode track of their own from the pictures' timecode.
        const bool timecodeRemade =
            ist->codecpar->codec_tag == MKTAG('t', 'm', 'c', 'd') &&
            (isMuxer(fmt, "mov") || isMuxer(fmt, "mp4")) && sel->video >= 0 &&
            av_dict_get(in.ctx->streams[sel->video]->metadata, "timecode", nullptr, 0);
        if (!held && !timecodeRemade)
            sel->leftOut.push_back(trackName(ist) + " (" + fmt->name + " cannot hold it)");
    }
}

bool OutputFile::addAttached(const Input& in, const Selection& sel, std::string* error)
{
    bool ok = true;
    for (size_t i = 0; ok && i < sel.attach.size(); ++i) {
        const AVStream* ist = in.ctx->streams[sel.attach[i]];
        AVStream* st = addAttachedTo(ctx, ist);
        AVPacket* pic = st && st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO
                            ? av_packet_clone(&ist->attached_pic)
                            : nullptr;
        ok = st && (pic || st->codecpar->codec_type != AVMEDIA_TYPE_VIDEO);
        if (pic)
            attachedPictures_.emplace_back(st, pic);
        if (ok)
            ++attachedCount;
        else
            setError(error, "copy: out of memory");
    }
    return ok;
}

bool OutputFile::writeAttachedPictures(std::string* error)
{
    int r = 0;
    for (size_t i = 0; r >= 0 && i < attachedPictures_.size(); ++i) {
        AVPacket* pkt = attachedPictures_[i].second;
        pkt->stream_index = attachedPictures_[i].first->index;
        pkt->pts = pkt->dts = AV_NOPTS_VALUE;
        pkt->pos = -1;
        pkt->flags |= AV_PKT_FLAG_KEY;
        // The muxer takes the packet's reference and leaves it blank.
        r = av_interleaved_write_frame(ctx, pkt);
    }
    return r >= 0 || setAvError(error, "write cover", r);
}

} // namespace wyc
