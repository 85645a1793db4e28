// The player family: handle checks, the per-handle API lock and the settings
// setters. Playback itself is in Player.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

#include "blob_image.h"
#include "disc.h"
#include "global.h"
#include "player/Player.h"
#include "player/PlayerSource.h"
#include "registry.h"
#include "stream.h"
#include "wycodec.h"

using namespace wyc;
using namespace wyc::player;
using wyc::render::AudioBackground;
using wyc::render::EditSettings;
using wyc::render::FontFile;
using wyc::render::SubtitleChoice;
using wyc::render::SubtitleStyle;
using wyc::render::WatermarkSlot;

namespace
{

constexpr unsigned kMaxBackgrounds = 4;

// One player handle. `api` serialises every call on it (the editing dialog's
// loading thread and the user-interface thread share a handle); everything here
// but the Player's own thread state is guarded by it.
struct PlayerObj {
    explicit PlayerObj(bool audio) : p(audio) {}
    std::mutex api;
    int refs = 1; // holders: create and each add_ref; destroy drops one
    Player p;
    unsigned wmSlot = 0, bgSlot = 0;
    // Border frames: recorded only; they are drawn with alpha 0 by every caller.
    unsigned borderAlpha = 0, cropBorderAlpha = 0;
    bool textBorder = false, imageBorder = false, cropBorder = false;
    // Private copies of stream objects chosen as subtitles or background sound.
    std::vector<std::string> tempFiles;
    // The disc of open_dvd: its title table outlives a title that fails to open, so
    // that set_program_index can still choose another. Null for other media.
    std::shared_ptr<const DiscModel> disc;
    unsigned discW = 0, discH = 0;

    ~PlayerObj() { removeTempFiles(); }
    void removeTempFiles()
    {
        for (const std::string& f : tempFiles)
            std::remove(f.c_str());
        tempFiles.clear();
    }
    // Writes the stream's bytes to a new private file; empty on failure.
    std::string copyOf(void* stream)
    {
        auto st = lookup<Stream>(stream, Kind::Stream);
        const std::vector<uint8_t> bytes = st ? st->readAll() : std::vector<uint8_t>();
        if (bytes.empty())
            return std::string();
        std::string dir = tempDir();
        if (dir.empty())
            dir = std::getenv("TMPDIR") && *std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp";
        std::string path = dir + "/wyc-player-XXXXXX";
        const int fd = mkstemp(&path[0]);
        if (fd < 0)
            return std::string();
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
            if (n <= 0)
                break;
            done += size_t(n);
        }
        ::close(fd);
        if (done != bytes.size()) {
            std::remove(path.c_str());
            return std::string();
        }
        tempFiles.push_back(path);
        return path;
    }
};

template <class R, class F> R with(void* handle, R fail, F&& f)
{
    auto obj = lookup<PlayerObj>(handle, Kind::Player);
    if (!obj)
        return fail;
    std::lock_guard<std::mutex> lock(obj->api);
    return f(*obj);
}

// Indices arrive through unsigned parameters: 0x80000000 and above read as -1.
int toIndex(int index)
{
    return index < 0 ? -1 : index;
}

int64_t toTime(wyc_time t)
{
    return int64_t(std::min<wyc_time>(t, wyc_time(INT64_MAX / 2)));
}

std::string text(const char* s)
{
    return s ? std::string(s) : std::string();
}

template <class... T> bool finite(T... v)
{
    return (std::isfinite(double(v)) && ...);
}

template <class F> int picture(void* h, F&& f)
{
    return with(h, 0, [&](PlayerObj& o) {
        f(o.p.pending);
        o.p.changed(kDirtyPicture);
        return 1;
    });
}

template <class F> int watermark(void* h, F&& f)
{
    return with(h, 0, [&](PlayerObj& o) {
        if (o.wmSlot >= o.p.pending.watermarks.size())
            return 0;
        f(o.p.pending.watermarks[o.wmSlot]);
        o.p.changed(kDirtySlot0 << o.wmSlot);
        return 1;
    });
}

template <class F> int subtitleStyle(void* h, F&& f)
{
    return with(h, 0, [&](PlayerObj& o) {
        f(o.p.pending.subtitleStyle);
        o.p.changed(kDirtySubtitleStyle);
        return 1;
    });
}

template <class F> int sound(void* h, F&& f)
{
    return with(h, 0, [&](PlayerObj& o) {
        f(o.p.pending);
        o.p.changed(kDirtySound);
        return 1;
    });
}

template <class F> int background(void* h, F&& f)
{
    return with(h, 0, [&](PlayerObj& o) {
        if (o.bgSlot >= o.p.pending.backgrounds.size())
            return 0;
        f(o.p.pending.backgrounds[o.bgSlot]);
        o.p.changed(kDirtySound);
        return 1;
    });
}

std::shared_ptr<const FontFile> loadFont(const char* path)
{
    std::string error;
    std::shared_ptr<const FontFile> font = FontFile::load(path, &error);
    if (!font)
        av_log(nullptr, AV_LOG_WARNING, "player: %s: %s\n", path, error.c_str());
    return font;
}

int openLocked(PlayerObj& o, const Source& s, unsigned width, unsigned height)
{
    o.wmSlot = 0;
    o.bgSlot = 0;
    o.borderAlpha = o.cropBorderAlpha = 0;
    o.textBorder = o.imageBorder = o.cropBorder = false;
    o.disc = s.disc;
    const int ok = o.p.open(s, width, height) ? 1 : 0;
    o.removeTempFiles(); // the settings that used them are gone
    return ok;
}

int openWith(void* h, const Source& s, unsigned width, unsigned height)
{
    return with(h, 0, [&](PlayerObj& o) { return openLocked(o, s, width, height); });
}

// Another title of the open disc, with the edits made so far; a placeholder or an
// unreadable title leaves nothing open (the disc stays chosen).
int openTitle(PlayerObj& o, int title)
{
    if (title < 0 || size_t(title) >= o.disc->titles.size() + 6 ||
        (o.disc->kind == DiscKind::AudioCd && size_t(title) >= o.disc->titles.size()))
        return 0;
    const Source& now = o.p.source();
    if (o.p.isOpen() && now.disc == o.disc && now.title == title)
        return 1;
    if (size_t(title) >= o.disc->titles.size()) {
        av_log(nullptr, AV_LOG_WARNING, "player: disc program %d has no title\n", title + 1);
        o.p.close();
        return 0;
    }
    Source s;
    s.path = o.disc->path;
    s.disc = o.disc;
    s.title = title;
    return o.p.open(s, o.discW, o.discH, true) ? 1 : 0;
}

} // namespace

namespace wyc
{

// The media a player has open, for an info handle on the same source.
bool playerSource(void* handle, Source* source, int* program)
{
    return with(handle, false, [&](PlayerObj& o) {
        if (!o.p.isOpen())
            return false;
        *source = o.p.source();
        *program = o.p.program();
        return true;
    });
}

} // namespace wyc

extern "C" {

WYC_API wyc_player* wyc_player_create(int mode)
{
    ensureInit();
    std::shared_ptr<PlayerObj> obj(new (std::nothrow) PlayerObj(mode != WYC_PLAYER_NO_AUDIO));
    return obj ? registerHandle(Kind::Player, obj) : nullptr;
}

WYC_API wyc_player* wyc_player_add_ref(wyc_player* player)
{
    return with(player, static_cast<wyc_player*>(nullptr), [&](PlayerObj& o) -> wyc_player* {
        ++o.refs;
        return player;
    });
}

WYC_API int wyc_player_open(wyc_player* player, const char* path, unsigned int width,
                            unsigned int height, unsigned int a, unsigned int b)
{
    if (!path || !*path)
        return 0;
    Source s;
    s.path = path;
    (void)a;
    (void)b;
    return openWith(player, s, width, height);
}

// Title 0 of a disc through the disc reader, as a conversion opens a title.
WYC_API int wyc_player_open_dvd(wyc_player* player, const char* path, unsigned int width,
                                unsigned int height, unsigned int a, unsigned int b)
{
    (void)a;
    (void)b;
    auto obj = lookup<PlayerObj>(player, Kind::Player);
    if (!obj || !path || !*path)
        return 0;
    // The title table is read before the handle's lock: a slow disc does not hold up
    // the other thread's calls on this handle.
    std::string error;
    std::shared_ptr<const DiscModel> model = openDisc(path, nullptr, &error);
    return with(player, 0, [&](PlayerObj& o) {
        if (!model) {
            av_log(nullptr, AV_LOG_WARNING, "player: %s\n", error.c_str());
            o.p.close();
            o.disc.reset();
            return 0;
        }
        Source s;
        s.path = model->path;
        s.disc = model;
        s.title = 0;
        const int ok = model->titles.empty() ? 0 : openLocked(o, s, width, height);
        if (!ok)
            o.p.close();
        o.disc = model;
        o.discW = width;
        o.discH = height;
        return ok;
    });
}

WYC_API int wyc_player_open_stream(wyc_player* player, wyc_stream* stream, unsigned int width,
                                   unsigned int height, unsigned int a, unsigned int b)
{
    auto st = lookup<Stream>(stream, Kind::Stream);
    if (!st)
        return 0;
    Source s;
    s.stream = st;
    (void)a;
    (void)b;
    return openWith(player, s, width, height);
}

WYC_API int wyc_player_close(wyc_player* player)
{
    return with(player, 0, [](PlayerObj& o) {
        o.p.close();
        o.disc.reset();
        return 1;
    });
}

WYC_API int wyc_player_destroy(wyc_player* player)
{
    auto obj = lookup<PlayerObj>(player, Kind::Player);
    if (!obj)
        return 0;
    {
        std::lock_guard<std::mutex> lock(obj->api);
        if (--obj->refs > 0)
            return 1;
    }
    obj = retire<PlayerObj>(player, Kind::Player);
    if (!obj)
        return 0;
    std::lock_guard<std::mutex> lock(obj->api);
    obj->p.close();
    return 1;
}

WYC_API int wyc_player_set_audio_device(wyc_player* player, const char* name)
{
    return name ? with(player, 0, [&](PlayerObj& o) { return o.p.setAudioDevice(name) ? 1 : 0; })
                : 0;
}

WYC_API int wyc_player_set_time_interval(wyc_player* player, wyc_time interval)
{
    return with(player, 0, [&](PlayerObj& o) {
        o.p.setInterval(int64_t(interval));
        return 1;
    });
}

WYC_API int wyc_player_set_video_frame_callback(wyc_player* player, wyc_frame_cb callback,
                                                void* user)
{
    return with(player, 0,
                [&](PlayerObj& o) { return o.p.setCallback(0, callback, user) ? 1 : 0; });
}

WYC_API int wyc_player_set_event_callback(wyc_player* player, wyc_player_event_cb callback,
                                          void* user)
{
    return with(player, 0,
                [&](PlayerObj& o) { return o.p.setEventCallback(callback, user) ? 1 : 0; });
}

WYC_API int wyc_player_set_original_video_frame_callback(wyc_player* player, wyc_frame_cb callback,
                                                         void* user)
{
    return with(player, 0,
                [&](PlayerObj& o) { return o.p.setCallback(1, callback, user) ? 1 : 0; });
}

WYC_API int wyc_player_play(wyc_player* player)
{
    return with(player, 0, [&](PlayerObj& o) { return o.p.play() ? 1 : 0; });
}

WYC_API int wyc_player_pause(wyc_player* player)
{
    return with(player, 0, [&](PlayerObj& o) { return o.p.pause() ? 1 : 0; });
}

WYC_API int wyc_player_stop(wyc_player* player)
{
    return with(player, 0, [&](PlayerObj& o) { return o.p.stop() ? 1 : 0; });
}

WYC_API int wyc_player_seek(wyc_player* player, wyc_time position)
{
    return with(player, 0, [&](PlayerObj& o) { return o.p.seek(toTime(position)) ? 1 : 0; });
}

WYC_API int wyc_player_begin_async_seek(wyc_player* player, wyc_time value)
{
    return with(player, 0, [&](PlayerObj& o) { return o.p.beginAsyncSeek(toTime(value)) ? 1 : 0; });
}

WYC_API int wyc_player_end_async_seek(wyc_player* player)
{
    return with(player, 0, [&](PlayerObj& o) { return o.p.endAsyncSeek() ? 1 : 0; });
}

WYC_API int wyc_player_frame_step(wyc_player* player, int direction)
{
    return with(player, 0, [&](PlayerObj& o) { return o.p.step(direction) ? 1 : 0; });
}

WYC_API int wyc_player_is_completed(wyc_player* player)
{
    return with(player, 0, [&](PlayerObj& o) { return o.p.state() == State::Completed ? 1 : 0; });
}

WYC_API int wyc_player_is_paused(wyc_player* player)
{
    return with(player, 0, [&](PlayerObj& o) { return o.p.state() == State::Paused ? 1 : 0; });
}

WYC_API int wyc_player_is_stopped(wyc_player* player)
{
    return with(player, 0, [&](PlayerObj& o) {
        return o.p.isOpen() && (o.p.state() == State::Stopped || o.p.state() == State::Completed)
                   ? 1
                   : 0;
    });
}

WYC_API int wyc_player_has_video(wyc_player* player)
{
    return with(player, 0, [&](PlayerObj& o) { return o.p.hasVideo() ? 1 : 0; });
}

WYC_API int wyc_player_has_audio(wyc_player* player)
{
    return with(player, 0, [&](PlayerObj& o) { return o.p.hasAudio() ? 1 : 0; });
}

WYC_API wyc_time wyc_player_get_duration(wyc_player* player)
{
    return with(player, wyc_time(0), [](PlayerObj& o) { return wyc_time(o.p.duration()); });
}

WYC_API wyc_time wyc_player_get_play_time(wyc_player* player)
{
    return with(player, wyc_time(0), [](PlayerObj& o) { return wyc_time(o.p.playTime()); });
}

WYC_API int wyc_player_get_video_width(wyc_player* player)
{
    return with(player, 0, [](PlayerObj& o) { return o.p.videoWidth(); });
}

WYC_API int wyc_player_get_video_height(wyc_player* player)
{
    return with(player, 0, [](PlayerObj& o) { return o.p.videoHeight(); });
}

WYC_API int wyc_player_get_video_aspect_x(wyc_player* player)
{
    return with(player, 0, [](PlayerObj& o) { return o.p.aspect(false); });
}

WYC_API int wyc_player_get_video_aspect_y(wyc_player* player)
{
    return with(player, 0, [](PlayerObj& o) { return o.p.aspect(true); });
}

WYC_API int wyc_player_show_video_frame(wyc_player* player)
{
    return with(player, 0, [&](PlayerObj& o) { return o.p.show() ? 1 : 0; });
}

WYC_API unsigned char* wyc_player_capture_video_image(wyc_player* player, unsigned int a,
                                                      unsigned int b, unsigned int c)
{
    (void)c;
    return with(player, static_cast<unsigned char*>(nullptr),
                [&](PlayerObj& o) { return o.p.capture(a, b); });
}

WYC_API int wyc_player_free_video_image(wyc_player* player, unsigned char* picture)
{
    if (!lookup<PlayerObj>(player, Kind::Player))
        return 0;
    freeBmp(picture);
    return 1;
}

WYC_API unsigned char* wyc_player_get_audio_wave_data(wyc_player* player, unsigned int value)
{
    if (value != 1)
        return nullptr;
    return with(player, static_cast<unsigned char*>(nullptr),
                [](PlayerObj& o) { return o.p.takeWave(); });
}

WYC_API int wyc_player_free_audio_wave_data(wyc_player* player, unsigned char* data)
{
    if (!lookup<PlayerObj>(player, Kind::Player))
        return 0;
    std::free(data);
    return 1;
}

WYC_API int wyc_player_set_audio_volume(wyc_player* player, unsigned long long percent)
{
    return sound(player, [&](EditSettings& e) { e.volume = unsigned(std::min(percent, 1000ull)); });
}

WYC_API int wyc_player_set_audio_index(wyc_player* player, int index)
{
    return with(player, 0, [&](PlayerObj& o) { return o.p.setAudioIndex(toIndex(index)) ? 1 : 0; });
}

WYC_API int wyc_player_set_subtitle_index(wyc_player* player, int index)
{
    return with(player, 0, [&](PlayerObj& o) {
        const int i = toIndex(index);
        const int pos = i < 0 ? -1 : o.p.subtitleFilePosition(i);
        if (i >= 0 && pos < 0)
            return 0;
        SubtitleChoice& c = o.p.pending.subtitle;
        c.index = pos;
        c.file.clear();
        c.closedCaptions = false;
        o.p.changed(kDirtySubtitle);
        return 1;
    });
}

WYC_API int wyc_player_set_subtitle_file(wyc_player* player, const char* path)
{
    return with(player, 0, [&](PlayerObj& o) {
        SubtitleChoice& c = o.p.pending.subtitle;
        c.file = text(path);
        c.index = -1;
        c.closedCaptions = false;
        o.p.changed(kDirtySubtitle);
        return 1;
    });
}

WYC_API int wyc_player_set_subtitle_text_bold(wyc_player* player, unsigned int bold)
{
    return subtitleStyle(player, [&](SubtitleStyle& s) { s.bold = bold != 0; });
}

WYC_API int wyc_player_enable_watermark_image_border(wyc_player* player, int on)
{
    return with(player, 0, [&](PlayerObj& o) {
        o.imageBorder = on != 0;
        return 1;
    });
}

WYC_API int wyc_player_set_audio_background_reset(wyc_player* player, int value)
{
    (void)value;
    return sound(player, [](EditSettings& e) { e.backgrounds.assign(1, AudioBackground()); });
}

WYC_API wyc_time wyc_player_get_video_time(wyc_player* player)
{
    return with(player, wyc_time(0), [](PlayerObj& o) { return wyc_time(o.p.videoTime()); });
}

WYC_API int wyc_player_change_speed(wyc_player* player, int percent)
{
    return sound(player,
                 [&](EditSettings& e) { e.speed = unsigned(std::clamp(percent, 10, 1000)); });
}

WYC_API int wyc_player_update_video_frame(wyc_player* player)
{
    return with(player, 0, [&](PlayerObj& o) { return o.p.update() ? 1 : 0; });
}

WYC_API int wyc_player_refresh_video_frame(wyc_player* player)
{
    return with(player, 0, [&](PlayerObj& o) { return o.p.refresh() ? 1 : 0; });
}

WYC_API int wyc_player_enable_audio_wave_data(wyc_player* player, unsigned int on)
{
    return with(player, 0, [&](PlayerObj& o) {
        o.p.enableWave(on != 0);
        return 1;
    });
}

WYC_API int wyc_player_set_video_rotate(wyc_player* player, unsigned int degrees)
{
    return picture(player, [&](EditSettings& e) { e.rotate = int32_t(degrees); });
}

WYC_API int wyc_player_set_video_mirror(wyc_player* player, unsigned int mirror)
{
    return picture(player, [&](EditSettings& e) { e.mirror = mirror != 0; });
}

WYC_API int wyc_player_set_video_pad_and_color(wyc_player* player, unsigned int pad,
                                               unsigned int argb)
{
    return picture(player, [&](EditSettings& e) {
        e.pad = pad != 0;
        e.padColor = argb;
    });
}

WYC_API int wyc_player_set_video_crop(wyc_player* player, double x, double y, double width,
                                      double height)
{
    if (!finite(x, y, width, height))
        return 0;
    return picture(player, [&](EditSettings& e) {
        e.cropX = x;
        e.cropY = y;
        e.cropW = width;
        e.cropH = height;
    });
}

WYC_API int wyc_player_set_video_aspect_ratio(wyc_player* player, unsigned int x, unsigned int y)
{
    return picture(player, [&](EditSettings& e) {
        e.aspectX = x;
        e.aspectY = y;
    });
}

WYC_API int wyc_player_set_video_saturation(wyc_player* player, unsigned int percent)
{
    return picture(player, [&](EditSettings& e) { e.saturation = int(std::min(percent, 1000u)); });
}

WYC_API int wyc_player_set_video_contrast(wyc_player* player, unsigned int percent)
{
    return picture(player, [&](EditSettings& e) { e.contrast = int(std::min(percent, 1000u)); });
}

WYC_API int wyc_player_set_video_hue(wyc_player* player, unsigned int degrees)
{
    return picture(player,
                   [&](EditSettings& e) { e.hue = std::clamp(int(int32_t(degrees)), -180, 180); });
}

WYC_API int wyc_player_set_video_y_offset(wyc_player* player, unsigned int offset)
{
    return picture(player, [&](EditSettings& e) {
        e.brightness = std::clamp(int(int32_t(offset)), -255, 255);
    });
}

WYC_API int wyc_player_set_video_watermark_max_count(wyc_player* player, unsigned int count)
{
    return with(player, 0, [&](PlayerObj& o) {
        o.p.pending.watermarks.resize(std::min<unsigned>(count, kMaxSlots));
        o.p.changed(kDirtyLayers);
        return 1;
    });
}

WYC_API int wyc_player_set_watermark_index(wyc_player* player, unsigned int slot)
{
    return with(player, 0, [&](PlayerObj& o) {
        o.wmSlot = slot;
        return slot < o.p.pending.watermarks.size() ? 1 : 0;
    });
}

WYC_API int wyc_player_begin_settings(wyc_player* player)
{
    return with(player, 0, [](PlayerObj& o) {
        o.p.beginSettings();
        return 1;
    });
}

WYC_API int wyc_player_end_settings(wyc_player* player)
{
    return with(player, 0, [](PlayerObj& o) {
        o.p.endSettings();
        return 1;
    });
}

WYC_API int wyc_player_set_watermark_image_file(wyc_player* player, const char* path)
{
    return watermark(player, [&](WatermarkSlot& s) {
        s.image.file = text(path);
        s.image.data.reset();
    });
}

WYC_API int wyc_player_set_watermark_image_mask_file(wyc_player* player, const char* path)
{
    return watermark(player, [&](WatermarkSlot& s) { s.image.maskFile = text(path); });
}

WYC_API int wyc_player_set_watermark_text(wyc_player* player, const char* text_)
{
    return watermark(player, [&](WatermarkSlot& s) { s.text.text = text(text_); });
}

WYC_API int wyc_player_set_watermark_text_font(wyc_player* player, const char* family)
{
    return watermark(player, [&](WatermarkSlot& s) {
        s.text.font = text(family);
        s.text.fontFile.reset(); // the last choice of font wins
    });
}

WYC_API int wyc_player_set_watermark_image_mirror(wyc_player* player, unsigned int mirror)
{
    return watermark(player, [&](WatermarkSlot& s) { s.image.mirror = mirror != 0; });
}

WYC_API int wyc_player_set_watermark_image_mix_mode(wyc_player* player, unsigned int mode)
{
    return watermark(player, [&](WatermarkSlot& s) { s.image.mixMode = mode; });
}

WYC_API int wyc_player_set_watermark_image_loop(wyc_player* player, unsigned int loop)
{
    return watermark(player, [&](WatermarkSlot& s) { s.image.loop = loop != 0; });
}

WYC_API int wyc_player_set_watermark_image_alpha(wyc_player* player, unsigned int alpha)
{
    return watermark(player, [&](WatermarkSlot& s) { s.image.alpha = std::min(alpha, 255u); });
}

WYC_API int wyc_player_set_watermark_text_alpha(wyc_player* player, unsigned int alpha)
{
    return watermark(player, [&](WatermarkSlot& s) { s.text.alpha = std::min(alpha, 255u); });
}

WYC_API int wyc_player_set_watermark_border_alpha(wyc_player* player, unsigned int alpha)
{
    return with(player, 0, [&](PlayerObj& o) {
        o.borderAlpha = std::min(alpha, 255u);
        return 1;
    });
}

WYC_API int wyc_player_set_watermark_text_layer_topmost(wyc_player* player, unsigned int topmost)
{
    return watermark(player, [&](WatermarkSlot& s) { s.text.topmost = topmost != 0; });
}

WYC_API int wyc_player_enable_watermark_text_border(wyc_player* player, unsigned int on)
{
    return with(player, 0, [&](PlayerObj& o) {
        o.textBorder = on != 0;
        return 1;
    });
}

WYC_API int wyc_player_set_watermark_text_size(wyc_player* player, unsigned int size)
{
    return watermark(player, [&](WatermarkSlot& s) { s.text.size = size; });
}

WYC_API int wyc_player_set_watermark_text_bold(wyc_player* player, unsigned int on)
{
    return watermark(player, [&](WatermarkSlot& s) { s.text.bold = on != 0; });
}

WYC_API int wyc_player_set_watermark_text_italic(wyc_player* player, unsigned int on)
{
    return watermark(player, [&](WatermarkSlot& s) { s.text.italic = on != 0; });
}

WYC_API int wyc_player_set_watermark_text_underline(wyc_player* player, unsigned int on)
{
    return watermark(player, [&](WatermarkSlot& s) { s.text.underline = on != 0; });
}

WYC_API int wyc_player_set_watermark_text_strikeout(wyc_player* player, unsigned int on)
{
    return watermark(player, [&](WatermarkSlot& s) { s.text.strikeout = on != 0; });
}

WYC_API int wyc_player_set_watermark_text_color(wyc_player* player, unsigned int argb)
{
    return watermark(player, [&](WatermarkSlot& s) { s.text.color = argb; });
}

WYC_API int wyc_player_set_watermark_text_shadow_color(wyc_player* player, unsigned int argb)
{
    return watermark(player, [&](WatermarkSlot& s) { s.text.shadowColor = argb; });
}

WYC_API int wyc_player_set_watermark_text_outline_color(wyc_player* player, unsigned int argb)
{
    return watermark(player, [&](WatermarkSlot& s) { s.text.outlineColor = argb; });
}

WYC_API int wyc_player_set_watermark_image_angle(wyc_player* player, int degrees)
{
    return watermark(player, [&](WatermarkSlot& s) { s.image.angle = degrees; });
}

WYC_API int wyc_player_set_watermark_text_angle(wyc_player* player, int degrees)
{
    return watermark(player, [&](WatermarkSlot& s) { s.text.angle = degrees; });
}

WYC_API int wyc_player_set_watermark_text_scale(wyc_player* player, unsigned int x_percent,
                                                unsigned int y_percent)
{
    return watermark(player, [&](WatermarkSlot& s) {
        s.text.scaleX = x_percent;
        s.text.scaleY = y_percent;
    });
}

WYC_API int wyc_player_set_watermark_image_scale(wyc_player* player, unsigned int x_percent,
                                                 unsigned int y_percent)
{
    return watermark(player, [&](WatermarkSlot& s) {
        s.image.scaleX = x_percent;
        s.image.scaleY = y_percent;
    });
}

WYC_API int wyc_player_set_watermark_image_position(wyc_player* player, double x, double y)
{
    if (!finite(x, y))
        return 0;
    return watermark(player, [&](WatermarkSlot& s) {
        s.image.x = x;
        s.image.y = y;
    });
}

WYC_API int wyc_player_set_watermark_image_size(wyc_player* player, double width, double height)
{
    if (!finite(width, height))
        return 0;
    return watermark(player, [&](WatermarkSlot& s) {
        s.image.width = width;
        s.image.height = height;
    });
}

WYC_API int wyc_player_set_watermark_text_position(wyc_player* player, double x, double y)
{
    if (!finite(x, y))
        return 0;
    return watermark(player, [&](WatermarkSlot& s) {
        s.text.x = x;
        s.text.y = y;
    });
}

WYC_API int wyc_player_set_watermark_text_shadow_offset(wyc_player* player, double offset)
{
    if (!finite(offset))
        return 0;
    return watermark(player, [&](WatermarkSlot& s) { s.text.shadowOffset = offset; });
}

WYC_API int wyc_player_set_watermark_text_outline_size(wyc_player* player, double size)
{
    if (!finite(size))
        return 0;
    return watermark(player, [&](WatermarkSlot& s) { s.text.outlineSize = size; });
}

WYC_API int wyc_player_set_watermark_text_spacing_h(wyc_player* player, double spacing)
{
    if (!finite(spacing))
        return 0;
    return watermark(player, [&](WatermarkSlot& s) { s.text.spacingH = spacing; });
}

WYC_API int wyc_player_set_watermark_text_spacing_v(wyc_player* player, double spacing)
{
    if (!finite(spacing))
        return 0;
    return watermark(player, [&](WatermarkSlot& s) { s.text.spacingV = spacing; });
}

WYC_API int wyc_player_set_watermark_image_crop(wyc_player* player, double x, double y,
                                                double width, double height)
{
    if (!finite(x, y, width, height))
        return 0;
    return watermark(player, [&](WatermarkSlot& s) {
        s.image.cropX = x;
        s.image.cropY = y;
        s.image.cropW = width;
        s.image.cropH = height;
    });
}

WYC_API int wyc_player_set_watermark_text_show_time(wyc_player* player, wyc_time start,
                                                    wyc_time end)
{
    return watermark(player, [&](WatermarkSlot& s) {
        s.text.showStart = start;
        s.text.showEnd = end;
    });
}

WYC_API int wyc_player_set_watermark_image_show_time(wyc_player* player, wyc_time start,
                                                     wyc_time end)
{
    return watermark(player, [&](WatermarkSlot& s) {
        s.image.showStart = start;
        s.image.showEnd = end;
    });
}

WYC_API int wyc_player_set_watermark_image_split_time(wyc_player* player, wyc_time start,
                                                      wyc_time end)
{
    return watermark(player, [&](WatermarkSlot& s) {
        s.image.splitStart = start;
        s.image.splitEnd = end;
    });
}

WYC_API double wyc_player_get_watermark_text_width(wyc_player* player)
{
    return with(player, 0.0, [](PlayerObj& o) { return o.p.textBox(o.wmSlot).w; });
}

WYC_API double wyc_player_get_watermark_text_height(wyc_player* player)
{
    return with(player, 0.0, [](PlayerObj& o) { return o.p.textBox(o.wmSlot).h; });
}

WYC_API double wyc_player_get_watermark_text_pos_x(wyc_player* player)
{
    return with(player, 0.0, [](PlayerObj& o) { return o.p.textBox(o.wmSlot).x; });
}

WYC_API double wyc_player_get_watermark_text_pos_y(wyc_player* player)
{
    return with(player, 0.0, [](PlayerObj& o) { return o.p.textBox(o.wmSlot).y; });
}

WYC_API int wyc_player_get_watermark_image_loading(wyc_player* player)
{
    return with(player, 0, [](PlayerObj& o) { return o.p.imageLoading(o.wmSlot) ? 1 : 0; });
}

WYC_API double wyc_player_get_watermark_image_width(wyc_player* player)
{
    return with(player, 0.0, [](PlayerObj& o) { return o.p.imageBox(o.wmSlot).w; });
}

WYC_API double wyc_player_get_watermark_image_height(wyc_player* player)
{
    return with(player, 0.0, [](PlayerObj& o) { return o.p.imageBox(o.wmSlot).h; });
}

WYC_API double wyc_player_get_watermark_image_pos_x(wyc_player* player)
{
    return with(player, 0.0, [](PlayerObj& o) { return o.p.imageBox(o.wmSlot).x; });
}

WYC_API double wyc_player_get_watermark_image_pos_y(wyc_player* player)
{
    return with(player, 0.0, [](PlayerObj& o) { return o.p.imageBox(o.wmSlot).y; });
}

WYC_API int wyc_player_set_program_index(wyc_player* player, int index)
{
    return with(player, 0, [&](PlayerObj& o) {
        if (o.disc)
            return openTitle(o, toIndex(index));
        return o.p.setProgram(toIndex(index)) ? 1 : 0;
    });
}

WYC_API int wyc_player_enable_closed_caption(wyc_player* player, unsigned int on)
{
    return with(player, 0, [&](PlayerObj& o) {
        SubtitleChoice& c = o.p.pending.subtitle;
        c.closedCaptions = on != 0;
        if (c.closedCaptions) {
            c.index = -1;
            c.file.clear();
        }
        o.p.changed(kDirtySubtitle);
        return 1;
    });
}

WYC_API int wyc_player_set_subtitle_alpha(wyc_player* player, unsigned int alpha)
{
    return subtitleStyle(player, [&](SubtitleStyle& s) { s.alpha = std::min(alpha, 255u); });
}

WYC_API int wyc_player_set_subtitle_scale(wyc_player* player, unsigned int x_percent,
                                          unsigned int y_percent)
{
    return subtitleStyle(player, [&](SubtitleStyle& s) {
        s.scaleX = x_percent;
        s.scaleY = y_percent;
    });
}

WYC_API int wyc_player_set_subtitle_delay(wyc_player* player, wyc_stime delay)
{
    return subtitleStyle(player, [&](SubtitleStyle& s) { s.delay = delay; });
}

WYC_API int wyc_player_set_subtitle_text_font(wyc_player* player, const char* family)
{
    return subtitleStyle(player, [&](SubtitleStyle& s) {
        s.font = text(family);
        if (!s.font.empty() && s.font[0] == '@')
            s.font.erase(0, 1);
        s.fontFile.reset(); // the last choice of font wins
    });
}

WYC_API int wyc_player_set_subtitle_text_size(wyc_player* player, unsigned int size)
{
    return subtitleStyle(player, [&](SubtitleStyle& s) { s.size = size; });
}

WYC_API int wyc_player_set_subtitle_text_italic(wyc_player* player, unsigned int on)
{
    return subtitleStyle(player, [&](SubtitleStyle& s) { s.italic = on != 0; });
}

WYC_API int wyc_player_set_subtitle_text_underline(wyc_player* player, unsigned int on)
{
    return subtitleStyle(player, [&](SubtitleStyle& s) { s.underline = on != 0; });
}

WYC_API int wyc_player_set_subtitle_text_strikeout(wyc_player* player, unsigned int on)
{
    return subtitleStyle(player, [&](SubtitleStyle& s) { s.strikeout = on != 0; });
}

WYC_API int wyc_player_set_subtitle_text_color(wyc_player* player, unsigned int argb)
{
    return subtitleStyle(player, [&](SubtitleStyle& s) { s.color = argb; });
}

WYC_API int wyc_player_set_subtitle_text_shadow_color(wyc_player* player, unsigned int argb)
{
    return subtitleStyle(player, [&](SubtitleStyle& s) { s.shadowColor = argb; });
}

WYC_API int wyc_player_set_subtitle_text_outline_color(wyc_player* player, unsigned int argb)
{
    return subtitleStyle(player, [&](SubtitleStyle& s) { s.outlineColor = argb; });
}

WYC_API int wyc_player_set_subtitle_text_shadow_offset(wyc_player* player, double offset)
{
    if (!finite(offset))
        return 0;
    return subtitleStyle(player, [&](SubtitleStyle& s) { s.shadowOffset = offset; });
}

WYC_API int wyc_player_set_subtitle_text_outline_size(wyc_player* player, double size)
{
    if (!finite(size))
        return 0;
    return subtitleStyle(player, [&](SubtitleStyle& s) { s.outlineSize = size; });
}

WYC_API int wyc_player_set_subtitle_text_align(wyc_player* player, unsigned int align)
{
    return subtitleStyle(player, [&](SubtitleStyle& s) { s.align = int(align & 0xFFFF); });
}

WYC_API int wyc_player_set_subtitle_text_spacing_h(wyc_player* player, double spacing)
{
    if (!finite(spacing))
        return 0;
    return subtitleStyle(player, [&](SubtitleStyle& s) { s.spacingH = spacing; });
}

WYC_API int wyc_player_set_subtitle_text_spacing_v(wyc_player* player, double spacing)
{
    if (!finite(spacing))
        return 0;
    return subtitleStyle(player, [&](SubtitleStyle& s) { s.spacingV = spacing; });
}

WYC_API int wyc_player_set_subtitle_text_margin_h(wyc_player* player, double fraction)
{
    if (!finite(fraction))
        return 0;
    return subtitleStyle(player, [&](SubtitleStyle& s) { s.marginH = fraction; });
}

WYC_API int wyc_player_set_subtitle_text_margin_v(wyc_player* player, double fraction)
{
    if (!finite(fraction))
        return 0;
    return subtitleStyle(player, [&](SubtitleStyle& s) { s.marginV = fraction; });
}

WYC_API int wyc_player_set_audio_background_index(wyc_player* player, unsigned int slot)
{
    return with(player, 0, [&](PlayerObj& o) {
        if (slot >= kMaxBackgrounds)
            return 0;
        if (o.p.pending.backgrounds.size() <= slot)
            o.p.pending.backgrounds.resize(slot + 1);
        o.bgSlot = slot;
        return 1;
    });
}

WYC_API int wyc_player_set_audio_background_file(wyc_player* player, const char* path)
{
    return background(player, [&](AudioBackground& b) { b.file = text(path); });
}

WYC_API int wyc_player_set_audio_background_loop(wyc_player* player, unsigned int loop)
{
    return background(player, [&](AudioBackground& b) { b.loop = loop != 0; });
}

WYC_API int wyc_player_set_audio_background_mix_mode(wyc_player* player, unsigned int mode)
{
    return background(player, [&](AudioBackground& b) { b.mixMode = mode; });
}

WYC_API int wyc_player_set_audio_background_volume(wyc_player* player, unsigned int percent)
{
    return background(player, [&](AudioBackground& b) { b.volume = std::min(percent, 1000u); });
}

WYC_API int wyc_player_set_audio_background_weight(wyc_player* player, unsigned int percent)
{
    return background(player, [&](AudioBackground& b) { b.weight = std::min(percent, 100u); });
}

WYC_API int wyc_player_set_audio_background_show_time(wyc_player* player, wyc_time start,
                                                      wyc_time end)
{
    return background(player, [&](AudioBackground& b) {
        b.showStart = start;
        b.showEnd = end;
    });
}

WYC_API int wyc_player_set_audio_background_split_time(wyc_player* player, wyc_time start,
                                                       wyc_time end)
{
    return background(player, [&](AudioBackground& b) {
        b.splitStart = start;
        b.splitEnd = end;
    });
}

WYC_API int wyc_player_set_audio_rate(wyc_player* player, unsigned long long percent)
{
    return sound(player,
                 [&](EditSettings& e) { e.rate = unsigned(std::clamp(percent, 10ull, 1000ull)); });
}

WYC_API int wyc_player_set_audio_equalize(wyc_player* player, double* frequencies, double* gains,
                                          unsigned int count)
{
    if (count && (!frequencies || !gains))
        return 0;
    return sound(player, [&](EditSettings& e) {
        e.equalizer.clear();
        for (unsigned i = 0; i < count && i < 64; ++i)
            e.equalizer.emplace_back(frequencies[i], gains[i]);
    });
}

WYC_API int wyc_player_set_audio_renderer_volume(wyc_player* player, unsigned long long percent)
{
    return with(player, 0, [&](PlayerObj& o) {
        o.p.setRendererVolume(unsigned(std::min(percent, 1000ull)));
        return 1;
    });
}

WYC_API int wyc_player_is_running(wyc_player* player)
{
    return with(player, 0, [&](PlayerObj& o) { return o.p.state() == State::Playing ? 1 : 0; });
}

WYC_API int wyc_player_can_seek(wyc_player* player)
{
    return with(player, 0, [&](PlayerObj& o) { return o.p.canSeek() ? 1 : 0; });
}

WYC_API int wyc_player_fast_seek(wyc_player* player, wyc_time position, int flags)
{
    (void)flags;
    return with(player, 0, [&](PlayerObj& o) { return o.p.fastSeek(toTime(position)) ? 1 : 0; });
}

WYC_API int wyc_player_key_frame_step(wyc_player* player, int direction)
{
    return with(player, 0, [&](PlayerObj& o) { return o.p.keyFrameStep(direction) ? 1 : 0; });
}

WYC_API int wyc_player_enable_loop(wyc_player* player, int on)
{
    return with(player, 0, [&](PlayerObj& o) {
        o.p.enableLoop(on != 0);
        return 1;
    });
}

WYC_API int wyc_player_enable_show_when_setting(wyc_player* player, unsigned int on)
{
    return with(player, 0, [&](PlayerObj& o) {
        o.p.enableShowWhenSetting(on != 0);
        return 1;
    });
}

// Nothing gives this call a meaning: pictures reach the caller through the frame callbacks,
// and background sound comes from files.
WYC_API int wyc_player_set_video_view(wyc_player* /*player*/, void* /*view*/)
{
    return 0;
}

// Nothing gives this call a meaning: pictures reach the caller through the frame callbacks,
// and background sound comes from files.
WYC_API int wyc_player_set_original_video_view(wyc_player* /*player*/, void* /*view*/)
{
    return 0;
}

WYC_API int wyc_player_set_video_crop_border_alpha(wyc_player* player, unsigned int alpha)
{
    return with(player, 0, [&](PlayerObj& o) {
        o.cropBorderAlpha = std::min(alpha, 255u);
        return 1;
    });
}

WYC_API int wyc_player_enable_video_crop_border(wyc_player* player, unsigned int on)
{
    return with(player, 0, [&](PlayerObj& o) {
        o.cropBorder = on != 0;
        return 1;
    });
}

// Not available yet.
WYC_API int wyc_player_set_watermark_image_brightness(wyc_player* /*player*/,
                                                      unsigned int /*value*/)
{
    return 0;
}

// Not available yet.
WYC_API int wyc_player_set_watermark_image_saturation(wyc_player* /*player*/,
                                                      unsigned int /*value*/)
{
    return 0;
}

// Not available yet.
WYC_API int wyc_player_set_watermark_image_contrast(wyc_player* /*player*/, unsigned int /*value*/)
{
    return 0;
}

// Not available yet.
WYC_API int wyc_player_set_watermark_image_hue(wyc_player* /*player*/, unsigned int /*value*/)
{
    return 0;
}

// Not available yet.
WYC_API int wyc_player_set_watermark_image_y_offset(wyc_player* /*player*/, unsigned int /*value*/)
{
    return 0;
}

// A font from a file, read here (before the handle's lock: it may be large); a
// missing or unreadable file leaves the font as it was. No path: back to the family.
WYC_API int wyc_player_set_watermark_text_font_file(wyc_player* player, const char* path)
{
    std::shared_ptr<const FontFile> font;
    if (path && *path && !(font = loadFont(path)))
        return 0;
    return watermark(player, [&](WatermarkSlot& s) { s.text.fontFile = font; });
}

WYC_API int wyc_player_set_watermark_text_align(wyc_player* player, unsigned int align)
{
    return watermark(player,
                     [&](WatermarkSlot& s) { s.text.align = (align & 3) == 3 ? 0 : (align & 3); });
}

// As the watermark's font file.
WYC_API int wyc_player_set_subtitle_text_font_file(wyc_player* player, const char* path)
{
    std::shared_ptr<const FontFile> font;
    if (path && *path && !(font = loadFont(path)))
        return 0;
    return subtitleStyle(player, [&](SubtitleStyle& s) { s.fontFile = font; });
}

WYC_API int wyc_player_set_subtitle_text_angle(wyc_player* player, int degrees)
{
    return subtitleStyle(player,
                         [&](SubtitleStyle& s) { s.angle = std::clamp(degrees, -360, 360); });
}

// Picture subtitles (DVD, Blu-ray, DVB) moved right by a fraction of the picture's
// width; negative moves them left.
WYC_API int wyc_player_set_subtitle_image_offset_h(wyc_player* player, double offset)
{
    if (!finite(offset))
        return 0;
    return subtitleStyle(player,
                         [&](SubtitleStyle& s) { s.imageOffsetH = std::clamp(offset, -1.0, 1.0); });
}

// Moved down by a fraction of the picture's height; negative moves them up.
WYC_API int wyc_player_set_subtitle_image_offset_v(wyc_player* player, double offset)
{
    if (!finite(offset))
        return 0;
    return subtitleStyle(player,
                         [&](SubtitleStyle& s) { s.imageOffsetV = std::clamp(offset, -1.0, 1.0); });
}

WYC_API int wyc_player_set_video_index(wyc_player* player, int index)
{
    return with(player, 0, [&](PlayerObj& o) { return o.p.setVideoIndex(toIndex(index)) ? 1 : 0; });
}

WYC_API int wyc_player_set_subtitle_stream(wyc_player* player, wyc_stream* stream)
{
    return with(player, 0, [&](PlayerObj& o) {
        const std::string path = o.copyOf(stream);
        if (path.empty())
            return 0;
        SubtitleChoice& c = o.p.pending.subtitle;
        c.file = path;
        c.index = -1;
        c.closedCaptions = false;
        o.p.changed(kDirtySubtitle);
        return 1;
    });
}

WYC_API int wyc_player_set_subtitle_file_ex(wyc_player* player, const char* path, unsigned int a,
                                            unsigned int b)
{
    (void)a;
    (void)b;
    return wyc_player_set_subtitle_file(player, path);
}

WYC_API int wyc_player_set_subtitle_stream_ex(wyc_player* player, wyc_stream* stream,
                                              unsigned int a, unsigned int b)
{
    (void)a;
    (void)b;
    return wyc_player_set_subtitle_stream(player, stream);
}

// Nothing gives this call a meaning: pictures reach the caller through the frame callbacks,
// and background sound comes from files.
WYC_API int wyc_player_set_audio_background_last(wyc_player* /*player*/, unsigned int /*value*/)
{
    return 0;
}

WYC_API int wyc_player_set_audio_background_stream(wyc_player* player, wyc_stream* stream)
{
    return with(player, 0, [&](PlayerObj& o) {
        if (o.bgSlot >= o.p.pending.backgrounds.size())
            return 0;
        const std::string path = o.copyOf(stream);
        if (path.empty())
            return 0;
        o.p.pending.backgrounds[o.bgSlot].file = path;
        o.p.changed(kDirtySound);
        return 1;
    });
}

// Nothing gives this call a meaning: pictures reach the caller through the frame callbacks,
// and background sound comes from files.
WYC_API int wyc_player_set_audio_background_track(wyc_player* /*player*/, void* /*track*/)
{
    return 0;
}

WYC_API int wyc_player_set_audio_background_file_ex(wyc_player* player, const char* path,
                                                    unsigned int a, unsigned int b)
{
    (void)a;
    (void)b;
    return wyc_player_set_audio_background_file(player, path);
}

WYC_API int wyc_player_set_audio_background_stream_ex(wyc_player* player, wyc_stream* stream,
                                                      unsigned int a, unsigned int b)
{
    (void)a;
    (void)b;
    return wyc_player_set_audio_background_stream(player, stream);
}

// Not available yet.
WYC_API int wyc_player_set_audio_background_channel_mix(wyc_player* /*player*/,
                                                        unsigned int* /*values*/,
                                                        unsigned int /*count*/)
{
    return 0;
}

// Equaliser bands (Hz, dB) of the current background alone, applied before it is
// mixed in; the arrays are copied. Null arrays and 0 = none.
WYC_API int wyc_player_set_audio_background_equalize(wyc_player* player, double* frequencies,
                                                     double* gains, unsigned int count)
{
    if (count && (!frequencies || !gains))
        return 0;
    return background(player, [&](AudioBackground& b) {
        b.equalizer.clear();
        for (unsigned i = 0; i < count && i < 64; ++i)
            b.equalizer.emplace_back(frequencies[i], gains[i]);
    });
}

} // extern "C"
