/*
 * Reads watermark pictures on a thread of their own, so that decoding one does not hold up the
 * drawing of edits. Slots queued by queueImageLoads are read by loaderMain, which leaves the
 * finished layers in m_loaded and raises m_version for the editor to take them in. All shared
 * state is guarded by mu, which is released while a picture is decoded and while the event
 * callback runs.
 */
#include "player/Player.h"

#include <algorithm>

#include "blob_image.h"
#include "global.h"

extern "C" {
#include <libavutil/imgutils.h>
}

namespace wyc
{
namespace player
{

// The picture loader.

namespace
{
bool sameSource(const render::WatermarkImage& a, const render::WatermarkImage& b)
{
    return a.file == b.file && a.data == b.data && a.maskFile == b.maskFile;
}
} // namespace

bool Player::setEventCallback(wyc_player_event_cb cb, void* user)
{
    std::unique_lock<std::mutex> lock(mu);
    m_eventFn = cb;
    m_eventUser = user;
    // Once this returns, the former function is no longer running with its user data. It must not
    // be called from that callback, since m_inEvent stays set until the callback returns.
    m_cbCv.wait(lock, [this] { return !m_inEvent; });
    return true;
}

bool Player::imageLoading(unsigned slot) const
{
    // A picture read but not yet placed by the editor has no drawn box yet: still loading.
    std::lock_guard<std::mutex> lock(mu);
    return m_loading.count(slot) || m_loaded.count(slot) || m_placing.count(slot);
}

void Player::queueImageLoads(const render::EditSettings& edits, const std::vector<int>& slots,
                             int w, int h)
{
    // A slot no longer waiting for the picture being read lets it go.
    for (auto it = m_loading.begin(); it != m_loading.end();) {
        // Only the wish is dropped; the job stays queued. If slot 2 changes from a.png to b.png,
        // the old job later fails the comparison in loaderMain and is skipped.
        if (it->first >= edits.watermarks.size() ||
            !sameSource(it->second, edits.watermarks[it->first].image))
            it = m_loading.erase(it);
        else
            ++it;
    }
    for (int s : slots) {
        const unsigned slot = unsigned(s);
        if (slot >= edits.watermarks.size() || m_loading.count(slot))
            continue;
        const render::WatermarkImage& image = edits.watermarks[slot].image;
        m_loading[slot] = image;
        ImageLoad job;
        job.slot = slot;
        job.edits = image;
        job.w = w;
        job.h = h;
        m_loadQueue.push_back(std::move(job));
        m_loadCv.notify_all();
    }
}

void Player::loaderMain()
{
    std::unique_lock<std::mutex> lock(mu);
    for (;;) {
        m_loadCv.wait(lock, [this] { return m_loaderQuit || !m_loadQueue.empty(); });
        if (m_loaderQuit)
            return;
        ImageLoad job = std::move(m_loadQueue.front());
        m_loadQueue.pop_front();
        auto wanted = m_loading.find(job.slot);
        if (wanted == m_loading.end() || !sameSource(wanted->second, job.edits))
            continue; // another picture was chosen meanwhile
        lock.unlock();
        std::unique_ptr<render::ImageLayer> layer(new (std::nothrow) render::ImageLayer);
        if (layer) {
            // Decoded once, then laid out (scaled, turned, faded) for the editor's output size.
            std::string error;
            if (!layer->load(job.edits, error))
                av_log(nullptr, AV_LOG_WARNING, "player: watermark %s\n", error.c_str());
            layer->update(job.edits, job.w, job.h);
        }
        lock.lock();
        if (m_loaderQuit)
            return;
        wanted = m_loading.find(job.slot);
        // Checked again because the choice may have changed while the lock was released for
        // decoding.
        if (wanted == m_loading.end() || !sameSource(wanted->second, job.edits))
            continue;
        m_loading.erase(wanted);
        if (!layer)
            continue; // no memory: the slot stays empty until its next change
        m_loaded[job.slot] = std::move(layer);
        // The slot's bit makes the editor set this slot again; without the higher version
        // syncEditor would return early and leave the layer in m_loaded.
        m_publishedDirty |= kDirtySlot0 << job.slot;
        ++m_version;
        if (seekOutstanding())
            m_showAfterSeek = true;
        else if (m_current && m_state != State::Playing && m_state != State::Closed)
            askShow();
        m_presCv.notify_all();
        m_loadDoneCv.notify_all();
        if (m_eventFn) {
            // Copied under the lock and called without it, so the callback may call back into
            // functions that take mu.
            const wyc_player_event_cb fn = m_eventFn;
            void* const user = m_eventUser;
            m_inEvent = true;
            lock.unlock();
            fn(user, WYC_PLAYER_EVENT_WATERMARK_IMAGE, int(job.slot));
            lock.lock();
            m_inEvent = false;
            m_cbCv.notify_all();
        }
    }
}

} // namespace player
} // namespace wyc
