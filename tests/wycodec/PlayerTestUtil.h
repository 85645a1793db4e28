#pragma once
// What the player tests share: a player closed and destroyed at the end of its scope,
// the wait for the end of playback, and readers of the pictures it hands over.
#include <QByteArray>
#include <QElapsedTimer>
#include <thread>

#include "wycodec.h"

namespace PlayerTestUtil
{

struct Player {
    void* h = wyc_player_create(-1);
    Player() = default;
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;
    ~Player()
    {
        wyc_player_stop(h);
        wyc_player_close(h);
        wyc_player_destroy(h);
    }
};

// Polls as the user interface does; false after a generous minute.
inline bool waitCompleted(void* p)
{
    QElapsedTimer t;
    t.start();
    while (!wyc_player_is_completed(p)) {
        if (t.elapsed() > 60000)
            return false;
        std::this_thread::yield();
    }
    return true;
}

// The frame number a picture of WycFixtures::indexedVideo carries; -1 in another format.
inline int frameIndex(void* frame)
{
    if (wyc_frame_get_video_format(frame) != WYC_PIXFMT_YUV420P)
        return -1;
    const unsigned char* y = wyc_frame_get_video_data(frame, 0);
    const int stride = wyc_frame_get_video_stride(frame, 0);
    int n = 0;
    for (int b = 0; b < 8; ++b)
        if (y[8 * stride + b * 16 + 8] > 128)
            n |= 1 << b;
    return n;
}

// A picture's planes (YUV 4:2:0 or packed BGRA) without their row padding.
inline QByteArray packedPlanes(void* frame)
{
    const int f = wyc_frame_get_video_format(frame);
    const int w = wyc_frame_get_video_width(frame), h = wyc_frame_get_video_height(frame);
    QByteArray bytes;
    const int planes = f == WYC_PIXFMT_YUV420P ? 3 : 1;
    for (int p = 0; p < planes; ++p) {
        const int pw = f == WYC_PIXFMT_BGRA ? w * 4 : (p ? (w + 1) / 2 : w);
        const int ph = p ? (h + 1) / 2 : h;
        const unsigned char* d = wyc_frame_get_video_data(frame, unsigned(p));
        for (int r = 0; r < ph; ++r)
            bytes.append(reinterpret_cast<const char*>(
                             d + r * wyc_frame_get_video_stride(frame, unsigned(p))),
                         pw);
    }
    return bytes;
}

} // namespace PlayerTestUtil
