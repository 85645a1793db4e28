/*
 * Decodes subtitles and blends those due at a given time onto a video frame. Text cues become
 * events of one libass track, while picture cues are converted to RGBA and kept in a list; draw()
 * handles both. Cues come from a whole stream read during load(), from packets handed in after
 * openTrack(), or from captions attached to the video frames. One of the two opening calls has to
 * come first, as it sets the engine and the decoder. Times are microseconds on the media timeline
 * and are divided by 1000 wherever libass takes them.
 */
#include "SubtitleLayer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

extern "C" {
#include <ass/ass.h>
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "AssStyle.h"
#include "YuvBlend.h"
#include "charset.h"
#include "media_io.h"

namespace wyc
{
namespace render
{

namespace
{
// One day in microseconds. It doubles as a marker: decodePacket() recognises a picture cue still
// waiting for its end by this exact length, so no other value may be used for an open end.
constexpr int64_t kOpenEnded = 1000000LL * 3600 * 24; // "until the next cue"

// Tests by opening for reading, so a file that exists but cannot be read counts as absent.
bool fileExists(const std::string& path)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f)
        std::fclose(f);
    return f != nullptr;
}

// A VobSub pair is opened through its index file.
std::string subtitleFilePath(const std::string& path)
{
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos)
        return path;
    std::string ext = path.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
    if (ext == "sub") {
        // The index is tried in both spellings because file names may be case-sensitive. Without
        // an index the .sub path itself is opened.
        for (const char* idx : {".idx", ".IDX"}) {
            const std::string candidate = path.substr(0, dot) + idx;
            if (fileExists(candidate))
                return candidate;
        }
    }
    return path;
}

// Bits 4 and 5 of the code choose the vertical place (16 top, 32 middle, otherwise bottom), and
// the two lowest bits the horizontal one (1 left, 2 right, otherwise centre). Code 18 is 16 + 2,
// so top right. The result uses the libass constants that a style's Alignment field expects.
int assAlignment(int code)
{
    int v = VALIGN_SUB;
    if ((code & 0x30) == 16)
        v = VALIGN_TOP;
    else if ((code & 0x30) == 32)
        v = VALIGN_CENTER;
    int h = HALIGN_CENTER;
    if ((code & 3) == 1)
        h = HALIGN_LEFT;
    else if ((code & 3) == 2)
        h = HALIGN_RIGHT;
    return v | h;
}
} // namespace

SubtitleLayer::SubtitleLayer() = default;

SubtitleLayer::~SubtitleLayer()
{
    if (m_track)
        ass_free_track(m_track);
    avcodec_free_context(&m_ccDecoder);
    avcodec_free_context(&m_dec);
}

// Uses the first choice that is set: a file, then an embedded track, then closed captions. Files
// and embedded tracks are read to their end here, while captions only get a decoder and an empty
// track that feedCaptions() fills. With nothing chosen it succeeds and there is nothing to draw.
// The engine is kept by address, so it must outlive this layer.
bool SubtitleLayer::load(AssEngine& ass, const SubtitleChoice& choice, const Source& media,
                         std::string& error)
{
    m_ass = &ass;
    if (!ass.ok()) {
        error = "subtitles: no text renderer";
        return false;
    }
    if (!choice.file.empty()) {
        Source file;
        file.path = subtitleFilePath(choice.file);
        return readStream(file, 0, false, error);
    }
    if (choice.index >= 0)
        return readStream(media, choice.index, true, error);
    if (choice.closedCaptions) {
        const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_EIA_608);
        m_ccDecoder = codec ? avcodec_alloc_context3(codec) : nullptr;
        if (!m_ccDecoder) {
            error = "closed captions: no decoder";
            return false;
        }
        // feedCaptions() stamps its packets in microseconds, and this tells the decoder so.
        m_ccDecoder->pkt_timebase = AVRational{1, 1000000};
        // Captions as they change on screen, not once they have ended.
        AVDictionary* opts = nullptr;
        av_dict_set(&opts, "real_time", "1", 0);
        const int opened = avcodec_open2(m_ccDecoder, codec, &opts);
        av_dict_free(&opts);
        if (opened < 0) {
            avcodec_free_context(&m_ccDecoder);
            error = "closed captions: no decoder";
            return false;
        }
        m_track = ass_new_track(ass.library());
        // The decoder's header carries the script's styles and event layout. It has to be in the
        // track before any event is added, and before applyStyle(), which only edits styles that
        // already exist.
        if (m_track && m_ccDecoder->subtitle_header)
            ass_process_codec_private(m_track,
                                      reinterpret_cast<char*>(m_ccDecoder->subtitle_header),
                                      m_ccDecoder->subtitle_header_size);
        m_captions = m_track != nullptr;
        applyStyle();
        return m_captions;
    }
    return true;
}

// Expects m_ass to be set already, as text kinds create their track from its library. Picture
// kinds get no track, and their cues go to the bitmap list instead. On failure the decoder is
// freed and left null, which makes addPacket() do nothing.
bool SubtitleLayer::openDecoder(const AVCodecParameters* par, AVRational timeBase, int videoW,
                                int videoH, std::string& error, const std::string& charset)
{
    avcodec_free_context(&m_dec);
    const AVCodec* codec = par ? avcodec_find_decoder(par->codec_id) : nullptr;
    m_dec = codec ? avcodec_alloc_context3(codec) : nullptr;
    // A null par yields no codec and therefore no context, so the parameters are only copied when
    // they exist.
    if (!m_dec || avcodec_parameters_to_context(m_dec, par) < 0) {
        avcodec_free_context(&m_dec);
        error = "subtitles: no decoder for this kind";
        return false;
    }
    m_dec->pkt_timebase = timeBase;
    const AVCodecDescriptor* desc = avcodec_descriptor_get(codec->id);
    const bool text = desc && (desc->props & AV_CODEC_PROP_TEXT_SUB);
    AVDictionary* opts = nullptr;
    // The charset only concerns text kinds; an empty name leaves the decoder's default in place.
    if (text && !charset.empty())
        av_dict_set(&opts, "sub_charenc", charset.c_str(), 0);
    const int opened = avcodec_open2(m_dec, codec, &opts);
    av_dict_free(&opts);
    if (opened < 0) {
        avcodec_free_context(&m_dec);
        error = "subtitles: no decoder for this kind";
        return false;
    }
    if (text) {
        m_track = ass_new_track(m_ass->library());
        if (m_track && m_dec->subtitle_header)
            ass_process_codec_private(m_track, reinterpret_cast<char*>(m_dec->subtitle_header),
                                      m_dec->subtitle_header_size);
    }
    // The canvas is the coordinate space of picture cues, which draw() scales to the frame. The
    // decoder's own size comes first, then the video's, then 720x576, each side being chosen
    // separately.
    m_canvasW = m_dec->width > 0 ? m_dec->width : (videoW > 0 ? videoW : 720);
    m_canvasH = m_dec->height > 0 ? m_dec->height : (videoH > 0 ? videoH : 576);
    applyStyle();
    return true;
}

// For a caller that demuxes the media itself: nothing is read here, and the cues arrive later
// through addPacket().
bool SubtitleLayer::openTrack(AssEngine& ass, const AVCodecParameters* par, int videoW, int videoH,
                              std::string& error)
{
    m_ass = &ass;
    if (!ass.ok()) {
        error = "subtitles: no text renderer";
        return false;
    }
    // Packet times arrive in µs on the media timeline.
    return openDecoder(par, AVRational{1, 1000000}, videoW, videoH, error);
}

// Works on a clone because the caller's packet is const and its times must be replaced by the
// media times given here.
void SubtitleLayer::addPacket(const AVPacket* pkt, uint64_t start, uint64_t duration)
{
    if (!m_dec || !pkt)
        return;
    AVPacket* copy = av_packet_clone(pkt);
    if (!copy)
        return;
    // The decoder reads the packet's times in its own base (µs here).
    copy->pts = int64_t(start);
    copy->dts = int64_t(start);
    copy->duration = int64_t(duration);
    decodePacket(copy, int64_t(start), int64_t(duration));
    av_packet_free(&copy);
}

// Turns one packet into track events or picture cues; both readStream() and addPacket() end here.
// A packet that fails to decode or completes no subtitle is dropped without an error.
void SubtitleLayer::decodePacket(const AVPacket* pkt, int64_t start, int64_t duration)
{
    AVSubtitle sub;
    int got = 0;
    if (avcodec_decode_subtitle2(m_dec, &sub, &got, const_cast<AVPacket*>(pkt)) < 0 || !got)
        return;
    // The display times are milliseconds relative to the packet. A packet at 5,000,000 with
    // display times 500 and 2500 starts at 5,500,000 and lasts 2,000,000. Without a usable end
    // time the packet's own duration stays in force.
    start += int64_t(sub.start_display_time) * 1000;
    if (sub.end_display_time > sub.start_display_time && sub.end_display_time != UINT32_MAX)
        duration = int64_t(sub.end_display_time - sub.start_display_time) * 1000;
    start = std::max<int64_t>(0, start);
    // The open end set here is what the next loop looks for. A picture cue at 1 s without an end
    // is cut at 4 s when the next subtitle starts there. The loop runs from the newest cue back to
    // the first with a known length, so several pictures of one subtitle all close. A subtitle
    // without rectangles closes them too, as this happens before its rectangles are read.
    if (duration <= 0)
        duration = kOpenEnded;
    // A picture cue without an end closes when the next one starts.
    for (auto it = m_bitmaps.rbegin(); it != m_bitmaps.rend() && it->end - it->start == kOpenEnded;
         ++it)
        if (start > it->start)
            it->end = start;
    for (unsigned r = 0; r < sub.num_rects; ++r) {
        const AVSubtitleRect* rect = sub.rects[r];
        if (rect->type == SUBTITLE_ASS && rect->ass && m_track) {
            ass_process_chunk(m_track, rect->ass, int(strlen(rect->ass)), start / 1000,
                              duration / 1000);
        } else if (rect->type == SUBTITLE_BITMAP && rect->w > 0 && rect->h > 0 && rect->data[0] &&
                   rect->data[1]) {
            // The picture is copied into the cue's own bitmap because avsubtitle_free() releases
            // the rectangle's data below.
            BitmapCue cue;
            cue.start = start;
            cue.end = start + duration;
            cue.x = rect->x;
            cue.y = rect->y;
            cue.bitmap = RgbaBitmap::make(rect->w, rect->h);
            const uint32_t* pal = reinterpret_cast<const uint32_t*>(rect->data[1]);
            for (int y = 0; y < rect->h; ++y)
                for (int x = 0; x < rect->w; ++x) {
                    // Each pixel is an index into a palette of 32-bit entries with alpha in the
                    // top byte, then red, green and blue: 0x80FF0000 becomes R 255, G 0, B 0, A
                    // 128. Rows are stepped by linesize, which may exceed the width.
                    const uint32_t c = pal[rect->data[0][size_t(y) * rect->linesize[0] + x]];
                    uint8_t* p = cue.bitmap.row(y) + size_t(x) * 4;
                    p[0] = (c >> 16) & 255;
                    p[1] = (c >> 8) & 255;
                    p[2] = c & 255;
                    p[3] = c >> 24;
                }
            m_bitmaps.push_back(std::move(cue));
        }
    }
    avsubtitle_free(&sub);
}

// Decodes the whole chosen track in one pass, so draw() can later be asked for any time without
// going back to the source. The position counts subtitle streams only: with video, audio and two
// subtitle streams, position 1 selects stream 3.
bool SubtitleLayer::readStream(const Source& source, int position, bool embedded,
                               std::string& error)
{
    // Untrusted files: local only, and no format that reads further files or URLs.
    std::string openError;
    std::unique_ptr<Input> input = openInput(source, nullptr, &openError);
    if (!input) {
        error = "open subtitles: " + openError;
        return false;
    }
    AVFormatContext* fmt = input->ctx;
    int stream = -1, seen = 0, videoW = 0, videoH = 0;
    for (unsigned i = 0; i < fmt->nb_streams; ++i) {
        const AVCodecParameters* par = fmt->streams[i]->codecpar;
        // The first video stream's size is remembered as the fallback canvas for picture
        // subtitles.
        if (par->codec_type == AVMEDIA_TYPE_VIDEO && !videoW) {
            videoW = par->width;
            videoH = par->height;
        }
        if (par->codec_type == AVMEDIA_TYPE_SUBTITLE && stream < 0 && seen++ == position)
            stream = int(i);
    }
    if (stream < 0) {
        error = "open subtitles: no such subtitle track";
        return false;
    }
    // Lets the demuxer drop packets of the other streams; the index check in the read loop still
    // guards against those that come through.
    for (unsigned i = 0; i < fmt->nb_streams; ++i)
        fmt->streams[i]->discard = int(i) == stream ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    AVStream* st = fmt->streams[stream];
    // A text file in a legacy code page is read in its own; the decoders take UTF-8 only.
    const std::string charset = embedded ? std::string() : textFileCharset(source.path);
    if (!openDecoder(st->codecpar, st->time_base, videoW, videoH, error, charset))
        return false;
    // Media time starts at the source's first timestamp; a subtitle file starts at 0.
    const int64_t origin = (embedded && fmt->start_time != AV_NOPTS_VALUE) ? fmt->start_time : 0;
    AVPacket* pkt = av_packet_alloc();
    while (pkt && av_read_frame(fmt, pkt) >= 0) {
        if (pkt->stream_index == stream) {
            // The container's start time is already in microseconds, so it is subtracted after
            // rescaling: a packet at 12 s in media starting at 10 s gets 2,000,000. A packet
            // without a timestamp starts at 0, and an unknown duration is passed as 0, which
            // decodePacket() turns into an open end.
            const int64_t start =
                pkt->pts != AV_NOPTS_VALUE
                    ? av_rescale_q(pkt->pts, st->time_base, AVRational{1, 1000000}) - origin
                    : 0;
            const int64_t duration = pkt->duration > 0 ? av_rescale_q(pkt->duration, st->time_base,
                                                                      AVRational{1, 1000000})
                                                       : 0;
            decodePacket(pkt, start, duration);
        }
        av_packet_unref(pkt);
    }
    av_packet_free(&pkt);
    applyStyle();
    return true;
}

// Can be called at any time, as the styles are rewritten in the existing track and no cue is
// decoded again. Delay, opacity, line spacing and picture offsets are read from m_style on each
// draw.
void SubtitleLayer::setStyle(const SubtitleStyle& style)
{
    m_style = style;
    applyStyle();
}

// Overwrites every style of the track, so the user's look replaces the script's own. Without a
// track, as with picture subtitles, it does nothing.
void SubtitleLayer::applyStyle()
{
    if (!m_track)
        return;
    const SubtitleStyle& s = m_style;
    // Sizes are meant for a script 288 units high and are scaled to the track's real resolution.
    // With PlayResY 576 the unit is 2, and a vertical margin of 0.05 becomes 29. A track that
    // states no resolution is taken as 384x288.
    const double resY = m_track->PlayResY > 0 ? m_track->PlayResY : 288;
    const double resX = m_track->PlayResX > 0 ? m_track->PlayResX : resY * 4 / 3;
    const double unit = resY / 288.0;
    const std::string font = assFamily(m_ass, s);
    for (int i = 0; i < m_track->n_styles; ++i) {
        ASS_Style* st = &m_track->styles[i];
        // The style owns its font name, so the old string is freed before being replaced. An empty
        // family keeps the script's font.
        if (!font.empty()) {
            free(st->FontName);
            st->FontName = assString(font);
        }
        setAssLook(st, s, unit);
        st->Alignment = assAlignment(s.align);
        st->Angle = s.angle;
        st->MarginL = st->MarginR = int(std::lround(std::max(0.0, finiteOr(s.marginH, 0)) * resX));
        st->MarginV = int(std::lround(std::max(0.0, finiteOr(s.marginV, 0)) * resY));
    }
}

// Takes the caption bytes that travel as side data of a decoded video frame. It has to see the
// frame before draw() is called for that time, or the caption shows late. Frames without such data
// change nothing, so the current caption stays up.
void SubtitleLayer::feedCaptions(const AVFrame* src, uint64_t t)
{
    if (!m_captions || !m_ccDecoder || !src)
        return;
    const AVFrameSideData* sd = av_frame_get_side_data(src, AV_FRAME_DATA_A53_CC);
    if (!sd || !sd->size)
        return;
    AVPacket* pkt = av_packet_alloc();
    if (!pkt || av_new_packet(pkt, int(sd->size)) < 0) {
        av_packet_free(&pkt);
        return;
    }
    // The side data belongs to the frame, so the decoder is given a copy in a packet of its own.
    std::memcpy(pkt->data, sd->data, sd->size);
    pkt->pts = int64_t(t);
    AVSubtitle sub;
    int got = 0;
    if (avcodec_decode_subtitle2(m_ccDecoder, &sub, &got, pkt) >= 0 && got) {
        // The caption on screen is replaced by each new one.
        ass_flush_events(m_track);
        // The end of a live caption is unknown, so its event is given a whole day and lasts until
        // the next flush. An update without text leaves the track empty and so clears the screen.
        for (unsigned r = 0; r < sub.num_rects; ++r)
            if (sub.rects[r]->type == SUBTITLE_ASS && sub.rects[r]->ass)
                ass_process_chunk(m_track, sub.rects[r]->ass, int(strlen(sub.rects[r]->ass)),
                                  int64_t(t) / 1000, kOpenEnded / 1000);
        avsubtitle_free(&sub);
    }
    av_packet_free(&pkt);
}

// Blends the text first, then any picture cues, straight into the frame, which must therefore be
// writable.
void SubtitleLayer::draw(AssEngine& ass, AVFrame* frame, uint64_t t)
{
    // A positive delay shows cues later: with 500,000 a cue at 2,000,000 appears at t = 2,500,000.
    // Until the delay has passed the time is negative and nothing is drawn.
    const int64_t at = int64_t(t) - m_style.delay;
    const unsigned alpha = std::min(255u, m_style.alpha);
    if (at < 0 || !alpha)
        return;
    if (m_track) {
        ass.setFrameSize(frame->width, frame->height);
        // The spacing is also in units of a 288-high picture: 4 becomes 15 pixels at height 1080.
        // The renderer belongs to the engine passed in, so the value is set back to 0 after
        // drawing and does not leak into other text.
        ass_set_line_spacing(ass.renderer(), finiteOr(m_style.spacingV, 0) * frame->height / 288.0);
        // Each list entry is a coverage mask with a single colour. The list belongs to the
        // renderer and lasts only until its next render call, so it is blended at once.
        for (ASS_Image* img = ass_render_frame(ass.renderer(), m_track, at / 1000, nullptr); img;
             img = img->next)
            blendMask(frame, img->bitmap, img->stride, img->w, img->h, img->dst_x, img->dst_y,
                      img->color, alpha);
        ass_set_line_spacing(ass.renderer(), 0);
    }
    if (m_bitmaps.empty() || m_canvasW <= 0 || m_canvasH <= 0)
        return;
    // Maps the canvas to the frame: from 720x576 to 1440x1152, a 200x40 cue at (100, 480) is drawn
    // as 400x80 at (200, 960).
    const double sx = double(frame->width) / m_canvasW, sy = double(frame->height) / m_canvasH;
    // Moved by whole fractions of the picture; a cue moved out of it is cut by the blend.
    const double offsetH = std::max(-1.0, std::min(1.0, finiteOr(m_style.imageOffsetH, 0)));
    const double offsetV = std::max(-1.0, std::min(1.0, finiteOr(m_style.imageOffsetV, 0)));
    // The end is exclusive, so a cue closed by its successor is gone at the very moment the next
    // one appears. Cues that overlap in time are all drawn, in the order they were decoded.
    for (const BitmapCue& cue : m_bitmaps) {
        if (at < cue.start || at >= cue.end)
            continue;
        const int w = std::max(1, int(std::lround(cue.bitmap.w * sx)));
        const int h = std::max(1, int(std::lround(cue.bitmap.h * sy)));
        // Scaling yields a separate bitmap, so the opacity applied next never touches the stored
        // cue, which later frames use again.
        RgbaBitmap b = cue.bitmap.scaled(w, h);
        b.multiplyAlpha(alpha);
        int x = int(std::lround(cue.x * sx + offsetH * frame->width));
        int y = int(std::lround(cue.y * sy + offsetV * frame->height));
        b = alignToEven(b, x, y);
        blendLayer(frame, YuvaLayer::fromRgba(b), x, y);
    }
}

} // namespace render
} // namespace wyc
