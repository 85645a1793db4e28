/*
 * Holds one player handle of the codec library and passes calls on to it. Create_Player or
 * Reference_Player obtains the handle, an open call loads a source, and Release_Player gives the
 * handle up, at the latest in the destructor. The open calls and Reference_Player record their
 * outcome in m_bOpened. Members written out here pack two numbers, combine calls or set callbacks;
 * the rest are generated from ZQPlayerCalls.def at the end.
 */
#include "ZQPlayerClass.h"

#include <type_traits>

#include "PackedPair.h"

ZQPlayerClass::ZQPlayerClass(QObject* parent) : QObject(parent) {}

ZQPlayerClass::~ZQPlayerClass()
{
    Release_Player();
}

// Stops and closes before destroying, then clears the pointer, so a second call, or the destructor
// after an explicit release, does nothing.
void ZQPlayerClass::Release_Player()
{
    if (!m_player)
        return;
    wyc_player_stop(m_player);
    wyc_player_close(m_player);
    wyc_player_destroy(m_player);
    m_player = nullptr;
}

void ZQPlayerClass::Create_Player(bool flag)
{
    // Gives up the previous handle first; overwriting the pointer alone would leak it.
    Release_Player();
    m_player = wyc_player_create(flag ? -1 : -3);
}

// Takes a reference to a player made elsewhere. It counts as opened as soon as the reference is
// not null, with no open call of its own, and is later given up through the same Release_Player
// steps.
bool ZQPlayerClass::Reference_Player(void* player)
{
    Release_Player();
    m_player = wyc_player_add_ref(player);
    m_bOpened = m_player != nullptr;
    return m_bOpened;
}

bool ZQPlayerClass::OpenEx_Player(const char* path, unsigned width, unsigned height, unsigned a,
                                  unsigned b, unsigned streamOption)
{
    // An option can only be set on a stream, so option 0 opens the path directly and any other
    // value goes through a file stream.
    if (streamOption == 0) {
        m_bOpened = wyc_player_open(m_player, path, width, height, a, b) != 0;
        return m_bOpened;
    }
    void* stream = wyc_stream_open_file(path, 0);
    if (!stream) {
        m_bOpened = false;
        return false;
    }
    wyc_stream_set_option(stream, streamOption);
    m_bOpened = wyc_player_open_stream(m_player, stream, width, height, a, b) != 0;
    // The stream was opened by this method, so it is released here whether or not the player
    // accepted it.
    wyc_stream_release(stream);
    return m_bOpened;
}

bool ZQPlayerClass::OpenDVD_ExPlayer(const char* path, unsigned width, unsigned height, unsigned a,
                                     unsigned b)
{
    m_bOpened = wyc_player_open_dvd(m_player, path, width, height, a, b) != 0;
    return m_bOpened;
}

// Unlike in OpenEx_Player the stream belongs to the caller: it is not released here, and the
// option is set even when it is 0.
bool ZQPlayerClass::OpenStream_Player(void* stream, unsigned width, unsigned height, unsigned a,
                                      unsigned b, unsigned streamOption)
{
    wyc_stream_set_option(stream, streamOption);
    m_bOpened = wyc_player_open_stream(m_player, stream, width, height, a, b) != 0;
    return m_bOpened;
}

// One of the two is enough: a source with only sound or only pictures gives true.
bool ZQPlayerClass::HasVideoAndAudio_Player()
{
    if (!m_player)
        return false;
    return wyc_player_has_audio(m_player) != 0 || wyc_player_has_video(m_player) != 0;
}

// Puts the width in the low and the height in the high 32 bits: 1920x1080 becomes
// 0x0000043800000780. Without a handle the result is 0.
unsigned long long ZQPlayerClass::GetVideoSize_Player()
{
    if (!m_player)
        return 0;
    return PackedPair::pack(unsigned(wyc_player_get_video_width(m_player)),
                            unsigned(wyc_player_get_video_height(m_player)));
}

// Packed like the size: 16:9 has 16 in the low and 9 in the high half.
unsigned long long ZQPlayerClass::GetVideoAspectRatio_Player()
{
    if (!m_player)
        return 0;
    return PackedPair::pack(unsigned(wyc_player_get_video_aspect_x(m_player)),
                            unsigned(wyc_player_get_video_aspect_y(m_player)));
}

// The callback is registered on the current handle, so it has to be set again after Create_Player
// or Reference_Player replaces that handle.
bool ZQPlayerClass::SetVideoFrameHandle_Player(unsigned (*cb)(void*, void*), void* user)
{
    return m_player ? wyc_player_set_video_frame_callback(m_player, cb, user) != 0 : false;
}

bool ZQPlayerClass::SetOriginalVideoFrameHandle_Player(unsigned (*cb)(void*, void*), void* user)
{
    return m_player ? wyc_player_set_original_video_frame_callback(m_player, cb, user) != 0 : false;
}

bool ZQPlayerClass::SetEventHandle_Player(void (*cb)(void*, int, int), void* user)
{
    return m_player ? wyc_player_set_event_callback(m_player, cb, user) != 0 : false;
}

bool ZQPlayerClass::EnableWatermarkImageBordert_Player(unsigned on)
{
    return m_player ? wyc_player_enable_watermark_image_border(m_player, int(on)) != 0 : false;
}

// Lets the library do the rounding through a temporary crop object, which is freed only after both
// sides are read. Needs no player.
unsigned long long ZQPlayerClass::getCropSize(double x, double y, double w, double h,
                                              unsigned videoWidth, unsigned videoHeight)
{
    void* crop = wyc_crop_create(videoWidth, videoHeight, x, y, w, h);
    const unsigned long long size =
        PackedPair::pack(wyc_crop_get_width(crop), wyc_crop_get_height(crop));
    wyc_crop_free(crop);
    return size;
}

namespace
{
// A library answer as the member's result: true for any non-zero int.
template <class R, class V> R forwarded(V v)
{
    // The branch is chosen at compile time, so a pointer or number result is returned as it is and
    // never meets the comparison.
    if constexpr (std::is_same<R, bool>::value)
        return v != 0;
    else
        return v;
}

// The answer without a handle: false, 0, 0.0 or null.
template <class R> R none()
{
    return R();
}
} // namespace

// Turns each table row into a member definition; the header expands the same table into the
// declarations, so both stay in step. The ## joins the row's call name to wyc_player_, and params
// and args bring their own parentheses.
#define ZQ_PLAYER_CALL(R, member, call, params, args)                                              \
    R ZQPlayerClass::member params                                                                 \
    {                                                                                              \
        void* const h = m_player;                                                                  \
        return h ? forwarded<R>(wyc_player_##call args) : none<R>();                               \
    }
#include "ZQPlayerCalls.def"
#undef ZQ_PLAYER_CALL
