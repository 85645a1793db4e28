#include "disc.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "cfg.h"
#include "disc_probe.h"
#include "global.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/avstring.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
}

namespace wyc
{

namespace disc
{
namespace
{

// Reader callbacks of the AVIOContext.
int readPacket(void* opaque, uint8_t* buf, int size)
{
    return static_cast<Reader*>(opaque)->read(buf, size);
}

int64_t seekPacket(void* opaque, int64_t offset, int whence)
{
    return static_cast<Reader*>(opaque)->seek(offset, whence);
}

struct IoContext : IoOwner {
    std::unique_ptr<Reader> reader;
    AVIOContext* pb = nullptr;
    ~IoContext() override
    {
        if (pb) {
            av_freep(&pb->buffer);
            avio_context_free(&pb);
        }
    }
};

} // namespace

std::unique_ptr<Input> openReader(std::unique_ptr<Reader> reader, const char* demuxer,
                                  const DiscModel& model, const DiscTitle& title,
                                  const std::atomic<int>* abort, std::string* error)
{
    auto fail = [&](const std::string& text) {
        if (error)
            *error = text;
        return nullptr;
    };
    const AVInputFormat* fmt = av_find_input_format(demuxer);
    if (!fmt)
        return fail(std::string("no demuxer ") + demuxer);
    auto io = std::make_unique<IoContext>();
    io->reader = std::move(reader);
    const int kBuffer = 64 * 1024;
    auto* buffer = static_cast<uint8_t*>(av_malloc(kBuffer));
    if (!buffer)
        return fail("out of memory");
    io->pb =
        avio_alloc_context(buffer, kBuffer, 0, io->reader.get(), readPacket, nullptr, seekPacket);
    if (!io->pb) {
        av_free(buffer);
        return fail("out of memory");
    }
    auto input = std::make_unique<Input>();
    AVIOContext* pb = io->pb;
    input->io = std::move(io);
    AVFormatContext* ctx = avformat_alloc_context();
    if (!ctx)
        return fail("out of memory");
    ctx->pb = pb;
    ctx->flags |= AVFMT_FLAG_CUSTOM_IO;
    ctx->interrupt_callback = interruptFor(abort);
    int r = avformat_open_input(&ctx, "", fmt, nullptr);
    if (r < 0)
        return fail("open title: " + errorText(r));
    input->ctx = ctx;
    r = avformat_find_stream_info(ctx, nullptr);
    if (r < 0)
        return fail("stream info: " + errorText(r));
    if (aborted(abort))
        return fail("interrupted");
    if (pb->error < 0)
        return fail("read title: " + errorText(pb->error));

    // One program: video, then audio and subtitles in the disc's order, with languages.
    std::vector<int> order;
    std::vector<bool> used(ctx->nb_streams, false);
    // Null packets (PID 0x1FFF), which libbluray puts in place of packets outside the
    // playlist's range, carry nothing of the title.
    for (unsigned i = 0; i < ctx->nb_streams; ++i)
        if (model.kind == DiscKind::Bluray && ctx->streams[i]->id == 0x1FFF) {
            used[i] = true;
            ctx->streams[i]->discard = AVDISCARD_ALL;
        }
    auto take = [&](int idx, const std::string& lang) {
        if (used[size_t(idx)])
            return;
        used[size_t(idx)] = true;
        order.push_back(idx);
        if (!lang.empty() && !av_dict_get(ctx->streams[idx]->metadata, "language", nullptr, 0))
            av_dict_set(&ctx->streams[idx]->metadata, "language", lang.c_str(), 0);
    };
    auto byKind = [&](AVMediaType type, const std::vector<DiscTrack>& tracks) {
        for (const DiscTrack& t : tracks)
            for (unsigned i = 0; i < ctx->nb_streams; ++i)
                if (ctx->streams[i]->codecpar->codec_type == type && ctx->streams[i]->id == t.id)
                    take(int(i), t.language);
        for (unsigned i = 0; i < ctx->nb_streams; ++i)
            if (ctx->streams[i]->codecpar->codec_type == type)
                take(int(i), std::string());
    };
    byKind(AVMEDIA_TYPE_VIDEO, {});
    byKind(AVMEDIA_TYPE_AUDIO, title.audio);
    byKind(AVMEDIA_TYPE_SUBTITLE, title.subtitle);
    // Keep only one program (a transport stream brings its own from the PMT).
    while (ctx->nb_programs > 1) {
        AVProgram* p = ctx->programs[--ctx->nb_programs];
        av_dict_free(&p->metadata);
        av_freep(&p->stream_index);
        av_freep(&p);
    }
    AVProgram* prog = ctx->nb_programs == 1 ? ctx->programs[0] : av_new_program(ctx, 1);
    if (!prog)
        return fail("out of memory");
    av_freep(&prog->stream_index);
    prog->nb_stream_indexes = 0;
    for (int idx : order)
        av_program_add_stream_index(ctx, prog->id, unsigned(idx));
    if (unsigned(order.size()) != prog->nb_stream_indexes)
        return fail("out of memory");
    av_dict_set(&prog->metadata, "service_name", model.name.empty() ? nullptr : model.name.c_str(),
                0);

    // The title's own length and chapters, on the demuxed timeline.
    const int64_t start = startTimeUs(ctx, order.data(), int(order.size()));
    ctx->start_time = start;
    if (title.durationUs > 0)
        ctx->duration = title.durationUs;
    for (unsigned n = 0; n < ctx->nb_chapters; ++n) {
        av_dict_free(&ctx->chapters[n]->metadata);
        av_freep(&ctx->chapters[n]);
    }
    av_freep(&ctx->chapters);
    ctx->nb_chapters = 0;
    if (!title.chapters.empty()) {
        ctx->chapters =
            static_cast<AVChapter**>(av_calloc(title.chapters.size(), sizeof(AVChapter*)));
        if (!ctx->chapters)
            return fail("out of memory");
        for (const DiscChapter& c : title.chapters) {
            auto* ch = static_cast<AVChapter*>(av_mallocz(sizeof(AVChapter)));
            if (!ch)
                return fail("out of memory");
            ch->id = int64_t(ctx->nb_chapters) + 1;
            ch->time_base = AVRational{1, 1000000};
            ch->start = start + c.startUs;
            ch->end = start + c.startUs + c.durationUs;
            if (!c.title.empty())
                av_dict_set(&ch->metadata, "title", c.title.c_str(), 0);
            ctx->chapters[ctx->nb_chapters++] = ch;
        }
    }
    return input;
}

namespace
{

// Paths the disc libraries parse: DVD and Blu-ray folders, images, drives. Cue sheets
// and other files are read by this library's own code only.
bool forDiscLibraries(const std::string& path)
{
    struct stat st;
    if (path.empty() || ::stat(path.c_str(), &st) != 0)
        return false;
    if (S_ISDIR(st.st_mode))
        return !dvdFolderRoot(path).empty() || !bdFolderRoot(path).empty();
    if (S_ISBLK(st.st_mode))
        return true;
    const size_t dot = path.find_last_of('.');
    if (!S_ISREG(st.st_mode) ||
        (dot != std::string::npos && av_strcasecmp(path.c_str() + dot, ".cue") == 0))
        return false;
    return hasVolumeDescriptors(path);
}

} // namespace
} // namespace disc

DiscKind checkDisc(const std::string& path, unsigned* scramble, const std::atomic<int>* abort)
{
    *scramble = 0;
    if (!disc::forDiscLibraries(path))
        return disc::checkDirect(path, scramble);
    disc::ProbeReport report;
    std::string error;
    if (!disc::guardDisc(path, abort, &report, &error)) {
        // Still a disc to the caller, whose open then fails with the probe's reason.
        av_log(nullptr, AV_LOG_WARNING, "disc %s: %s\n", path.c_str(), error.c_str());
        return disc::bdFolderRoot(path).empty() ? DiscKind::Dvd : DiscKind::Bluray;
    }
    if (report.kind == DiscKind::AudioCd)
        return disc::checkDirect(path, scramble);
    *scramble = report.scramble;
    return report.kind;
}

std::shared_ptr<const DiscModel> openDisc(const std::string& path, const std::atomic<int>* abort,
                                          std::string* error)
{
    std::string ignored;
    std::string& e = error ? *error : ignored;
    if (!disc::forDiscLibraries(path))
        return disc::openDirect(path, abort, error);
    disc::ProbeReport report;
    if (!disc::guardDisc(path, abort, &report, &e))
        return nullptr;
    if (report.kind == DiscKind::AudioCd)
        return disc::openDirect(path, abort, error);
    if (report.kind == DiscKind::None) {
        e = "not a disc";
        return nullptr;
    }
    if (!report.error.empty()) {
        e = report.error;
        return nullptr;
    }
    std::shared_ptr<DiscModel> model = disc::openDirect(path, abort, error);
    if (!model)
        return nullptr;
    if (model->kind != report.kind || model->titles.size() != report.titles.size()) {
        e = "the disc changed while it was read";
        return nullptr;
    }
    // Titles the probe could not read are left out, the others stay readable.
    std::vector<DiscTitle> readable;
    std::string left, problem;
    for (size_t n = 0; n < model->titles.size(); ++n) {
        if (report.titles[n].readable) {
            readable.push_back(std::move(model->titles[n]));
            continue;
        }
        left += (left.empty() ? "" : ", ") + std::to_string(n + 1);
        if (problem.empty())
            problem = report.titles[n].problem;
    }
    if (!left.empty())
        model->unreadable =
            (left.find(',') == std::string::npos ? "title " : "titles ") + left + ": " + problem;
    if (readable.empty()) {
        e = model->unreadable.empty() ? std::string("the disc has no titles") : model->unreadable;
        return nullptr;
    }
    model->titles = std::move(readable);
    return model;
}

bool openDiscSource(const char* path, Settings* settings, Source* source,
                    const std::atomic<int>* abort, std::string* error)
{
    std::shared_ptr<const DiscModel> model = openDisc(path ? path : "", abort, error);
    if (!model)
        return false;
    if (settings->programIndex < 0 || size_t(settings->programIndex) >= model->titles.size()) {
        if (error)
            *error = "open: no such title";
        return false;
    }
    source->path = model->path;
    source->disc = model;
    source->title = settings->programIndex;
    settings->programIndex = 0;
    return true;
}

std::unique_ptr<Input> openDiscTitle(const Source& source, const std::atomic<int>* abort,
                                     std::string* error)
{
    const DiscModel& model = *source.disc;
    if (source.title < 0 || size_t(source.title) >= model.titles.size()) {
        if (error)
            *error = "open: no such title";
        return nullptr;
    }
    const DiscTitle& title = model.titles[size_t(source.title)];
    std::unique_ptr<disc::Reader> reader;
    const char* demuxer = nullptr;
    switch (model.kind) {
    case DiscKind::Dvd:
        reader = disc::dvdReader(model, title, abort, error);
        demuxer = "mpeg";
        break;
    case DiscKind::Bluray:
        reader = disc::bdReader(model, title, abort, error);
        demuxer = "mpegts";
        break;
    case DiscKind::AudioCd:
        reader = disc::cdReader(model, title, abort, error);
        demuxer = "wav";
        break;
    default:
        break;
    }
    if (!reader)
        return nullptr;
    return disc::openReader(std::move(reader), demuxer, model, title, abort, error);
}

} // namespace wyc
