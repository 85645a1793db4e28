#include "TranscodeTask.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Timeline.h"
#include "global.h"
#include "pipeline_util.h"
#include "upright.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

namespace wyc
{

using namespace pipeline;

// One source range through decoders, edits and encoders. Reading, decoding and the sound
// run on the task's thread (the job's or the merger's worker); the picture edits
// (turn, crop, scale, layers, frame grid) run on an edit thread of the task's own, so
// that scaling is not on the path of the thread that feeds the decoders. The edit
// thread starts with the first picture and is joined by the end of run().
struct TranscodeTask::Impl {
    // One piece of work for the edit thread: a decoded picture (a new reference) at
    // its media time, a subtitle packet, or the end of the pictures.
    struct EditItem {
        AVFrame* frame = nullptr;
        AVPacket* subtitle = nullptr;
        int64_t t = 0, duration = 0;
        bool end = false;
    };

    const Input& in;
    Settings s;
    Selection sel;
    Time start, duration;
    AVCodecContext* vdec = nullptr;
    AVCodecContext* adec = nullptr;
    render::VideoEditRenderer vr;
    render::AudioEditRenderer ar;
    bool videoOn = false, audioOn = false;
    AVRational outFps{25, 1};
    AVRational inFps{25, 1};
    DisplayOrientation turn; // what shows the source upright
    Upright upright;

    // Run state
    int64_t origin = 0, end = INT64_MAX;
    int64_t videoBase = 0, audioBase = 0;
    int64_t slotShift = 0; // output frames the renderer's pictures are ahead by
    bool videoDone = false, audioDone = false;
    int64_t nextVideoUs = AV_NOPTS_VALUE, nextAudioUs = AV_NOPTS_VALUE; // for frames without a time
    int64_t videoFrames = 0; // handed to the encoder; the edit thread's until joined
    int64_t audioFrames = 0;
    int64_t audioPackets = 0; // read from the source
    int64_t audioInRange = 0; // of those, the ones that sound in the range (or have no time)
    int64_t videoInRange = 0; // pictures read that show in the range (or have no time)
    Timeline timeline;
    ReadAhead ahead; // what the seek to the range start read
    AVPacket* pkt = nullptr;
    AVFrame* frame = nullptr;
    AVFrame* heldAudio = nullptr; // the latest sound frame, rendered once the next one comes
    int64_t heldAudioT = 0;
    AVFrame* turned = nullptr;       // edit thread
    std::vector<AVFrame*> made;      // sound frames; task thread
    std::vector<AVFrame*> madeVideo; // edit thread
    std::string err;

    // The edit thread. editMutex guards editQueue, editQuit, editEnded, editError and
    // editErrorText; vr, upright, turned, madeVideo, videoFrames and the output's video
    // side belong to the edit thread while it runs.
    std::thread editThread;
    std::mutex editMutex;
    std::condition_variable editCv;
    std::deque<EditItem> editQueue;
    bool editQuit = false;
    bool editEnded = false; // the end item is done
    int editError = 0;
    std::string editErrorText;

    Impl(const Input& i, const Settings& st, const Selection& se, Time a, Time b)
        : in(i), s(st), sel(se), start(a), duration(b)
    {
    }
    ~Impl()
    {
        stopEdits();
        release();
        av_packet_free(&pkt);
        av_frame_free(&frame);
        av_frame_free(&heldAudio);
        av_frame_free(&turned);
        avcodec_free_context(&vdec);
        avcodec_free_context(&adec);
    }

    void release()
    {
        for (AVFrame* f : made)
            av_frame_free(&f);
        made.clear();
        for (AVFrame* f : madeVideo)
            av_frame_free(&f);
        madeVideo.clear();
    }
    static void freeItem(EditItem& item)
    {
        av_frame_free(&item.frame);
        av_packet_free(&item.subtitle);
    }
    int fail(const std::string& text, int code = AVERROR_EXTERNAL)
    {
        if (err.empty())
            err = text;
        return code;
    }

    int begin(OutputFile& out);
    int readPacket(const std::atomic<int>& stop, TaskEnd* result);
    int decode(OutputFile& out, bool video, const AVPacket* packet, std::atomic<int64_t>& position);
    int64_t frameTime(bool video, const AVStream* st);
    bool inRange(const AVPacket* p, const AVStream* st) const;
    int renderVideo(OutputFile& out, int64_t t);
    int queueEdit(OutputFile& out, EditItem item);
    int finishEdits(OutputFile& out);
    void stopEdits();
    void editLoop(OutputFile* out);
    int editOne(OutputFile& out, EditItem& item);
    int sendVideo(OutputFile& out);
    int renderAudio(OutputFile& out, AVFrame* f, int64_t t);
    int holdAudio(OutputFile& out, int64_t t);
    int renderHeldAudio(OutputFile& out, bool last);
    int send(OutputFile& out, bool video);
    int drain(OutputFile& out, std::atomic<int64_t>& position);
    int checkWritten(OutputFile& out);
    int align(OutputFile& out);
};

TranscodeTask::TranscodeTask(const Input& in, const Settings& s, const Selection& sel, Time start,
                             Time duration)
    : d_(std::make_unique<Impl>(in, s, sel, start, duration))
{
}

TranscodeTask::~TranscodeTask() = default;

bool TranscodeTask::prepare(OutputFile& out, std::string* error)
{
    Impl& d = *d_;
    bool ok = true;
    if (out.venc && d.sel.video >= 0) {
        AVStream* ist = d.in.ctx->streams[d.sel.video];
        ok = openDecoder(ist, &d.vdec, error);
        render::VideoEditRenderer::Source src;
        src.width = ist->codecpar->width;
        src.height = ist->codecpar->height;
        src.sar = av_guess_sample_aspect_ratio(d.in.ctx, ist, nullptr);
        src.pixfmt = AVPixelFormat(ist->codecpar->format);
        src.frameRate = guessFrameRate(d.in.ctx, ist);
        d.inFps = src.frameRate;
        d.turn = displayOrientation(ist);
        if (d.turn.turn % 180) {
            std::swap(src.width, src.height);
            src.sar =
                src.sar.num > 0 && src.sar.den > 0 ? AVRational{src.sar.den, src.sar.num} : src.sar;
        }
        if (d.sel.subtitle >= 0)
            src.subtitleParams = d.in.ctx->streams[d.sel.subtitle]->codecpar;
        render::VideoEditRenderer::Output o;
        o.width = out.venc->width;
        o.height = out.venc->height;
        o.pixfmt = out.venc->pix_fmt;
        o.frameRate = out.venc->framerate;
        d.outFps = o.frameRate;
        if (ok && src.pixfmt == AV_PIX_FMT_NONE)
            src.pixfmt = d.vdec->pix_fmt;
        ok = ok && (d.vr.open(d.s.edits, src, o, d.start) ||
                    setError(error, "video edits: " + d.vr.error()));
        // A part of a merge starts where the sound before it ended, which may lie up to
        // half a frame either side of the next frame of the grid: its pictures keep that
        // phase, so each lands on the frame nearest its own time. One frame more keeps
        // their times positive for the frame grid; sendVideo takes it off again.
        if (ok && out.aenc) {
            const int64_t frameUs = av_rescale_q(1, out.venc->time_base, kMicro);
            const int64_t phase = av_rescale(out.audioNext, 1000000, out.aenc->sample_rate) -
                                  av_rescale_q(out.videoNext, out.venc->time_base, kMicro);
            if (phase != 0 && frameUs > 0 && phase > -frameUs && phase < frameUs) {
                d.vr.setStartOffset(phase + frameUs);
                d.slotShift = 1;
            }
        }
        d.videoOn = ok;
    }
    if (ok && out.aenc && d.sel.audio >= 0) {
        AVStream* ist = d.in.ctx->streams[d.sel.audio];
        ok = openDecoder(ist, &d.adec, error);
        if (ok) {
            render::AudioEditRenderer::Format src, dst;
            src.sampleRate = d.adec->sample_rate;
            src.format = d.adec->sample_fmt;
            dst.sampleRate = out.aenc->sample_rate;
            dst.format = out.aenc->sample_fmt;
            const int frameSize = (out.aenc->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE)
                                      ? 0
                                      : out.aenc->frame_size;
            ok = av_channel_layout_copy(&src.layout, &d.adec->ch_layout) >= 0 &&
                 av_channel_layout_copy(&dst.layout, &out.aenc->ch_layout) >= 0;
            ok = ok ? d.ar.open(d.s.edits, src, dst, frameSize, d.start) ||
                          setError(error, "audio edits: " + d.ar.error())
                    : setError(error, "audio edits: out of memory");
            av_channel_layout_uninit(&src.layout);
            av_channel_layout_uninit(&dst.layout);
        }
        d.audioOn = ok;
    }
    if (ok && !d.videoOn && !d.audioOn && !(out.venc || out.aenc))
        ok = setError(error, "open: nothing to convert");
    return ok;
}

namespace
{

// Appends silence to the output's audio up to `untilSamples`.
int padSilence(OutputFile& out, int64_t untilSamples, std::string* error)
{
    const int64_t chunk = out.aenc->frame_size > 0 ? out.aenc->frame_size : 1024;
    int r = 0;
    while (r >= 0 && out.audioNext < untilSamples) {
        const int n = int(std::min(chunk, untilSamples - out.audioNext));
        AVFrame* f = av_frame_alloc();
        r = f ? 0 : AVERROR(ENOMEM);
        if (r >= 0) {
            f->format = out.aenc->sample_fmt;
            f->sample_rate = out.aenc->sample_rate;
            f->nb_samples = n;
            r = av_channel_layout_copy(&f->ch_layout, &out.aenc->ch_layout);
        }
        if (r >= 0)
            r = av_frame_get_buffer(f, 0);
        if (r >= 0) {
            av_samples_set_silence(f->extended_data, 0, n, f->ch_layout.nb_channels,
                                   AVSampleFormat(f->format));
            r = out.encodeAudio(f, error);
        } else {
            setAvError(error, "pad audio", r);
        }
        av_frame_free(&f);
    }
    return r;
}

} // namespace

// Allocations, stream choice and the seek to the range start.
int TranscodeTask::Impl::begin(OutputFile& out)
{
    origin = sel.programStartUs;
    end = duration ? int64_t(start + duration) : INT64_MAX;
    videoBase = out.videoNext;
    audioBase = out.audioNext;
    videoDone = !videoOn;
    audioDone = !audioOn;
    pkt = av_packet_alloc();
    frame = av_frame_alloc();
    heldAudio = av_frame_alloc();
    turned = av_frame_alloc();
    AVFormatContext* ctx = in.ctx;
    for (unsigned i = 0; i < ctx->nb_streams; ++i) {
        const int idx = int(i);
        const bool used = (videoOn && idx == sel.video) || (audioOn && idx == sel.audio) ||
                          (videoOn && idx == sel.subtitle);
        ctx->streams[i]->discard = used ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    }
    timeline.open(ctx);
    // Streams without times (bare elementary streams) cannot seek by time: they are
    // read from the start and timed by their frame rate.
    if (start > 0 && streamHasTimes(ctx, videoOn ? sel.video : audioOn ? sel.audio : -1))
        seekToKeyBefore(ctx, videoOn ? sel.video : -1, origin + int64_t(start), ahead);
    return pkt && frame && heldAudio && turned ? 0
                                               : fail("convert: out of memory", AVERROR(ENOMEM));
}

// The next packet into `pkt`: 0, or 1 at the end of the source or on a stop.
int TranscodeTask::Impl::readPacket(const std::atomic<int>& stop, TaskEnd* result)
{
    const int r = stop.load() ? 0 : ahead.read(in.ctx, pkt);
    int next = 0;
    if (stop.load()) {
        *result = TaskEnd::Stopped; // also a read that a stop interrupted
        next = 1;
    } else if ((r == AVERROR_EOF || (r < 0 && avio_feof(in.ctx->pb))) &&
               !(in.ctx->pb && in.ctx->pb->error < 0)) {
        // The end; a reader's own error (a disc's scrambled packs) fails below.
        next = 1;
    } else if (r < 0) {
        next = fail("read: " + errorText(r), r);
    }
    return next;
}

// The decoded frame's media time (µs from the program start); frames without one
// follow the one before.
int64_t TranscodeTask::Impl::frameTime(bool video, const AVStream* st)
{
    int64_t& next = video ? nextVideoUs : nextAudioUs;
    int64_t t = frameTimeUs(frame, st);
    t = t != AV_NOPTS_VALUE ? t - origin : next != AV_NOPTS_VALUE ? next : 0;
    int64_t step = 0;
    if (video)
        step = frame->pkt_duration > 0 ? av_rescale_q(frame->pkt_duration, st->time_base, kMicro)
                                       : av_rescale(1000000, inFps.den, inFps.num);
    else if (frame->sample_rate > 0)
        step = av_rescale(frame->nb_samples, 1000000, frame->sample_rate);
    next = t + step;
    return t;
}

int TranscodeTask::Impl::send(OutputFile& out, bool video)
{
    if (video)
        return sendVideo(out);
    int r = 0;
    for (AVFrame* f : made) {
        r = out.encodeAudio(f, &err);
        if (r < 0)
            break;
        ++audioFrames;
    }
    for (AVFrame* f : made)
        av_frame_free(&f);
    made.clear();
    return r;
}

// Edit thread: the edited pictures to the encoder.
int TranscodeTask::Impl::sendVideo(OutputFile& out)
{
    int r = 0;
    std::string text;
    for (AVFrame* f : madeVideo) {
        f->pts += videoBase - slotShift;
        r = out.encodeVideo(f, &text);
        if (r < 0)
            break;
        ++videoFrames;
    }
    for (AVFrame* f : madeVideo)
        av_frame_free(&f);
    madeVideo.clear();
    if (r < 0) {
        std::lock_guard<std::mutex> lock(editMutex);
        editErrorText = text;
    }
    return r;
}

// Task thread: hands the decoded picture to the edit thread.
int TranscodeTask::Impl::renderVideo(OutputFile& out, int64_t t)
{
    EditItem item;
    item.frame = av_frame_clone(frame);
    item.t = t;
    return item.frame ? queueEdit(out, item) : fail("convert: out of memory", AVERROR(ENOMEM));
}

// Task thread: queues one item (the queue takes it over), starting the edit thread with
// the first. A short queue: enough to keep the edits busy, little memory. Negative once
// the edit thread has failed, with err set.
int TranscodeTask::Impl::queueEdit(OutputFile& out, EditItem item)
{
    std::unique_lock<std::mutex> lock(editMutex);
    int r = editError;
    if (r >= 0 && !editThread.joinable() && !editEnded) {
        try {
            editThread = std::thread(&Impl::editLoop, this, &out);
        } catch (const std::system_error&) {
            editError = r = AVERROR(EAGAIN);
            editErrorText = "convert: cannot start the edit thread";
        }
    }
    if (r >= 0) {
        editCv.wait(lock, [&] { return editQueue.size() < 4 || editError < 0; });
        r = editError;
    }
    if (r >= 0) {
        editQueue.push_back(item);
        editCv.notify_all();
    } else {
        freeItem(item);
        if (err.empty())
            err = editErrorText;
    }
    return r;
}

// Task thread: the end of the pictures; waits until the edit thread has handed the last
// one to the encoder and ended.
int TranscodeTask::Impl::finishEdits(OutputFile& out)
{
    int r = 0;
    if (editThread.joinable()) {
        EditItem end;
        end.end = true;
        r = queueEdit(out, end);
        if (r >= 0) {
            std::unique_lock<std::mutex> lock(editMutex);
            editCv.wait(lock, [&] { return editEnded || editError < 0; });
            r = editError;
            if (r < 0 && err.empty())
                err = editErrorText;
        }
    } else {
        // No picture came: the renderer still ends in order.
        std::lock_guard<std::mutex> lock(editMutex);
        editEnded = true;
    }
    if (r >= 0 && !editThread.joinable())
        r = vr.flush(madeVideo) ? sendVideo(out) : fail("video edits: " + vr.error());
    if (r < 0 && err.empty())
        err = editErrorText;
    stopEdits();
    return r;
}

// Task thread: ends the edit thread and drops what it had not done.
void TranscodeTask::Impl::stopEdits()
{
    {
        std::lock_guard<std::mutex> lock(editMutex);
        editQuit = true;
        editCv.notify_all();
    }
    if (editThread.joinable())
        editThread.join();
    std::lock_guard<std::mutex> lock(editMutex);
    for (EditItem& item : editQueue)
        freeItem(item);
    editQueue.clear();
}

void TranscodeTask::Impl::editLoop(OutputFile* out)
{
    for (;;) {
        EditItem item;
        {
            std::unique_lock<std::mutex> lock(editMutex);
            editCv.wait(lock, [&] { return !editQueue.empty() || editQuit; });
            if (editQuit)
                return;
            item = editQueue.front();
            editQueue.pop_front();
            editCv.notify_all();
        }
        const int r = editOne(*out, item);
        const bool end = item.end;
        freeItem(item);
        std::lock_guard<std::mutex> lock(editMutex);
        if (r < 0 && editError >= 0) {
            editError = r;
            if (editErrorText.empty())
                editErrorText = "convert: " + errorText(r);
        }
        editEnded = editEnded || end;
        editCv.notify_all();
        if (end || editError < 0)
            return;
    }
}

// Edit thread: one item.
int TranscodeTask::Impl::editOne(OutputFile& out, EditItem& item)
{
    auto failed = [&](const std::string& text) {
        std::lock_guard<std::mutex> lock(editMutex);
        if (editErrorText.empty())
            editErrorText = text;
        return AVERROR_EXTERNAL;
    };
    int r = 0;
    if (item.subtitle) {
        vr.addSubtitlePacket(item.subtitle, Time(item.t), Time(item.duration));
    } else if (item.frame) {
        AVFrame* picture = turn.any() ? turned : item.frame;
        std::string text;
        r = turn.any() ? upright.apply(turn, item.frame, turned, &text) : 0;
        if (r < 0)
            failed(text);
        else
            r = vr.process(picture, Time(item.t), madeVideo) ? sendVideo(out)
                                                             : failed("video edits: " + vr.error());
        av_frame_unref(turned);
    } else if (item.end) {
        r = vr.flush(madeVideo) ? sendVideo(out) : failed("video edits: " + vr.error());
    }
    return r;
}

int TranscodeTask::Impl::renderAudio(OutputFile& out, AVFrame* f, int64_t t)
{
    // Cut the last frame at the range end.
    const int64_t frameEnd = t + av_rescale(f->nb_samples, 1000000, f->sample_rate);
    if (frameEnd > end)
        f->nb_samples = int(std::max<int64_t>(1, av_rescale(end - t, f->sample_rate, 1000000)));
    if (!ar.push(f, Time(t)) || !ar.pull(made))
        return fail("audio edits: " + ar.error());
    return send(out, false);
}

// Sound frames go on one frame late, so that the stream's last one is known.
int TranscodeTask::Impl::holdAudio(OutputFile& out, int64_t t)
{
    const int r = renderHeldAudio(out, false);
    av_frame_move_ref(heldAudio, frame);
    heldAudioT = t;
    return r;
}

// The last frame of a stream may decode to more samples than its packet lasts: the
// encoder's padding, which the container cuts off (an MP4 edit list ends the sound
// there). Only what the source plays is kept; a difference within the container's
// time stamp rounding is no cut.
int TranscodeTask::Impl::renderHeldAudio(OutputFile& out, bool last)
{
    if (!heldAudio->buf[0])
        return 0;
    AVFrame* f = heldAudio;
    if (last && f->pkt_duration > 0 && f->sample_rate > 0) {
        const AVRational tb = in.ctx->streams[sel.audio]->time_base;
        const AVRational samples{1, f->sample_rate};
        const int64_t lasts = av_rescale_q(f->pkt_duration, tb, samples);
        const int64_t tick = av_rescale_q_rnd(1, tb, samples, AV_ROUND_UP);
        if (lasts > 0 && f->nb_samples - lasts > tick)
            f->nb_samples = int(lasts);
    }
    const int r = renderAudio(out, f, heldAudioT);
    av_frame_unref(heldAudio);
    return r;
}

// Sends one packet (null: the end) to a decoder and takes the frames it gives.
int TranscodeTask::Impl::decode(OutputFile& out, bool video, const AVPacket* packet,
                                std::atomic<int64_t>& position)
{
    AVCodecContext* dec = video ? vdec : adec;
    const AVStream* st = in.ctx->streams[video ? sel.video : sel.audio];
    bool& done = video ? videoDone : audioDone;
    avcodec_send_packet(dec, packet); // a damaged packet only loses its frames
    int r = 0;
    while (r >= 0 && avcodec_receive_frame(dec, frame) >= 0) {
        // Audio frames carry no rate until decoded; a frame without one is unusable.
        const bool usable = video || frame->sample_rate > 0;
        const int64_t t = usable ? std::max<int64_t>(0, frameTime(video, st)) : 0;
        if (usable && !done && t >= end)
            done = true;
        if (usable && !done) {
            if (t >= int64_t(start))
                position = std::max<int64_t>(position.load(), t - int64_t(start));
            r = video ? renderVideo(out, t) : holdAudio(out, t);
        }
        av_frame_unref(frame);
    }
    return r;
}

// Drains the decoders and the renderers at the end of the range.
int TranscodeTask::Impl::drain(OutputFile& out, std::atomic<int64_t>& position)
{
    int r = 0;
    if (videoOn) {
        r = decode(out, true, nullptr, position);
        if (r >= 0)
            r = finishEdits(out);
    }
    if (r >= 0 && audioOn) {
        r = decode(out, false, nullptr, position);
        if (r >= 0)
            r = renderHeldAudio(out, true);
        if (r >= 0)
            r = ar.flush(made) ? send(out, false) : fail("audio edits: " + ar.error());
    }
    return r;
}

// Whether a packet sounds in [start, end) of the media timeline; one without a time may.
bool TranscodeTask::Impl::inRange(const AVPacket* p, const AVStream* st) const
{
    const int64_t ts = p->pts != AV_NOPTS_VALUE ? p->pts : p->dts;
    if (ts == AV_NOPTS_VALUE)
        return true;
    const int64_t t = av_rescale_q(ts, st->time_base, kMicro) - origin;
    const int64_t length = av_rescale_q(std::max<int64_t>(p->duration, 0), st->time_base, kMicro);
    return t < end && t + length > int64_t(start);
}

// A stream that was asked for and got no frame at all means the source is damaged:
// an output without it is no conversion. A sound track that holds no packet in the range
// beside pictures of the range that decode is a recording cut short before its sound began,
// or one whose sound starts after the range or ends before it: the pictures are converted,
// and the output says it has no sound. A range past the source's end has neither.
int TranscodeTask::Impl::checkWritten(OutputFile& out)
{
    int r = 0;
    if (videoOn && videoFrames == 0)
        r = fail("decode video: no picture could be decoded");
    else if (audioOn && audioFrames == 0 &&
             (audioInRange > 0 || !videoOn || (audioPackets > 0 && videoInRange == 0)))
        r = fail("decode audio: no sound could be decoded");
    else if (audioOn && audioFrames == 0)
        out.markSoundMissing(sel.audio, audioPackets > 0);
    return r;
}

// Keeps audio and video aligned across the parts of a merge. A part lasts as long as
// its longer stream. The sound is exact to the sample, so the next part's sound starts
// where this part ends; pictures end on the frame grid, at the frame nearest that end,
// so the two never drift apart by more than half a frame, however many parts follow.
int TranscodeTask::Impl::align(OutputFile& out)
{
    int r = 0;
    if (out.venc && out.aenc) {
        const AVRational samples{1, out.aenc->sample_rate};
        const int64_t videoLength =
            av_rescale_q(out.videoNext - videoBase, out.venc->time_base, samples);
        const int64_t partEnd = audioBase + std::max(out.audioNext - audioBase, videoLength);
        r = padSilence(out, partEnd, &err);
        // A part with pictures holds its last one; one without shows black.
        if (r >= 0)
            r = out.padVideo(
                av_rescale_q_rnd(partEnd, samples, out.venc->time_base, AV_ROUND_NEAR_INF),
                videoFrames > 0, &err);
    }
    return r;
}

TaskEnd TranscodeTask::run(OutputFile& out, const std::atomic<int>& stop,
                           std::atomic<int64_t>& position, bool padToAlign, std::string* error)
{
    Impl& d = *d_;
    TaskEnd result = TaskEnd::Completed;
    int r = d.begin(out);
    while (r >= 0 && !(d.videoDone && d.audioDone)) {
        r = d.readPacket(stop, &result);
        if (r != 0)
            break;
        const int idx = d.pkt->stream_index;
        if (idx >= 0 && unsigned(idx) < d.in.ctx->nb_streams)
            d.timeline.fix(d.pkt, d.in.ctx->streams[idx]);
        if (d.videoOn && idx == d.sel.video && !d.videoDone) {
            d.videoInRange += d.inRange(d.pkt, d.in.ctx->streams[idx]);
            r = d.decode(out, true, d.pkt, position);
        } else if (d.audioOn && idx == d.sel.audio && !d.audioDone) {
            ++d.audioPackets;
            d.audioInRange += d.inRange(d.pkt, d.in.ctx->streams[idx]);
            r = d.decode(out, false, d.pkt, position);
        } else if (d.videoOn && idx == d.sel.subtitle && d.pkt->pts != AV_NOPTS_VALUE) {
            const AVStream* st = d.in.ctx->streams[idx];
            const int64_t t = av_rescale_q(d.pkt->pts, st->time_base, kMicro) - d.origin;
            const int64_t dur = av_rescale_q(d.pkt->duration, st->time_base, kMicro);
            // Through the edit thread, in order with the pictures.
            Impl::EditItem item;
            item.subtitle = av_packet_clone(d.pkt);
            item.t = std::max<int64_t>(t, 0);
            item.duration = std::max<int64_t>(dur, 0);
            r = item.subtitle ? d.queueEdit(out, item)
                              : d.fail("convert: out of memory", AVERROR(ENOMEM));
        }
        av_packet_unref(d.pkt);
    }
    if (r >= 0 && result == TaskEnd::Completed)
        r = d.drain(out, position);
    d.stopEdits(); // a stop or failure: the pictures not yet edited are dropped
    if (r >= 0 && result == TaskEnd::Completed)
        r = d.checkWritten(out);
    // A lone picture with sound (a one-frame clip, a range after the last picture) is held
    // while the sound plays. The edit thread has ended: its count is final. A range that
    // decoded one picture gets one frame of it (the renderer's flush).
    const bool lone = d.videoFrames == 1;
    if (r >= 0 && result == TaskEnd::Completed && (padToAlign || (lone && d.audioOn)))
        r = d.align(out);
    if (r < 0) {
        result = TaskEnd::Failed;
        if (error)
            *error = d.err.empty() ? "convert: " + errorText(r) : d.err;
    }
    d.release();
    return result;
}

} // namespace wyc
