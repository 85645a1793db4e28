#include "player/Player.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "global.h"
#include "pipeline_util.h"
#include "player/PlayerPark.h"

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
} // namespace

// Streams and decoders, seeking, the decode thread.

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
    m_turn = m_vIdx >= 0 ? displayOrientation(ctx->streams[m_vIdx]) : DisplayOrientation();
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
    if (m_keyAlone && !m_vSent) {
        // The decoder hands over the key frame without first decoding the pictures a
        // reordering decoder waits for.
        avcodec_send_packet(m_vdec, nullptr);
        m_vSent = m_cutShort = true;
    }
    m_keyAlone = false;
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
        if (m_turn.any()) {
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
    m_demuxEof = m_vDrained = m_aDrained = m_vSent = m_aSent = m_keyAlone = m_cutShort = false;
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
// there): the one an output starting there begins with, that same picture unless the next
// is due within half a frame;
// Tolerance: the first one within `tolerance` of it; Held: the same, ending the decoder
// after a key frame that is within it; KeyOnly / KeyForward: the key frame at or before /
// after it.
// Pictures decoded after the chosen one are queued for playback.
bool Player::seekTo(int64_t target, SeekMode mode, int64_t tolerance, Pic* chosen, bool showLanding)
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
    // or, searching by timestamps (MPEG transport and program streams), past the key frame
    // of the group that holds it, where no picture decodes: then it seeks again from
    // further back. So does a seek to 0, whose group may be the file's only one.
    constexpr int64_t kMostBackUs = 8000000; // for a seek that decoded no picture at all
    for (int64_t back = 0; back >= 0;) {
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
        // Once, on the first landing: a key frame that failed to decode is looked for again
        // the usual way.
        bool firstPacket = mode == SeekMode::Held && back == 0;
        while (!done && !m_vDrained) {
            if (firstPacket && !m_vpk.empty()) {
                firstPacket = false;
                const AVPacket* key = m_vpk.front();
                const int64_t ts = key->pts != AV_NOPTS_VALUE ? key->pts : key->dts;
                const int64_t t =
                    ts == AV_NOPTS_VALUE
                        ? -1
                        : av_rescale_q(ts, m_input->ctx->streams[m_vIdx]->time_base, kMicro) -
                              m_startUs;
                m_keyAlone = (key->flags & AV_PKT_FLAG_KEY) && t >= 0 && t <= target &&
                             t + tolerance >= target;
            }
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
                               mode == SeekMode::Tolerance || mode == SeekMode::Held) &&
                              p.t <= target);
                if (take) {
                    cacheFrame(p);
                    best = std::move(p);
                    done = mode == SeekMode::KeyOnly || mode == SeekMode::KeyForward ||
                           ((mode == SeekMode::Tolerance || mode == SeekMode::Held) &&
                            best.t + tolerance >= target);
                } else {
                    done = true;
                    cacheFrame(p);
                    after.push_back(std::move(p));
                }
            }
        }
        const bool late = best && best.t > target && mode != SeekMode::KeyForward;
        const bool missed = !best && mode != SeekMode::KeyForward;
        if ((!late && !missed) || r < 0)
            break;
        back = pipeline::nextSeekBack(back, ts, m_startUs, late ? INT64_MAX : kMostBackUs);
        if (back < 0)
            break;
        flushAll();
        m_cache.clear();
        m_cacheBytes = 0;
    }
    // A stopped player shows what a conversion from the target opens with: the picture on
    // screen there, unless the next one is due within half a frame (the frame grid puts
    // that one first).
    if (mode == SeekMode::Start && best && best.t < target && !after.empty() &&
        after.front().t > target && 2 * (after.front().t - target) < m_frameDur) {
        best = std::move(after.front());
        after.erase(after.begin());
    }
    const bool exact = mode == SeekMode::Accurate || mode == SeekMode::Start;
    // Audio read while looking for the picture stays queued; audio before the
    // picture is dropped as it is decoded.
    if (best && !exact)
        m_audioFrom = best.t;
    const int64_t pos = best ? (exact ? std::max(best.t, target) : best.t) : target;
    // An output starting at the target draws its edits for the target on this picture.
    if (best && exact && best.t < target)
        best.editT = target;
    std::lock_guard<std::mutex> lock(mu);
    for (Pic& p : after)
        m_vq.push_back(std::move(p));
    m_current = best.clone();
    ++m_currentSeq;
    m_foundTarget = target;
    m_foundMode = mode;
    m_resync = false; // the decoder goes on from the picture it hands over
    m_currentFresh = m_current && (showLanding || m_current.t != target);
    m_position = pos;
    if (m_state == State::Playing)
        setClock(m_current ? m_current.t : pos);
    if (chosen)
        *chosen = std::move(best);
    m_presCv.notify_all();
    m_decCv.notify_all();
    return r >= 0 || target == 0;
}

size_t Player::queuedPictures() const
{
    std::lock_guard<std::mutex> lock(mu);
    return m_vq.size();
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
            const SeekMode mode = m_state == State::Playing ? SeekMode::Tolerance : SeekMode::Held;
            m_asyncPending = false;
            m_asyncRunning = true;
            lock.unlock();
            seekTo(target, mode, tolerance, nullptr);
            lock.lock();
            m_asyncRunning = false;
            // While paused, a held knob's picture is shown as soon as it is found, not at the
            // caller's next tick; a show asked for meanwhile is served by it.
            if (m_current && m_state != State::Playing && !seekOutstanding()) {
                m_showAfterSeek = false;
                askShow();
                m_presCv.notify_all();
            }
            continue;
        }
        // While a knob is held on a paused picture every move seeks again and flushes what was
        // decoded ahead; decoding ahead would only keep the decoder's threads busy with
        // pictures the next seek throws away, and make its flush wait for them.
        const bool held = m_asyncMode && m_state != State::Playing;
        if (m_cutShort && !held) {
            // Playback started meanwhile: it goes on from the picture shown, which it does
            // not show again (marked so as the seek hands it over: playing may take it then).
            const int64_t at = m_current ? m_current.t : m_position;
            lock.unlock();
            seekTo(at, SeekMode::Accurate, 0, nullptr, false);
            lock.lock();
            continue;
        }
        const bool wantVideo = m_vIdx >= 0 && !m_videoDone && m_vq.size() < kMaxQueue && !held;
        const bool audioOn = m_audioActive && m_aIdx >= 0 && !m_audioDone;
        lock.unlock();
        if (beforeDecodeWork)
            beforeDecodeWork();
        const bool wantAudio = audioOn && m_audio.queued() < kAudioAhead;
        const bool progressed = (wantVideo || wantAudio) && work(wantVideo, wantAudio);
        lock.lock();
        if (!progressed && !m_quit && m_parkReq == 0 && !m_asyncPending && !m_restartPending &&
            !m_seekPending)
            m_decCv.wait_for(lock, std::chrono::milliseconds(10));
    }
}

} // namespace player
} // namespace wyc
