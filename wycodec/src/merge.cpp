// Merged outputs: sources added one after another, on one continuous timeline, into
// one output file (transcoded to one set of encoders, or copied when lossless).
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

#include "cfg.h"
#include "codec_map.h"
#include "global.h"
#include "job_state.h"
#include "pipeline.h"
#include "registry.h"
#include "wycodec.h"

namespace wyc
{
namespace
{

struct Merger {
    explicit Merger(bool copy) : lossless(copy) {}
    ~Merger()
    {
        state.requestStop();
        state.join();
    }

    const bool lossless;
    std::mutex mutex;
    RunState state;

    std::string outputPath;
    const AVOutputFormat* fmt = nullptr;
    Settings settings; // the output's (from open)
    std::unique_ptr<OutputFile> out;
    bool started = false;
    // A source ended on an error, part of it written: the output is not what was asked for.
    // Set by the task's thread, read after it is joined.
    bool failed = false;

    // The task being written.
    std::unique_ptr<Input> input;
    Settings taskSettings;
    Selection sel;
    Time start = 0, duration = 0;

    bool recreate(std::string* error)
    {
        out = std::make_unique<OutputFile>();
        // A stop aborts the task only: the file must still take its trailer.
        return out->create(outputPath, fmt, nullptr, error);
    }
};

std::shared_ptr<Merger> merger(void* h)
{
    return lookup<Merger>(h, Kind::Merge);
}

void runTask(Merger* m)
{
    std::string error;
    const TaskEnd end =
        feedRange(*m->input, m->taskSettings, m->sel, *m->out, m->start, m->duration, m->lossless,
                  true, m->state.stop, m->state.position, &error);
    if (end == TaskEnd::Completed)
        m->state.position = m->state.duration.load();
    m->failed = m->failed || end == TaskEnd::Failed;
    m->state.end(end == TaskEnd::Completed, end != TaskEnd::Completed,
                 end == TaskEnd::Failed ? error : "");
}

// A stream as a merge refusal names it: its kind, codec and shape.
std::string streamWords(const AVCodecParameters* p)
{
    const char* kind = av_get_media_type_string(p->codec_type);
    std::string words = std::string(kind ? kind : "data") + " (" + avcodec_get_name(p->codec_id);
    if (p->codec_type == AVMEDIA_TYPE_VIDEO)
        words += ", " + std::to_string(p->width) + "x" + std::to_string(p->height);
    if (p->codec_type == AVMEDIA_TYPE_AUDIO)
        words += ", " + std::to_string(p->sample_rate) + " Hz, " +
                 std::to_string(p->ch_layout.nb_channels) + " channels";
    return words + ")";
}

// Can this source be copied after the ones already in the output?
bool compatible(const Input& in, const Selection& sel, const OutputFile& out, std::string* error)
{
    const std::vector<int> streams = sel.copiedStreams();
    if (!sel.subtitleFile.empty()) {
        *error = "add: a subtitle file cannot join a merged output that is copied";
        return false;
    }
    if (streams.size() != out.copies.size()) {
        auto kinds = [](auto count, auto typeOf) {
            std::string words;
            for (size_t i = 0; i < size_t(count); ++i) {
                const char* kind = av_get_media_type_string(typeOf(i));
                words += std::string(words.empty() ? "" : ", ") + (kind ? kind : "data");
            }
            return words.empty() ? std::string("none") : words;
        };
        *error =
            "add: the source's streams (" +
            kinds(streams.size(),
                  [&](size_t i) { return in.ctx->streams[streams[i]]->codecpar->codec_type; }) +
            ") differ from the merged output's (" +
            kinds(out.copies.size(),
                  [&](size_t i) { return out.copies[i].st->codecpar->codec_type; }) +
            ")";
        return false;
    }
    for (size_t i = 0; i < streams.size(); ++i) {
        const AVCodecParameters* a = in.ctx->streams[streams[i]]->codecpar;
        const AVCodecParameters* b = out.copies[i].par;
        bool same = b && a->codec_id == b->codec_id && a->codec_type == b->codec_type &&
                    a->extradata_size == b->extradata_size &&
                    (a->extradata_size == 0 ||
                     std::memcmp(a->extradata, b->extradata, size_t(a->extradata_size)) == 0);
        if (same && a->codec_type == AVMEDIA_TYPE_VIDEO)
            same = a->width == b->width && a->height == b->height;
        if (same && a->codec_type == AVMEDIA_TYPE_AUDIO)
            same = a->sample_rate == b->sample_rate &&
                   a->ch_layout.nb_channels == b->ch_layout.nb_channels;
        if (!same) {
            const std::string ours = streamWords(a), theirs = b ? streamWords(b) : "stream";
            *error =
                ours == theirs
                    ? "add: the source's " + ours + " is coded otherwise than the merged output's"
                    : "add: the source's " + ours + " differs from the merged output's " + theirs;
            return false;
        }
    }
    return true;
}

// An encoded merge's output has the kinds of stream its settings ask for, the pictures only
// when its first source has some or the settings give their size (the sound always). A later
// source with pictures the output cannot have is refused rather than added without them.
bool holdsKinds(const Selection& sel, const OutputFile& out, std::string* error)
{
    if (sel.video >= 0 && out.videoLeftOut) {
        *error = "add: the merged output has no video: its first source has none and no "
                 "picture size was set";
        return false;
    }
    return true;
}

int addSource(void* h, const char* source, Time start, Time duration, void* cfg, bool disc)
{
    auto m = merger(h);
    if (!m)
        return 0;
    std::lock_guard<std::mutex> lock(m->mutex);
    auto fail = [&](const std::string& e) {
        m->state.setError(e);
        return 0;
    };
    if (!m->started || !m->out)
        return fail("add: the merged output is not started");
    if (m->state.running())
        return fail("add: the previous source is still being written");
    m->state.join();
    m->state.clearError();
    if (!source || !*source)
        return fail("add: no source");
    bool valid = false;
    Settings s = copySettings(cfg, &valid);
    if (!valid)
        s = m->settings;
    std::string error;
    Selection sel;
    std::unique_ptr<Input> in =
        openSource(source, disc, m->lossless, &s, &m->state.stop, &sel, &error);
    if (!in)
        return fail(error);
    if (sel.missingSubtitle)
        return fail("add: the source has no such subtitle");
    if (!m->out->headerWritten) {
        // The first source fixes the output's streams; encoded, also those the settings ask
        // for that it lacks (a later source may bring them).
        bool ok = addStreams(*m->out, *in, sel, m->settings, m->lossless, &error, true);
        if (ok)
            ok = m->out->writeHeader(m->settings, nullptr, false, 0, 0, &error);
        if (!ok) {
            std::string ignored;
            m->recreate(&ignored);
            return fail(error);
        }
    } else if (m->lossless && !compatible(*in, sel, *m->out, &error)) {
        return fail(error);
    } else if (!m->lossless && !holdsKinds(sel, *m->out, &error)) {
        return fail(error);
    }
    m->input = std::move(in);
    m->taskSettings = s;
    m->sel = sel;
    m->start = start;
    m->duration = duration;
    m->state.begin(); // clears completed before the caller polls
    m->state.position = 0;
    m->state.duration = rangeLength(sel, start, duration);
    m->state.worker = std::thread(runTask, m.get());
    return 1;
}

// Every picture and sound stream took a packet. A stop can come while the video
// encoder still holds its first pictures and the sound already has packets: a stream
// without a single packet cannot be decoded (its format is never known), so such a file
// is no clean file.
bool holdsPackets(const OutputFile& out)
{
    if (!out.ctx || !out.headerWritten)
        return false;
    bool any = false;
    for (unsigned i = 0; i < out.ctx->nb_streams; ++i) {
        const AVStream* st = out.ctx->streams[i];
        const AVMediaType type = st->codecpar->codec_type;
        if ((type == AVMEDIA_TYPE_VIDEO || type == AVMEDIA_TYPE_AUDIO) && st->nb_frames == 0)
            return false;
        any = any || st->nb_frames > 0;
    }
    return any;
}

// Ends the merged file: waits for the task, writes the trailer once. A file that is not
// whole (stopped before every stream took a packet, or never given a source) is removed, and
// so is one a source of which ended on an error: its part would pass for the whole.
void closeOutput(Merger& m)
{
    m.state.join();
    if (m.out && m.out->headerWritten && !m.out->finished && !m.failed) {
        std::string error;
        if (!m.out->finish(&error))
            m.state.setError(error);
    }
    const bool created = m.out != nullptr;
    const bool keep = created && !m.failed && holdsPackets(*m.out);
    if (created && !keep)
        m.out->discardFile();
    m.out.reset();
    m.input.reset();
    m.started = false;
}

} // namespace
} // namespace wyc

using namespace wyc;

extern "C" {

WYC_API wyc_merge* wyc_merge_create(int /*mode*/)
{
    ensureInit();
    return registerHandle(Kind::Merge, std::make_shared<Merger>(false));
}

WYC_API wyc_merge* wyc_merge_create_lossless(int /*mode*/)
{
    ensureInit();
    return registerHandle(Kind::Merge, std::make_shared<Merger>(true));
}

WYC_API int wyc_merge_open(wyc_merge* merger, const char* output, const char* format, wyc_cfg* cfg)
{
    auto m = wyc::merger(merger);
    if (!m)
        return 0;
    std::lock_guard<std::mutex> lock(m->mutex);
    if (m->state.running())
        return 0;
    m->state.join();
    m->state.clearError();
    Settings s = copySettings(cfg);
    if (m->out && m->out->headerWritten) {
        // Re-opened by a later source's retry: keep what is written, take the settings.
        m->settings = s;
        return 1;
    }
    if (!output || !*output) {
        m->state.setError("open: no output");
        return 0;
    }
    m->fmt = muxerForName(format);
    if (!m->fmt) {
        m->state.setError(std::string("open: unknown format ") + (format ? format : ""));
        return 0;
    }
    m->outputPath = output;
    m->settings = s;
    m->failed = false;
    std::string error;
    if (!m->recreate(&error)) {
        m->out.reset();
        m->state.setError(error);
        return 0;
    }
    m->started = false;
    return 1;
}

WYC_API int wyc_merge_start(wyc_merge* merger)
{
    auto m = wyc::merger(merger);
    if (!m)
        return 0;
    std::lock_guard<std::mutex> lock(m->mutex);
    if (!m->out)
        return 0;
    // Encoders and the stream layout follow at the first source, whose picture size
    // an output size of 0x0 takes.
    m->started = true;
    return 1;
}

WYC_API int wyc_merge_add_file(wyc_merge* merger, const char* source, wyc_time start,
                               wyc_time duration, wyc_cfg* cfg)
{
    return addSource(merger, source, start, duration, cfg, false);
}

WYC_API int wyc_merge_add_dvd(wyc_merge* merger, const char* source, wyc_time start,
                              wyc_time duration, wyc_cfg* cfg)
{
    return addSource(merger, source, start, duration, cfg, true);
}

WYC_API int wyc_merge_is_completed(wyc_merge* merger)
{
    return queryCompleted<Merger>(merger, Kind::Merge);
}

WYC_API int wyc_merge_is_stopped(wyc_merge* merger)
{
    return queryStopped<Merger>(merger, Kind::Merge);
}

WYC_API wyc_time wyc_merge_get_position(wyc_merge* merger)
{
    return queryPosition<Merger>(merger, Kind::Merge);
}

WYC_API wyc_time wyc_merge_get_duration(wyc_merge* merger)
{
    return queryDuration<Merger>(merger, Kind::Merge);
}

WYC_API int wyc_merge_stop(wyc_merge* merger)
{
    auto m = wyc::merger(merger);
    if (!m)
        return 0;
    if (m->state.requestStop())
        return 1;
    std::lock_guard<std::mutex> lock(m->mutex);
    return m->out ? 1 : 0;
}

WYC_API int wyc_merge_close(wyc_merge* merger)
{
    auto m = wyc::merger(merger);
    if (!m)
        return 0;
    std::lock_guard<std::mutex> lock(m->mutex);
    closeOutput(*m);
    return 1;
}

WYC_API int wyc_merge_destroy(wyc_merge* merger)
{
    auto m = retire<Merger>(merger, Kind::Merge);
    if (!m)
        return 0;
    m->state.requestStop();
    std::lock_guard<std::mutex> lock(m->mutex);
    closeOutput(*m);
    return 1;
}

WYC_API const char* wyc_merge_get_error(wyc_merge* merger)
{
    return queryError<Merger>(merger, Kind::Merge);
}

} // extern "C"
