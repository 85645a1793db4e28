/*
 * Shows pictures at their time and draws the edits on them. presentMain picks the picture that is
 * due, deliver prepares an edited and an original version, and call hands each to its callback.
 * The serial taken along with a picture lets call drop it if a new run has begun meanwhile. Queue,
 * clock and settings are guarded by mu, the editor by renderMu; where both are needed renderMu is
 * taken first, so code holding mu must not wait for renderMu.
 */
#include "player/Player.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "frame.h"
#include "global.h"
#include "scale_packed.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libavutil/samplefmt.h>
#include <libswscale/swscale.h>
}

namespace wyc
{
namespace player
{

namespace
{
// The library's code of an edited picture format, from the declared formats.
int editedFormat()
{
    const std::vector<int> f = frameFormats();
    if (std::find(f.begin(), f.end(), WYC_PIXFMT_BGRA) != f.end())
        return WYC_PIXFMT_BGRA;
    if (std::find(f.begin(), f.end(), WYC_PIXFMT_YUV420P) != f.end())
        return WYC_PIXFMT_YUV420P;
    return -1;
}

// Prefers the opposite order to editedFormat: a decoded picture already in YUV420P can then be
// passed on as a new reference, without conversion.
int originalFormat()
{
    const std::vector<int> f = frameFormats();
    if (std::find(f.begin(), f.end(), WYC_PIXFMT_YUV420P) != f.end())
        return WYC_PIXFMT_YUV420P;
    if (std::find(f.begin(), f.end(), WYC_PIXFMT_BGRA) != f.end())
        return WYC_PIXFMT_BGRA;
    return -1;
}

AVPixelFormat avFormat(int code)
{
    // Any code but BGRA gives YUV420P, even -1, so callers have to rule out a negative code
    // themselves.
    return code == WYC_PIXFMT_BGRA ? AV_PIX_FMT_BGRA : AV_PIX_FMT_YUV420P;
}
} // namespace

// ---- clock ----

double Player::mediaPerWall() const
{
    // Media microseconds per microsecond of real time: a time factor of 0.5 gives 2.0, twice the
    // normal speed.
    return 1.0 / render::timeFactor(m_published);
}

void Player::setClock(int64_t media)
{
    // The two bases form one anchor and are set together. clockNow applies the current rate to all
    // the time since then, so a change of rate without a new anchor would make the clock jump.
    m_baseMedia = media;
    m_baseWall = wallUs();
    // Sound that starts later than the picture waits for its own time on this clock.
    m_audio.setSystemClock(m_serial, m_baseMedia, m_baseWall, mediaPerWall());
}

int64_t Player::clockNow() const
{
    // A seek on its way: the clock stands at its target until its picture is found.
    if (m_state != State::Playing || seekOutstanding())
        return m_position;
    const int64_t now = wallUs();
    int64_t audio = 0;
    // Sound that is being heard leads, which keeps the picture in step with it. Otherwise real
    // time counts from the anchor: base 10,000,000, 2,000,000 later at rate 0.5, gives 11,000,000.
    if (m_audioActive && m_audio.playedAt(m_serial, now, mediaPerWall(), &audio))
        return audio;
    return m_baseMedia + int64_t(double(now - m_baseWall) * mediaPerWall());
}

// ---- presentation ----

void Player::presentMain()
{
    std::unique_lock<std::mutex> lock(mu);
    while (!m_quit) {
        Pic job;
        // Read under the same lock as the picture, so the two belong to the same run.
        int serial = m_serial;
        bool pauseAudio = false;
        bool original = true;
        if (m_showPending) {
            m_showPending = false;
            original = m_showOriginal;
            m_showOriginal = true;
            // The picture before a seek still on its way is not shown again: its own comes.
            if (seekOutstanding())
                m_showAfterSeek = true;
            else
                job = m_current.clone();
        } else if (m_state == State::Playing && !seekOutstanding()) {
            const int64_t now = clockNow();
            if (m_currentFresh) {
                m_currentFresh = false;
                // A clone, because m_current may be replaced while the lock is released for
                // drawing.
                job = m_current.clone();
            } else if (!m_vq.empty() && m_vq.front().t <= now) {
                // One picture is taken per pass. When several are overdue, the following passes
                // take them without waiting, so none is skipped here.
                m_current = std::move(m_vq.front());
                ++m_currentSeq;
                m_foundTarget = -1;
                m_vq.pop_front();
                job = m_current.clone();
            } else if (m_vq.empty() && m_videoDone && (m_audioDone || !m_audioActive) &&
                       (!m_audioActive || m_audio.queued() == 0) &&
                       (!m_current || now >= m_current.t + m_current.dur)) {
                // The end needs more than an empty queue: decoding is finished, active sound has
                // played out, and the last picture has had its full duration. One at 9,960,000
                // lasting 40,000 holds the end back until 10,000,000.
                if (m_loop) {
                    m_restartPending = true;
                    m_decCv.notify_all();
                } else {
                    // The clock may have run a little past the end: 10,020,000 in a title of
                    // 10,000,000 is stored as 10,000,000.
                    m_position = std::min<int64_t>(std::max(now, m_current ? m_current.t : 0),
                                                   std::max<int64_t>(m_prog().durationUs, 0));
                    m_state = State::Completed;
                    pauseAudio = true;
                }
            }
        }
        if (pauseAudio) {
            lock.unlock();
            m_audio.pause(true);
            lock.lock();
            // The state may have changed while the lock was released, so everything is judged
            // afresh.
            continue;
        }
        if (!job) {
            // Sleeps until the next picture is due, but at least 1 ms and at most m_interval: one
            // due in 300 µs waits 1000. A notify on m_presCv ends the wait early.
            int64_t wait = m_interval;
            if (m_state == State::Playing && !m_vq.empty())
                wait = std::clamp<int64_t>(m_vq.front().t - clockNow(), 1000, m_interval);
            m_presCv.wait_for(lock, std::chrono::microseconds(wait));
            continue;
        }
        if (m_originalSeq != m_currentSeq)
            original = true; // a picture the original callback has not had yet
        // The edited picture alone, drawn already with these edits: nothing to draw.
        if (!original && m_editedSeq == m_currentSeq && m_editedVersion == m_version)
            continue;
        if (original)
            m_originalSeq = m_currentSeq;
        // Noted before the lock is released. An edit made during drawing raises m_version past
        // this value, so the next request is drawn rather than skipped as already done.
        m_editedSeq = m_currentSeq;
        m_editedVersion = m_version;
        lock.unlock();
        deliver(job, serial, original);
        lock.lock();
    }
}

void Player::deliver(const Pic& pic, int serial, bool original)
{
    bool wantOriginal, wantEdited;
    {
        std::lock_guard<std::mutex> lock(mu);
        wantOriginal = original && m_cb[1].fn != nullptr;
        wantEdited = m_cb[0].fn != nullptr;
    }
    // The edited picture first: it shows the change being made (a dragged slider or knob).
    if (wantEdited) {
        AVFrame* e = av_frame_alloc();
        int code = -1;
        {
            // Held while drawing and while reading the format, so that the code matches the
            // picture just made. It is released before the callback runs.
            std::lock_guard<std::mutex> lock(renderMu);
            if (e && !renderEdited(pic, e))
                av_frame_free(&e);
            code = m_editorFormat;
        }
        if (e)
            call(0, e, code, serial);
    }
    if (wantOriginal) {
        const int code = originalFormat();
        AVFrame* o = nullptr;
        if (code >= 0 && pic.f->format == avFormat(code)) {
            o = av_frame_clone(pic.f);
        } else if (code >= 0) {
            o = av_frame_alloc();
            if (o) {
                o->format = avFormat(code);
                o->width = pic.f->width;
                o->height = pic.f->height;
                m_sws = sws_getCachedContext(
                    m_sws, pic.f->width, pic.f->height, AVPixelFormat(pic.f->format), o->width,
                    o->height, AVPixelFormat(o->format), SWS_BICUBIC, nullptr, nullptr, nullptr);
                // Freeing also sets the pointer to null, so a failed conversion skips the original
                // picture below.
                if (!m_sws || av_frame_get_buffer(o, 0) < 0 ||
                    sws_scale(m_sws, pic.f->data, pic.f->linesize, 0, pic.f->height, o->data,
                              o->linesize) <= 0)
                    av_frame_free(&o);
            }
        }
        if (o) {
            o->pts = pic.t;
            call(1, o, code, serial);
        }
    }
}

// Hands a picture to a callback unless the run it belongs to has ended; frees it after.
void Player::call(int which, AVFrame* av, int format, int serial)
{
    void* frame = makeFrame(av, format);
    if (!frame)
        return;
    Callback cb;
    {
        std::lock_guard<std::mutex> lock(mu);
        // The callback is copied and marked as running in one locked step; setCallback can
        // therefore wait for it reliably. A seek or a removed callback since the picture was
        // chosen means it is not delivered.
        if (serial == m_serial && !m_quit && m_cb[which].fn) {
            cb = m_cb[which];
            m_inCb[which] = true;
        }
    }
    if (cb.fn) {
        cb.fn(cb.user, frame);
        std::lock_guard<std::mutex> lock(mu);
        m_inCb[which] = false;
        m_cbCv.notify_all();
    }
    releaseFrame(frame);
}

bool Player::setCallback(int which, wyc_frame_cb cb, void* user)
{
    std::unique_lock<std::mutex> lock(mu);
    m_cb[which].fn = cb;
    m_cb[which].user = user;
    // A new window has no picture yet.
    (which == 1 ? m_originalSeq : m_editedSeq) = ~uint64_t(0);
    // On return the former callback has finished and its user data is no longer in use by it.
    // Calling this from within the same callback would wait for itself.
    m_cbCv.wait(lock, [this, which] { return !m_inCb[which]; });
    return true;
}

bool Player::setEditedFormat(int code)
{
    // -1 leaves the choice to editedFormat.
    if (code != -1 && code != WYC_PIXFMT_YUV420P && code != WYC_PIXFMT_BGRA)
        return false;
    std::lock_guard<std::mutex> lock(mu);
    if (m_editedChoice == code)
        return true;
    m_editedChoice = code;
    // The editor is opened again for the new format before its next picture.
    ++m_version;
    return true;
}

// Brings the picture editor up to the published settings (renderMu held).
bool Player::syncEditor()
{
    if (m_vIdx < 0 || !m_input)
        return false;
    render::EditSettings edits;
    unsigned dirty = 0, version = 0;
    int choice = -1;
    std::map<unsigned, std::unique_ptr<render::ImageLayer>> arrived;
    {
        std::lock_guard<std::mutex> lock(mu);
        version = m_version;
        choice = m_editedChoice;
        // An unchanged version repeats the last result, a failure included, so settings that
        // failed are not tried again until something changes.
        if (m_editor && version == m_editorVersion)
            return m_editorOk;
        edits = m_published;
        dirty = m_publishedDirty;
        // Cleared together with the copy of the settings: a later change sets its bit anew and is
        // handled by the next call.
        m_publishedDirty = 0;
        arrived.swap(m_loaded);
        // Moving from m_loaded to m_placing under one lock keeps imageLoading true throughout.
        for (const auto& a : arrived)
            m_placing.insert(a.first);
    }
    const AVCodecParameters* par = m_input->ctx->streams[m_vIdx]->codecpar;
    // The editor follows a decoder that gives another format by itself.
    const int srcFmt = par->format >= 0 ? par->format : AV_PIX_FMT_YUV420P;
    const int format = choice >= 0 ? choice : editedFormat();
    const int srcW = videoWidth(), srcH = videoHeight();
    bool ok = true;
    // Changes to the layers, the source size or either format need a newly opened editor; other
    // changes are applied to the existing one, group by group.
    if (!m_editor || (dirty & kDirtyLayers) || m_editorSrcW != srcW || m_editorSrcH != srcH ||
        m_editorSrcFmt != srcFmt || m_editorFormat != format) {
        render::PictureEditorSetup setup;
        setup.edits = edits;
        setup.source = m_source;
        setup.outputWidth = int(m_outW);
        setup.outputHeight = int(m_outH);
        setup.outputPixFmt = avFormat(format);
        setup.strictSources = false;
        setup.threads = 1;
        setup.deferImages = true;
        const AVRational sar = uprightSar();
        // Pictures the old editor has read stay with their slots.
        std::vector<render::ImageLayer> kept;
        // Must come before the reset, which destroys the old editor and whatever it still holds.
        if (m_editor)
            kept = m_editor->takeImages();
        m_editor.reset(new render::PictureEditor);
        ok = m_editor->open(setup, srcW, srcH, srcFmt, sar.num, sar.den);
        if (!ok)
            av_log(nullptr, AV_LOG_WARNING, "player: picture edits: %s\n",
                   m_editor->error().c_str());
        for (size_t s = 0; s < kept.size() && s < edits.watermarks.size(); ++s) {
            // Layers are kept by slot number, so one is reused only if that slot still wants the
            // same picture.
            if (kept[s].holds(edits.watermarks[s].image)) {
                m_editor->adoptImage(int(s), std::move(kept[s]));
                m_editor->setSlot(int(s), edits.watermarks[s]);
            }
        }
        m_editorSrcW = srcW;
        m_editorSrcH = srcH;
        m_editorSrcFmt = srcFmt;
        m_editorFormat = format;
    } else {
        if (dirty & kDirtyPicture)
            ok = m_editor->setPicture(edits);
        for (unsigned s = 0; s < edits.watermarks.size() && s < kMaxSlots; ++s)
            if (dirty & (kDirtySlot0 << s))
                m_editor->setSlot(int(s), edits.watermarks[s]);
        if (dirty & kDirtySubtitle)
            m_editor->setSubtitles(edits.subtitle, nullptr);
        if (dirty & kDirtySubtitleStyle)
            m_editor->setSubtitleStyle(edits.subtitleStyle);
    }
    // Pictures the loader has read since; one it read for a picture no longer chosen is dropped.
    for (auto& a : arrived) {
        if (a.first < edits.watermarks.size() && a.second->holds(edits.watermarks[a.first].image)) {
            m_editor->adoptImage(int(a.first), std::move(*a.second));
            m_editor->setSlot(int(a.first), edits.watermarks[a.first]);
        }
    }
    // Slots whose picture the editor has put off reading; they go to the loader below.
    const std::vector<int> unread = m_editor->takeDeferredImages();
    std::vector<render::LayerBox> text, image;
    for (size_t s = 0; s < edits.watermarks.size(); ++s) {
        text.push_back(m_editor->textBox(int(s)));
        image.push_back(m_editor->imageBox(int(s)));
    }
    std::lock_guard<std::mutex> lock(mu);
    m_textBoxes = std::move(text);
    m_imageBoxes = std::move(image);
    // Erased under the same lock that publishes the boxes, so a slot does not stop counting as
    // loading before its box can be read.
    for (const auto& a : arrived)
        m_placing.erase(a.first);
    // The version read at the start, not the present one: edits made since then still differ from
    // it and bring the next call back here.
    m_editorVersion = version;
    m_editorOk = ok;
    queueImageLoads(edits, unread, m_editor->outputWidth(), m_editor->outputHeight());
    return ok;
}

bool Player::renderEdited(const Pic& pic, AVFrame* out)
{
    syncEditor();
    if (!m_editor || m_editorFormat < 0 || !pic)
        return false;
    // Edits follow editT when it is set, else the picture's own time. A negative time is raised to
    // 0, as -20,000 would become a huge unsigned value; pts still keeps the original time.
    const int64_t at = pic.editT >= 0 ? pic.editT : pic.t;
    if (!m_editor->render(pic.f, uint64_t(std::max<int64_t>(at, 0)), out))
        return false;
    out->pts = pic.t;
    return true;
}

} // namespace player
} // namespace wyc
