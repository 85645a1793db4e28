#pragma once
// Every picture edit of one item, applied to decoded source pictures in a fixed
// order: crop, quarter turn, mirror, colour, fit; then the layers bottom to top:
// effect overlay, frame overlay, subtitles, user watermark. The conversion and
// the preview player both render through this class.
#include <memory>
#include <string>
#include <vector>

#include "AssEngine.h"
#include "EditSettings.h"
#include "GeometryGraph.h"
#include "ImageLayer.h"
#include "PictureGeometry.h"
#include "SubtitleLayer.h"
#include "TextLayer.h"
#include "media_io.h"

struct AVFrame;
struct SwsContext;
struct AVCodecParameters;
struct AVPacket;

namespace wyc
{
namespace render
{

enum { SlotUser = 0, SlotEffect = 1, SlotFrame = 2 };

struct PictureEditorSetup {
    EditSettings edits;
    // The embedded subtitle track: its parameters (packets then come through
    // addSubtitlePacket), or else the source to read it from (a file, a stream or a
    // disc title).
    const AVCodecParameters* subtitleParams = nullptr;
    Source source;
    int outputWidth = 0, outputHeight = 0; // 0,0 = the fitted content size
    int outputPixFmt = 0;                  // AVPixelFormat of the delivered pictures (yuv420p = 0)
    // A watermark, mask or subtitle file that cannot be read fails the open; when
    // false the layer is left out instead (the preview keeps playing).
    bool strictSources = true;
    // Slice threads of the picture graph, 0 = one per core. A player, which rebuilds its
    // graph on every change and item, asks for 1.
    int threads = 0;
    // The user's watermark picture and mask, when the layer does not hold them yet, are not
    // read here: the slot is listed for takeDeferredImages and the layer stays empty until
    // adoptImage. A player reads it on a thread of its own, as a large picture takes seconds.
    bool deferImages = false;
};

class PictureEditor
{
public:
    PictureEditor();
    ~PictureEditor();
    PictureEditor(const PictureEditor&) = delete;
    PictureEditor& operator=(const PictureEditor&) = delete;

    // srcPixFmt: AVPixelFormat of the decoded pictures.
    bool open(const PictureEditorSetup& setup, int srcW, int srcH, int srcPixFmt, int sarNum,
              int sarDen);
    const std::string& error() const { return m_error; }
    const PictureGeometry& geometry() const { return m_geometry; }
    int outputWidth() const { return m_geometry.outW; }
    int outputHeight() const { return m_geometry.outH; }

    // One edited picture for one source picture shown at source time t (µs).
    // out receives a new picture in the output format; its pts is left to the caller.
    bool render(const AVFrame* source, uint64_t t, AVFrame* out);

    // Live changes (the preview): each keeps what did not change.
    bool setPicture(const EditSettings& edits); // the picture fields only
    bool setSlot(int slot, const WatermarkSlot& edits);
    // With deferImages: the slots whose picture was left unread since the last call.
    std::vector<int> takeDeferredImages();
    // A layer loaded elsewhere (ImageLayer::load, then update for this editor's output size)
    // replaces the slot's; setSlot then lays it out again.
    void adoptImage(int slot, ImageLayer&& layer);
    // Hands over every image layer (read pictures), leaving the slots empty.
    std::vector<ImageLayer> takeImages();
    void setSubtitleStyle(const SubtitleStyle& style);
    // Another subtitle source (one turns the others off); params as in the setup.
    bool setSubtitles(const SubtitleChoice& choice, const AVCodecParameters* params);
    void addSubtitlePacket(const AVPacket* packet, uint64_t start, uint64_t duration);

    // The drawn boxes of a slot's layers, fractions of the output picture.
    LayerBox textBox(int slot) const;
    LayerBox imageBox(int slot) const;

private:
    bool buildGraph();
    bool rebuild(); // the graph built again and the layers laid out for it
    bool openSubtitles();
    void drawSlot(int slot, AVFrame* frame, uint64_t t);

    PictureEditorSetup m_setup;
    int m_srcW = 0, m_srcH = 0, m_srcFmt = -1, m_sarNum = 0, m_sarDen = 0;
    PictureGeometry m_geometry;
    GeometryGraph m_graph;
    std::unique_ptr<AssEngine> m_ass;
    std::vector<TextLayer> m_text;
    std::vector<ImageLayer> m_image;
    std::vector<int> m_deferred;
    std::unique_ptr<SubtitleLayer> m_subtitles;
    AVFrame* m_work = nullptr;
    SwsContext* m_sws = nullptr;
    std::string m_error;
};

} // namespace render
} // namespace wyc
