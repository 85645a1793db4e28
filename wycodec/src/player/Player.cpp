/*
 * Publishes a player's settings, opens and closes its source, and answers queries, a still of the
 * shown picture among them. Edits gather in `pending` until changed() copies them out under `mu`,
 * with dirty bits and a version, and wakes the decode and present threads. open() closes the old
 * source and seeks to 0 before it starts those threads; close() joins them before it frees the
 * decoders and the input. `mu` guards the state shared between threads and `renderMu` the editor;
 * where both are held, `renderMu` is taken first.
 */
#include "player/Player.h"

#include <algorithm>

#include "blob_image.h"
#include "frame.h"
#include "global.h"
#include "player/PlayerPark.h"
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
// The settings the sound chain is built from are equal.
bool sameSound(const render::EditSettings& a, const render::EditSettings& b)
{
    if (a.volume != b.volume || a.rate != b.rate || a.speed != b.speed ||
        a.equalizer != b.equalizer || a.backgrounds.size() != b.backgrounds.size())
        return false;
    for (size_t i = 0; i < a.backgrounds.size(); ++i) {
        const render::AudioBackground &x = a.backgrounds[i], &y = b.backgrounds[i];
        if (x.file != y.file || x.loop != y.loop || x.mixMode != y.mixMode ||
            x.volume != y.volume || x.weight != y.weight || x.showStart != y.showStart ||
            x.showEnd != y.showEnd || x.splitStart != y.splitStart || x.splitEnd != y.splitEnd ||
            x.equalizer != y.equalizer)
            return false;
    }
    return true;
}
} // namespace

Player::Player(bool withAudio) : m_withAudio(withAudio)
{
    resetSettings();
    m_loaderThread = std::thread(&Player::loaderMain, this);
}

Player::~Player()
{
    {
        std::lock_guard<std::mutex> lock(mu);
        m_loaderQuit = true;
        m_loadCv.notify_all();
        m_loadDoneCv.notify_all();
    }
    // The loader ends before anything below is torn down, so it cannot touch members that are
    // going away.
    if (m_loaderThread.joinable())
        m_loaderThread.join();
    close();
    // close() only pauses and flushes the sound; the device and both scalers outlive a source and
    // end here.
    m_audio.close();
    sws_freeContext(m_sws);
    sws_freeContext(m_capSws);
}

const ProgramInfo& Player::m_prog() const
{
    // With nothing open or an index out of range, callers share this empty entry, so the returned
    // reference is valid either way.
    static const ProgramInfo none;
    return m_open && m_program >= 0 && size_t(m_program) < m_programs.size()
               ? m_programs[size_t(m_program)]
               : none;
}

void Player::resetSettings()
{
    pending = render::EditSettings();
    m_pendingDirty = 0;
    m_bracket = 0;
    std::lock_guard<std::mutex> lock(mu);
    m_published = pending;
    // Every bit is set because all values may have changed, not just one group.
    m_publishedDirty = ~0u;
    ++m_version;
    ++m_soundVersion;
    m_textBoxes.assign(pending.watermarks.size(), render::LayerBox{});
    m_imageBoxes.assign(pending.watermarks.size(), render::LayerBox{});
}

void Player::changed(unsigned dirty)
{
    // Inside a bracket the bits only gather: three setters there raise m_version once, at the end,
    // instead of three times.
    m_pendingDirty |= dirty;
    if (m_bracket > 0)
        return;
    bool sound = false;
    {
        std::lock_guard<std::mutex> lock(mu);
        // A sound setter called again with the values it has changes nothing queued.
        sound = (m_pendingDirty & kDirtySound) && !sameSound(m_published, pending);
        // The comparison above must come before this copy, which makes both sides equal.
        m_published = pending;
        // Added to the bits already there, so a change not yet picked up is not lost.
        m_publishedDirty |= m_pendingDirty;
        ++m_version;
        if (sound)
            ++m_soundVersion;
        m_pendingDirty = 0;
        if (m_showWhenSetting && m_state != State::Playing && m_state != State::Closed && m_current)
            askShow();
        m_presCv.notify_all();
        m_decCv.notify_all();
    }
    if (sound)
        resound();
}

void Player::endSettings()
{
    // An end without a begin leaves the count at 0. With nested brackets, going from 2 to 1
    // publishes nothing; going from 1 to 0 does.
    if (m_bracket > 0)
        --m_bracket;
    if (m_bracket == 0 && m_pendingDirty)
        changed(0);
}

render::LayerBox Player::textBox(unsigned slot) const
{
    std::lock_guard<std::mutex> lock(mu);
    return slot < m_textBoxes.size() ? m_textBoxes[slot] : render::LayerBox{};
}

render::LayerBox Player::imageBox(unsigned slot) const
{
    std::lock_guard<std::mutex> lock(mu);
    return slot < m_imageBoxes.size() ? m_imageBoxes[slot] : render::LayerBox{};
}

// ---- open and close ----

bool Player::open(const Source& source, unsigned width, unsigned height, bool keepSettings)
{
    ensureInit();
    close();
    if (!keepSettings) {
        resetSettings();
    } else {
        // The new editor and sound chain start from every published value.
        std::lock_guard<std::mutex> lock(mu);
        m_publishedDirty = ~0u;
        ++m_version;
        ++m_soundVersion;
    }
    {
        std::lock_guard<std::mutex> lock(mu);
        m_loop = false;
    }
    std::string error;
    // close() may have left the flag at 1, so it is cleared before openInput() gets its address.
    m_abort = 0;
    m_input = openInput(source, &m_abort, &error);
    if (!m_input) {
        av_log(nullptr, AV_LOG_WARNING, "player: %s\n", error.c_str());
        return false;
    }
    m_source = source;
    m_outW = width;
    m_outH = height;
    m_programs = describePrograms(m_input->ctx);
    // At least one entry must exist, since program 0 is chosen just below.
    if (m_programs.empty())
        m_programs.emplace_back();
    m_program = 0;
    m_videoChoice = 0;
    m_audioChoice = 0;
    m_pkt = av_packet_alloc();
    m_frame = av_frame_alloc();
    // Set before selectStreams(), because m_prog() gives the empty entry while m_open is false.
    m_open = m_pkt && m_frame;
    if (!m_open || !selectStreams()) {
        close();
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(mu);
        m_state = State::Stopped;
        m_position = 0;
        m_quit = false;
    }
    Pic first;
    // The first seek runs on the caller's thread while no decode or present thread exists to read
    // the same input.
    seekTo(0, SeekMode::Accurate, 0, &first);
    startThreads();
    return true;
}

void Player::close()
{
    // m_input is tested as well, so that an open() that failed halfway, with m_open still false,
    // is cleaned up too.
    if (!m_open && !m_input)
        return;
    // Raised before the join, so that a read in progress can break off instead of holding up
    // stopThreads().
    m_abort = 1;
    stopThreads();
    m_audio.pause(true);
    std::map<unsigned, std::unique_ptr<render::ImageLayer>> dropped;
    {
        std::unique_lock<std::mutex> lock(mu);
        // Samples pushed with the old serial are refused once flush() below has given the new one
        // to the sound output.
        ++m_serial;
        m_state = State::Closed;
        m_soundAfterSeek = false;
        m_vq.clear();
        m_current = Pic();
        ++m_currentSeq;
        m_foundTarget = -1;
        m_showPending = false;
        m_currentFresh = false;
        m_asyncMode = m_asyncPending = m_restartPending = false;
        m_seekPending = m_seekRunning = m_showAfterSeek = false;
        m_resync = false;
        m_audioActive = false;
        waitCallbacksOut(lock);
        // Pictures read for this source are dropped (freed below, outside the lock).
        dropped.swap(m_loaded);
        m_loadQueue.clear();
        m_loading.clear();
        m_placing.clear();
    }
    m_audio.flush(m_serial);
    freeDecoders();
    clearPackets();
    m_cache.clear();
    m_cacheBytes = 0;
    av_packet_free(&m_pkt);
    av_frame_free(&m_frame);
    m_input.reset();
    m_programs.clear();
    m_source = Source();
    m_open = false;
    // Locked only after `mu` is released: capture() takes `mu` inside `renderMu`, and nesting them
    // the other way round could deadlock.
    std::lock_guard<std::mutex> lock(renderMu);
    m_editor.reset();
    m_editorVersion = 0;
}

void Player::startThreads()
{
    m_decodeThread = std::thread(&Player::decodeMain, this);
    m_presentThread = std::thread(&Player::presentMain, this);
}

void Player::stopThreads()
{
    {
        std::lock_guard<std::mutex> lock(mu);
        m_quit = true;
        m_decCv.notify_all();
        m_presCv.notify_all();
        m_cbCv.notify_all();
    }
    if (m_decodeThread.joinable())
        m_decodeThread.join();
    if (m_presentThread.joinable())
        m_presentThread.join();
    std::lock_guard<std::mutex> lock(mu);
    // Lowered only after both joins; any sooner, a thread that had not yet seen it would run on.
    m_quit = false;
    m_parked = false;
}

void Player::waitCallbacksOut(std::unique_lock<std::mutex>& lock)
{
    // The wait releases `mu`, so a callback that needs it can finish; callers must set their state
    // before this.
    m_cbCv.wait(lock, [this] { return !m_inCb[0] && !m_inCb[1]; });
}

// ---- queries ----

bool Player::canSeek() const
{
    if (!m_open || !m_input)
        return false;
    const AVIOContext* pb = m_input->ctx->pb;
    // An input without an AVIOContext does its own reading and counts as seekable.
    return !pb || pb->seekable;
}

int64_t Player::playTime() const
{
    if (!m_open)
        return 0;
    std::lock_guard<std::mutex> lock(mu);
    const int64_t t = clockNow();
    const int64_t d = m_prog().durationUs;
    // With a duration of 10000000, a clock at 10040000 gives 10000000; with an unknown one (0) the
    // clock passes unclamped, except below 0.
    return std::max<int64_t>(0, d > 0 ? std::min(t, d) : t);
}

int64_t Player::videoTime() const
{
    std::lock_guard<std::mutex> lock(mu);
    // During a seek m_current may still be the picture from the old place, so the position is
    // reported instead.
    if (seekOutstanding())
        return std::max<int64_t>(0, m_position);
    return m_current ? std::max<int64_t>(0, m_current.t) : 0;
}

// Sizes are of the picture as shown: a quarter turn of the display matrix swaps them.
int Player::videoWidth() const
{
    if (!hasVideo())
        return 0;
    const AVCodecParameters* par = m_input->ctx->streams[m_vIdx]->codecpar;
    // Turns of 90 and 270 leave 90 and swap, 0 and 180 leave 0 and do not: 1920x1080 turned by 90
    // is 1080 wide.
    return m_turn.turn % 180 ? par->height : par->width;
}

int Player::videoHeight() const
{
    if (!hasVideo())
        return 0;
    const AVCodecParameters* par = m_input->ctx->streams[m_vIdx]->codecpar;
    return m_turn.turn % 180 ? par->width : par->height;
}

AVRational Player::uprightSar() const
{
    AVRational sar =
        av_guess_sample_aspect_ratio(m_input->ctx, m_input->ctx->streams[m_vIdx], nullptr);
    // A quarter turn swaps the pixel's sides too, so 16:15 becomes 15:16; an unknown ratio is left
    // as it is.
    if (m_turn.turn % 180 && sar.num > 0 && sar.den > 0)
        sar = AVRational{sar.den, sar.num};
    return sar;
}

int Player::aspect(bool y) const
{
    if (!hasVideo())
        return 0;
    AVRational sar = uprightSar();
    if (sar.num <= 0 || sar.den <= 0)
        sar = AVRational{1, 1};
    int num = 0, den = 0;
    // For 720x576 with 16:15 pixels, 11520:8640 reduces to 4:3. The products are made in 64 bits,
    // as large sizes could overflow an int.
    av_reduce(&num, &den, int64_t(videoWidth()) * sar.num, int64_t(videoHeight()) * sar.den,
              1 << 30);
    return y ? den : num;
}

int Player::subtitleFilePosition(int index) const
{
    const ProgramInfo& p = m_prog();
    if (index < 0 || size_t(index) >= p.subtitle.size() || !m_input)
        return -1;
    // The program lists file-wide stream indices, while the result counts subtitle streams only:
    // with video, audio and two subtitles, stream 3 gives 1.
    const int stream = p.subtitle[size_t(index)];
    int pos = 0;
    for (int i = 0; i < stream; ++i)
        if (m_input->ctx->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_SUBTITLE)
            ++pos;
    return pos;
}

unsigned char* Player::capture(unsigned maxW, unsigned maxH)
{
    if (!m_open)
        return nullptr;
    bool outstanding;
    {
        std::lock_guard<std::mutex> lock(mu);
        outstanding = seekOutstanding();
    }
    if (outstanding) {
        Park park(*this);
    }
    Pic pic;
    {
        std::lock_guard<std::mutex> lock(mu);
        // The clone keeps its own reference, so m_current may be replaced while this picture is
        // drawn without `mu`.
        pic = m_current.clone();
    }
    if (!pic)
        return nullptr;
    std::lock_guard<std::mutex> lock(renderMu);
    // A capture shows every watermark: the pictures still being read are waited for.
    syncEditor();
    {
        std::unique_lock<std::mutex> wait(mu);
        // Only `mu` is released during the wait, `renderMu` stays held. m_loaderQuit ends it when
        // the player goes away with pictures still unread.
        m_loadDoneCv.wait(wait, [this] { return m_loading.empty() || m_loaderQuit; });
    }
    AVFrame* e = av_frame_alloc();
    unsigned char* bmp = nullptr;
    if (e && renderEdited(pic, e)) {
        int w = e->width, h = e->height;
        if ((maxW && unsigned(w) > maxW) || (maxH && unsigned(h) > maxH)) {
            // The smaller factor wins, so both limits hold and the shape is kept; a limit of 0 is
            // none. 1920x1080 within 960x960 takes 0.5, giving 960x540.
            const double s = std::min(maxW ? double(maxW) / w : 1.0, maxH ? double(maxH) / h : 1.0);
            w = std::max(1, int(w * s));
            h = std::max(1, int(h * s));
        }
        // The scaler is kept while sizes and format stay the same, and replaced otherwise; it is
        // null on failure, which leaves `bmp` null.
        m_capSws = sws_getCachedContext(m_capSws, e->width, e->height, AVPixelFormat(e->format), w,
                                        h, AV_PIX_FMT_BGRA, SWS_BICUBIC, nullptr, nullptr, nullptr);
        std::vector<uint8_t> pixels(size_t(w) * size_t(h) * 4);
        if (m_capSws &&
            scaleToPacked(m_capSws, e->data, e->linesize, e->height, pixels.data(), w, h))
            bmp = makeBmp(pixels.data(), w, h, w * 4);
    }
    av_frame_free(&e);
    return bmp;
}

} // namespace player
} // namespace wyc
