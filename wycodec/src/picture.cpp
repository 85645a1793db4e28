#include "picture.h"
#include "scale_packed.h"

#include <cmath>
#include <vector>

#include "blob_image.h"
#include "global.h"
#include "pipeline_util.h"
#include "upright.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace wyc
{
namespace
{

struct Decoder {
    std::unique_ptr<Input> own; // a private demuxer; null when reading a caller's
    Input* input = nullptr;
    std::vector<AVDiscard> callersDiscard; // a caller's stream choices, given back at the end
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    bool drained = false;

    ~Decoder()
    {
        if (input && !own) {
            for (size_t i = 0; i < callersDiscard.size(); ++i)
                input->ctx->streams[i]->discard = callersDiscard[i];
        }
        avcodec_free_context(&codec);
        av_packet_free(&packet);
        av_frame_free(&frame);
    }

    bool open(const Source& source, int streamIndex, const std::atomic<int>* abort)
    {
        if (!packet || !frame)
            return false;
        own = openInput(source, abort);
        return use(own.get(), streamIndex);
    }

    // Reads from `opened`, which stays its owner's. smallest: decode at the smallest size the
    // decoder offers where that still reads every coded bit (JPEG's reduced sizes only drop
    // transform work), for an answer to whether the picture decodes.
    bool use(Input* opened, int streamIndex, bool smallest = false)
    {
        input = opened;
        if (!packet || !frame || !input || streamIndex < 0 ||
            unsigned(streamIndex) >= input->ctx->nb_streams)
            return false;
        stream = input->ctx->streams[streamIndex];
        if (!own) {
            for (unsigned i = 0; i < input->ctx->nb_streams; ++i)
                callersDiscard.push_back(input->ctx->streams[i]->discard);
        }
        for (unsigned i = 0; i < input->ctx->nb_streams; ++i)
            input->ctx->streams[i]->discard =
                int(i) == streamIndex ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
        const AVCodec* dec = avcodec_find_decoder(stream->codecpar->codec_id);
        if (!dec)
            return false;
        codec = avcodec_alloc_context3(dec);
        if (!codec || avcodec_parameters_to_context(codec, stream->codecpar) < 0)
            return false;
        codec->thread_count = 1;
        codec->max_pixels = maxPicturePixels(stream->codecpar->codec_id);
        codec->pkt_timebase = stream->time_base;
        if (smallest && dec->id == AV_CODEC_ID_MJPEG)
            codec->lowres = dec->max_lowres;
        return avcodec_open2(codec, dec, nullptr) >= 0;
    }

    // Backwards to the key frame at or before `us` (INT64_MIN: the start); a failed
    // seek (a still picture) just reads from where it is.
    void seek(int64_t us, int streamIndex)
    {
        // The start rounded up, so that in the stream's time base again it is not before it.
        const int64_t first = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
        if (us == INT64_MIN)
            us = av_rescale_q_rnd(first, stream->time_base, pipeline::kMicro, AV_ROUND_UP);
        pipeline::seekStreamBackward(input->ctx, streamIndex, us);
        avcodec_flush_buffers(codec);
        drained = false;
    }

    // Next decoded frame into `frame`; false at the end or on an error.
    bool next()
    {
        for (;;) {
            int r = avcodec_receive_frame(codec, frame);
            if (r >= 0)
                return true;
            if (r != AVERROR(EAGAIN))
                return false;
            if (drained)
                return false;
            r = av_read_frame(input->ctx, packet);
            if (r < 0) {
                drained = true;
                avcodec_send_packet(codec, nullptr);
                continue;
            }
            if (packet->stream_index == stream->index)
                avcodec_send_packet(codec, packet); // a damaged packet is skipped
            av_packet_unref(packet);
        }
    }

    // Right after the seek: the first picture (exact: the one showing at `target`).
    AVFrame* firstAt(AVFrame* keep, int64_t target, bool exact)
    {
        AVFrame* chosen = nullptr;
        bool more = true;
        while (more && next()) {
            av_frame_unref(keep);
            av_frame_move_ref(keep, frame);
            chosen = keep;
            const int64_t t = pipeline::frameTimeUs(keep, stream);
            const int64_t end =
                t != AV_NOPTS_VALUE && keep->pkt_duration > 0
                    ? t + av_rescale_q(keep->pkt_duration, stream->time_base, AV_TIME_BASE_Q)
                    : AV_NOPTS_VALUE;
            more = exact && t != AV_NOPTS_VALUE && t < target &&
                   (end == AV_NOPTS_VALUE || end <= target);
        }
        return chosen;
    }

    // Decoding on from further back, to the picture showing at `target` (else the
    // first after it).
    AVFrame* lastBefore(AVFrame* keep, int64_t target)
    {
        AVFrame* chosen = nullptr;
        bool more = true;
        while (more && next()) {
            const int64_t t = pipeline::frameTimeUs(frame, stream);
            const bool after = t != AV_NOPTS_VALUE && t > target;
            if (!chosen || !after) {
                av_frame_unref(keep);
                av_frame_move_ref(keep, frame);
                chosen = keep;
            } else {
                av_frame_unref(frame);
            }
            more = !after;
        }
        return chosen;
    }
};

} // namespace

namespace
{
// The picture showing at `timeUs` into `keep`; null when none decodes.
AVFrame* choosePicture(Decoder& d, AVFrame* keep, int streamIndex, int64_t timeUs, int64_t startUs,
                       bool exact)
{
    // A demuxer read before may stand anywhere: it always seeks.
    const bool seekFirst = timeUs > 0 || !d.own;
    const int64_t target = startUs + (timeUs > 0 ? timeUs : 0);
    AVFrame* chosen = nullptr;
    // A seek may land inside a long group of pictures that ends before the next key
    // frame: then decode on from further back, and from the start at last.
    const int64_t backoffs[] = {0, 1000000, 4000000, 16000000, 64000000, INT64_MAX};
    for (size_t attempt = 0; keep && !chosen && attempt < sizeof backoffs / sizeof backoffs[0];
         ++attempt) {
        const bool fromStart = backoffs[attempt] == INT64_MAX;
        const int64_t from = fromStart ? INT64_MIN : target - backoffs[attempt];
        // Points before the start are left to the last attempt, which reads from it.
        const bool tried = attempt == 0 || fromStart || from > startUs;
        if (tried && (attempt > 0 || seekFirst))
            d.seek(from, streamIndex);
        if (tried)
            chosen = attempt == 0 ? d.firstAt(keep, target, exact) : d.lastBefore(keep, target);
    }
    return chosen;
}

unsigned char* pictureBmp(Decoder& d, int streamIndex, int64_t timeUs, int64_t startUs, bool exact,
                          int maxWidth, int maxHeight)
{
    AVFrame* keep = av_frame_alloc();
    AVFrame* chosen = keep ? choosePicture(d, keep, streamIndex, timeUs, startUs, exact) : nullptr;
    unsigned char* bmp = nullptr;
    // The picture as shown: turned upright by its display matrix before it is bounded and scaled.
    const DisplayOrientation upright = chosen ? displayOrientation(d.stream) : DisplayOrientation();
    const int turn = upright.turn;
    AVFrame* turned = nullptr;
    AVFrame* shown = chosen;
    if (upright.any()) {
        Upright graph(1);
        turned = av_frame_alloc();
        shown = turned && graph.apply(upright, chosen, turned) >= 0 ? turned : nullptr;
    }
    if (shown && shown->width > 0 && shown->height > 0) {
        AVRational sar = av_guess_sample_aspect_ratio(d.input->ctx, d.stream, chosen);
        double aspect = sar.num > 0 && sar.den > 0 ? av_q2d(sar) : 1.0;
        if (turn % 180)
            aspect = 1.0 / aspect;
        double w = shown->width * (aspect > 1 ? aspect : 1.0);
        double h = shown->height / (aspect < 1 ? aspect : 1.0);
        if (maxWidth > 0 && w > maxWidth) {
            h = h * maxWidth / w;
            w = maxWidth;
        }
        if (maxHeight > 0 && h > maxHeight) {
            w = w * maxHeight / h;
            h = maxHeight;
        }
        const int ow = std::max(1, int(std::lround(w)));
        const int oh = std::max(1, int(std::lround(h)));
        SwsContext* sws =
            sws_getContext(shown->width, shown->height, AVPixelFormat(shown->format), ow, oh,
                           AV_PIX_FMT_BGRA, SWS_BICUBIC, nullptr, nullptr, nullptr);
        if (sws) {
            std::vector<uint8_t> pixels(size_t(ow) * size_t(oh) * 4);
            if (scaleToPacked(sws, shown->data, shown->linesize, shown->height, pixels.data(), ow,
                              oh)) {
                // Pictures without alpha come out opaque.
                if (!(av_pix_fmt_desc_get(AVPixelFormat(shown->format))->flags &
                      AV_PIX_FMT_FLAG_ALPHA))
                    for (size_t i = 3; i < pixels.size(); i += 4)
                        pixels[i] = 255;
                bmp = makeBmp(pixels.data(), ow, oh, ow * 4);
            }
            sws_freeContext(sws);
        }
    }
    av_frame_free(&turned);
    av_frame_free(&keep);
    return bmp;
}
} // namespace

unsigned char* decodePictureBmp(const Source& source, int streamIndex, int64_t timeUs,
                                int64_t startUs, bool exact, int maxWidth, int maxHeight,
                                const std::atomic<int>* abort)
{
    Decoder d;
    if (!d.open(source, streamIndex, abort))
        return nullptr;
    return pictureBmp(d, streamIndex, timeUs, startUs, exact, maxWidth, maxHeight);
}

unsigned char* decodePictureBmpFrom(Input& opened, int streamIndex, int64_t timeUs, int64_t startUs,
                                    bool exact, int maxWidth, int maxHeight)
{
    Decoder d;
    if (!d.use(&opened, streamIndex))
        return nullptr;
    return pictureBmp(d, streamIndex, timeUs, startUs, exact, maxWidth, maxHeight);
}

bool firstPictureDecodesFrom(Input& opened, int streamIndex, int64_t startUs)
{
    Decoder d;
    if (!d.use(&opened, streamIndex, true))
        return false;
    AVFrame* keep = av_frame_alloc();
    const bool decoded = keep && choosePicture(d, keep, streamIndex, 0, startUs, false);
    av_frame_free(&keep);
    return decoded;
}

int detectClosedCaptions(const Source& source, int streamIndex, const std::atomic<int>* abort)
{
    Decoder d;
    if (!d.open(source, streamIndex, abort))
        return -1;
    for (int n = 0; n < 300 && d.next(); ++n) {
        if (av_frame_get_side_data(d.frame, AV_FRAME_DATA_A53_CC))
            return 1;
        av_frame_unref(d.frame);
    }
    return 0;
}

int firstFrameDecodes(const Source& source, int streamIndex, const std::atomic<int>* abort)
{
    Decoder d;
    if (d.open(source, streamIndex, abort))
        return d.next() ? 1 : 0;
    return d.stream && !avcodec_find_decoder(d.stream->codecpar->codec_id) ? -1 : 0;
}

} // namespace wyc
