/*
 * Decodes watermark pictures and blends them into a video frame. load() gets the decoded pictures
 * through sharedPictures(), which lets layers share one decoded set; update() stores the edits and
 * the picture size and works out the box; draw() picks the animation's picture for the time, has
 * it prepared for that size and blends it. The calls have to come in that order, since load()
 * resets the size when a source changes and nothing is drawn until update() sets it again. The
 * cache of decoded pictures is guarded by locks; a layer's own members are not.
 */
#include "ImageLayer.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <mutex>
#include <tuple>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include "media_io.h"
#include "scale_packed.h"
#include "stream.h"

namespace wyc
{
namespace render
{

namespace
{
constexpr int kMaxSide = 8192;
// Decoded pictures of one animation are kept whole; past this many bytes the
// animation is cut short (one picture is always kept).
constexpr size_t kMaxDecodedBytes = size_t(256) << 20;

// The picture as RGBA, scaled down to fit kDecodedSide.
RgbaBitmap toRgba(const AVFrame* f)
{
    // An 8000 x 2000 picture has k = 4096 / 8000 = 0.512 and becomes 4096 x 1024. A very thin one
    // keeps at least one pixel on its short side.
    int w = f->width, h = f->height;
    if (w > kDecodedSide || h > kDecodedSide) {
        const double k = double(kDecodedSide) / std::max(w, h);
        w = std::max(1, int(std::lround(w * k)));
        h = std::max(1, int(std::lround(h * k)));
    }
    RgbaBitmap b = RgbaBitmap::make(w, h);
    SwsContext* sws =
        sws_getContext(f->width, f->height, AVPixelFormat(f->format), w, h, AV_PIX_FMT_RGBA,
                       w == f->width ? SWS_BICUBIC : SWS_AREA, nullptr, nullptr, nullptr);
    if (!sws)
        return {};
    const bool ok = scaleToPacked(sws, f->data, f->linesize, f->height, b.px.data(), b.w, b.h);
    sws_freeContext(sws);
    return ok ? b : RgbaBitmap{};
}

// Compares the fields that prepared() reads; one left out here would leave old pictures in m_cache
// after it changes. A width or height that is not a number never equals itself, so such edits are
// prepared anew at each update().
bool sameLayout(const WatermarkImage& a, const WatermarkImage& b)
{
    return a.mirror == b.mirror && a.scaleX == b.scaleX && a.scaleY == b.scaleY &&
           a.angle == b.angle && a.alpha == b.alpha && a.mixMode == b.mixMode &&
           a.width == b.width && a.height == b.height && a.cropX == b.cropX && a.cropY == b.cropY &&
           a.cropW == b.cropW && a.cropH == b.cropH;
}
} // namespace

bool decodePictures(const std::string& path, std::vector<DecodedPicture>& out, std::string& error,
                    int maxPictures, const std::vector<uint8_t>* bytes)
{
    out.clear();
    // Untrusted files: local only, and no format that reads further files or URLs.
    Source source;
    if (bytes) {
        source.stream = std::make_shared<Stream>();
        source.stream->bytes = std::make_shared<const std::vector<uint8_t>>(*bytes);
    } else {
        source.path = path;
    }
    std::string openError;
    std::unique_ptr<Input> input = openInput(source, nullptr, &openError);
    if (!input) {
        error = "open picture: " + openError;
        return false;
    }
    AVFormatContext* fmt = input->ctx;
    AVCodecContext* dec = nullptr;
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    const int stream = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (stream < 0) {
        error = "open picture: no picture in the file";
    } else {
        AVStream* st = fmt->streams[stream];
        const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
        dec = codec ? avcodec_alloc_context3(codec) : nullptr;
        if (dec)
            dec->max_pixels = kMaxPicturePixels;
        if (!dec || avcodec_parameters_to_context(dec, st->codecpar) < 0 ||
            avcodec_open2(dec, codec, nullptr) < 0) {
            error = "open picture: no decoder";
        } else {
            const AVRational tb = st->time_base;
            int64_t lastPts = AV_NOPTS_VALUE;
            size_t bytes = 0;
            bool full = false;
            // Takes one decoded frame. A picture's duration is the gap to the next one's
            // timestamp, so it is filled in when the next arrives: with a time base of 1/100,
            // stamps 0 and 7 give 70000 µs. Until then, and for the last picture, the frame's own
            // duration holds, or else the default of DecodedPicture.
            auto take = [&](AVFrame* f) {
                if (full)
                    return;
                if (f->width <= 0 || f->height <= 0 || f->width > kMaxSide || f->height > kMaxSide)
                    return;
                DecodedPicture p;
                p.bitmap = toRgba(f);
                if (p.bitmap.empty())
                    return;
                p.fullW = f->width;
                p.fullH = f->height;
                const int64_t pts = f->best_effort_timestamp;
                if (!out.empty() && pts != AV_NOPTS_VALUE && lastPts != AV_NOPTS_VALUE &&
                    pts > lastPts)
                    out.back().durationUs = av_rescale_q(pts - lastPts, tb, AVRational{1, 1000000});
                if (f->pkt_duration > 0)
                    p.durationUs = av_rescale_q(f->pkt_duration, tb, AVRational{1, 1000000});
                lastPts = pts;
                // The local count, not the parameter of the same name. The picture that passes the
                // limit is dropped; the first is kept at any size, as out is still empty.
                bytes += p.bitmap.px.size();
                full = bytes > kMaxDecodedBytes && !out.empty();
                if (!full)
                    out.push_back(std::move(p));
            };
            auto drain = [&]() {
                while (int(out.size()) < maxPictures && avcodec_receive_frame(dec, frame) >= 0) {
                    take(frame);
                    av_frame_unref(frame);
                }
            };
            while (!full && int(out.size()) < maxPictures && av_read_frame(fmt, pkt) >= 0) {
                if (pkt->stream_index == stream && avcodec_send_packet(dec, pkt) >= 0)
                    drain();
                av_packet_unref(pkt);
            }
            avcodec_send_packet(dec, nullptr);
            drain();
            if (out.empty())
                error = "open picture: nothing could be decoded";
        }
    }
    // At least 10 ms each, so the total that pictureAt() takes a remainder by is never zero.
    for (auto& p : out)
        p.durationUs = std::max<int64_t>(p.durationUs, 10000);
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avcodec_free_context(&dec);
    return !out.empty();
}

namespace
{

// One decoded file: its path with its size and time of change, or the bytes it came from.
struct PictureKey {
    std::string path;
    int64_t size = 0, changed = 0;
    const void* data = nullptr;
    // Part of the key, because the same file read as a mask (1 picture) and as a picture (up to
    // 300) can give different sets.
    int maxPictures = 0;
    bool operator<(const PictureKey& o) const
    {
        return std::tie(path, size, changed, data, maxPictures) <
               std::tie(o.path, o.size, o.changed, o.data, o.maxPictures);
    }
};

// Decoded pictures by file. Entries in use are found through their weak references; the
// last few decoded stay held, so a layer made again after the previous one went (a reload,
// the next conversion) does not decode the file again. Guarded by pictureLock.
std::mutex pictureLock;
std::map<PictureKey, std::weak_ptr<const PictureSet>> pictureCache;
std::deque<std::pair<PictureKey, std::shared_ptr<const PictureSet>>> recentPictures;
constexpr size_t kRecentPictures = 4;

} // namespace

std::shared_ptr<const PictureSet>
sharedPictures(const std::string& path, const std::shared_ptr<const std::vector<uint8_t>>& data,
               int maxPictures, std::string& error)
{
    PictureKey key;
    key.maxPictures = maxPictures;
    if (data) {
        key.data = data.get();
    } else {
        struct stat st;
        if (::stat(path.c_str(), &st) != 0) {
            error = "open picture: cannot read " + path;
            return nullptr;
        }
        key.path = path;
        key.size = int64_t(st.st_size);
        key.changed = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    }
    // One decode of a file at a time: a second asker waits for the first one's pictures.
    static std::mutex decoding;
    // Held to the end of the function, so decodes of different files wait for each other too. The
    // cache is looked up only after this lock is taken: a second asker then finds what the first
    // one stored. pictureLock is taken inside it, never the other way round.
    std::lock_guard<std::mutex> one(decoding);
    {
        std::lock_guard<std::mutex> lock(pictureLock);
        auto it = pictureCache.find(key);
        if (it != pictureCache.end())
            if (std::shared_ptr<const PictureSet> found = it->second.lock())
                return found;
    }
    auto set = std::make_shared<PictureSet>();
    if (!decodePictures(path, *set, error, maxPictures, data.get()))
        return nullptr;
    std::shared_ptr<const PictureSet> shared = std::move(set);
    std::lock_guard<std::mutex> lock(pictureLock);
    // Drops the entries whose pictures nobody holds any more, or the map would grow with each file
    // ever shown.
    for (auto it = pictureCache.begin(); it != pictureCache.end();)
        it = it->second.expired() ? pictureCache.erase(it) : std::next(it);
    pictureCache[key] = shared;
    // The bytes of a picture given in memory may be freed and reused: only files are held.
    if (!data) {
        // A cache hit returns above, so this queue is in order of decoding, not of use.
        recentPictures.emplace_back(key, shared);
        if (recentPictures.size() > kRecentPictures)
            recentPictures.pop_front();
    }
    return shared;
}

// Picture and mask are loaded independently, each only when its source changes. The names are
// stored before decoding, so a file that failed is not tried again until the edits name another
// one. Setting m_w to 0 makes present() false and the next update() lay out anew.
bool ImageLayer::load(const WatermarkImage& e, std::string& error)
{
    bool ok = true;
    if (e.file != m_file || e.data != m_data) {
        m_file = e.file;
        m_data = e.data;
        m_pictures.reset();
        m_cache.clear();
        m_w = 0;
        if (!e.file.empty())
            ok = (m_pictures = sharedPictures(e.file, nullptr, 300, error)) != nullptr;
        else if (e.data && !e.data->empty())
            ok = (m_pictures = sharedPictures(std::string(), e.data, 300, error)) != nullptr;
    }
    if (e.maskFile != m_maskFile) {
        m_maskFile = e.maskFile;
        m_mask.reset();
        m_cache.clear();
        m_w = 0;
        // Without its mask the picture stays loaded and is prepared unmasked, though load()
        // returns false.
        std::string maskError;
        if (!e.maskFile.empty() && !(m_mask = sharedPictures(e.maskFile, nullptr, 1, maskError))) {
            error = "mask " + maskError;
            ok = false;
        }
    }
    return ok;
}

void ImageLayer::update(const WatermarkImage& e, int picW, int picH)
{
    // Position, times and loop do not change the pictures: a drag only moves them.
    const bool same = m_w == picW && m_h == picH && sameLayout(e, m_edits);
    m_edits = e;
    if (!same) {
        m_w = picW;
        m_h = picH;
        m_cache.clear();
    }
    m_box = {};
    if (!m_pictures || picW <= 0 || picH <= 0)
        return;
    const Prepared& p = prepared(0);
    int x, y;
    place(p, x, y);
    m_box = {double(x) / m_w, double(y) / m_h, double(std::min(p.w, m_w)) / m_w,
             double(std::min(p.h, m_h)) / m_h};
}

bool ImageLayer::visibleAt(uint64_t t) const
{
    if (t < m_edits.showStart)
        return false;
    return m_edits.showEnd == 0 || t < m_edits.showEnd;
}

size_t ImageLayer::pictureAt(uint64_t t) const
{
    const PictureSet& pictures = *m_pictures;
    if (pictures.size() <= 1)
        return 0;
    int64_t total = 0;
    for (const auto& p : pictures)
        total += p.durationUs;
    int64_t local = int64_t(t > m_edits.showStart ? t - m_edits.showStart : 0);
    int64_t first = 0, span = total;
    // Only the part from splitStart to splitEnd plays. With three pictures of 100000 µs, a split
    // of 100000 to 300000 and loop on, 450000 µs after the start gives 450000 % 200000 + 100000 =
    // 150000, which is picture 1. Without loop the time stops at the last moment of the span. A
    // split that starts past the end gets a span of 1 and falls through to the last picture.
    if (m_edits.splitEnd > m_edits.splitStart) {
        first = std::min<int64_t>(int64_t(m_edits.splitStart), total);
        span = std::max<int64_t>(1, std::min<int64_t>(int64_t(m_edits.splitEnd), total) - first);
    }
    if (m_edits.loop)
        local %= span;
    else
        local = std::min(local, span - 1);
    local += first;
    for (size_t i = 0; i < pictures.size(); ++i) {
        if (local < pictures[i].durationUs)
            return i;
        local -= pictures[i].durationUs;
    }
    return pictures.size() - 1;
}

const ImageLayer::Prepared& ImageLayer::prepared(size_t index)
{
    auto it = m_cache.find(index);
    if (it != m_cache.end())
        return it->second;
    // Animations keep a few recent pictures only; full-picture overlays are large.
    if (m_cache.size() >= 8)
        m_cache.erase(m_cache.begin());
    // The map is ordered, so the entry dropped is the lowest index, the oldest one while an
    // animation plays forward. References to the other entries stay valid.
    Prepared& p = m_cache[index];
    const WatermarkImage& e = m_edits;
    const DecodedPicture& picture = (*m_pictures)[index];
    RgbaBitmap b = picture.bitmap.cropped(e.cropX, e.cropY, e.cropW, e.cropH);
    if (m_mask)
        b.applyMask(m_mask->front().bitmap);
    // A picture decoded smaller than its own size is laid out at its own size.
    const double ownX = double(std::max(picture.fullW, picture.bitmap.w)) / picture.bitmap.w;
    const double ownY = double(std::max(picture.fullH, picture.bitmap.h)) / picture.bitmap.h;
    if (e.mirror)
        b.mirror();
    const double sx = std::max(1u, e.scaleX) / 100.0, sy = std::max(1u, e.scaleY) / 100.0;
    // Width and height are fractions of the video picture. Both set stretch the watermark; one
    // alone keeps its proportions: width 0.25 of 1920 gives 480, and a 400 x 200 picture becomes
    // 240 high.
    double tw, th;
    const double fw = std::max(0.0, finiteOr(e.width, 0)),
                 fh = std::max(0.0, finiteOr(e.height, 0));
    if (fw > 0 && fh > 0) {
        tw = fw * m_w;
        th = fh * m_h;
    } else if (fw > 0) {
        tw = fw * m_w;
        th = tw * b.h * ownY / std::max(1.0, b.w * ownX);
    } else if (fh > 0) {
        th = fh * m_h;
        tw = th * b.w * ownX / std::max(1.0, b.h * ownY);
    } else {
        // Neither is set: the own size is taken as meant for a picture 720 high, so 100 x 50
        // becomes 150 x 75 at 1080.
        tw = b.w * ownX * double(m_h) / 720.0;
        th = b.h * ownY * double(m_h) / 720.0;
    }
    const int iw = std::max(1, std::min(kMaxSide, int(std::lround(tw * sx))));
    const int ih = std::max(1, std::min(kMaxSide, int(std::lround(th * sy))));
    // Sized before turning, so width and height mean the unturned picture; p.w and p.h below take
    // the turned size.
    b = b.scaled(iw, ih);
    if (e.angle % 360 != 0)
        b = b.rotated(e.angle);
    b.multiplyAlpha(std::min(255u, e.alpha));
    p.w = b.w;
    p.h = b.h;
    // One of the two bitmaps is filled, and draw() picks the blender by whether rgba is empty.
    if (e.mixMode >= 1 && e.mixMode <= 7)
        p.rgba = std::move(b);
    else
        p.yuva = YuvaLayer::fromRgba(b);
    return p;
}

void ImageLayer::place(const Prepared& p, int& x, int& y) const
{
    // The drawn box's top-left corner is the position (what the box getters give back).
    x = int(std::lround(finiteOr(m_edits.x, 0) * m_w));
    y = int(std::lround(finiteOr(m_edits.y, 0) * m_h));
    if (m_edits.placement == 18) {
        // Bottom right, a margin of 2 % of the picture height away from the edges.
        const int margin = int(std::lround(m_h * 0.02));
        x = m_w - p.w - margin;
        y = m_h - p.h - margin;
    }
    // A layer larger than the picture gives a negative bound, which the outer max turns into 0: it
    // starts at the left or top edge and runs over the opposite one.
    x = std::max(0, std::min(x, m_w - p.w));
    y = std::max(0, std::min(y, m_h - p.h));
}

// Does not look at the show times; the caller asks visibleAt() first.
void ImageLayer::draw(AVFrame* frame, uint64_t t)
{
    if (!present())
        return;
    const Prepared& p = prepared(pictureAt(t));
    int x, y;
    place(p, x, y);
    if (!p.rgba.empty())
        blendRgbaMode(frame, p.rgba, x, y, m_edits.mixMode);
    else
        blendLayer(frame, p.yuva, x, y);
}

} // namespace render
} // namespace wyc
