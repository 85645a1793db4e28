#include "media_io.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

#include <sys/stat.h>

#include "disc.h"
#include "fragment_length.h"
#include "global.h"
#include "stream.h"

extern "C" {
#include <libavutil/avstring.h>
#include <libavutil/display.h>
#include <libavutil/error.h>
}

namespace wyc
{
namespace
{

int interruptCallback(void* opaque)
{
    auto* abort = static_cast<const std::atomic<int>*>(opaque);
    return g_interrupt.load() || (abort && abort->load());
}

// Demuxers that read further files or URLs named inside the input.
bool blockedDemuxer(const AVInputFormat* fmt)
{
    static const char* const kBlocked[] = {
        "hls",   "applehttp", "dash",     "concat",      "image2",
        "sdp",   "rtsp",      "rtp",      "sap",         "webm_dash_manifest",
        "lavfi", "libcdio",   "avisynth", "vapoursynth", "mpegtsraw",
    };
    if (!fmt)
        return true;
    for (const char* name : kBlocked)
        if (av_match_name(name, fmt->name))
            return true;
    return false;
}

AVDictionary* safeOptions()
{
    AVDictionary* opts = nullptr;
    av_dict_set(&opts, "protocol_whitelist", "file", 0);
    return opts;
}

// Reads an EBML number at `*pos` of `buf`: with its length marker kept (an element ID) or
// taken off (a size). False past the end or on a malformed first byte.
bool readEbmlNumber(const unsigned char* buf, size_t n, size_t* pos, bool keepMarker,
                    uint64_t* value)
{
    if (*pos >= n || buf[*pos] == 0)
        return false;
    const unsigned first = buf[*pos];
    size_t length = 1;
    while (!(first & (0x80u >> (length - 1))))
        ++length;
    if (*pos + length > n || (keepMarker && length > 4))
        return false;
    uint64_t v = keepMarker ? first : first & (0xFFu >> length);
    for (size_t k = 1; k < length; ++k)
        v = (v << 8) | buf[*pos + k];
    *pos += length;
    *value = v;
    return true;
}

// The DocType of the EBML header at the start of `pb`, which is left where it was (at the
// start, in the probe's buffer). Empty when the header does not say.
std::string matroskaDocType(AVIOContext* pb, std::string* error)
{
    constexpr uint64_t kEbmlHeader = 0x1A45DFA3, kDocType = 0x4282;
    unsigned char buf[512];
    const int got = avio_read(pb, buf, int(sizeof buf));
    if (avio_seek(pb, 0, SEEK_SET) != 0) {
        *error = "probe: cannot return to the start";
        return std::string();
    }
    const size_t n = got > 0 ? size_t(got) : 0;
    size_t pos = 0;
    uint64_t id = 0, size = 0;
    if (!readEbmlNumber(buf, n, &pos, true, &id) || id != kEbmlHeader ||
        !readEbmlNumber(buf, n, &pos, false, &size))
        return std::string();
    const size_t end = size < n - pos ? pos + size_t(size) : n;
    while (pos < end && readEbmlNumber(buf, end, &pos, true, &id) &&
           readEbmlNumber(buf, end, &pos, false, &size)) {
        const size_t length = size < end - pos ? size_t(size) : end - pos;
        if (id == kDocType) {
            std::string type;
            for (size_t k = pos; k < pos + length && buf[k] >= 0x20 && buf[k] < 0x7F; ++k)
                type += char(buf[k]);
            return type;
        }
        pos += length;
    }
    return std::string();
}

} // namespace

AVIOInterruptCB interruptFor(const std::atomic<int>* abort)
{
    AVIOInterruptCB cb;
    cb.callback = interruptCallback;
    cb.opaque = const_cast<std::atomic<int>*>(abort);
    return cb;
}

std::string errorText(int err)
{
    char buf[AV_ERROR_MAX_STRING_SIZE] = {0};
    av_strerror(err, buf, sizeof buf);
    return buf;
}

Input::~Input()
{
    if (ctx) {
        AVIOContext* pb = ctx->pb;
        avformat_close_input(&ctx);
        // With custom I/O the context leaves its reader to us.
        if (streamReader_)
            closeReader(&streamReader_);
        else if (!io)
            avio_closep(&pb);
    } else if (streamReader_) {
        closeReader(&streamReader_);
    }
}

std::unique_ptr<Input> openInput(const Source& source, const std::atomic<int>* abort,
                                 std::string* error)
{
    ensureInit();
    auto fail = [&](const std::string& text) {
        if (error)
            *error = text;
        return nullptr;
    };
    if (source.empty())
        return fail("no source");
    if (source.disc)
        return openDiscTitle(source, abort, error);
    auto input = std::make_unique<Input>();
    AVIOInterruptCB icb = interruptFor(abort);
    AVIOContext* pb = nullptr;
    std::string url;
    if (source.stream) {
        pb = source.stream->openReader();
        if (!pb)
            return fail("cannot read the stream");
        input->streamReader_ = pb;
    } else {
        // Only regular files: a named pipe or a device would block the open for good
        // (discs come through their own readers).
        struct stat info;
        if (::stat(source.path.c_str(), &info) != 0)
            return fail("open: " + errorText(AVERROR(errno)));
        if (!S_ISREG(info.st_mode))
            return fail("open: not a regular file");
        // Always through the file protocol: a path never selects another protocol.
        url = "file:" + source.path;
        AVDictionary* opts = safeOptions();
        int r = avio_open2(&pb, url.c_str(), AVIO_FLAG_READ, &icb, &opts);
        av_dict_free(&opts);
        if (r < 0)
            return fail("open: " + errorText(r));
    }
    const AVInputFormat* fmt = nullptr;
    int r = av_probe_input_buffer2(pb, &fmt, url.empty() ? nullptr : url.c_str(), nullptr, 0, 0);
    if (r >= 0 && fmt && av_match_name("image2", fmt->name)) {
        // A picture named by extension: probe its content instead (png_pipe, jpeg_pipe…).
        fmt = nullptr;
        avio_seek(pb, 0, SEEK_SET);
        r = av_probe_input_buffer2(pb, &fmt, nullptr, nullptr, 0, 0);
    }
    if (r < 0 || blockedDemuxer(fmt)) {
        if (!input->streamReader_)
            avio_closep(&pb);
        return fail(r < 0 ? "probe: " + errorText(r) : "unsupported format");
    }
    // The demuxer reads Matroska and WebM alike and keeps no word of which one it read.
    std::string headerError;
    if (av_match_name("matroska", fmt->name))
        input->matroskaDocType = matroskaDocType(pb, &headerError);
    AVFormatContext* ctx = headerError.empty() ? avformat_alloc_context() : nullptr;
    if (!ctx) {
        if (!input->streamReader_)
            avio_closep(&pb);
        return fail(headerError.empty() ? "out of memory" : headerError);
    }
    ctx->pb = pb;
    ctx->interrupt_callback = icb;
    AVDictionary* opts = safeOptions();
    r = avformat_open_input(&ctx, url.c_str(), fmt, &opts);
    av_dict_free(&opts);
    if (r < 0) {
        if (!input->streamReader_)
            avio_closep(&pb);
        return fail("open: " + errorText(r));
    }
    input->ctx = ctx;
    // The probe decodes pictures too: bound their size there as well.
    std::vector<AVDictionary*> streamOpts(ctx->nb_streams, nullptr);
    for (unsigned i = 0; i < ctx->nb_streams; ++i)
        av_dict_set_int(&streamOpts[i], "max_pixels",
                        maxPicturePixels(ctx->streams[i]->codecpar->codec_id), 0);
    r = avformat_find_stream_info(ctx, streamOpts.empty() ? nullptr : streamOpts.data());
    for (AVDictionary*& d : streamOpts)
        av_dict_free(&d);
    if (r < 0)
        return fail("stream info: " + errorText(r));
    mendUnknownMp4Length(ctx);
    // An interrupted probe may still answer with half the facts: treat it as failed.
    if (interruptCallback(const_cast<std::atomic<int>*>(abort)))
        return fail("interrupted");
    return input;
}

int64_t maxPicturePixels(AVCodecID codec)
{
    switch (codec) {
    case AV_CODEC_ID_WEBP:
    case AV_CODEC_ID_PNG:
    case AV_CODEC_ID_MJPEG:
    case AV_CODEC_ID_BMP:
    case AV_CODEC_ID_TIFF:
    case AV_CODEC_ID_JPEG2000:
    case AV_CODEC_ID_JPEGLS:
        return 16384LL * 16384LL;
    default:
        return kMaxPicturePixels;
    }
}

int openOutputFile(AVIOContext** pb, const std::string& path, const std::atomic<int>* abort)
{
    AVIOInterruptCB icb = interruptFor(abort);
    AVDictionary* opts = safeOptions();
    std::string url = "file:" + path;
    int r = avio_open2(pb, url.c_str(), AVIO_FLAG_WRITE, &icb, &opts);
    av_dict_free(&opts);
    return r;
}

DisplayOrientation displayOrientation(const AVStream* st)
{
    DisplayOrientation o;
    size_t size = 0;
    const auto* stored = reinterpret_cast<const int32_t*>(
        av_stream_get_side_data(st, AV_PKT_DATA_DISPLAYMATRIX, &size));
    if (!stored || size < 9 * sizeof(int32_t))
        return o;
    int32_t matrix[9];
    std::memcpy(matrix, stored, sizeof matrix);
    // A flipping matrix is a turn followed by a mirror image: mirror it back, then read
    // the turn.
    o.mirror = double(matrix[0]) * matrix[4] - double(matrix[1]) * matrix[3] < 0;
    if (o.mirror)
        av_display_matrix_flip(matrix, 1, 0);
    const double angle = av_display_rotation_get(matrix); // counter-clockwise
    int turn = std::isfinite(angle) ? int(std::lround(-angle / 90.0)) % 4 : 0;
    if (turn < 0)
        turn += 4;
    o.turn = turn * 90;
    return o;
}

int displayTurn(const AVStream* st)
{
    return displayOrientation(st).turn;
}

int64_t startTimeUs(const AVFormatContext* ctx, const int* streams, int count)
{
    int64_t best = AV_NOPTS_VALUE;
    auto consider = [&](const AVStream* st) {
        if (st->start_time == AV_NOPTS_VALUE || (st->disposition & AV_DISPOSITION_ATTACHED_PIC))
            return;
        int64_t t = av_rescale_q(st->start_time, st->time_base, AV_TIME_BASE_Q);
        if (best == AV_NOPTS_VALUE || t < best)
            best = t;
    };
    if (streams && count > 0) {
        for (int i = 0; i < count; ++i)
            if (streams[i] >= 0 && unsigned(streams[i]) < ctx->nb_streams)
                consider(ctx->streams[streams[i]]);
    } else {
        for (unsigned i = 0; i < ctx->nb_streams; ++i)
            consider(ctx->streams[i]);
    }
    if (best == AV_NOPTS_VALUE)
        best = ctx->start_time != AV_NOPTS_VALUE ? ctx->start_time : 0;
    return best;
}

} // namespace wyc
