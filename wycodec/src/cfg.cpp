/*
 * Keeps conversion settings behind an opaque handle and offers a C function for each change. A
 * setter resolves the handle, locks that object's mutex and writes into its Settings, returning 1
 * on success and 0 when the handle is unknown or the input is refused. copySettings takes the same
 * lock and hands back a snapshot, so later edits do not alter a copy already taken. Watermark and
 * audio background setters act on a currently selected slot, so a slot must exist and be selected
 * before its properties are set.
 */
#include "cfg.h"

#include <cstdio>
#include <memory>
#include <mutex>

#include "registry.h"
#include "stream.h"
#include "wycodec.h"

namespace wyc
{

// The object behind a handle; one mutex per object, since the user-interface thread
// fills it and the converter thread adds chapters.
struct CfgObject {
    std::mutex mutex;
    Settings s;
};

// Copies the settings under the object's lock, so a reader cannot see a setter's half-finished
// change. An unknown handle yields default Settings; since those look like an untouched
// configuration, pass valid to tell the two apart. valid may be null.
Settings copySettings(void* cfg, bool* valid)
{
    auto obj = lookup<CfgObject>(cfg, Kind::Cfg);
    if (valid)
        *valid = bool(obj);
    if (!obj)
        return Settings();
    std::lock_guard<std::mutex> lock(obj->mutex);
    return obj->s;
}

} // namespace wyc

using namespace wyc;
using render::AudioBackground;
using render::WatermarkImage;
using render::WatermarkText;

namespace
{

// Common path of the setters: f runs with the object locked, and its int result becomes the API
// result. f must not call edit or copySettings on the same handle, because std::mutex is not
// recursive.
template <class F> int edit(void* cfg, F f)
{
    auto obj = lookup<CfgObject>(cfg, Kind::Cfg);
    if (!obj)
        return 0;
    std::lock_guard<std::mutex> lock(obj->mutex);
    return f(obj->s);
}

// Gives the image half of the selected watermark slot, or null when the selection is negative or
// past the end; with two slots, selection 2 gives null. The pointer goes into the vector, so use
// it only under the lock and before any resize.
WatermarkImage* slotImage(Settings& s)
{
    auto& w = s.edits.watermarks;
    return s.watermarkSlot >= 0 && size_t(s.watermarkSlot) < w.size()
               ? &w[size_t(s.watermarkSlot)].image
               : nullptr;
}

// Text half of the same slot that slotImage addresses: one selection serves both the image and the
// text setters.
WatermarkText* slotText(Settings& s)
{
    auto& w = s.edits.watermarks;
    return s.watermarkSlot >= 0 && size_t(s.watermarkSlot) < w.size()
               ? &w[size_t(s.watermarkSlot)].text
               : nullptr;
}

// Same rule as slotImage, but with the separate backgroundSlot selection, so choosing a watermark
// does not move the background selection.
AudioBackground* slotBackground(Settings& s)
{
    auto& b = s.edits.backgrounds;
    return s.backgroundSlot >= 0 && size_t(s.backgroundSlot) < b.size()
               ? &b[size_t(s.backgroundSlot)]
               : nullptr;
}

// Turns a null C string into an empty one, since constructing std::string from null is undefined.
// Passing null to a text setter therefore clears the value.
std::string str(const char* p)
{
    return p ? std::string(p) : std::string();
}

// Slot setters: 0 when the addressed slot does not exist.
#define WM_IMAGE(...)                                                                              \
    return edit(cfg, [&](Settings& s) {                                                            \
        auto* im = slotImage(s);                                                                   \
        if (!im)                                                                                   \
            return 0;                                                                              \
        __VA_ARGS__;                                                                               \
        return 1;                                                                                  \
    })
// The argument sees t, the selected slot's text, as well as the enclosing function's parameters.
// The macro is variadic so that commas inside the statements do not split them into separate macro
// arguments.
#define WM_TEXT(...)                                                                               \
    return edit(cfg, [&](Settings& s) {                                                            \
        auto* t = slotText(s);                                                                     \
        if (!t)                                                                                    \
            return 0;                                                                              \
        __VA_ARGS__;                                                                               \
        return 1;                                                                                  \
    })
// Here b is the selected background. Like its siblings, the macro expands to a return statement,
// so code placed after it in a function would not run.
#define BG(...)                                                                                    \
    return edit(cfg, [&](Settings& s) {                                                            \
        auto* b = slotBackground(s);                                                               \
        if (!b)                                                                                    \
            return 0;                                                                              \
        __VA_ARGS__;                                                                               \
        return 1;                                                                                  \
    })
// For settings that need no slot. The argument may contain its own return, which leaves the lambda
// early and replaces the final 1; it must return an int, as the lambda's return type is deduced
// from all its returns.
#define SET(...)                                                                                   \
    return edit(cfg, [&](Settings& s) {                                                            \
        __VA_ARGS__;                                                                               \
        return 1;                                                                                  \
    })

} // namespace

extern "C" {

WYC_API wyc_cfg* wyc_cfg_create(void)
{
    return registerHandle(Kind::Cfg, std::make_shared<CfgObject>());
}

// Returns 1 only if retire accepts the handle as a configuration.
WYC_API int wyc_cfg_release(wyc_cfg* cfg)
{
    return retire<CfgObject>(cfg, Kind::Cfg) ? 1 : 0;
}

WYC_API int wyc_cfg_op1(wyc_cfg* cfg, int value)
{
    // Stores exactly 0 or 1, whatever non-zero value is passed.
    SET(s.transcodeVideo = value ? 1 : 0);
}

WYC_API int wyc_cfg_op2(wyc_cfg* cfg, int value)
{
    SET(s.transcodeAudio = value ? 1 : 0);
}

WYC_API int wyc_cfg_op3(wyc_cfg* cfg, int value)
{
    // Kept as given: unlike the size, rate and bitrate setters, this one does no range check, and
    // the same goes for the codec and profile numbers below.
    SET(s.profileMode = value);
}

WYC_API int wyc_cfg_op4(wyc_cfg* cfg, const char* text)
{
    SET(s.encoderOptions = str(text));
}

WYC_API int wyc_cfg_op5(wyc_cfg* cfg, const char* text)
{
    SET(s.audioLanguages = str(text));
}

WYC_API int wyc_cfg_op6(wyc_cfg* cfg, const char* text)
{
    SET(s.edits.subtitle.languages = str(text));
}

WYC_API int wyc_cfg_op7(wyc_cfg* cfg, int value)
{
    // Writes the configuration-wide placement and also the selected watermark image, if there is
    // one. Without a valid slot the call still returns 1, and images in other slots keep their own
    // placement.
    SET(s.overlayPlacement = value; if (auto* im = slotImage(s)) im->placement = value);
}

WYC_API int wyc_cfg_set_video_codec(wyc_cfg* cfg, int codec_id)
{
    SET(s.videoCodec = codec_id);
}

WYC_API int wyc_cfg_set_audio_codec(wyc_cfg* cfg, int codec_id)
{
    SET(s.audioCodec = codec_id);
}

WYC_API int wyc_cfg_set_video_profile(wyc_cfg* cfg, int profile)
{
    SET(s.profile = profile);
}

WYC_API int wyc_cfg_set_video_size(wyc_cfg* cfg, int width, int height)
{
    // Zero is accepted for either side; a negative value is refused before the lock, leaving the
    // previous size in place.
    if (width < 0 || height < 0)
        return 0;
    SET(s.width = width; s.height = height);
}

WYC_API int wyc_cfg_set_frame_rate(wyc_cfg* cfg, unsigned int num, unsigned int den)
{
    // Refuses a zero in either part, so a stored rate never gets a zero denominator from here.
    // Fractional rates are passed as a pair, for example 30000 and 1001 for about 29.97.
    if (!num || !den)
        return 0;
    SET(s.frameRateNum = num; s.frameRateDen = den);
}

WYC_API int wyc_cfg_set_video_bitrate(wyc_cfg* cfg, int bps)
{
    if (bps < 0)
        return 0;
    SET(s.videoBitrate = bps);
}

WYC_API int wyc_cfg_set_audio_channels(wyc_cfg* cfg, int channels)
{
    // Accepts 1 to 8 channels; anything else returns 0 and keeps the old count.
    if (channels <= 0 || channels > 8)
        return 0;
    SET(s.channels = channels);
}

WYC_API int wyc_cfg_set_audio_sample_rate(wyc_cfg* cfg, int hz)
{
    if (hz <= 0 || hz > 384000)
        return 0;
    SET(s.sampleRate = hz);
}

WYC_API int wyc_cfg_set_audio_bitrate(wyc_cfg* cfg, int bps)
{
    if (bps < 0)
        return 0;
    SET(s.audioBitrate = bps);
}

WYC_API int wyc_cfg_set_video_quality(wyc_cfg* cfg, int quality)
{
    // Out-of-range quality is pulled to the nearest limit rather than refused: 150 is stored as
    // 100 and -5 as 0, and both calls return 1.
    SET(s.videoQuality = quality < 0 ? 0 : quality > 100 ? 100 : quality);
}

WYC_API int wyc_cfg_set_audio_quality(wyc_cfg* cfg, int quality)
{
    SET(s.audioQuality = quality < 0 ? 0 : quality > 100 ? 100 : quality);
}

WYC_API int wyc_cfg_add_chapter(wyc_cfg* cfg, wyc_time start, wyc_time duration, const char* title)
{
    // Appends without sorting or checking for overlap, so chapters stay in call order.
    // chaptersGiven records that at least one was supplied through this call.
    SET(s.chapters.push_back({start, duration, str(title)}); s.chaptersGiven = true);
}

// Adds or replaces one metadata entry; a null or empty key is refused. A null value is stored as
// an empty string rather than removing the entry.
WYC_API int wyc_cfg_set_metadata(wyc_cfg* cfg, const char* key, const char* value)
{
    if (!key || !*key)
        return 0;
    const std::string k(key);
    // For this key, value is not text but a pointer to a wyc_blob, cast to fit the signature. The
    // bytes are copied, so the caller may release the blob afterwards. A null or empty blob clears
    // the cover and still returns 1.
    if (k == "cover_image") {
        auto* blob = reinterpret_cast<const wyc_blob*>(value);
        SET(s.cover.clear(); if (blob && blob->data && blob->size)
                                 s.cover.assign(blob->data, blob->data + blob->size));
    }
    // Replaces the value in place if the key exists, and the inner return then skips the append.
    // Keys therefore stay unique and keep the order in which they were first set.
    SET(for (auto& kv
             : s.metadata) if (kv.first == k) {
        kv.second = str(value);
        return 1;
    } s.metadata.emplace_back(k, str(value)));
}

WYC_API int wyc_cfg_set_program_index(wyc_cfg* cfg, int index)
{
    // An index that normaliseIndex maps to a negative number selects program 0, whereas the audio
    // setter below stores that negative result.
    SET(s.programIndex = normaliseIndex(index) < 0 ? 0 : index);
}

WYC_API int wyc_cfg_set_audio_index(wyc_cfg* cfg, int index)
{
    SET(s.audioIndex = normaliseIndex(index));
}

WYC_API int wyc_cfg_set_audio_track_mask(wyc_cfg* cfg, unsigned long long mask)
{
    // The separate flag lets a mask of 0 be told apart from no mask having been set.
    SET(s.audioMaskSet = true; s.audioMask = mask);
}

WYC_API int wyc_cfg_set_subtitle_index(wyc_cfg* cfg, int index)
{
    // Track index, external file and closed captions are alternative subtitle sources, and
    // choosing one clears the other two. The clearing depends on the raw index, so a negative one
    // leaves a chosen file or captions untouched.
    SET(s.edits.subtitle.index = normaliseIndex(index); if (index >= 0) {
        s.edits.subtitle.file.clear();
        s.edits.subtitle.closedCaptions = false;
    });
}

WYC_API int wyc_cfg_set_subtitle_file(wyc_cfg* cfg, const char* path)
{
    // A real path takes over from the track and captions. A null or empty path only clears the
    // file; a track index dropped earlier does not come back.
    SET(s.edits.subtitle.file = str(path); if (path && *path) {
        s.edits.subtitle.index = -1;
        s.edits.subtitle.closedCaptions = false;
    });
}

WYC_API int wyc_cfg_enable_closed_caption(wyc_cfg* cfg, int on)
{
    // Turning captions on drops the track and file; turning them off changes only the flag and
    // does not restore either.
    SET(s.edits.subtitle.closedCaptions = on != 0; if (on) {
        s.edits.subtitle.index = -1;
        s.edits.subtitle.file.clear();
    });
}

WYC_API int wyc_cfg_set_subtitle_track_mask(wyc_cfg* cfg, unsigned long long mask)
{
    SET(s.edits.subtitle.maskSet = true; s.edits.subtitle.mask = mask);
}

WYC_API int wyc_cfg_set_subtitle_codec(wyc_cfg* cfg, int codec_id)
{
    SET(s.edits.subtitle.codec = codec_id);
}

WYC_API int wyc_cfg_set_video_brightness(wyc_cfg* cfg, int offset)
{
    // Limited to -255 to 255, so 300 becomes 255. Saturation, contrast and hue below are stored as
    // given.
    SET(s.edits.brightness = offset < -255 ? -255 : offset > 255 ? 255 : offset);
}

WYC_API int wyc_cfg_set_video_saturation(wyc_cfg* cfg, int percent)
{
    SET(s.edits.saturation = percent);
}

WYC_API int wyc_cfg_set_video_contrast(wyc_cfg* cfg, int percent)
{
    SET(s.edits.contrast = percent);
}

WYC_API int wyc_cfg_set_video_hue(wyc_cfg* cfg, int degrees)
{
    SET(s.edits.hue = degrees);
}

WYC_API int wyc_cfg_set_video_aspect_ratio(wyc_cfg* cfg, unsigned int x, unsigned int y)
{
    SET(s.edits.aspectX = x; s.edits.aspectY = y);
}

WYC_API int wyc_cfg_set_video_rotate(wyc_cfg* cfg, int degrees)
{
    SET(s.edits.rotate = degrees);
}

WYC_API int wyc_cfg_set_video_mirror(wyc_cfg* cfg, unsigned int mirror)
{
    SET(s.edits.mirror = mirror != 0);
}

WYC_API int wyc_cfg_set_video_pad_and_color(wyc_cfg* cfg, unsigned int pad, unsigned int argb)
{
    // Any non-zero pad enables padding; the colour is stored even when padding is off.
    SET(s.edits.pad = pad != 0; s.edits.padColor = argb);
}

WYC_API int wyc_cfg_set_video_crop(wyc_cfg* cfg, double x, double y, double width, double height)
{
    // The rectangle is given as fractions of the whole, with 1 as the full extent. The small
    // excess over 1 tolerates rounding: x 0.25 with width 0.75 passes, x 0.5 with width 0.6 does
    // not. Because the test is written as a negated conjunction, a NaN fails it and is refused
    // too.
    if (!(x >= 0 && y >= 0 && width > 0 && height > 0 && x + width <= 1.0001 &&
          y + height <= 1.0001))
        return 0;
    SET(s.edits.cropX = x; s.edits.cropY = y; s.edits.cropW = width; s.edits.cropH = height);
}

WYC_API int wyc_cfg_set_watermark_max_count(wyc_cfg* cfg, int count)
{
    // Sets how many watermark slots exist, from 0 to 16, and must come before a slot can be used.
    // Existing slots keep their contents, growth adds default ones, and shrinking discards those
    // at the end. The selection is not moved, so after a shrink it may point past the end, and
    // slot setters then return 0.
    if (count < 0 || count > 16)
        return 0;
    SET(s.edits.watermarks.resize(size_t(count)));
}

WYC_API int wyc_cfg_set_watermark_index(wyc_cfg* cfg, int slot)
{
    // Stores the selection even when no such slot exists, and the inner return reports whether it
    // does. With a count of 2, slot 1 gives 1 and slot 2 gives 0. After a 0, watermark setters
    // fail rather than fall back to the slot chosen before.
    SET(s.watermarkSlot = normaliseIndex(slot);
        return s.watermarkSlot >= 0 && size_t(s.watermarkSlot) < s.edits.watermarks.size() ? 1 : 0);
}

WYC_API int wyc_cfg_set_watermark_image_stream(wyc_cfg* cfg, wyc_stream* stream)
{
    auto st = lookup<Stream>(stream, Kind::Stream);
    if (!st)
        return 0;
    // The stream is read before the configuration is locked, so a long read does not hold up other
    // users of the settings. The bytes are held through a shared pointer to const data, since
    // nothing edits them after loading.
    auto bytes = std::make_shared<const std::vector<uint8_t>>(st->readAll());
    // An empty read counts as failure and leaves the slot's present image as it was.
    if (bytes->empty())
        return 0;
    WM_IMAGE(im->data = bytes);
}

WYC_API int wyc_cfg_set_watermark_image_file(wyc_cfg* cfg, const char* path)
{
    // Bytes from an earlier stream call are dropped, so they do not linger beside the new path.
    // The path is only stored here; the file is not opened, so a 1 does not mean it exists.
    WM_IMAGE(im->file = str(path); im->data.reset());
}

WYC_API int wyc_cfg_set_watermark_image_mask_file(wyc_cfg* cfg, const char* path)
{
    WM_IMAGE(im->maskFile = str(path));
}

WYC_API int wyc_cfg_set_watermark_image_mirror(wyc_cfg* cfg, unsigned int mirror)
{
    WM_IMAGE(im->mirror = mirror != 0);
}

WYC_API int wyc_cfg_set_watermark_image_position(wyc_cfg* cfg, double x, double y)
{
    WM_IMAGE(im->x = x; im->y = y);
}

WYC_API int wyc_cfg_set_watermark_image_scale(wyc_cfg* cfg, unsigned int x_percent,
                                              unsigned int y_percent)
{
    WM_IMAGE(im->scaleX = x_percent; im->scaleY = y_percent);
}

WYC_API int wyc_cfg_set_watermark_image_angle(wyc_cfg* cfg, int degrees)
{
    WM_IMAGE(im->angle = degrees);
}

WYC_API int wyc_cfg_set_watermark_image_alpha(wyc_cfg* cfg, unsigned int alpha)
{
    // Only the upper limit needs a check because the parameter is unsigned; 300 becomes 255.
    WM_IMAGE(im->alpha = alpha > 255 ? 255 : alpha);
}

WYC_API int wyc_cfg_set_watermark_image_mix_mode(wyc_cfg* cfg, unsigned int mode)
{
    WM_IMAGE(im->mixMode = mode);
}

WYC_API int wyc_cfg_set_watermark_image_size(wyc_cfg* cfg, double width, double height)
{
    WM_IMAGE(im->width = width; im->height = height);
}

WYC_API int wyc_cfg_set_watermark_image_loop(wyc_cfg* cfg, unsigned int loop)
{
    WM_IMAGE(im->loop = loop != 0);
}

WYC_API int wyc_cfg_set_watermark_image_crop(wyc_cfg* cfg, double x, double y, double width,
                                             double height)
{
    WM_IMAGE(im->cropX = x; im->cropY = y; im->cropW = width; im->cropH = height);
}

WYC_API int wyc_cfg_set_watermark_text(wyc_cfg* cfg, const char* text)
{
    // Text goes to the same selected slot as the image setters, so one slot can hold both a
    // picture and a caption.
    WM_TEXT(t->text = str(text));
}

WYC_API int wyc_cfg_set_watermark_text_alpha(wyc_cfg* cfg, unsigned int alpha)
{
    // Same cap of 255 as for the image, but stored separately, so text and image in one slot can
    // differ in opacity.
    WM_TEXT(t->alpha = alpha > 255 ? 255 : alpha);
}

WYC_API int wyc_cfg_set_watermark_text_position(wyc_cfg* cfg, double x, double y)
{
    WM_TEXT(t->x = x; t->y = y);
}

WYC_API int wyc_cfg_set_watermark_text_angle(wyc_cfg* cfg, int degrees)
{
    WM_TEXT(t->angle = degrees);
}

WYC_API int wyc_cfg_set_watermark_text_bold(wyc_cfg* cfg, unsigned int on)
{
    WM_TEXT(t->bold = on != 0);
}

WYC_API int wyc_cfg_set_watermark_text_size(wyc_cfg* cfg, unsigned int size)
{
    WM_TEXT(t->size = size);
}

WYC_API int wyc_cfg_set_watermark_text_font(wyc_cfg* cfg, const char* family)
{
    WM_TEXT(t->font = str(family));
}

WYC_API int wyc_cfg_set_watermark_text_color(wyc_cfg* cfg, unsigned int argb)
{
    WM_TEXT(t->color = argb);
}

WYC_API int wyc_cfg_set_watermark_text_outline_color(wyc_cfg* cfg, unsigned int argb)
{
    WM_TEXT(t->outlineColor = argb);
}

WYC_API int wyc_cfg_set_watermark_text_outline_size(wyc_cfg* cfg, double size)
{
    WM_TEXT(t->outlineSize = size);
}

WYC_API int wyc_cfg_set_watermark_text_shadow_color(wyc_cfg* cfg, unsigned int argb)
{
    WM_TEXT(t->shadowColor = argb);
}

WYC_API int wyc_cfg_set_watermark_text_shadow_offset(wyc_cfg* cfg, double offset)
{
    WM_TEXT(t->shadowOffset = offset);
}

WYC_API int wyc_cfg_set_watermark_text_italic(wyc_cfg* cfg, unsigned int on)
{
    WM_TEXT(t->italic = on != 0);
}

WYC_API int wyc_cfg_set_watermark_text_underline(wyc_cfg* cfg, unsigned int on)
{
    WM_TEXT(t->underline = on != 0);
}

WYC_API int wyc_cfg_set_watermark_text_strikeout(wyc_cfg* cfg, unsigned int on)
{
    WM_TEXT(t->strikeout = on != 0);
}

WYC_API int wyc_cfg_set_watermark_text_scale(wyc_cfg* cfg, unsigned int x_percent,
                                             unsigned int y_percent)
{
    WM_TEXT(t->scaleX = x_percent; t->scaleY = y_percent);
}

WYC_API int wyc_cfg_set_watermark_text_layer_topmost(wyc_cfg* cfg, unsigned int topmost)
{
    WM_TEXT(t->topmost = topmost != 0);
}

WYC_API int wyc_cfg_set_watermark_text_spacing_h(wyc_cfg* cfg, double spacing)
{
    WM_TEXT(t->spacingH = spacing);
}

WYC_API int wyc_cfg_set_watermark_text_spacing_v(wyc_cfg* cfg, double spacing)
{
    WM_TEXT(t->spacingV = spacing);
}

WYC_API int wyc_cfg_set_subtitle_alpha(wyc_cfg* cfg, unsigned int alpha)
{
    // Subtitle styling is a single set per configuration, with no slot to select, so these setters
    // succeed for any valid handle.
    SET(s.edits.subtitleStyle.alpha = alpha > 255 ? 255 : alpha);
}

WYC_API int wyc_cfg_set_subtitle_scale(wyc_cfg* cfg, unsigned int x_percent, unsigned int y_percent)
{
    SET(s.edits.subtitleStyle.scaleX = x_percent; s.edits.subtitleStyle.scaleY = y_percent);
}

WYC_API int wyc_cfg_set_subtitle_delay(wyc_cfg* cfg, wyc_stime delay)
{
    SET(s.edits.subtitleStyle.delay = delay);
}

WYC_API int wyc_cfg_set_subtitle_text_font(wyc_cfg* cfg, const char* family)
{
    // Removes one leading '@', which Windows puts before the family name of a font's
    // vertical-writing variant: "@Arial" is stored as "Arial". The length test comes first so that
    // a null or empty name simply stores an empty font.
    SET(std::string f = str(family); if (!f.empty() && f[0] == '@') f.erase(0, 1);
        s.edits.subtitleStyle.font = f);
}

WYC_API int wyc_cfg_set_subtitle_text_bold(wyc_cfg* cfg, unsigned int on)
{
    SET(s.edits.subtitleStyle.bold = on != 0);
}

WYC_API int wyc_cfg_set_subtitle_text_italic(wyc_cfg* cfg, unsigned int on)
{
    SET(s.edits.subtitleStyle.italic = on != 0);
}

WYC_API int wyc_cfg_set_subtitle_text_underline(wyc_cfg* cfg, unsigned int on)
{
    SET(s.edits.subtitleStyle.underline = on != 0);
}

WYC_API int wyc_cfg_set_subtitle_text_strikeout(wyc_cfg* cfg, unsigned int on)
{
    SET(s.edits.subtitleStyle.strikeout = on != 0);
}

WYC_API int wyc_cfg_set_subtitle_text_size(wyc_cfg* cfg, unsigned int size)
{
    SET(s.edits.subtitleStyle.size = size);
}

WYC_API int wyc_cfg_set_subtitle_text_color(wyc_cfg* cfg, unsigned int argb)
{
    SET(s.edits.subtitleStyle.color = argb);
}

WYC_API int wyc_cfg_set_subtitle_text_shadow_color(wyc_cfg* cfg, unsigned int argb)
{
    SET(s.edits.subtitleStyle.shadowColor = argb);
}

WYC_API int wyc_cfg_set_subtitle_text_outline_color(wyc_cfg* cfg, unsigned int argb)
{
    SET(s.edits.subtitleStyle.outlineColor = argb);
}

WYC_API int wyc_cfg_set_subtitle_text_shadow_offset(wyc_cfg* cfg, double offset)
{
    SET(s.edits.subtitleStyle.shadowOffset = offset);
}

WYC_API int wyc_cfg_set_subtitle_text_outline_size(wyc_cfg* cfg, double size)
{
    SET(s.edits.subtitleStyle.outlineSize = size);
}

WYC_API int wyc_cfg_set_subtitle_text_margin_h(wyc_cfg* cfg, double fraction)
{
    SET(s.edits.subtitleStyle.marginH = fraction);
}

WYC_API int wyc_cfg_set_subtitle_text_margin_v(wyc_cfg* cfg, double fraction)
{
    SET(s.edits.subtitleStyle.marginV = fraction);
}

WYC_API int wyc_cfg_set_subtitle_text_align(wyc_cfg* cfg, int align)
{
    SET(s.edits.subtitleStyle.align = align);
}

WYC_API int wyc_cfg_set_subtitle_text_spacing_h(wyc_cfg* cfg, double spacing)
{
    SET(s.edits.subtitleStyle.spacingH = spacing);
}

WYC_API int wyc_cfg_set_subtitle_text_spacing_v(wyc_cfg* cfg, double spacing)
{
    SET(s.edits.subtitleStyle.spacingV = spacing);
}

WYC_API int wyc_cfg_set_audio_background_index(wyc_cfg* cfg, int slot)
{
    // Unlike watermarks, background slots are created on demand, up to eight. Selecting 3 in an
    // empty list creates slots 0 to 3 and returns 1; selecting 8 creates nothing and returns 0.
    // The selection is stored even when the call fails, so later background setters also return 0
    // until a valid slot is chosen.
    SET(s.backgroundSlot = normaliseIndex(slot); if (s.backgroundSlot < 0) return 0;
        if (size_t(s.backgroundSlot) >= s.edits.backgrounds.size() && s.backgroundSlot < 8)
            s.edits.backgrounds.resize(size_t(s.backgroundSlot) + 1);
        return slotBackground(s) ? 1 : 0);
}

WYC_API int wyc_cfg_set_audio_background_file(wyc_cfg* cfg, const char* path)
{
    BG(b->file = str(path));
}

WYC_API int wyc_cfg_set_audio_background_loop(wyc_cfg* cfg, unsigned int loop)
{
    BG(b->loop = loop != 0);
}

WYC_API int wyc_cfg_set_audio_background_mix_mode(wyc_cfg* cfg, unsigned int mode)
{
    BG(b->mixMode = mode);
}

WYC_API int wyc_cfg_set_audio_background_volume(wyc_cfg* cfg, unsigned int percent)
{
    BG(b->volume = percent);
}

WYC_API int wyc_cfg_set_audio_background_weight(wyc_cfg* cfg, unsigned int percent)
{
    // Weight is capped at 100, while the volume above is stored without a limit.
    BG(b->weight = percent > 100 ? 100 : percent);
}

WYC_API int wyc_cfg_set_audio_background_show_time(wyc_cfg* cfg, wyc_time start, wyc_time end)
{
    // Both ends are stored as given, with no check that start comes before end; the split times
    // below work the same way.
    BG(b->showStart = start; b->showEnd = end);
}

WYC_API int wyc_cfg_set_audio_background_split_time(wyc_cfg* cfg, wyc_time start, wyc_time end)
{
    BG(b->splitStart = start; b->splitEnd = end);
}

WYC_API int wyc_cfg_set_audio_volume(wyc_cfg* cfg, unsigned int percent)
{
    SET(s.edits.volume = percent);
}

WYC_API int wyc_cfg_set_audio_rate(wyc_cfg* cfg, unsigned int percent)
{
    // Zero is refused before the handle is even looked up, and the previous rate stays in force;
    // speed follows the same rule.
    if (percent == 0)
        return 0;
    SET(s.edits.rate = percent);
}

WYC_API int wyc_cfg_set_audio_speed(wyc_cfg* cfg, unsigned int percent)
{
    if (percent == 0)
        return 0;
    SET(s.edits.speed = percent);
}

WYC_API int wyc_cfg_set_audio_equalize(wyc_cfg* cfg, double* frequencies, double* gains,
                                       unsigned int count)
{
    // The arrays may be null only when count is 0, which is the way to remove all bands.
    if (count > 0 && (!frequencies || !gains))
        return 0;
    if (count > 64)
        return 0;
    // Replaces the whole list rather than adding to it, pairing frequencies[i] with gains[i]. The
    // values are copied, so the caller's arrays are not needed after the call.
    SET(s.edits.equalizer.clear(); for (unsigned i = 0; i < count; ++i)
                                       s.edits.equalizer.emplace_back(frequencies[i], gains[i]));
}

} // extern "C"
