// Every edit a conversion, a merge task or the player applies to the pictures and the
// sound, as plain values. The settings object fills it through its setters; the edit
// renderers read it.
#pragma once
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "FontFile.h"

namespace wyc
{
namespace render
{

using Time = unsigned long long; // µs
using STime = long long;         // signed µs

// A setting that is no finite number counts as `fallback`.
inline double finiteOr(double v, double fallback)
{
    return std::isfinite(v) ? v : fallback;
}

struct WatermarkImage {
    std::string file;                                 // empty = no image layer
    std::shared_ptr<const std::vector<uint8_t>> data; // picture bytes given as a stream
    std::string maskFile;
    bool mirror = false;
    double x = 0, y = 0;                 // top-left, fractions of the picture
    unsigned scaleX = 100, scaleY = 100; // percent
    int angle = 0;                       // degrees
    unsigned alpha = 255;
    unsigned mixMode = 0;         // 0 normal, 1 screen, 2 multiply, 3 overlay, 4 add,
                                  // 5 lighten, 6 darken, 7 soft light
    double width = 0, height = 0; // fractions; 0,0 = own size relative to 720 lines
    bool loop = true;
    double cropX = 0, cropY = 0, cropW = 1, cropH = 1;
    Time showStart = 0, showEnd = 0; // source timeline, end 0 = to the end
    Time splitStart = 0, splitEnd = 0;
    int placement = 0; // placement code of an overlay slot (0 = position)

    bool present() const { return !file.empty() || (data && !data->empty()); }
};

struct WatermarkText {
    std::string text; // empty = no text layer
    unsigned alpha = 255;
    double x = 0, y = 0;
    int angle = 0;
    bool bold = false;
    unsigned size = 28;                       // pixels at 720 lines
    std::string font;                         // empty = default font
    std::shared_ptr<const FontFile> fontFile; // when set, used instead of `font`
    uint32_t color = 0xFFFFFFFFu;
    uint32_t outlineColor = 0xFF000000u;
    double outlineSize = 1.0;
    uint32_t shadowColor = 0x80000000u;
    double shadowOffset = 0.5;
    bool italic = false, underline = false, strikeout = false;
    unsigned scaleX = 100, scaleY = 100;
    bool topmost = false;
    double spacingH = 0, spacingV = 0;
    Time showStart = 0, showEnd = 0;
    unsigned align = 0; // lines within the box: 0 centred, 1 left, 2 right
};

struct WatermarkSlot {
    WatermarkImage image;
    WatermarkText text;
};

struct SubtitleStyle {
    unsigned alpha = 255;
    unsigned scaleX = 100, scaleY = 100;
    STime delay = 0;                          // µs, positive = later
    std::string font;                         // empty = default font
    std::shared_ptr<const FontFile> fontFile; // when set, used instead of `font`
    bool bold = false, italic = false, underline = false, strikeout = false;
    unsigned size = 18; // units of a 288-line script
    uint32_t color = 0xFFFFFFFFu;
    uint32_t shadowColor = 0x80000000u;
    uint32_t outlineColor = 0xFF000000u;
    double shadowOffset = 1.0;
    double outlineSize = 1.0;
    double marginH = 0.05, marginV = 0.05; // fractions of width / height
    int align = 0;                         // 0 bottom, 16 top, 32 middle; low bits 0 centre,
                                           // 1 left, 2 right
    double spacingH = 0, spacingV = 0;
    int angle = 0;                             // degrees, counter-clockwise about the line
    double imageOffsetH = 0, imageOffsetV = 0; // picture cues moved right / down,
                                               // fractions of the picture
};

// Which subtitles the output gets (burnt in when transcoding, copied when lossless).
struct SubtitleChoice {
    int index = -1;   // embedded track of the program, -1 none
    std::string file; // external subtitle file
    bool closedCaptions = false;
    bool maskSet = false; // lossless: the mask decides while set
    unsigned long long mask = 0;
    int codec = 0;         // lossless text codec (library id), 0 = keep
    std::string languages; // lossless: extra languages to keep
};

struct AudioBackground {
    std::string file; // empty = none
    bool loop = false;
    unsigned mixMode = 0; // 0 mix, 1 replace the source audio
    unsigned volume = 100;
    unsigned weight = 50;            // g_bg = min(1, w/50), g_src = min(1, (100-w)/50)
    Time showStart = 0, showEnd = 0; // source timeline
    Time splitStart = 0, splitEnd = 0;
    std::vector<std::pair<double, double>> equalizer; // (Hz, dB), the background alone
};

struct EditSettings {
    // Picture, applied in this order: crop, rotation, mirror, colour, fit, layers.
    int brightness = 0;                                // -255..255
    int saturation = 100;                              // percent
    int contrast = 100;                                // percent
    int hue = 0;                                       // degrees -180..180
    double cropX = 0, cropY = 0, cropW = 1, cropH = 1; // fractions of the source
    int rotate = 0;                                    // degrees clockwise (quarter turns)
    bool mirror = false;                               // horizontal, after the rotation
    unsigned aspectX = 0, aspectY = 0;                 // content aspect, 0:0 = the cropped source's
    bool pad = true;
    uint32_t padColor = 0xFF000000u;

    // Layers: slot 0 user watermark, 1 effect overlay, 2 frame overlay.
    std::vector<WatermarkSlot> watermarks = std::vector<WatermarkSlot>(3);

    SubtitleChoice subtitle;
    SubtitleStyle subtitleStyle;

    // Sound.
    unsigned volume = 100;                            // percent
    unsigned rate = 100;                              // percent: pitch and tempo, pictures retimed
    unsigned speed = 100;                             // percent: tempo, pictures retimed
    std::vector<std::pair<double, double>> equalizer; // (Hz, dB)
    std::vector<AudioBackground> backgrounds = std::vector<AudioBackground>(1);
};

} // namespace render
} // namespace wyc
