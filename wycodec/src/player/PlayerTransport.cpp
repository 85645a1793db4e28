#include "player/Player.h"

#include <algorithm>

#include "global.h"
#include "player/PlayerPark.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace wyc
{
namespace player
{

// Transport: play, pause, stop, seeks and steps, streams chosen.

State Player::state() const
{
    std::lock_guard<std::mutex> lock(mu);
    return m_state;
}

bool Player::play()
{
    if (!m_open)
        return false;
    bool outstanding, started = false;
    {
        std::lock_guard<std::mutex> lock(mu);
        // A seek of a playing player is on its way and plays on from its picture.
        if (m_state == State::Playing)
            return true;
        outstanding = seekOutstanding();
        // So does one of a paused or stopped player: the clock stands at its target until
        // the decoding thread has found the picture, and the caller does not wait for that.
        // The sound starts with the seek's, not with what the device still holds. The seek
        // puts the decoder where its picture is, so m_resync does not matter here.
        if (outstanding && m_state != State::Completed) {
            m_state = State::Playing;
            setClock(m_position);
            m_soundAfterSeek = true;
            m_presCv.notify_all();
            m_decCv.notify_all();
            started = true;
        }
    }
    if (started)
        return true;
    if (outstanding) {
        Park park(*this);
    }
    State s;
    bool resync;
    {
        std::lock_guard<std::mutex> lock(mu);
        s = m_state;
        resync = m_resync;
    }
    if (s == State::Playing)
        return true;
    if (s == State::Completed) {
        Park park(*this);
        {
            std::lock_guard<std::mutex> lock(mu);
            m_state = State::Stopped;
        }
        seekTo(0, SeekMode::Accurate, 0, nullptr);
    } else if (resync) {
        Park park(*this);
        int64_t at;
        {
            std::lock_guard<std::mutex> lock(mu);
            at = m_current ? m_current.t : m_position;
        }
        seekTo(at, SeekMode::Accurate, 0, nullptr);
    }
    {
        std::lock_guard<std::mutex> lock(mu);
        m_state = State::Playing;
        setClock(m_position);
        m_presCv.notify_all();
        m_decCv.notify_all();
    }
    m_audio.pause(false);
    return true;
}

bool Player::pause()
{
    if (!m_open)
        return false;
    {
        std::lock_guard<std::mutex> lock(mu);
        m_soundAfterSeek = false;
        if (m_state == State::Playing) {
            m_position = clockNow();
            m_state = State::Paused;
            // The picture of a seek still on its way is shown once found, as playback would.
            if (seekOutstanding())
                m_showAfterSeek = true;
        } else if (m_state == State::Stopped) {
            m_state = State::Paused;
        }
    }
    m_audio.pause(true);
    return true;
}

// Never waits for the decoder: the rewind to the start is handed to the decoding thread as a
// seek, which a later call that needs the decoder (play, a step, a capture) finishes first.
bool Player::stop()
{
    if (!m_open)
        return false;
    m_audio.pause(true);
    bool rewound;
    {
        std::unique_lock<std::mutex> lock(mu);
        // Stopped already at the start, with its picture found: nothing to find again.
        rewound = m_state == State::Stopped && !seekOutstanding() && !m_resync && m_current &&
                  m_foundTarget == 0;
        // A picture on its way to a callback is dropped; the rewind starts the sound's next run.
        if (!rewound)
            ++m_serial;
        m_state = State::Stopped;
        m_soundAfterSeek = false;
        m_showPending = false;
        m_currentFresh = false;
        m_asyncPending = false;
        m_restartPending = false;
        m_showAfterSeek = false;
        m_position = 0;
        if (!rewound && m_decodeThread.joinable()) {
            m_seekTarget = 0;
            m_seekMode = SeekMode::Accurate;
            m_seekPending = true;
            m_decCv.notify_all();
            m_presCv.notify_all();
            rewound = true;
        } else {
            m_seekPending = false;
        }
        waitCallbacksOut(lock);
    }
    if (!rewound) {
        Park park(*this);
        seekTo(0, SeekMode::Accurate, 0, nullptr);
    }
    return true;
}

bool Player::seek(int64_t t)
{
    if (!m_open)
        return false;
    {
        std::lock_guard<std::mutex> lock(mu);
        if (m_asyncMode) {
            m_asyncTarget = t;
            m_asyncPending = true;
            m_position = t;
            m_decCv.notify_all();
            return true;
        }
        // A stopped player that found its picture for this very target (just opened or
        // stopped, or sought there) has nothing to find again: a second decode of the same
        // pictures is saved. A stopped player's seek found it, or one that found a picture
        // at or after the target, which a stopped player's seek finds too.
        if (m_state == State::Stopped && !seekOutstanding() && !m_resync && m_current &&
            m_foundTarget == std::max<int64_t>(0, t) &&
            (m_foundMode == SeekMode::Start || m_current.t >= m_foundTarget))
            return true;
        // The decoding thread finds the picture; the caller goes on at once. While playing,
        // the clock stands at the target and playback resumes from the picture found.
        if (m_decodeThread.joinable()) {
            m_seekTarget = t;
            m_seekMode = m_state == State::Stopped ? SeekMode::Start : SeekMode::Accurate;
            m_seekPending = true;
            m_position = std::max<int64_t>(0, t);
            m_decCv.notify_all();
            m_presCv.notify_all();
            return true;
        }
    }
    Park park(*this);
    const bool ok =
        seekTo(t, state() == State::Stopped ? SeekMode::Start : SeekMode::Accurate, 0, nullptr);
    return ok;
}

bool Player::seekOutstanding() const
{
    return m_seekPending || m_seekRunning;
}

// After a seek has found its picture: a show asked for meanwhile shows it (mu held).
void Player::showAfterSeek()
{
    if (!m_showAfterSeek || seekOutstanding())
        return;
    m_showAfterSeek = false;
    // Playback shows the picture found itself, once.
    askShow(m_current && !(m_state == State::Playing && m_currentFresh));
    m_presCv.notify_all();
}

// On the decoding thread, or on a caller's thread while the decoder is parked.
void Player::runDeferredSeek()
{
    int64_t target;
    SeekMode mode;
    {
        std::lock_guard<std::mutex> lock(mu);
        if (!m_seekPending)
            return;
        target = m_seekTarget;
        mode = m_seekMode;
        m_seekPending = false;
        m_seekRunning = true;
    }
    seekTo(target, mode, 0, nullptr);
    std::lock_guard<std::mutex> lock(mu);
    m_seekRunning = false;
    if (m_soundAfterSeek && !seekOutstanding()) {
        // Under mu, so that a pause on its way cannot be overtaken.
        m_soundAfterSeek = false;
        m_audio.pause(false);
    }
    showAfterSeek();
    m_presCv.notify_all(); // playback waits for the seek's picture
}

bool Player::fastSeek(int64_t t)
{
    if (!m_open)
        return false;
    Park park(*this);
    const bool ok = seekTo(t, SeekMode::KeyOnly, 0, nullptr);
    return ok;
}

bool Player::beginAsyncSeek(int64_t tolerance)
{
    if (!m_open)
        return false;
    std::lock_guard<std::mutex> lock(mu);
    m_asyncMode = true;
    m_asyncTolerance = std::max<int64_t>(0, tolerance);
    m_asyncTarget = m_position;
    return true;
}

bool Player::endAsyncSeek()
{
    if (!m_open)
        return false;
    int64_t target;
    bool any;
    {
        std::lock_guard<std::mutex> lock(mu);
        if (!m_asyncMode)
            return true;
        m_asyncMode = false;
        target = m_asyncTarget;
        any = true;
    }
    Park park(*this);
    {
        std::lock_guard<std::mutex> lock(mu);
        m_asyncPending = false;
    }
    const bool ok = !any || seekTo(target, SeekMode::Accurate, 0, nullptr);
    return ok;
}

bool Player::pauseForStep(int direction)
{
    if (!m_open || m_vIdx < 0 || (direction != 1 && direction != -1))
        return false;
    if (state() == State::Playing)
        pause();
    return true;
}

bool Player::step(int direction)
{
    if (!pauseForStep(direction))
        return false;
    Park park(*this);
    int64_t cur;
    bool resync;
    {
        std::lock_guard<std::mutex> lock(mu);
        if (!m_current)
            return false;
        cur = m_current.t;
        resync = m_resync;
        if (m_state != State::Paused)
            m_state = State::Paused;
    }
    // The pictures decoded since the last seek serve steps both ways.
    size_t at = m_cache.size();
    for (size_t i = 0; i < m_cache.size(); ++i)
        if (m_cache[i].t == cur)
            at = i;
    Pic next;
    bool fromCache = false; // a picture behind the decoder's
    if (direction > 0) {
        if (at + 1 < m_cache.size()) {
            next = m_cache[at + 1].clone();
        } else {
            if (resync || m_cutShort)
                seekTo(cur, SeekMode::Accurate, 0, nullptr);
            for (;;) {
                {
                    std::lock_guard<std::mutex> lock(mu);
                    while (!m_vq.empty() && m_vq.front().t <= cur)
                        m_vq.pop_front();
                    if (!m_vq.empty()) {
                        next = std::move(m_vq.front());
                        m_vq.pop_front();
                        break;
                    }
                }
                std::vector<Pic> pics;
                if (!decodeVideo(pics)) {
                    if (m_vDrained || (!readPacket() && m_demuxEof && m_vDrained))
                        break;
                    continue;
                }
                std::lock_guard<std::mutex> lock(mu);
                for (Pic& p : pics)
                    m_vq.push_back(std::move(p));
            }
            if (next && at + 1 == m_cache.size())
                cacheFrame(next);
        }
    } else {
        if (at < m_cache.size() && at > 0) {
            next = m_cache[at - 1].clone();
            fromCache = true;
        } else if (cur > 0) {
            seekTo(cur - 1, SeekMode::Accurate, 0, &next);
            if (next && next.t >= cur)
                next = Pic();
        }
    }
    std::lock_guard<std::mutex> lock(mu);
    if (!next) {
        if (!m_current)
            return false;
        // Nothing further this way: the shown picture stays.
        m_position = m_current.t;
        return false;
    }
    m_resync = m_resync || fromCache;
    if (m_resync)
        m_vq.clear();
    m_position = next.t;
    m_current = std::move(next);
    ++m_currentSeq;
    m_foundTarget = -1;
    m_currentFresh = false;
    askShow();
    m_state = State::Paused;
    m_presCv.notify_all();
    return true;
}

bool Player::keyFrameStep(int direction)
{
    if (!pauseForStep(direction))
        return false;
    Park park(*this);
    int64_t cur;
    {
        std::lock_guard<std::mutex> lock(mu);
        cur = m_current ? m_current.t : m_position;
    }
    Pic chosen;
    if (direction > 0)
        seekTo(cur + 1, SeekMode::KeyForward, 0, &chosen);
    else if (cur > 0)
        seekTo(cur - 1, SeekMode::KeyOnly, 0, &chosen);
    std::lock_guard<std::mutex> lock(mu);
    if (m_state != State::Paused)
        m_state = State::Paused;
    m_currentFresh = false;
    askShow(bool(m_current));
    m_presCv.notify_all();
    return chosen && chosen.t != cur;
}

bool Player::update()
{
    if (!m_open)
        return false;
    Park park(*this);
    int64_t target;
    {
        std::lock_guard<std::mutex> lock(mu);
        target = m_position;
    }
    seekTo(target, SeekMode::Accurate, 0, nullptr);
    std::lock_guard<std::mutex> lock(mu);
    askShow(bool(m_current));
    if (m_state == State::Playing)
        m_currentFresh = false;
    m_presCv.notify_all();
    return bool(m_current);
}

bool Player::show(bool original)
{
    if (!m_open)
        return false;
    std::lock_guard<std::mutex> lock(mu);
    if (seekOutstanding()) {
        m_showAfterSeek = true;
        return true;
    }
    // A held knob's picture is on its way and will be shown when found: the one before is
    // not drawn again meanwhile.
    if (m_asyncPending || m_asyncRunning)
        return true;
    if (!m_current)
        return false;
    if (original) {
        askShow();
        m_presCv.notify_all();
    } else {
        askEditedShow();
    }
    return true;
}

void Player::askShow(bool on)
{
    m_showPending = on;
    m_showOriginal = true;
}

void Player::askEditedShow()
{
    // A show of both pictures already asked for stays one.
    if (!m_showPending)
        m_showOriginal = false;
    m_showPending = true;
    m_presCv.notify_all();
}

bool Player::refresh()
{
    if (!m_open)
        return false;
    bool drawable;
    {
        std::lock_guard<std::mutex> lock(renderMu);
        // Edits that cannot be drawn are an error here, not an empty picture later.
        drawable = syncEditor() || m_vIdx < 0;
    }
    std::lock_guard<std::mutex> lock(mu);
    // Only the edits changed: the original picture is not drawn again; the edited one is,
    // even when it was drawn with these edits already.
    if (seekOutstanding()) {
        m_showAfterSeek = true;
    } else if (m_current && m_state != State::Playing) {
        m_editedSeq = ~uint64_t(0);
        askEditedShow();
    }
    return drawable;
}

void Player::setInterval(int64_t us)
{
    std::lock_guard<std::mutex> lock(mu);
    m_interval = std::clamp<int64_t>(us, 1000, 1000000);
}

void Player::enableLoop(bool on)
{
    std::lock_guard<std::mutex> lock(mu);
    m_loop = on;
}

void Player::enableShowWhenSetting(bool on)
{
    std::lock_guard<std::mutex> lock(mu);
    m_showWhenSetting = on;
}

bool Player::setProgram(int index)
{
    if (!m_open || index < 0 || size_t(index) >= m_programs.size())
        return false;
    if (index == m_program)
        return true;
    Park park(*this);
    m_program = index;
    m_videoChoice = 0;
    m_audioChoice = 0;
    {
        std::lock_guard<std::mutex> lock(renderMu);
        selectStreams();
        m_editor.reset();
    }
    seekTo(0, SeekMode::Accurate, 0, nullptr);
    return true;
}

bool Player::setAudioIndex(int index)
{
    if (!m_open)
        return false;
    if (index < 0)
        index = -1;
    else if (size_t(index) >= m_prog().audio.size())
        return false;
    if (index == m_audioChoice)
        return true;
    Park park(*this);
    m_audioChoice = index;
    int64_t at;
    {
        std::lock_guard<std::mutex> lock(mu);
        at = m_state == State::Playing ? clockNow() : (m_current ? m_current.t : m_position);
    }
    {
        std::lock_guard<std::mutex> lock(renderMu);
        selectStreams();
    }
    seekTo(at, SeekMode::Accurate, 0, nullptr);
    return true;
}

bool Player::setVideoIndex(int index)
{
    if (!m_open || index < 0 || size_t(index) >= m_prog().video.size())
        return false;
    if (index == m_videoChoice)
        return true;
    Park park(*this);
    m_videoChoice = index;
    int64_t at;
    {
        std::lock_guard<std::mutex> lock(mu);
        at = m_current ? m_current.t : m_position;
    }
    {
        std::lock_guard<std::mutex> lock(renderMu);
        selectStreams();
        m_editor.reset();
    }
    seekTo(at, SeekMode::Accurate, 0, nullptr);
    return true;
}

} // namespace player
} // namespace wyc
