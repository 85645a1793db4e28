#include "disc.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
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

void discLog(int level, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    av_vlog(nullptr, level, format, args);
    va_end(args);
}

std::string discTempDir()
{
    return tempDir();
}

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

void freeIo(AVIOContext** pb)
{
    if (*pb) {
        av_freep(&(*pb)->buffer);
        avio_context_free(pb);
    }
}

// An AVIOContext reading `reader`; null when out of memory.
AVIOContext* readerIo(Reader* reader)
{
    const int kBuffer = 64 * 1024;
    auto* buffer = static_cast<uint8_t*>(av_malloc(kBuffer));
    AVIOContext* pb =
        buffer ? avio_alloc_context(buffer, kBuffer, 0, reader, readPacket, nullptr, seekPacket)
               : nullptr;
    if (!pb)
        av_free(buffer);
    return pb;
}

struct IoContext : IoOwner {
    std::unique_ptr<Reader> reader;
    AVIOContext* pb = nullptr;
    ~IoContext() override { freeIo(&pb); }
};

} // namespace

namespace
{

bool knownAudio(const AVStream* st)
{
    return st->codecpar->sample_rate > 0 && st->codecpar->ch_layout.nb_channels > 0;
}

AVStream* streamWithId(AVFormatContext* ctx, int id)
{
    for (unsigned i = 0; i < ctx->nb_streams; ++i)
        if (ctx->streams[i]->id == id)
            return ctx->streams[i];
    return nullptr;
}

// The parameters of track `id` as a probe from byte `at` finds them, in *par. The reader
// is left where it was, for the context that reads it.
int probeAt(Reader& reader, const AVInputFormat* fmt, int64_t at, int id, AVCodecParameters* par)
{
    const int64_t keep = reader.position;
    AVIOContext* pb = readerIo(&reader);
    AVFormatContext* ctx = pb ? avformat_alloc_context() : nullptr;
    int r = ctx ? 0 : AVERROR(ENOMEM);
    if (ctx) {
        ctx->pb = pb;
        ctx->flags |= AVFMT_FLAG_CUSTOM_IO;
    }
    if (r >= 0)
        r = int(avio_seek(pb, at, SEEK_SET));
    if (r >= 0)
        r = avformat_open_input(&ctx, "", fmt, nullptr); // frees ctx on failure
    if (r >= 0)
        r = avformat_find_stream_info(ctx, nullptr);
    const AVStream* st = r >= 0 ? streamWithId(ctx, id) : nullptr;
    if (r >= 0)
        r = st && knownAudio(st) ? avcodec_parameters_copy(par, st->codecpar)
                                 : AVERROR_STREAM_NOT_FOUND;
    avformat_close_input(&ctx);
    freeIo(&pb);
    if (!reader.moveTo(keep))
        r = AVERROR(EIO);
    reader.position = keep;
    return r;
}

// An audio track of the title that the first probe did not reach (it begins in a later
// cell, after a logo or a warning) takes its parameters from a probe where it first
// appears; the title's stream then has it, and reading starts over from the title's start.
// A negative AVERROR when the title cannot be read any more.
int probeLateTracks(AVFormatContext* ctx, Reader& reader, const DiscTitle& title)
{
    bool moved = false;
    int r = 0;
    for (const DiscTrack& t : title.audio) {
        AVStream* st = streamWithId(ctx, t.id);
        const int64_t at = st && knownAudio(st) ? -1 : reader.firstPacketOf(t.id);
        if (at <= 0)
            continue;
        AVCodecParameters* par = avcodec_parameters_alloc();
        moved = true;
        r = par ? probeAt(reader, ctx->iformat, at, t.id, par) : AVERROR(ENOMEM);
        if (r >= 0 && !st) {
            // The demuxer makes the stream (with its parser) when it reads a packet of it.
            avformat_flush(ctx);
            r = int(avio_seek(ctx->pb, at, SEEK_SET));
            AVPacket* pkt = r >= 0 ? av_packet_alloc() : nullptr;
            for (int n = 0; pkt && n < 64 && !(st = streamWithId(ctx, t.id)); ++n)
                if ((r = av_read_frame(ctx, pkt)) < 0)
                    break;
                else
                    av_packet_unref(pkt);
            av_packet_free(&pkt);
        }
        if (r >= 0 && st)
            r = avcodec_parameters_copy(st->codecpar, par);
        avcodec_parameters_free(&par);
        if (r == AVERROR_STREAM_NOT_FOUND || r == AVERROR_EOF)
            r = 0; // left as the first probe found it
        if (r < 0)
            return r;
    }
    if (moved) {
        avformat_flush(ctx);
        r = av_seek_frame(ctx, -1, 0, AVSEEK_FLAG_BYTE);
    }
    return r;
}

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
    Reader* titleReader = reader.get();
    io->reader = std::move(reader);
    io->pb = readerIo(titleReader);
    if (!io->pb)
        return fail("out of memory");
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
    r = probeLateTracks(ctx, *titleReader, title);
    if (r < 0)
        return fail("stream info: " + errorText(r));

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

// A regular file named .cue: an audio CD's cue sheet, read by this library's own code.
bool isCueSheet(const std::string& path, const struct stat& st)
{
    const size_t dot = path.find_last_of('.');
    return S_ISREG(st.st_mode) && dot != std::string::npos &&
           av_strcasecmp(path.c_str() + dot, ".cue") == 0;
}

// What the disc libraries read: DVD and Blu-ray folders, images and drives.
bool forDiscLibraries(const std::string& path, const struct stat& st)
{
    if (S_ISDIR(st.st_mode))
        return !dvdFolderRoot(path).empty() || !bdFolderRoot(path).empty();
    return S_ISBLK(st.st_mode) || (S_ISREG(st.st_mode) && hasVolumeDescriptors(path));
}

} // namespace
} // namespace disc

// A DVD or Blu-ray is read by the disc libraries, first in the disc probe program; cue
// sheets and an audio CD in a drive by this library's own code.
DiscKind checkDisc(const std::string& path, unsigned* scramble, const std::atomic<int>* abort)
{
    *scramble = 0;
    struct stat st;
    if (path.empty() || ::stat(path.c_str(), &st) != 0)
        return DiscKind::None; // also a broken link
    if (disc::isCueSheet(path, st))
        return disc::cdCheck(path);
    if (!disc::forDiscLibraries(path, st))
        return DiscKind::None;
    disc::ProbeReport report;
    std::string error;
    if (!disc::guardDisc(path, abort, &report, &error)) {
        // Still a disc to the caller, whose open then fails with the probe's reason: of the
        // kind the probe found before it died, or that its folder shows. An image or drive
        // whose kind the probe never told is none.
        av_log(nullptr, AV_LOG_WARNING, "disc %s: %s\n", path.c_str(), error.c_str());
        if (report.partial && report.kind != DiscKind::None) {
            *scramble = report.scramble;
            return report.kind;
        }
        if (S_ISDIR(st.st_mode))
            return disc::bdFolderRoot(path).empty() ? DiscKind::Dvd : DiscKind::Bluray;
        return DiscKind::None;
    }
    if (report.kind == DiscKind::None && S_ISBLK(st.st_mode))
        return disc::cdCheck(path);
    *scramble = report.scramble;
    return report.kind;
}

std::shared_ptr<const DiscModel> openDisc(const std::string& path, const std::atomic<int>* abort,
                                          std::string* error)
{
    std::string ignored;
    std::string& e = error ? *error : ignored;
    struct stat st;
    if (path.empty() || ::stat(path.c_str(), &st) != 0) {
        e = "not a disc";
        return nullptr;
    }
    if (disc::isCueSheet(path, st))
        return disc::cdOpen(path, abort, error);
    disc::ProbeReport report;
    if (!disc::forDiscLibraries(path, st)) {
        e = "not a disc";
        return nullptr;
    }
    if (!disc::guardDisc(path, abort, &report, &e))
        return nullptr;
    if (report.kind == DiscKind::None) {
        if (S_ISBLK(st.st_mode))
            return disc::cdOpen(path, abort, error);
        e = "not a disc";
        return nullptr;
    }
    if (!report.error.empty()) {
        e = report.error;
        return nullptr;
    }
    std::shared_ptr<DiscModel> model =
        disc::openVideoDisc(path, report.kind, report.scramble, abort, error);
    if (!model)
        return nullptr;
    if (model->kind != report.kind || model->titles.size() != report.titles.size()) {
        e = "the disc changed while it was read";
        return nullptr;
    }
    // Titles the probe could not read are left out, the others stay readable; named by
    // their numbers on the disc, with those the disc's own open left out.
    std::vector<DiscTitle> readable;
    for (size_t n = 0; n < model->titles.size(); ++n) {
        if (report.titles[n].readable) {
            readable.push_back(std::move(model->titles[n]));
            continue;
        }
        const int number = model->titles[n].number > 0 ? model->titles[n].number : int(n) + 1;
        model->left.add(number, report.titles[n].problem);
    }
    if (readable.empty()) {
        e = model->left.empty() ? std::string("the disc has no titles") : model->left.text();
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
    std::unique_ptr<Input> input =
        disc::openReader(std::move(reader), demuxer, model, title, abort, error);
    if (input && model.kind != DiscKind::AudioCd)
        input->titleUs = title.durationUs;
    return input;
}

} // namespace wyc
