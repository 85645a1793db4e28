// The player family of the C interface: handles, opening, transport, queries and
// the choice of streams. Playback itself is in Player; the settings setters are in
// player_api_picture, player_api_watermark, player_api_subtitle and player_api_sound.
#include "player/PlayerObj.h"

#include "player/PlayerSource.h"

using namespace wyc;
using namespace wyc::player;
using namespace wyc::player::api;

extern "C" {

WYC_API wyc_player* wyc_player_create(int mode)
{
    // Runs before the object is built, so the constructor starts after the library's set-up.
    ensureInit();
    // Audio is on for any mode other than WYC_PLAYER_NO_AUDIO, unknown values included. If the
    // object cannot be allocated, obj is empty and the caller gets null instead of a handle.
    std::shared_ptr<PlayerObj> obj(new (std::nothrow) PlayerObj(mode != WYC_PLAYER_NO_AUDIO));
    return obj ? registerHandle(Kind::Player, obj) : nullptr;
}

WYC_API wyc_player* wyc_player_add_ref(wyc_player* player)
{
    // Hands back the same handle with one more reference, not a second player. Each added
    // reference needs its own wyc_player_destroy: with refs raised from 1 to 2, the next destroy
    // counts down to 1 and leaves the player open.
    return with(player, static_cast<wyc_player*>(nullptr), [&](PlayerObj& o) -> wyc_player* {
        ++o.refs;
        return player;
    });
}

WYC_API int wyc_player_open(wyc_player* player, const char* path, unsigned int width,
                            unsigned int height, unsigned int a, unsigned int b)
{
    // A null or empty path is refused before the player is touched, so what it had open stays
    // open.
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
    // Checked first so that a bad handle or path costs no disc read. The object found here is not
    // used further: the handle is looked up again by with, as it may have gone while the disc was
    // read.
    auto obj = lookup<PlayerObj>(player, Kind::Player);
    if (!obj || !path || !*path)
        return 0;
    // The title table is read before the handle's lock: a slow disc does not hold up
    // the other thread's calls on this handle.
    std::string error;
    std::shared_ptr<const DiscModel> model = openDisc(path, nullptr, &error);
    return with(player, 0, [&](PlayerObj& o) {
        // Unlike a bad path, a disc that cannot be read closes what the player had open and drops
        // its old disc.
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
        // A disc without titles counts as a failure and openLocked is not tried.
        const int ok = model->titles.empty() ? 0 : openLocked(o, s, width, height);
        if (!ok)
            o.p.close();
        // Kept even when title 0 did not open: wyc_player_set_program_index tests o.disc and goes
        // to openTitle, so another title can still be tried. openTitle is given only the object
        // and an index, so the size asked for here is stored beside the disc.
        o.disc = model;
        o.discW = width;
        o.discH = height;
        return ok;
    });
}

WYC_API int wyc_player_open_stream(wyc_player* player, wyc_stream* stream, unsigned int width,
                                   unsigned int height, unsigned int a, unsigned int b)
{
    // A stream handle that is not found returns 0 before the player is touched.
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
        // Without the disc, a later wyc_player_set_program_index goes to Player::setProgram rather
        // than openTitle.
        o.disc.reset();
        return 1;
    });
}

// Gives up one reference and closes the player with the last one. The result is 1 in both cases,
// so it does not tell the caller whether the player is gone.
WYC_API int wyc_player_destroy(wyc_player* player)
{
    auto obj = lookup<PlayerObj>(player, Kind::Player);
    if (!obj)
        return 0;
    {
        // The lock ends with this block, before obj is assigned again below: that assignment may
        // drop a reference to the object that holds this very mutex.
        std::lock_guard<std::mutex> lock(obj->api);
        if (--obj->refs > 0)
            return 1;
    }
    obj = retire<PlayerObj>(player, Kind::Player);
    if (!obj)
        return 0;
    // Keeps the close apart from other work done under this lock. Declared after obj, the guard is
    // released before obj lets go of the object and its mutex.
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
        // Player::setInterval keeps the value within 1000 to 1000000 microseconds, so 0 becomes
        // 1000 and the call still returns 1.
        o.p.setInterval(int64_t(interval));
        return 1;
    });
}

WYC_API int wyc_player_set_video_frame_callback(wyc_player* player, wyc_frame_cb callback,
                                                void* user)
{
    // Slot 0 holds this callback; slot 1 is the one for the original picture.
    return with(player, 0,
                [&](PlayerObj& o) { return o.p.setCallback(0, callback, user) ? 1 : 0; });
}

WYC_API int wyc_player_set_video_frame_format(wyc_player* player, int format)
{
    return with(player, 0, [&](PlayerObj& o) { return o.p.setEditedFormat(format) ? 1 : 0; });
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

// Returns 1 at once when already playing. With a seek still on its way, a paused or stopped player
// is set playing and the call does not wait for the picture; a completed one is first taken back
// to the start.
WYC_API int wyc_player_play(wyc_player* player)
{
    return with(player, 0, [&](PlayerObj& o) { return o.p.play() ? 1 : 0; });
}

// A stopped player becomes paused too. A completed one keeps its state, though the call returns 1.
WYC_API int wyc_player_pause(wyc_player* player)
{
    return with(player, 0, [&](PlayerObj& o) { return o.p.pause() ? 1 : 0; });
}

WYC_API int wyc_player_stop(wyc_player* player)
{
    return with(player, 0, [&](PlayerObj& o) { return o.p.stop() ? 1 : 0; });
}

// While a decoding thread runs, 1 means that the target was taken, not that its picture was found.
// Between begin and end of an async seek each call overwrites the target: after 1 s, 2 s and 3 s,
// only 3 s is left for the end call to seek to.
WYC_API int wyc_player_seek(wyc_player* player, wyc_time position)
{
    return with(player, 0, [&](PlayerObj& o) { return o.p.seek(toTime(position)) ? 1 : 0; });
}

// The value is the tolerance, with negatives raised to 0. The target starts at the current
// position, so ending without any seek between goes back to where the player stood.
WYC_API int wyc_player_begin_async_seek(wyc_player* player, wyc_time value)
{
    return with(player, 0, [&](PlayerObj& o) { return o.p.beginAsyncSeek(toTime(value)) ? 1 : 0; });
}

// Does the final accurate seek on the calling thread with the decoder parked, so it can take a
// while. Without a begin before it, an open player returns 1 and nothing moves.
WYC_API int wyc_player_end_async_seek(wyc_player* player)
{
    return with(player, 0, [&](PlayerObj& o) { return o.p.endAsyncSeek() ? 1 : 0; });
}

// Only 1 and -1 are accepted. A playing player is paused first and stays paused even when there is
// no further picture; the result is then 0 and the shown picture stays.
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
        // A completed player counts as stopped too, so this and wyc_player_is_completed can both
        // be 1. With nothing open the answer is 0 whatever the state.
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
    // The flag picks the side of the ratio: false gives x, true gives y.
    return with(player, 0, [](PlayerObj& o) { return o.p.aspect(false); });
}

WYC_API int wyc_player_get_video_aspect_y(wyc_player* player)
{
    return with(player, 0, [](PlayerObj& o) { return o.p.aspect(true); });
}

// Returns 1 without drawing yet while a seek is on its way; the picture is shown once found. With
// no seek running and no picture held, the result is 0.
WYC_API int wyc_player_show_video_frame(wyc_player* player)
{
    return with(player, 0, [&](PlayerObj& o) { return o.p.show() ? 1 : 0; });
}

WYC_API int wyc_player_show_new_video_frame(wyc_player* player)
{
    // False asks for the edited picture alone. If a show of both pictures is already waiting, it
    // stays a show of both.
    return with(player, 0, [&](PlayerObj& o) { return o.p.show(false) ? 1 : 0; });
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
    // The picture is freed only while the handle is valid, so callers must free their pictures
    // before the last wyc_player_destroy.
    if (!lookup<PlayerObj>(player, Kind::Player))
        return 0;
    freeBmp(picture);
    return 1;
}

WYC_API unsigned char* wyc_player_get_audio_wave_data(wyc_player* player, unsigned int value)
{
    // Any value other than 1 gets null, before the waveform is taken from the player.
    if (value != 1)
        return nullptr;
    return with(player, static_cast<unsigned char*>(nullptr),
                [](PlayerObj& o) { return o.p.takeWave(); });
}

WYC_API int wyc_player_free_audio_wave_data(wyc_player* player, unsigned char* data)
{
    if (!lookup<PlayerObj>(player, Kind::Player))
        return 0;
    // Waveform data goes to std::free and pictures go to freeBmp, so the two free calls must not
    // be swapped. Null is accepted and gives 1.
    std::free(data);
    return 1;
}

WYC_API int wyc_player_set_audio_index(wyc_player* player, int index)
{
    // An index below 0 is taken as -1 and one past the last stream is refused. The current choice
    // again returns 1 without a seek; a new one selects the streams again and seeks to the present
    // time.
    return with(player, 0, [&](PlayerObj& o) { return o.p.setAudioIndex(toIndex(index)) ? 1 : 0; });
}

WYC_API wyc_time wyc_player_get_video_time(wyc_player* player)
{
    return with(player, wyc_time(0), [](PlayerObj& o) { return wyc_time(o.p.videoTime()); });
}

WYC_API int wyc_player_update_video_frame(wyc_player* player)
{
    // Decodes again at the current position on the calling thread, then asks for a show;
    // wyc_player_refresh_video_frame redraws the picture already held.
    return with(player, 0, [&](PlayerObj& o) { return o.p.update() ? 1 : 0; });
}

WYC_API int wyc_player_refresh_video_frame(wyc_player* player)
{
    // 0 here means that the current edits cannot be drawn, so a caller learns of bad settings at
    // once.
    return with(player, 0, [&](PlayerObj& o) { return o.p.refresh() ? 1 : 0; });
}

WYC_API int wyc_player_enable_audio_wave_data(wyc_player* player, unsigned int on)
{
    return with(player, 0, [&](PlayerObj& o) {
        o.p.enableWave(on != 0);
        return 1;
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

WYC_API int wyc_player_set_program_index(wyc_player* player, int index)
{
    return with(player, 0, [&](PlayerObj& o) {
        // For a disc the index picks a title, which is opened anew. For other media it picks a
        // program of what is open; a new program resets both stream choices to 0 and starts from
        // time 0.
        if (o.disc)
            return openTitle(o, toIndex(index));
        return o.p.setProgram(toIndex(index)) ? 1 : 0;
    });
}

WYC_API int wyc_player_is_running(wyc_player* player)
{
    // Turns 1 as soon as play is accepted, even if the picture of a seek is still being looked
    // for.
    return with(player, 0, [&](PlayerObj& o) { return o.p.state() == State::Playing ? 1 : 0; });
}

WYC_API int wyc_player_can_seek(wyc_player* player)
{
    return with(player, 0, [&](PlayerObj& o) { return o.p.canSeek() ? 1 : 0; });
}

WYC_API int wyc_player_fast_seek(wyc_player* player, wyc_time position, int flags)
{
    (void)flags;
    // Seeks in KeyOnly mode on the calling thread with the decoder parked, whereas wyc_player_seek
    // hands its target to the decoding thread when there is one.
    return with(player, 0, [&](PlayerObj& o) { return o.p.fastSeek(toTime(position)) ? 1 : 0; });
}

WYC_API int wyc_player_key_frame_step(wyc_player* player, int direction)
{
    // The result is 1 only if a picture with another time was found. At time 0 a step back starts
    // no seek and gives 0, but a playing player has been paused by then.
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

WYC_API int wyc_player_set_video_index(wyc_player* player, int index)
{
    // Unlike the audio index, a negative value left by toIndex is refused. A new choice also
    // resets the editor before the seek back to the shown picture's time.
    return with(player, 0, [&](PlayerObj& o) { return o.p.setVideoIndex(toIndex(index)) ? 1 : 0; });
}

} // extern "C"
