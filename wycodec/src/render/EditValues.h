#pragma once
// The edit values the renderer works from, grouped by layer. The conversion
// settings object and the player both fill these; the renderer reads them only.
#include <cstdint>
#include <string>
#include <vector>

namespace wyc {
namespace render {

struct RectF {
    double x = 0, y = 0, w = 1, h = 1;
};

// Crop, turn, mirror, colour and fit of the picture.
struct PictureEdits {
    RectF crop;                 // fractions of the source picture
    int rotate = 0;             // clockwise degrees; rounded to quarter turns
    bool mirror = false;        // horizontal, after the rotation
    bool pad = true;            // fit with bars (true) or stretch (false)
    uint32_t padColor = 0xFF000000u;  // ARGB, alpha ignored
    unsigned aspectX = 0, aspectY = 0;  // display aspect of the content; 0:0 = source's
    int brightness = 0;         // -255..255 luminance offset
    int saturation = 100;       // percent
    int contrast = 100;         // percent
    int hue = 0;                // degrees -180..180
};

struct ImageLayerEdits {
    std::string file;           // empty: no image layer
    std::string maskFile;
    bool mirror = false;
    double posX = 0, posY = 0;  // top-left, fractions of the picture
    unsigned scaleX = 100, scaleY = 100;
    int angle = 0;
    unsigned alpha = 255;
    unsigned mixMode = 0;       // 0 normal, 1 screen, 2 multiply, 3 overlay, 4 add, 5 lighten, 6 darken, 7 soft light
    double width = 0, height = 0;  // fractions; 0,0 = own pixel size at a 720-line picture
    bool loop = true;
    RectF crop;                 // used part of the picture
    uint64_t showStart = 0, showEnd = 0;    // source time; end 0 = to the end
    uint64_t splitStart = 0, splitEnd = 0;  // part of an animation's own timeline
};

struct TextLayerEdits {
    std::string text;           // empty: no text layer
    unsigned alpha = 255;
    double posX = 0, posY = 0;
    int angle = 0;
    bool bold = false, italic = false, underline = false, strikeout = false;
    unsigned size = 28;         // pixels at a 720-line picture
    std::string font;           // family; "" = default
    uint32_t color = 0xFFFFFFFFu;
    uint32_t outlineColor = 0xFF000000u;
    double outlineSize = 1.0;
    uint32_t shadowColor = 0x80000000u;
    double shadowOffset = 0.5;
    unsigned scaleX = 100, scaleY = 100;
    bool topmost = true;        // text above the image of its slot
    double spacingH = 0, spacingV = 0;
    uint64_t showStart = 0, showEnd = 0;
};

struct WatermarkSlot {
    ImageLayerEdits image;
    TextLayerEdits text;
    bool empty() const { return image.file.empty() && text.text.empty(); }
};

enum { SlotUser = 0, SlotEffect = 1, SlotFrame = 2, SlotCount = 3 };

struct SubtitleStyle {
    unsigned alpha = 255;
    unsigned scaleX = 100, scaleY = 100;
    int64_t delay = 0;          // µs, positive = later
    std::string font;
    bool bold = false, italic = false, underline = false, strikeout = false;
    unsigned size = 18;         // units of a 288-line script
    uint32_t color = 0xFFFFFFFFu;
    uint32_t shadowColor = 0x80000000u;
    uint32_t outlineColor = 0xFF000000u;
    double shadowOffset = 0.5;
    double outlineSize = 1.0;
    double marginH = 0.05, marginV = 0.05;  // fractions of the picture
    int align = 0;              // 0 bottom, 16 top, 32 middle; low bits 0 centre, 1 left, 2 right
    double spacingH = 0, spacingV = 0;
};

// Which subtitle is drawn into the picture.
struct SubtitleChoice {
    int streamIndex = -1;       // embedded subtitle track (position among the subtitle tracks); -1 none
    std::string file;           // external subtitle file; wins over the index
    bool closedCaptions = false;  // captions carried in the video
};

struct BackgroundEdits {
    std::string file;           // empty: none
    bool loop = true;
    unsigned mixMode = 0;       // 0 mix, 1 replace the source audio
    unsigned volume = 100;
    unsigned weight = 50;       // 0..100 against the source audio
    uint64_t showStart = 0, showEnd = 0;    // source time; end 0 = to the end
    uint64_t splitStart = 0, splitEnd = 0;  // part of the file; 0,0 = all
};

struct AudioEdits {
    unsigned volume = 100;
    unsigned rate = 100;        // pitch and tempo
    unsigned speed = 100;       // tempo only
    std::vector<double> eqFrequencies;  // Hz
    std::vector<double> eqGains;        // dB
    BackgroundEdits background;
    bool neutral() const {
        return volume == 100 && rate == 100 && speed == 100 && eqFrequencies.empty() &&
               background.file.empty();
    }
    // Output length = source length × factor; the pictures are retimed the same way.
    double timeFactor() const {
        const double r = rate ? rate : 100, s = speed ? speed : 100;
        return (100.0 / r) * (100.0 / s);
    }
};

}  // namespace render
}  // namespace wyc
