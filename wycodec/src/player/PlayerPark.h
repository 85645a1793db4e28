#pragma once
#include "player/Player.h"

namespace wyc
{
namespace player
{

// Exclusive use of the decoder objects by the calling thread: the decode thread
// finishes its current unit and waits until the guard goes.
class Player::Park
{
public:
    explicit Park(Player& p) : m_p(p)
    {
        std::unique_lock<std::mutex> lock(m_p.mu);
        ++m_p.m_parkReq;
        m_p.m_decCv.notify_all();
        if (m_p.m_decodeThread.joinable())
            m_p.m_cbCv.wait(lock, [this] { return m_p.m_parked || m_p.m_quit; });
        // What the parked call does next starts from the picture last asked for.
        if (m_p.m_seekPending) {
            lock.unlock();
            m_p.runDeferredSeek();
        }
    }
    ~Park()
    {
        std::lock_guard<std::mutex> lock(m_p.mu);
        --m_p.m_parkReq;
        m_p.m_decCv.notify_all();
    }

private:
    Player& m_p;
};

} // namespace player
} // namespace wyc
