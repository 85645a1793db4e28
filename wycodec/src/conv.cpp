// Conversion jobs: one source range into one output file, transcoded or copied, on
// the job's own thread.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "cfg.h"
#include "codec_map.h"
#include "global.h"
#include "job_state.h"
#include "picture.h"
#include "pipeline.h"
#include "pipeline_util.h"
#include "registry.h"
#include "wycodec.h"

namespace wyc
{
namespace
{

struct Job {
    explicit Job(bool copy) : lossless(copy) {}
    ~Job()
    {
        state.requestStop();
        state.join();
    }

    const bool lossless;
    std::mutex mutex; // serialises the calls that change the job
    RunState state;

    // Opened
    std::string sourcePath, outputPath;
    Settings settings;
    bool nullSettings = false;
    std::unique_ptr<Input> input;
    const AVOutputFormat* fmt = nullptr;
    std::unique_ptr<OutputFile> output;
    Selection sel;
    Time rangeStart = 0, rangeDuration = 0;
    bool started = false;
    bool closed = false;

    void discard()
    {
        state.requestStop();
        state.join();
        output.reset();
        input.reset();
        started = false;
    }
};

std::shared_ptr<Job> job(void* h)
{
    return lookup<Job>(h, Kind::Conv);
}

// What is wrong with the output of a finished copy, empty when nothing is. A copy writes
// what it reads, so a source whose header is broken gives an output that nothing can read;
// it is checked as a conversion checks its pictures: the output opens, holds the streams
// copied, each picture and sound stream decodes, and it ends within a second of where the
// copy ended.
std::string checkCopiedOutput(const Job& j)
{
    Source file;
    file.path = j.outputPath;
    std::string why;
    const std::unique_ptr<Input> in = openInput(file, &j.state.stop, &why);
    if (!in)
        return "check copy: the output does not open: " + why;
    const std::vector<OutputFile::CopyStream>& copies = j.output->copies;
    // A stream that got no packet (a sound track that held none) may be left out of the
    // output or kept empty, as the container does it. Some containers (FLV) list their
    // streams in the order their first packets come: the kinds are counted, not compared
    // place by place.
    int written[AVMEDIA_TYPE_NB] = {}, empty[AVMEDIA_TYPE_NB] = {};
    int found[AVMEDIA_TYPE_NB] = {}, decoded[AVMEDIA_TYPE_NB] = {};
    auto kind = [](const AVStream* st) {
        const AVMediaType t = st->codecpar->codec_type;
        return t >= 0 && t < AVMEDIA_TYPE_NB ? int(t) : int(AVMEDIA_TYPE_DATA);
    };
    int64_t endUs = 0;
    for (const OutputFile::CopyStream& c : copies) {
        ++(c.packets == 0 ? empty : written)[kind(c.st)];
        // Every stream counts towards the end: a subtitle cue may outlast the pictures.
        endUs = std::max(endUs, c.endUs);
    }
    int attached = 0; // attachments and cover pictures
    for (unsigned i = 0; i < in->ctx->nb_streams; ++i) {
        const AVStream* st = in->ctx->streams[i];
        const int type = kind(st);
        if (type == AVMEDIA_TYPE_ATTACHMENT || (st->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
            ++attached;
            continue;
        }
        ++found[type];
        if ((type == AVMEDIA_TYPE_VIDEO || type == AVMEDIA_TYPE_AUDIO) &&
            firstFrameDecodes(file, int(i), &j.state.stop) != 0)
            ++decoded[type];
    }
    for (int t = 0; t < AVMEDIA_TYPE_NB; ++t) {
        // MOV and MP4 write data tracks of their own: the chapters' text, the timecode.
        if (found[t] < written[t] || (found[t] > written[t] + empty[t] && t != AVMEDIA_TYPE_DATA))
            return "check copy: the output has " + std::to_string(in->ctx->nb_streams) +
                   " streams, " + std::to_string(copies.size()) + " were copied";
        if ((t == AVMEDIA_TYPE_VIDEO || t == AVMEDIA_TYPE_AUDIO) && decoded[t] < written[t])
            return std::string("check copy: the ") +
                   (t == AVMEDIA_TYPE_VIDEO ? "pictures" : "sound") +
                   " of the output cannot be decoded";
    }
    if (attached != j.output->attachedCount)
        return "check copy: the output has " + std::to_string(attached) +
               " attachments and cover pictures, " + std::to_string(j.output->attachedCount) +
               " were kept";
    // A length guessed from the bit rate says nothing about what was written.
    const AVFormatContext* ctx = in->ctx;
    if (ctx->duration == AV_NOPTS_VALUE ||
        ctx->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE)
        return std::string();
    const int64_t start = ctx->start_time != AV_NOPTS_VALUE ? ctx->start_time : 0;
    const int64_t gap = start + ctx->duration - endUs;
    if (gap > 1000000 || gap < -1000000)
        return "check copy: the output ends at " + std::to_string((start + ctx->duration) / 1000) +
               " ms, the copy at " + std::to_string(endUs / 1000) + " ms";
    return std::string();
}

// A lossless copy starts at a key frame: what the output shows before the range start.
std::string earlyStartNotice(int64_t us)
{
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.3f", double(us) / 1e6);
    std::string text(seconds);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.')
        text.pop_back();
    return "the output starts " + text +
           " s before the trim, at the key frame before it (a lossless copy starts at a key "
           "frame)";
}

// "left out: attachment "a.ttf" (mp4 cannot hold it); data track 3 (mebx) (...)".
std::string leftOutNotice(const std::vector<std::string>& tracks)
{
    std::string text = "left out: ";
    for (size_t i = 0; i < tracks.size(); ++i)
        text += (i ? "; " : "") + tracks[i];
    return text;
}

// Takes out of `streams` those that have a packet before `untilUs` (on the file's timeline),
// reading from the start.
void dropFoundBefore(AVFormatContext* ctx, int64_t untilUs, const std::atomic<int>& stop,
                     std::vector<int>& streams)
{
    const int64_t first = ctx->start_time != AV_NOPTS_VALUE ? ctx->start_time : 0;
    if (pipeline::seekStreamBackward(ctx, -1, first) < 0)
        return;
    AVPacket* pkt = av_packet_alloc();
    bool before = true;
    while (pkt && before && !streams.empty() && !stop.load() && av_read_frame(ctx, pkt) >= 0) {
        const auto at = std::find(streams.begin(), streams.end(), pkt->stream_index);
        if (at != streams.end())
            streams.erase(at);
        const int64_t ts = pkt->dts != AV_NOPTS_VALUE ? pkt->dts : pkt->pts;
        const AVStream* st = ctx->streams[pkt->stream_index];
        before =
            ts == AV_NOPTS_VALUE || av_rescale_q(ts, st->time_base, pipeline::kMicro) < untilUs;
        av_packet_unref(pkt);
    }
    av_packet_free(&pkt);
}

void run(Job* j)
{
    std::string error;
    TaskEnd end =
        feedRange(*j->input, j->settings, j->sel, *j->output, j->rangeStart, j->rangeDuration,
                  j->lossless, false, j->state.stop, j->state.position, &error);
    if (end == TaskEnd::Completed && !j->output->finish(&error))
        end = TaskEnd::Failed;
    if (end == TaskEnd::Completed && j->lossless) {
        error = checkCopiedOutput(*j);
        if (!error.empty())
            end = j->state.stop.load() ? TaskEnd::Stopped : TaskEnd::Failed;
    }
    if (end == TaskEnd::Completed && j->output->soundMissing) {
        // Sound that ended before a range is found before it.
        std::vector<int>& unread = j->output->soundUnread;
        if (!unread.empty() && j->rangeStart > 0)
            dropFoundBefore(j->input->ctx, j->sel.programStartUs + int64_t(j->rangeStart),
                            j->state.stop, unread);
        j->state.setNotice(unread.empty()
                               ? "no sound in this range: the output has its pictures only"
                               : "the source holds no sound: the output has its pictures only");
    }
    if (end == TaskEnd::Completed && j->output->shownBeforeStartUs >= 1000)
        j->state.addNotice(earlyStartNotice(j->output->shownBeforeStartUs));
    if (end == TaskEnd::Completed && !j->sel.leftOut.empty())
        j->state.addNotice(leftOutNotice(j->sel.leftOut));
    if (end == TaskEnd::Completed)
        j->state.position = j->state.duration.load();
    else if (end == TaskEnd::Failed)
        j->output->discardFile(); // an output that failed is no output
    j->state.end(end == TaskEnd::Completed, end != TaskEnd::Completed,
                 end == TaskEnd::Failed ? error : "");
}

int openJob(void* h, const char* source, const char* output, const char* format, void* cfg,
            bool disc)
{
    auto j = job(h);
    if (!j)
        return 0;
    std::lock_guard<std::mutex> lock(j->mutex);
    j->discard();
    j->state.clearError();
    auto fail = [&](const std::string& e) {
        j->state.setError(e);
        if (j->output)
            j->output->discardFile();
        j->output.reset();
        j->input.reset();
        return 0;
    };
    if (!source || !*source || !output || !*output)
        return fail("open: no source or output");
    j->fmt = muxerForName(format);
    if (!j->fmt && j->lossless)
        j->fmt = pictureCopyMuxer(format);
    if (!j->fmt)
        return fail(std::string("open: unknown format ") + (format ? format : ""));
    bool valid = false;
    j->settings = copySettings(cfg, &valid);
    j->nullSettings = !valid;
    std::string error;
    j->input = openSource(source, disc, j->lossless, &j->settings, &j->state.stop, &j->sel, &error);
    if (!j->input)
        return fail(error);
    // A new attempt replaces the earlier output file.
    j->output = std::make_unique<OutputFile>();
    if (!j->output->create(output, j->fmt, &j->state.stop, &error))
        return fail(error);
    j->sourcePath = source;
    j->outputPath = output;
    j->rangeStart = j->rangeDuration = 0;
    j->state.position = 0;
    j->state.duration = rangeLength(j->sel, 0, 0);
    j->closed = false;
    return 1;
}

} // namespace
} // namespace wyc

using namespace wyc;

extern "C" {

WYC_API wyc_conv* wyc_conv_create(int /*mode*/)
{
    ensureInit();
    return registerHandle(Kind::Conv, std::make_shared<Job>(false));
}

WYC_API wyc_conv* wyc_conv_create_lossless(int /*mode*/)
{
    ensureInit();
    return registerHandle(Kind::Conv, std::make_shared<Job>(true));
}

WYC_API int wyc_conv_open(wyc_conv* job, const char* source, const char* output, const char* format,
                          wyc_cfg* cfg)
{
    return openJob(job, source, output, format, cfg, false);
}

WYC_API int wyc_conv_open_dvd(wyc_conv* job, const char* source, const char* output,
                              const char* format, wyc_cfg* cfg)
{
    return openJob(job, source, output, format, cfg, true);
}

WYC_API int wyc_conv_set_range(wyc_conv* job, wyc_time start, wyc_time duration)
{
    auto j = wyc::job(job);
    if (!j)
        return 0;
    std::lock_guard<std::mutex> lock(j->mutex);
    if (!j->input || j->started)
        return 0;
    j->rangeStart = start;
    j->rangeDuration = duration;
    j->state.duration = rangeLength(j->sel, start, duration);
    return 1;
}

WYC_API int wyc_conv_start(wyc_conv* job)
{
    auto j = wyc::job(job);
    if (!j)
        return 0;
    std::lock_guard<std::mutex> lock(j->mutex);
    if (!j->input || !j->output || j->started)
        return 0;
    std::string error;
    bool ok = !j->sel.missingSubtitle || (error = "start: the source has no such subtitle", false);
    if (ok && j->lossless)
        j->output->sortExtras(*j->input, &j->sel, j->settings);
    ok = ok && addStreams(*j->output, *j->input, j->sel, j->settings, j->lossless, &error);
    // The source's tags always come along; its chapters only without settings.
    if (ok)
        ok = j->output->writeHeader(j->settings, j->input.get(), j->nullSettings, j->rangeStart,
                                    j->rangeDuration, &error);
    if (!ok) {
        // Ready for another open: the caller's fall-backs try other settings. No
        // empty file is left behind.
        j->state.setError(error);
        j->output->discardFile();
        j->output.reset();
        j->input.reset();
        return 0;
    }
    j->started = true;
    j->state.position = 0;
    j->state.begin();
    j->state.worker = std::thread(run, j.get());
    return 1;
}

WYC_API int wyc_conv_is_completed(wyc_conv* job)
{
    return queryCompleted<Job>(job, Kind::Conv);
}

WYC_API int wyc_conv_is_stopped(wyc_conv* job)
{
    return queryStopped<Job>(job, Kind::Conv);
}

WYC_API wyc_time wyc_conv_get_position(wyc_conv* job)
{
    return queryPosition<Job>(job, Kind::Conv);
}

WYC_API wyc_time wyc_conv_get_duration(wyc_conv* job)
{
    return queryDuration<Job>(job, Kind::Conv);
}

WYC_API int wyc_conv_stop(wyc_conv* job)
{
    auto j = wyc::job(job);
    return j && j->state.requestStop() ? 1 : 0;
}

WYC_API int wyc_conv_close(wyc_conv* job)
{
    auto j = wyc::job(job);
    if (!j)
        return 0;
    std::lock_guard<std::mutex> lock(j->mutex);
    j->state.join();
    j->output.reset(); // a completed job has its trailer; others keep their partial file
    j->input.reset();
    j->started = false;
    j->closed = true;
    return 1;
}

WYC_API int wyc_conv_destroy(wyc_conv* job)
{
    auto j = retire<Job>(job, Kind::Conv);
    if (!j)
        return 0;
    std::lock_guard<std::mutex> lock(j->mutex);
    j->discard();
    return 1;
}

WYC_API const char* wyc_conv_get_error(wyc_conv* job)
{
    return queryError<Job>(job, Kind::Conv);
}

WYC_API const char* wyc_conv_get_notice(wyc_conv* job)
{
    auto j = lookup<Job>(job, Kind::Conv);
    return j ? j->state.notice() : nullptr;
}

} // extern "C"
