#pragma once
// What the player tests share: a player closed and destroyed at the end of its scope,
// and the wait for the end of playback.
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

} // namespace PlayerTestUtil
