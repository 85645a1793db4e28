#pragma once
// Subtitles burnt into the picture: an embedded track, an external file or the
// closed captions carried in the video, styled and drawn by libass (bitmap
// subtitles are scaled and blended as they are).
#include <memory>
#include <string>
#include <vector>

#include "AssEngine.h"
#include "EditSettings.h"
#include "RgbaBitmap.h"
#include "media_io.h"

extern "C" {
#include <libavutil/rational.h>
}

struct AVFrame;
struct AVCodecContext;
struct AVCodecParameters;
struct AVPacket;
struct ass_track;

namespace wyc
{
namespace render
{

class SubtitleLayer
{
public:
    SubtitleLayer();
    ~SubtitleLayer();
    SubtitleLayer(const SubtitleLayer&) = delete;
    SubtitleLayer& operator=(const SubtitleLayer&) = delete;

    // Reads every cue of the chosen subtitle. `media` is the source whose embedded
    // track or captions are used.
    bool load(AssEngine& ass, const SubtitleChoice& choice, const Source& media,
              std::string& error);
    // An embedded track whose packets the caller hands over as it reads them.
    bool openTrack(AssEngine& ass, const AVCodecParameters* params, int videoW, int videoH,
                   std::string& error);
    void addPacket(const AVPacket* packet, uint64_t start, uint64_t duration);
    bool active() const { return m_track || !m_bitmaps.empty() || m_captions; }
    void setStyle(const SubtitleStyle& style);
    // Captions: the side data of each decoded source picture feeds the track.
    void feedCaptions(const AVFrame* sourceFrame, uint64_t sourceTimeUs);
    // Draws the cues shown at source time t onto the output picture.
    void draw(AssEngine& ass, AVFrame* frame, uint64_t t);

private:
    void applyStyle();
    bool readStream(const Source& source, int subtitlePosition, bool embedded, std::string& error);
    // charset: of a text subtitle that is not UTF-8, empty otherwise.
    bool openDecoder(const AVCodecParameters* params, AVRational timeBase, int videoW, int videoH,
                     std::string& error, const std::string& charset = std::string());
    void decodePacket(const AVPacket* packet, int64_t start, int64_t duration);

    struct BitmapCue {
        int64_t start = 0, end = 0; // µs
        int x = 0, y = 0;           // in the subtitle's own canvas
        RgbaBitmap bitmap;
    };
    ass_track* m_track = nullptr;
    AssEngine* m_ass = nullptr;
    std::vector<BitmapCue> m_bitmaps;
    int m_canvasW = 0, m_canvasH = 0;
    SubtitleStyle m_style;
    bool m_captions = false;
    AVCodecContext* m_ccDecoder = nullptr;
    AVCodecContext* m_dec = nullptr;
};

} // namespace render
} // namespace wyc
