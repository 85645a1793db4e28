// The player's sound settings: volume, speed, rate, equaliser and background sound.
#include "player/PlayerObj.h"

using namespace wyc;
using namespace wyc::player;
using wyc::render::AudioBackground;
using wyc::render::EditSettings;
using namespace wyc::player::api;

extern "C" {

WYC_API int wyc_player_set_audio_volume(wyc_player* player, unsigned long long percent)
{
    // The limit is applied in 64 bits, before narrowing: 4294967297 becomes 1000 and not 1.
    return sound(player, [&](EditSettings& e) { e.volume = unsigned(std::min(percent, 1000ull)); });
}

WYC_API int wyc_player_set_audio_background_reset(wyc_player* player, int value)
{
    (void)value;
    // Leaves one default background rather than an empty list, so slot 0 still exists. The chosen
    // slot number is not changed: after slot 3 was in use, select an index again, as the list now
    // ends at slot 0.
    return sound(player, [](EditSettings& e) { e.backgrounds.assign(1, AudioBackground()); });
}

WYC_API int wyc_player_change_speed(wyc_player* player, int percent)
{
    return sound(player,
                 [&](EditSettings& e) { e.speed = unsigned(std::clamp(percent, 10, 1000)); });
}

// Selects the slot that the background setters after it work on, so it has to be called before
// them when more than one background is used.
WYC_API int wyc_player_set_audio_background_index(wyc_player* player, unsigned int slot)
{
    return with(player, 0, [&](PlayerObj& o) {
        // Tested before the resize, so a huge index cannot make the list grow.
        if (slot >= kMaxBackgrounds)
            return 0;
        // The list only grows here: with one entry, slot 2 makes it three long, and slots 1 and 2
        // hold defaults. Choosing a lower slot later keeps the higher ones.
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
    // Volume may go up to 1000, but the weight below stops at 100.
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
    // Null arrays are fine with a count of 0, which clears the bands.
    if (count && (!frequencies || !gains))
        return 0;
    return sound(player, [&](EditSettings& e) {
        // The new bands replace the earlier ones; they are not added to them.
        e.equalizer.clear();
        // Bands past the 64th are dropped without an error: a count of 100 stores the first 64 and
        // reads no further in the arrays.
        for (unsigned i = 0; i < count && i < 64; ++i)
            e.equalizer.emplace_back(frequencies[i], gains[i]);
    });
}

WYC_API int wyc_player_set_audio_renderer_volume(wyc_player* player, unsigned long long percent)
{
    return with(player, 0, [&](PlayerObj& o) {
        // Goes straight to the player and not into the edit settings, unlike
        // wyc_player_set_audio_volume.
        o.p.setRendererVolume(unsigned(std::min(percent, 1000ull)));
        return 1;
    });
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
        // Checked before copyOf, so no copy is asked for when there is no slot to put it in.
        if (o.bgSlot >= o.p.pending.backgrounds.size())
            return 0;
        // The background is played from a file, so the stream is turned into a path first. An
        // empty path is taken as failure and the slot keeps the file it had.
        const std::string path = o.copyOf(stream);
        if (path.empty())
            return 0;
        // The same field as wyc_player_set_audio_background_file sets, so the later of the two
        // calls wins.
        o.p.pending.backgrounds[o.bgSlot].file = path;
        // The pending settings were written directly here, so the player has to be told that the
        // sound changed.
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
        // The same limit of 64 bands as for the main equaliser; the rest are ignored.
        for (unsigned i = 0; i < count && i < 64; ++i)
            b.equalizer.emplace_back(frequencies[i], gains[i]);
    });
}

} // extern "C"
