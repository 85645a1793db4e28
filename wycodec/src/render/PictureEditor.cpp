/*
 * Draws the edits on one picture at a time: crop, turn and colour by the filter graph, then
 * watermarks and subtitles over its YUV 4:2:0 output, then a conversion if another pixel format is
 * asked for. open() keeps a copy of the setup in m_setup, and the setters write their changes
 * there, so that whatever is rebuilt later is built from the current edits. The geometry comes
 * first: the graph is made from it and the watermark layers are laid out for its output size.
 * render() needs a successful open() before it.
 */
#include "PictureEditor.h"

#include <algorithm>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

namespace wyc
{
namespace render
{

PictureEditor::PictureEditor() = default;

PictureEditor::~PictureEditor()
{
    av_frame_free(&m_work);
    sws_freeContext(m_sws);
}

bool PictureEditor::open(const PictureEditorSetup& setup, int srcW, int srcH, int srcPixFmt,
                         int sarNum, int sarDen)
{
    m_setup = setup;
    m_srcW = srcW;
    m_srcH = srcH;
    m_srcFmt = srcPixFmt;
    m_sarNum = sarNum;
    m_sarDen = sarDen;
    m_error.clear();
    if (srcW <= 0 || srcH <= 0 || srcPixFmt < 0) {
        // The decoders refuse a picture larger than they may take (maxPicturePixels).
        m_error = "edit: the source has no picture of a size that can be decoded (at most "
                  "8192 x 8192 pixels for a video, 16384 x 16384 for a still picture)";
        return false;
    }
    if (!m_work)
        m_work = av_frame_alloc();
    if (!m_work || !buildGraph())
        return false;

    const SubtitleChoice& choice = setup.edits.subtitle;
    // The text engine is made only where some text or subtitle needs it, and then kept; setSlot()
    // and openSubtitles() make it when the need comes later.
    bool needText = !choice.file.empty() || choice.index >= 0 || choice.closedCaptions;
    for (const WatermarkSlot& s : setup.edits.watermarks)
        needText = needText || !s.text.text.empty();
    if (needText && !m_ass)
        m_ass.reset(new AssEngine);
    m_text.assign(setup.edits.watermarks.size(), TextLayer());
    // Cleared first, so that resize() makes new layers rather than keep those of an earlier
    // open().
    m_image.clear();
    m_image.resize(setup.edits.watermarks.size());
    // A watermark that cannot be read ends open() only with strictSources; otherwise the work goes
    // on and m_error holds a reason.
    for (size_t i = 0; i < setup.edits.watermarks.size(); ++i)
        if (!setSlot(int(i), setup.edits.watermarks[i]) && setup.strictSources)
            return false;
    return openSubtitles() || !setup.strictSources;
}

bool PictureEditor::openSubtitles()
{
    // The old layer goes before the new one is tried, so a failure leaves no subtitles rather than
    // the earlier ones.
    m_subtitles.reset();
    const SubtitleChoice& choice = m_setup.edits.subtitle;
    if (choice.file.empty() && choice.index < 0 && !choice.closedCaptions)
        return true;
    if (!m_ass)
        m_ass.reset(new AssEngine);
    std::unique_ptr<SubtitleLayer> sub(new SubtitleLayer);
    std::string err;
    // A file wins over a track index. A track with known parameters is opened from them and its
    // packets come by addSubtitlePacket(); the other choices are left to load().
    const bool ok = choice.file.empty() && choice.index >= 0 && m_setup.subtitleParams
                        ? sub->openTrack(*m_ass, m_setup.subtitleParams, m_srcW, m_srcH, err)
                        : sub->load(*m_ass, choice, m_setup.source, err);
    if (!ok) {
        m_error = err;
        return false;
    }
    sub->setStyle(m_setup.edits.subtitleStyle);
    m_subtitles = std::move(sub);
    return true;
}

bool PictureEditor::setSubtitles(const SubtitleChoice& choice, const AVCodecParameters* params)
{
    m_setup.edits.subtitle = choice;
    m_setup.subtitleParams = params;
    return openSubtitles();
}

bool PictureEditor::buildGraph()
{
    m_geometry = PictureGeometry::compute(m_setup.edits, m_srcW, m_srcH, m_sarNum, m_sarDen,
                                          m_setup.outputWidth, m_setup.outputHeight);
    return m_graph.open(m_setup.edits, m_geometry, m_srcFmt, m_error, m_setup.threads);
}

bool PictureEditor::setPicture(const EditSettings& e)
{
    EditSettings& m = m_setup.edits;
    // A change of colour alone (a dragged slider) goes to the running graph: the geometry, and
    // with it the layers' layout, stays.
    const bool sameGeometry = m.cropX == e.cropX && m.cropY == e.cropY && m.cropW == e.cropW &&
                              m.cropH == e.cropH && m.rotate == e.rotate && m.mirror == e.mirror &&
                              m.aspectX == e.aspectX && m.aspectY == e.aspectY && m.pad == e.pad &&
                              m.padColor == e.padColor;
    const bool live = sameGeometry && m_graph.setColour(e, m_geometry);
    // The colours are stored even when the graph took them live: a later rebuild starts from
    // m_setup.
    m.brightness = e.brightness;
    m.saturation = e.saturation;
    m.contrast = e.contrast;
    m.hue = e.hue;
    if (live)
        return true;
    m.cropX = e.cropX;
    m.cropY = e.cropY;
    m.cropW = e.cropW;
    m.cropH = e.cropH;
    m.rotate = e.rotate;
    m.mirror = e.mirror;
    m.aspectX = e.aspectX;
    m.aspectY = e.aspectY;
    m.pad = e.pad;
    m.padColor = e.padColor;
    return rebuild();
}

// setSlot() is given the edits it already stores, so a loaded layer keeps its pictures and is only
// laid out again. A watermark that fails here does not fail the rebuild.
bool PictureEditor::rebuild()
{
    if (!buildGraph())
        return false;
    // The layers are laid out for the output size, which may have changed.
    for (size_t i = 0; i < m_setup.edits.watermarks.size(); ++i)
        setSlot(int(i), m_setup.edits.watermarks[i]);
    return true;
}

bool PictureEditor::setSlot(int slot, const WatermarkSlot& edits)
{
    if (slot < 0 || size_t(slot) >= m_setup.edits.watermarks.size())
        return false;
    // m_image and m_text keep one entry per slot: drawSlot() checks the slot against m_image and
    // then indexes both.
    if (m_image.size() < m_setup.edits.watermarks.size()) {
        m_image.resize(m_setup.edits.watermarks.size());
        m_text.resize(m_setup.edits.watermarks.size());
    }
    m_setup.edits.watermarks[slot] = edits;
    bool ok = true;
    std::string err;
    // Only the user's own picture may be large; the effect and frame overlays are small
    // package pictures, read at once so that they show on the next picture.
    if (m_setup.deferImages && slot == SlotUser && !m_image[slot].holds(edits.image)) {
        // The picture chosen before is no longer wanted; the new one arrives by adoptImage.
        m_image[slot] = ImageLayer();
        // A slot is listed once, however often its edits change before takeDeferredImages() is
        // called.
        if (std::find(m_deferred.begin(), m_deferred.end(), slot) == m_deferred.end())
            m_deferred.push_back(slot);
    } else if (!m_image[slot].load(edits.image, err)) {
        m_error = "watermark " + err;
        ok = false;
    }
    m_image[slot].update(edits.image, m_geometry.outW, m_geometry.outH);
    if (!edits.text.text.empty() && !m_ass)
        m_ass.reset(new AssEngine);
    if (m_ass)
        m_text[slot].update(*m_ass, edits.text, m_geometry.outW, m_geometry.outH);
    return ok;
}

// Gives the slots still waiting for a picture and empties the list, so a slot is not handed out
// again unless it is put off again.
std::vector<int> PictureEditor::takeDeferredImages()
{
    std::vector<int> out;
    for (int slot : m_deferred)
        if (size_t(slot) < m_image.size() &&
            !m_image[slot].holds(m_setup.edits.watermarks[slot].image))
            out.push_back(slot); // not adopted since
    m_deferred.clear();
    return out;
}

// Only stores the layer. One fresh from load() has no size yet and is not drawn until setSlot()
// with the same edits lays it out.
void PictureEditor::adoptImage(int slot, ImageLayer&& layer)
{
    if (slot >= 0 && size_t(slot) < m_image.size())
        m_image[slot] = std::move(layer);
}

std::vector<ImageLayer> PictureEditor::takeImages()
{
    std::vector<ImageLayer> out;
    out.swap(m_image);
    m_image.resize(out.size());
    return out;
}

void PictureEditor::setSubtitleStyle(const SubtitleStyle& style)
{
    m_setup.edits.subtitleStyle = style;
    if (m_subtitles)
        m_subtitles->setStyle(style);
}

LayerBox PictureEditor::textBox(int slot) const
{
    return slot >= 0 && size_t(slot) < m_text.size() ? m_text[slot].box() : LayerBox{};
}

LayerBox PictureEditor::imageBox(int slot) const
{
    return slot >= 0 && size_t(slot) < m_image.size() ? m_image[slot].box() : LayerBox{};
}

void PictureEditor::addSubtitlePacket(const AVPacket* packet, uint64_t start, uint64_t duration)
{
    if (m_subtitles)
        m_subtitles->addPacket(packet, start, duration);
}

void PictureEditor::drawSlot(int slot, AVFrame* frame, uint64_t t)
{
    if (slot < 0 || size_t(slot) >= m_image.size())
        return;
    ImageLayer& image = m_image[slot];
    const TextLayer& text = m_text[slot];
    // Image and text keep their own show times; the text lies under the image unless it is
    // topmost.
    const bool textOnTop = m_setup.edits.watermarks[slot].text.topmost;
    const bool showImage = image.present() && image.visibleAt(t);
    const bool showText = text.present() && text.visibleAt(t);
    if (showText && !textOnTop)
        text.draw(frame);
    if (showImage)
        image.draw(frame, t);
    if (showText && textOnTop)
        text.draw(frame);
}

bool PictureEditor::render(const AVFrame* source, uint64_t t, AVFrame* out)
{
    if (!source || !out || !m_graph.isOpen())
        return false;
    if (source->width != m_srcW || source->height != m_srcH || source->format != m_srcFmt) {
        // A stream that changes size or format mid-way gets a new graph.
        m_srcW = source->width;
        m_srcH = source->height;
        m_srcFmt = source->format;
        if (!rebuild())
            return false;
    }
    if (m_subtitles)
        m_subtitles->feedCaptions(source, t);
    // The clone shares the pixels but has its own pts, as source may not be changed. push() takes
    // a reference of its own, so the clone is freed here whether that worked or not.
    AVFrame* in = av_frame_clone(source);
    if (!in)
        return false;
    in->pts = int64_t(t);
    int err = m_graph.push(in);
    av_frame_free(&in);
    if (err < 0) {
        m_error = "edit graph: cannot take the picture";
        return false;
    }
    av_frame_unref(m_work);
    // The graph may hand on buffers that the source still uses; the layers draw in place, so a
    // shared picture is copied first.
    if (m_graph.pull(m_work) < 0 || av_frame_make_writable(m_work) < 0) {
        m_error = "edit graph: no picture";
        return false;
    }
    // The order is the depth: effect, frame, subtitles, the user's own watermark, then the slots
    // from 3 on, each over those before.
    drawSlot(SlotEffect, m_work, t);
    drawSlot(SlotFrame, m_work, t);
    // m_ass is set here, since openSubtitles() makes it before it stores m_subtitles.
    if (m_subtitles)
        m_subtitles->draw(*m_ass, m_work, t);
    drawSlot(SlotUser, m_work, t);
    for (size_t i = 3; i < m_image.size(); ++i)
        drawSlot(int(i), m_work, t);

    av_frame_unref(out);
    if (m_setup.outputPixFmt == AV_PIX_FMT_YUV420P) {
        // Hands the buffers over without a copy and leaves m_work blank for the next picture.
        av_frame_move_ref(out, m_work);
        return true;
    }
    out->format = m_setup.outputPixFmt;
    out->width = m_work->width;
    out->height = m_work->height;
    if (av_frame_get_buffer(out, 0) < 0)
        return false;
    m_sws = sws_getCachedContext(m_sws, m_work->width, m_work->height, AV_PIX_FMT_YUV420P,
                                 out->width, out->height, AVPixelFormat(out->format), SWS_BICUBIC,
                                 nullptr, nullptr, nullptr);
    if (!m_sws)
        return false;
    sws_scale(m_sws, m_work->data, m_work->linesize, 0, m_work->height, out->data, out->linesize);
    // sws_scale() writes pixels only; pts and the other properties are copied over here.
    av_frame_copy_props(out, m_work);
    return true;
}

} // namespace render
} // namespace wyc
