#include "player/Player.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "blob_image.h"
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
constexpr size_t kMaxQueue = 8; // decoded pictures ahead of the clock
constexpr size_t kMaxPackets = 2048;
constexpr size_t kMaxPacketBytes = 64u << 20;
constexpr int64_t kAudioAhead = AudioOut::kRate / 4; // sample frames in the ring
constexpr size_t kCacheBytes = 256u << 20;           // decoded pictures kept for back steps
constexpr AVRational kMicro{1, 1000000};

size_t frameBytes(const AVFrame* f)
{
    size_t n = 0;
    for (int i = 0; i < AV_NUM_DATA_POINTERS && f->buf[i]; ++i)
        n += f->buf[i]->size;
    return n;
}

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
    return code == WYC_PIXFMT_BGRA ? AV_PIX_FMT_BGRA : AV_PIX_FMT_YUV420P;
}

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

// ---- Pic ----

Pic& Pic::operator=(Pic&& o) noexcept
{
    if (this != &o) {
        av_frame_free(&f);
        f = o.f;
        t = o.t;
        dur = o.dur;
        o.f = nullptr;
    }
    return *this;
}

Pic::~Pic()
{
    av_frame_free(&f);
}

Pic Pic::clone() const
{
    Pic p;
    p.f = f ? av_frame_clone(f) : nullptr;
    p.t = t;
    p.dur = dur;
    return p;
}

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
    if (m_loaderThread.joinable())
        m_loaderThread.join();
    close();
    m_audio.close();
    sws_freeContext(m_sws);
    sws_freeContext(m_capSws);
}

const ProgramInfo& Player::m_prog() const
{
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
    m_publishedDirty = ~0u;
    ++m_version;
    ++m_soundVersion;
    m_textBoxes.assign(pending.watermarks.size(), render::LayerBox{});
    m_imageBoxes.assign(pending.watermarks.size(), render::LayerBox{});
}

void Player::changed(unsigned dirty)
{
    m_pendingDirty |= dirty;
    if (m_bracket > 0)
        return;
    bool sound = false;
    {
        std::lock_guard<std::mutex> lock(mu);
        // A sound setter called again with the values it has changes nothing queued.
        sound = (m_pendingDirty & kDirtySound) && !sameSound(m_published, pending);
        m_published = pending;
        m_publishedDirty |= m_pendingDirty;
        ++m_version;
        if (sound)
            ++m_soundVersion;
        m_pendingDirty = 0;
        if (m_showWhenSetting && m_state != State::Playing && m_state != State::Closed && m_current)
            m_showPending = true;
        m_presCv.notify_all();
        m_decCv.notify_all();
    }
    if (sound)
        resound();
}

void Player::endSettings()
{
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
    if (m_programs.empty())
        m_programs.emplace_back();
    m_program = 0;
    m_videoChoice = 0;
    m_audioChoice = 0;
    m_pkt = av_packet_alloc();
    m_frame = av_frame_alloc();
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
    seekTo(0, SeekMode::Accurate, 0, &first);
    startThreads();
    return true;
}

void Player::close()
{
    if (!m_open && !m_input)
        return;
    m_abort = 1;
    stopThreads();
    m_audio.pause(true);
    std::map<unsigned, std::unique_ptr<render::ImageLayer>> dropped;
    {
        std::unique_lock<std::mutex> lock(mu);
        ++m_serial;
        m_state = State::Closed;
        m_vq.clear();
        m_current = Pic();
        m_showPending = false;
        m_currentFresh = false;
        m_asyncMode = m_asyncPending = m_restartPending = false;
        m_seekPending = m_seekRunning = m_showAfterSeek = false;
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
    m_resync = false;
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
    m_quit = false;
    m_parked = false;
}

void Player::waitCallbacksOut(std::unique_lock<std::mutex>& lock)
{
    m_cbCv.wait(lock, [this] { return !m_inCb[0] && !m_inCb[1]; });
}

// ---- the picture loader ----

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
        if (wanted == m_loading.end() || !sameSource(wanted->second, job.edits))
            continue;
        m_loading.erase(wanted);
        if (!layer)
            continue; // no memory: the slot stays empty until its next change
        m_loaded[job.slot] = std::move(layer);
        m_publishedDirty |= kDirtySlot0 << job.slot;
        ++m_version;
        if (seekOutstanding())
            m_showAfterSeek = true;
        else if (m_current && m_state != State::Playing && m_state != State::Closed)
            m_showPending = true;
        m_presCv.notify_all();
        m_loadDoneCv.notify_all();
        if (m_eventFn) {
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

// ---- streams and decoders ----

bool Player::selectStreams()
{
    freeDecoders();
    const ProgramInfo& p = m_prog();
    m_startUs = p.startUs;
    m_vIdx = m_videoChoice >= 0 && size_t(m_videoChoice) < p.video.size()
                 ? p.video[size_t(m_videoChoice)]
                 : -1;
    const int a = m_audioChoice >= 0 && size_t(m_audioChoice) < p.audio.size()
                      ? p.audio[size_t(m_audioChoice)]
                      : -1;
    AVFormatContext* ctx = m_input->ctx;
    for (unsigned i = 0; i < ctx->nb_streams; ++i)
        ctx->streams[i]->discard =
            (int(i) == m_vIdx || int(i) == a) ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    if (m_vIdx >= 0 && !openDecoder(m_vIdx, &m_vdec))
        m_vIdx = -1;
    if (m_vIdx >= 0) {
        const AVStream* st = ctx->streams[m_vIdx];
        AVRational fr = av_guess_frame_rate(ctx, const_cast<AVStream*>(st), nullptr);
        m_frameDur = fr.num > 0 && fr.den > 0 ? av_rescale(1000000, fr.den, fr.num) : 40000;
    }
    m_turn = m_vIdx >= 0 ? displayTurn(ctx->streams[m_vIdx]) : 0;
    m_aIdx = -1;
    bool audio = false;
    // Without a sound device the sound is not decoded and the system clock leads.
    if (a >= 0 && m_withAudio && m_audio.open() && openDecoder(a, &m_adec)) {
        m_aIdx = a;
        audio = true;
    }
    std::lock_guard<std::mutex> lock(mu);
    m_audioActive = audio;
    return true;
}

bool Player::openDecoder(int stream, AVCodecContext** dec)
{
    const AVStream* st = m_input->ctx->streams[stream];
    const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
    AVCodecContext* c = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (!c)
        return false;
    bool ok = avcodec_parameters_to_context(c, st->codecpar) >= 0;
    c->pkt_timebase = st->time_base;
    c->thread_count = st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO ? previewThreads() : 1;
    ok = ok && avcodec_open2(c, codec, nullptr) >= 0;
    if (!ok)
        avcodec_free_context(&c);
    *dec = c;
    return ok;
}

void Player::freeDecoders()
{
    avcodec_free_context(&m_vdec);
    avcodec_free_context(&m_adec);
    m_chain.reset();
    m_chainVersion = ~0u;
    m_audioKept.clear();
    m_vIdx = m_aIdx = -1;
}

void Player::clearPackets()
{
    for (AVPacket* p : m_vpk)
        av_packet_free(&p);
    for (AVPacket* p : m_apk)
        av_packet_free(&p);
    m_vpk.clear();
    m_apk.clear();
    m_pktBytes = 0;
}

int64_t Player::timeOf(const AVFrame* frame, int stream) const
{
    int64_t pts = frame->best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE)
        pts = frame->pts;
    if (pts == AV_NOPTS_VALUE)
        return 0;
    return av_rescale_q(pts, m_input->ctx->streams[stream]->time_base, kMicro) - m_startUs;
}

bool Player::readPacket()
{
    const int r = av_read_frame(m_input->ctx, m_pkt);
    if (r < 0) {
        m_demuxEof = true;
        return false;
    }
    const int idx = m_pkt->stream_index;
    if (idx != m_vIdx && idx != m_aIdx) {
        av_packet_unref(m_pkt);
        return true;
    }
    AVPacket* p = av_packet_alloc();
    if (!p) {
        av_packet_unref(m_pkt);
        return false;
    }
    av_packet_move_ref(p, m_pkt);
    m_pktBytes += size_t(p->size);
    (idx == m_vIdx ? m_vpk : m_apk).push_back(p);
    return true;
}

// Sends a stream's next queued packet, or its end once the demuxer has none, to
// its decoder; false when there is nothing to send yet.
bool Player::feed(AVCodecContext* dec, std::deque<AVPacket*>& queue, bool& endSent)
{
    if (!queue.empty()) {
        AVPacket* p = queue.front();
        queue.pop_front();
        m_pktBytes -= size_t(p->size);
        avcodec_send_packet(dec, p);
        av_packet_free(&p);
        return true;
    }
    if (m_demuxEof && !endSent) {
        avcodec_send_packet(dec, nullptr);
        endSent = true;
    }
    return m_demuxEof;
}

// Decodes one packet (or the end of the stream) of the video; appends the pictures.
bool Player::decodeVideo(std::vector<Pic>& out)
{
    if (!m_vdec || m_vDrained)
        return false;
    if (!feed(m_vdec, m_vpk, m_vSent))
        return false;
    for (;;) {
        const int r = avcodec_receive_frame(m_vdec, m_frame);
        if (r == AVERROR_EOF)
            m_vDrained = true;
        if (r < 0)
            break;
        Pic pic;
        pic.dur = m_frame->pkt_duration > 0
                      ? av_rescale_q(m_frame->pkt_duration,
                                     m_input->ctx->streams[m_vIdx]->time_base, kMicro)
                      : m_frameDur;
        // A raw stream's pictures carry no times: each follows the one before.
        const bool stamped =
            m_frame->best_effort_timestamp != AV_NOPTS_VALUE || m_frame->pts != AV_NOPTS_VALUE;
        pic.t = stamped ? timeOf(m_frame, m_vIdx) : m_nextVideoT;
        m_nextVideoT = pic.t + pic.dur;
        pic.f = av_frame_alloc();
        if (!pic.f) {
            av_frame_unref(m_frame);
            break;
        }
        // Shown upright, as a conversion writes it, so that edits line up with the output.
        if (m_turn) {
            std::string error;
            const int turned = m_upright.apply(m_turn, m_frame, pic.f, &error);
            av_frame_unref(m_frame);
            if (turned < 0) {
                av_log(nullptr, AV_LOG_WARNING, "player: %s\n", error.c_str());
                continue;
            }
        } else {
            av_frame_move_ref(pic.f, m_frame);
        }
        out.push_back(std::move(pic));
    }
    if (m_vSent && !m_vDrained && out.empty())
        m_vDrained = true; // a decoder that gives nothing more after the end
    return true;
}

void Player::ensureChain(const AVFrame* frame, int64_t t)
{
    unsigned version;
    render::EditSettings edits;
    {
        std::lock_guard<std::mutex> lock(mu);
        version = m_soundVersion;
        if (m_chain && version == m_chainVersion && frame->sample_rate == m_chainRate &&
            frame->format == m_chainFmt && frame->ch_layout.nb_channels == m_chainChannels)
            return;
        edits = m_published;
    }
    render::AudioFormat in, out;
    in.sampleRate = frame->sample_rate;
    in.sampleFmt = frame->format;
    av_channel_layout_uninit(&in.layout);
    av_channel_layout_copy(&in.layout, &frame->ch_layout);
    out.sampleRate = AudioOut::kRate;
    out.sampleFmt = AV_SAMPLE_FMT_S16;
    std::unique_ptr<render::AudioEditor> chain(new render::AudioEditor);
    // A background file that cannot be read is left out: the preview keeps playing.
    if (!chain->open(edits, in, out, 0, false)) {
        av_log(nullptr, AV_LOG_WARNING, "player: sound edits: %s\n", chain->error().c_str());
        chain.reset();
    }
    av_channel_layout_uninit(&in.layout);
    av_channel_layout_uninit(&out.layout);
    m_chain = std::move(chain);
    m_chainVersion = version;
    m_chainRate = frame->sample_rate;
    m_chainFmt = frame->format;
    m_chainChannels = frame->ch_layout.nb_channels;
    m_chainStart = t;
    m_chainUsPerFrame = 1e6 / AudioOut::kRate / render::timeFactor(edits);
}

void Player::drainChain(AVFrame* out, int serial, std::deque<AudioOut::Chunk>* into)
{
    while (m_chain && m_chain->pull(out) >= 0) {
        const int64_t media = m_chainStart + int64_t(double(out->pts) * m_chainUsPerFrame);
        const int16_t* samples = reinterpret_cast<const int16_t*>(out->data[0]);
        if (into && out->nb_samples > 0)
            into->push_back(AudioOut::chunk(samples, out->nb_samples, media, m_chainUsPerFrame));
        else if (!into)
            m_audio.push(samples, out->nb_samples, media, m_chainUsPerFrame, serial);
        av_frame_unref(out);
    }
}

void Player::keepAudio(const AVFrame* frame, int64_t t, int64_t dur)
{
    Pic kept;
    kept.f = av_frame_clone(frame); // a reference: the samples are not copied
    kept.t = t;
    kept.dur = dur;
    if (kept)
        m_audioKept.push_back(std::move(kept));
}

namespace
{
// The samples of a decoded sound frame from `skip` on, as a frame of their own.
AVFrame* soundFrom(const AVFrame* f, int skip)
{
    AVFrame* t = av_frame_alloc();
    if (!t)
        return nullptr;
    t->format = f->format;
    t->sample_rate = f->sample_rate;
    t->nb_samples = f->nb_samples - skip;
    if (av_channel_layout_copy(&t->ch_layout, &f->ch_layout) < 0 || av_frame_get_buffer(t, 0) < 0 ||
        av_samples_copy(t->extended_data, f->extended_data, 0, skip, t->nb_samples,
                        f->ch_layout.nb_channels, AVSampleFormat(f->format)) < 0)
        av_frame_free(&t);
    return t;
}
} // namespace

// Called on the API thread after a change of the sound settings is published. What the
// ring holds was edited with the settings before it: the sound kept for that is edited
// again from the first sample the device has not taken, and takes the ring's place, so
// every sample the device takes once this returns has the new settings. The decoder is
// parked meanwhile, so the chain and the kept sound are this thread's; the ring is
// swapped under AudioOut's own lock, beside the device callback.
void Player::resound()
{
    if (!m_open || !m_adec)
        return;
    Park park(*this);
    if (!m_adec)
        return;
    int64_t from = 0;
    const bool taken = m_audio.consumedTo(&from);
    AVFrame* out = av_frame_alloc();
    if (!out)
        return;
    std::deque<AudioOut::Chunk> chunks;
    m_chain.reset(); // the next frame opens it with the new settings
    for (const Pic& k : m_audioKept) {
        if (taken && k.t + k.dur <= from)
            continue;
        const AVFrame* f = k.f;
        int64_t t = k.t;
        AVFrame* part = nullptr;
        if (taken && k.t < from && f->sample_rate > 0) {
            const int skip = int(std::min<int64_t>(
                f->nb_samples - 1, av_rescale(from - k.t, f->sample_rate, 1000000)));
            if (skip > 0) {
                part = soundFrom(f, skip);
                if (part) {
                    f = part;
                    t = k.t + av_rescale(skip, 1000000, f->sample_rate);
                }
            }
        }
        ensureChain(f, t);
        if (m_chain)
            m_chain->push(f, uint64_t(std::max<int64_t>(t, 0)));
        av_frame_free(&part);
        drainChain(out, 0, &chunks);
    }
    if (m_aDrained && m_chain) {
        m_chain->push(nullptr, 0);
        drainChain(out, 0, &chunks);
    }
    av_frame_free(&out);
    m_audio.replaceQueued(std::move(chunks));
}

// Decodes one packet (or the end) of the sound and queues the edited samples.
bool Player::decodeAudio()
{
    if (!m_adec || m_aDrained)
        return false;
    if (!feed(m_adec, m_apk, m_aSent))
        return false;
    int serial;
    {
        std::lock_guard<std::mutex> lock(mu);
        serial = m_serial;
    }
    AVFrame* out = av_frame_alloc();
    if (!out)
        return false;
    // Sound the device has taken in full is not edited again.
    int64_t consumed = 0;
    if (m_audio.consumedTo(&consumed))
        while (!m_audioKept.empty() && m_audioKept.front().t + m_audioKept.front().dur <= consumed)
            m_audioKept.pop_front();
    auto drain = [&] { drainChain(out, serial, nullptr); };
    bool gotAny = false;
    for (;;) {
        const int r = avcodec_receive_frame(m_adec, m_frame);
        if (r == AVERROR_EOF)
            m_aDrained = true;
        if (r < 0)
            break;
        gotAny = true;
        const int64_t t = timeOf(m_frame, m_aIdx);
        const int64_t dur = m_frame->sample_rate > 0
                                ? int64_t(m_frame->nb_samples) * 1000000 / m_frame->sample_rate
                                : 0;
        if (t + dur > m_audioFrom) {
            ensureChain(m_frame, t);
            if (m_chain)
                m_chain->push(m_frame, uint64_t(std::max<int64_t>(t, 0)));
            keepAudio(m_frame, t, dur);
            drain();
        }
        av_frame_unref(m_frame);
    }
    if (m_aSent && !gotAny)
        m_aDrained = true;
    if (m_aDrained && m_chain) {
        m_chain->push(nullptr, 0);
        drain();
    }
    av_frame_free(&out);
    return true;
}

void Player::flushAll()
{
    clearPackets();
    if (m_vdec)
        avcodec_flush_buffers(m_vdec);
    if (m_adec)
        avcodec_flush_buffers(m_adec);
    m_chain.reset();
    m_audioKept.clear();
    m_demuxEof = m_vDrained = m_aDrained = m_vSent = m_aSent = false;
    m_nextVideoT = 0;
    int serial;
    {
        std::lock_guard<std::mutex> lock(mu);
        serial = ++m_serial;
        m_vq.clear();
        m_videoDone = m_vIdx < 0;
        m_audioDone = !m_audioActive;
        m_showPending = false;
    }
    m_audio.flush(serial);
}

void Player::cacheFrame(const Pic& p)
{
    Pic c = p.clone();
    if (!c)
        return;
    m_cacheBytes += frameBytes(c.f);
    m_cache.push_back(std::move(c));
    while (m_cacheBytes > kCacheBytes && m_cache.size() > 1) {
        m_cacheBytes -= frameBytes(m_cache.front().f);
        m_cache.erase(m_cache.begin());
    }
}

// Moves the decoder to `target` and chooses the picture to show there:
// Accurate: the picture at or just before it; Start (a stopped player, which plays from
// there): the first picture at or after it, the one an output starting there begins with;
// Tolerance: the first one within `tolerance` of it; KeyOnly / KeyForward: the key frame
// at or before / after it.
// Pictures decoded after the chosen one are queued for playback.
bool Player::seekTo(int64_t target, SeekMode mode, int64_t tolerance, Pic* chosen)
{
    if (!m_input)
        return false;
    flushAll();
    m_cache.clear();
    m_cacheBytes = 0;
    target = std::max<int64_t>(0, target);
    Pic best;
    std::vector<Pic> after;
    int r = 0;
    // A demuxer may land on a key frame after the target (it compares decoding times),
    // or, searching by timestamps (MPEG program streams), inside the last group of
    // pictures, where no picture decodes: then it seeks again from further back.
    for (int64_t back = 0;; back = back ? back * 2 : 500000) {
        const int64_t ts = target + m_startUs - back;
        if (mode == SeekMode::KeyForward)
            r = avformat_seek_file(m_input->ctx, -1, ts, ts, INT64_MAX, 0);
        else
            r = avformat_seek_file(m_input->ctx, -1, INT64_MIN, ts, ts, AVSEEK_FLAG_BACKWARD);
        if (r < 0 && mode != SeekMode::KeyForward)
            r = av_seek_frame(m_input->ctx, -1, ts, AVSEEK_FLAG_BACKWARD);
        // A stream that has no times to seek by (raw H.264) is read again from its first
        // byte: a failed search may have left the reader at its end.
        if (r < 0 && mode != SeekMode::KeyForward)
            r = av_seek_frame(m_input->ctx, -1, 0, AVSEEK_FLAG_BYTE);
        m_audioFrom = target;
        best = Pic();
        after.clear();
        if (!m_vdec)
            break;
        bool done = false;
        while (!done && !m_vDrained) {
            std::vector<Pic> pics;
            if (!decodeVideo(pics)) {
                if (!readPacket() && !m_demuxEof)
                    break;
                continue;
            }
            for (Pic& p : pics) {
                if (done) {
                    after.push_back(std::move(p));
                    continue;
                }
                const bool take =
                    !best || ((mode == SeekMode::Accurate || mode == SeekMode::Start ||
                               mode == SeekMode::Tolerance) &&
                              p.t <= target);
                if (take) {
                    cacheFrame(p);
                    best = std::move(p);
                    done = mode == SeekMode::KeyOnly || mode == SeekMode::KeyForward ||
                           (mode == SeekMode::Tolerance && best.t + tolerance >= target);
                } else {
                    done = true;
                    cacheFrame(p);
                    after.push_back(std::move(p));
                }
            }
        }
        const bool late = best && best.t > target && mode != SeekMode::KeyForward;
        const bool missed = !best && target > 0 && mode != SeekMode::KeyForward && back < 8000000;
        if ((!late && !missed) || r < 0 || ts <= m_startUs - 1000000)
            break;
        flushAll();
        m_cache.clear();
        m_cacheBytes = 0;
    }
    if (mode == SeekMode::Start && best && best.t < target && !after.empty() &&
        after.front().t > target) {
        best = std::move(after.front());
        after.erase(after.begin());
    }
    const bool exact = mode == SeekMode::Accurate || mode == SeekMode::Start;
    // Audio read while looking for the picture stays queued; audio before the
    // picture is dropped as it is decoded.
    if (best && !exact)
        m_audioFrom = best.t;
    const int64_t pos = best ? (exact ? std::max(best.t, target) : best.t) : target;
    std::lock_guard<std::mutex> lock(mu);
    for (Pic& p : after)
        m_vq.push_back(std::move(p));
    m_current = best.clone();
    m_currentFresh = bool(m_current);
    m_position = pos;
    if (m_state == State::Playing)
        setClock(m_current ? m_current.t : pos);
    if (chosen)
        *chosen = std::move(best);
    m_presCv.notify_all();
    m_decCv.notify_all();
    return r >= 0 || target == 0;
}

bool Player::work(bool wantVideo, bool wantAudio)
{
    if (wantVideo && (!m_vpk.empty() || m_demuxEof)) {
        std::vector<Pic> pics;
        const bool progressed = decodeVideo(pics);
        std::lock_guard<std::mutex> lock(mu);
        for (Pic& p : pics)
            m_vq.push_back(std::move(p));
        if (m_vDrained)
            m_videoDone = true;
        m_presCv.notify_all();
        if (progressed || !pics.empty())
            return true;
    }
    if (wantAudio && (!m_apk.empty() || m_demuxEof)) {
        const bool progressed = decodeAudio();
        if (m_aDrained) {
            std::lock_guard<std::mutex> lock(mu);
            m_audioDone = true;
            m_presCv.notify_all();
        }
        if (progressed)
            return true;
    }
    if (!m_demuxEof && m_vpk.size() + m_apk.size() < kMaxPackets && m_pktBytes < kMaxPacketBytes)
        return readPacket() || m_demuxEof;
    if (m_demuxEof) {
        // Streams that are not wanted now still finish when their queue is empty.
        std::lock_guard<std::mutex> lock(mu);
        if (m_vpk.empty() && (m_vDrained || !m_vdec))
            m_videoDone = true;
    }
    return false;
}

void Player::decodeMain()
{
    std::unique_lock<std::mutex> lock(mu);
    while (!m_quit) {
        if (m_parkReq > 0) {
            m_parked = true;
            m_cbCv.notify_all();
            m_decCv.wait(lock, [this] { return m_parkReq == 0 || m_quit; });
            m_parked = false;
            continue;
        }
        if (m_seekPending) {
            lock.unlock();
            runDeferredSeek();
            lock.lock();
            continue;
        }
        if (m_restartPending) {
            m_restartPending = false;
            lock.unlock();
            seekTo(0, SeekMode::Accurate, 0, nullptr);
            lock.lock();
            continue;
        }
        if (m_asyncPending) {
            const int64_t target = m_asyncTarget, tolerance = m_asyncTolerance;
            m_asyncPending = false;
            m_asyncRunning = true;
            lock.unlock();
            seekTo(target, SeekMode::Tolerance, tolerance, nullptr);
            lock.lock();
            m_asyncRunning = false;
            // While paused, a held knob's picture is shown as soon as it is found, not at the
            // caller's next tick; a show asked for meanwhile is served by it.
            if (m_current && m_state != State::Playing && !seekOutstanding()) {
                m_showAfterSeek = false;
                m_showPending = true;
                m_presCv.notify_all();
            }
            continue;
        }
        const bool wantVideo = m_vIdx >= 0 && !m_videoDone && m_vq.size() < kMaxQueue;
        const bool audioOn = m_audioActive && m_aIdx >= 0 && !m_audioDone;
        lock.unlock();
        const bool wantAudio = audioOn && m_audio.queued() < kAudioAhead;
        const bool progressed = (wantVideo || wantAudio) && work(wantVideo, wantAudio);
        lock.lock();
        if (!progressed && !m_quit && m_parkReq == 0 && !m_asyncPending && !m_restartPending &&
            !m_seekPending)
            m_decCv.wait_for(lock, std::chrono::milliseconds(10));
    }
}

// ---- clock ----

double Player::mediaPerWall() const
{
    return 1.0 / render::timeFactor(m_published);
}

void Player::setClock(int64_t media)
{
    m_baseMedia = media;
    m_baseWall = wallUs();
    // Sound that starts later than the picture waits for its own time on this clock.
    m_audio.setSystemClock(m_serial, m_baseMedia, m_baseWall, mediaPerWall());
}

int64_t Player::clockNow() const
{
    if (m_state != State::Playing)
        return m_position;
    const int64_t now = wallUs();
    int64_t audio = 0;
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
        int serial = m_serial;
        bool pauseAudio = false;
        if (m_showPending) {
            m_showPending = false;
            // The picture before a seek still on its way is not shown again: its own comes.
            if (seekOutstanding())
                m_showAfterSeek = true;
            else
                job = m_current.clone();
        } else if (m_state == State::Playing) {
            const int64_t now = clockNow();
            if (m_currentFresh) {
                m_currentFresh = false;
                job = m_current.clone();
            } else if (!m_vq.empty() && m_vq.front().t <= now) {
                m_current = std::move(m_vq.front());
                m_vq.pop_front();
                job = m_current.clone();
            } else if (m_vq.empty() && m_videoDone && (m_audioDone || !m_audioActive) &&
                       (!m_audioActive || m_audio.queued() == 0) &&
                       (!m_current || now >= m_current.t + m_current.dur)) {
                if (m_loop) {
                    m_restartPending = true;
                    m_decCv.notify_all();
                } else {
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
            continue;
        }
        if (!job) {
            int64_t wait = m_interval;
            if (m_state == State::Playing && !m_vq.empty())
                wait = std::clamp<int64_t>(m_vq.front().t - clockNow(), 1000, m_interval);
            m_presCv.wait_for(lock, std::chrono::microseconds(wait));
            continue;
        }
        lock.unlock();
        deliver(job, serial);
        lock.lock();
    }
}

void Player::deliver(const Pic& pic, int serial)
{
    bool wantOriginal, wantEdited;
    {
        std::lock_guard<std::mutex> lock(mu);
        wantOriginal = m_cb[1].fn != nullptr;
        wantEdited = m_cb[0].fn != nullptr;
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
    if (wantEdited) {
        AVFrame* e = av_frame_alloc();
        int code = -1;
        {
            std::lock_guard<std::mutex> lock(renderMu);
            if (e && !renderEdited(pic, e))
                av_frame_free(&e);
            code = m_editorFormat;
        }
        if (e)
            call(0, e, code, serial);
    }
}

// Hands a picture to a callback unless the run it belongs to has ended; frees it after.
void Player::call(int which, AVFrame* av, int format, int serial)
{
    Frame* frame = makeFrame(av, format);
    if (!frame)
        return;
    Callback cb;
    {
        std::lock_guard<std::mutex> lock(mu);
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
    m_cbCv.wait(lock, [this, which] { return !m_inCb[which]; });
    return true;
}

// Brings the picture editor up to the published settings (renderMu held).
bool Player::syncEditor()
{
    if (m_vIdx < 0 || !m_input)
        return false;
    render::EditSettings edits;
    unsigned dirty = 0, version = 0;
    std::map<unsigned, std::unique_ptr<render::ImageLayer>> arrived;
    {
        std::lock_guard<std::mutex> lock(mu);
        version = m_version;
        if (m_editor && version == m_editorVersion)
            return m_editorOk;
        edits = m_published;
        dirty = m_publishedDirty;
        m_publishedDirty = 0;
        arrived.swap(m_loaded);
        for (const auto& a : arrived)
            m_placing.insert(a.first);
    }
    const AVCodecParameters* par = m_input->ctx->streams[m_vIdx]->codecpar;
    // The editor follows a decoder that gives another format by itself.
    const int srcFmt = par->format >= 0 ? par->format : AV_PIX_FMT_YUV420P;
    const int format = editedFormat();
    const int srcW = videoWidth(), srcH = videoHeight();
    bool ok = true;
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
        if (m_editor)
            kept = m_editor->takeImages();
        m_editor.reset(new render::PictureEditor);
        ok = m_editor->open(setup, srcW, srcH, srcFmt, sar.num, sar.den);
        if (!ok)
            av_log(nullptr, AV_LOG_WARNING, "player: picture edits: %s\n",
                   m_editor->error().c_str());
        for (size_t s = 0; s < kept.size() && s < edits.watermarks.size(); ++s) {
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
    const std::vector<int> unread = m_editor->takeDeferredImages();
    std::vector<render::LayerBox> text, image;
    for (size_t s = 0; s < edits.watermarks.size(); ++s) {
        text.push_back(m_editor->textBox(int(s)));
        image.push_back(m_editor->imageBox(int(s)));
    }
    std::lock_guard<std::mutex> lock(mu);
    m_textBoxes = std::move(text);
    m_imageBoxes = std::move(image);
    for (const auto& a : arrived)
        m_placing.erase(a.first);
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
    if (!m_editor->render(pic.f, uint64_t(std::max<int64_t>(pic.t, 0)), out))
        return false;
    out->pts = pic.t;
    return true;
}

// ---- transport ----

State Player::state() const
{
    std::lock_guard<std::mutex> lock(mu);
    return m_state;
}

bool Player::play()
{
    if (!m_open)
        return false;
    bool outstanding;
    {
        std::lock_guard<std::mutex> lock(mu);
        outstanding = seekOutstanding();
    }
    if (outstanding) {
        Park park(*this);
    }
    State s = state();
    if (s == State::Playing)
        return true;
    if (s == State::Completed) {
        Park park(*this);
        {
            std::lock_guard<std::mutex> lock(mu);
            m_state = State::Stopped;
        }
        seekTo(0, SeekMode::Accurate, 0, nullptr);
        m_resync = false;
    } else if (m_resync) {
        Park park(*this);
        int64_t at;
        {
            std::lock_guard<std::mutex> lock(mu);
            at = m_current ? m_current.t : m_position;
        }
        seekTo(at, SeekMode::Accurate, 0, nullptr);
        m_resync = false;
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
        if (m_state == State::Playing) {
            m_position = clockNow();
            m_state = State::Paused;
        } else if (m_state == State::Stopped) {
            m_state = State::Paused;
        }
    }
    m_audio.pause(true);
    return true;
}

bool Player::stop()
{
    if (!m_open)
        return false;
    m_audio.pause(true);
    {
        std::unique_lock<std::mutex> lock(mu);
        ++m_serial;
        m_state = State::Stopped;
        m_showPending = false;
        m_currentFresh = false;
        m_asyncPending = false;
        m_restartPending = false;
        m_seekPending = m_showAfterSeek = false;
        waitCallbacksOut(lock);
    }
    Park park(*this);
    seekTo(0, SeekMode::Accurate, 0, nullptr);
    m_resync = false;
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
        // Not playing: the decoding thread finds the picture; the caller goes on at once.
        if (m_state != State::Playing && m_decodeThread.joinable()) {
            m_seekTarget = t;
            m_seekMode = m_state == State::Stopped ? SeekMode::Start : SeekMode::Accurate;
            m_seekPending = true;
            m_position = std::max<int64_t>(0, t);
            m_decCv.notify_all();
            return true;
        }
    }
    Park park(*this);
    const bool ok =
        seekTo(t, state() == State::Stopped ? SeekMode::Start : SeekMode::Accurate, 0, nullptr);
    m_resync = false;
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
    m_showPending = bool(m_current);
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
    m_resync = false;
    std::lock_guard<std::mutex> lock(mu);
    m_seekRunning = false;
    showAfterSeek();
}

bool Player::fastSeek(int64_t t)
{
    if (!m_open)
        return false;
    Park park(*this);
    const bool ok = seekTo(t, SeekMode::KeyOnly, 0, nullptr);
    m_resync = false;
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
    m_resync = false;
    return ok;
}

bool Player::step(int direction)
{
    if (!m_open || m_vIdx < 0 || (direction != 1 && direction != -1))
        return false;
    if (state() == State::Playing)
        pause();
    Park park(*this);
    int64_t cur;
    {
        std::lock_guard<std::mutex> lock(mu);
        if (!m_current)
            return false;
        cur = m_current.t;
        if (m_state != State::Paused)
            m_state = State::Paused;
    }
    // The pictures decoded since the last seek serve steps both ways.
    size_t at = m_cache.size();
    for (size_t i = 0; i < m_cache.size(); ++i)
        if (m_cache[i].t == cur)
            at = i;
    Pic next;
    if (direction > 0) {
        if (at + 1 < m_cache.size()) {
            next = m_cache[at + 1].clone();
        } else {
            if (m_resync) {
                seekTo(cur, SeekMode::Accurate, 0, nullptr);
                m_resync = false;
            }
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
            m_resync = true;
        } else if (cur > 0) {
            seekTo(cur - 1, SeekMode::Accurate, 0, &next);
            m_resync = false;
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
    if (m_resync)
        m_vq.clear();
    m_position = next.t;
    m_current = std::move(next);
    m_currentFresh = false;
    m_showPending = true;
    m_state = State::Paused;
    m_presCv.notify_all();
    return true;
}

bool Player::keyFrameStep(int direction)
{
    if (!m_open || m_vIdx < 0 || (direction != 1 && direction != -1))
        return false;
    if (state() == State::Playing)
        pause();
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
    m_resync = false;
    std::lock_guard<std::mutex> lock(mu);
    if (m_state != State::Paused)
        m_state = State::Paused;
    m_currentFresh = false;
    m_showPending = bool(m_current);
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
    m_resync = false;
    std::lock_guard<std::mutex> lock(mu);
    m_showPending = bool(m_current);
    if (m_state == State::Playing)
        m_currentFresh = false;
    m_presCv.notify_all();
    return bool(m_current);
}

bool Player::show()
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
    m_showPending = true;
    m_presCv.notify_all();
    return true;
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
    if (seekOutstanding()) {
        m_showAfterSeek = true;
    } else if (m_current && m_state != State::Playing) {
        m_showPending = true;
        m_presCv.notify_all();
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
    m_resync = false;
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
    m_resync = false;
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
    m_resync = false;
    return true;
}

// ---- queries ----

bool Player::canSeek() const
{
    if (!m_open || !m_input)
        return false;
    const AVIOContext* pb = m_input->ctx->pb;
    return !pb || pb->seekable;
}

int64_t Player::playTime() const
{
    if (!m_open)
        return 0;
    std::lock_guard<std::mutex> lock(mu);
    const int64_t t = clockNow();
    const int64_t d = m_prog().durationUs;
    return std::max<int64_t>(0, d > 0 ? std::min(t, d) : t);
}

int64_t Player::videoTime() const
{
    std::lock_guard<std::mutex> lock(mu);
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
    return m_turn % 180 ? par->height : par->width;
}

int Player::videoHeight() const
{
    if (!hasVideo())
        return 0;
    const AVCodecParameters* par = m_input->ctx->streams[m_vIdx]->codecpar;
    return m_turn % 180 ? par->width : par->height;
}

AVRational Player::uprightSar() const
{
    AVRational sar =
        av_guess_sample_aspect_ratio(m_input->ctx, m_input->ctx->streams[m_vIdx], nullptr);
    if (m_turn % 180 && sar.num > 0 && sar.den > 0)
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
    av_reduce(&num, &den, int64_t(videoWidth()) * sar.num, int64_t(videoHeight()) * sar.den,
              1 << 30);
    return y ? den : num;
}

int Player::subtitleFilePosition(int index) const
{
    const ProgramInfo& p = m_prog();
    if (index < 0 || size_t(index) >= p.subtitle.size() || !m_input)
        return -1;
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
        pic = m_current.clone();
    }
    if (!pic)
        return nullptr;
    std::lock_guard<std::mutex> lock(renderMu);
    // A capture shows every watermark: the pictures still being read are waited for.
    syncEditor();
    {
        std::unique_lock<std::mutex> wait(mu);
        m_loadDoneCv.wait(wait, [this] { return m_loading.empty() || m_loaderQuit; });
    }
    AVFrame* e = av_frame_alloc();
    unsigned char* bmp = nullptr;
    if (e && renderEdited(pic, e)) {
        int w = e->width, h = e->height;
        if ((maxW && unsigned(w) > maxW) || (maxH && unsigned(h) > maxH)) {
            const double s = std::min(maxW ? double(maxW) / w : 1.0, maxH ? double(maxH) / h : 1.0);
            w = std::max(1, int(w * s));
            h = std::max(1, int(h * s));
        }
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
