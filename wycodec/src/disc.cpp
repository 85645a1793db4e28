#include "disc.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "cfg.h"
#include "charset.h"
#include "global.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/avstring.h>
#include <libavutil/mem.h>
}

namespace wyc
{

const char* discKindName(DiscKind kind)
{
    switch (kind) {
    case DiscKind::Dvd:
        return "DVD";
    case DiscKind::Bluray:
        return "Bluray";
    case DiscKind::AudioCd:
        return "ACD";
    default:
        return nullptr;
    }
}

namespace disc
{
namespace
{

bool isDir(const std::string& p)
{
    struct stat st;
    return !p.empty() && ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isFile(const std::string& p)
{
    struct stat st;
    return !p.empty() && ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string stripSlashes(std::string p)
{
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    return p;
}

std::string baseName(const std::string& p)
{
    const size_t cut = p.find_last_of('/');
    return cut == std::string::npos ? p : p.substr(cut + 1);
}

std::string parentOf(const std::string& p)
{
    const size_t cut = p.find_last_of('/');
    if (cut == std::string::npos)
        return ".";
    return cut == 0 ? "/" : p.substr(0, cut);
}

bool sameNoCase(const std::string& a, const char* b)
{
    return av_strcasecmp(a.c_str(), b) == 0;
}

// The folder `root` holding `sub` (VIDEO_TS or BDMV) with `file` inside; the path may
// be the root or the sub-folder itself.
std::string folderRoot(const std::string& path, const char* sub, const char* file)
{
    if (!isDir(path))
        return std::string();
    const std::string p = stripSlashes(path);
    if (isFile(p + "/" + sub + "/" + file))
        return p;
    if (sameNoCase(baseName(p), sub) && isFile(p + "/" + file))
        return parentOf(p);
    return std::string();
}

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

std::string dvdFolderRoot(const std::string& path)
{
    return folderRoot(path, "VIDEO_TS", "VIDEO_TS.IFO");
}

std::string bdFolderRoot(const std::string& path)
{
    return folderRoot(path, "BDMV", "index.bdmv");
}

bool hasVolumeDescriptors(const std::string& path)
{
    // The volume recognition sequence starts at sector 16: ISO 9660 "CD001",
    // UDF "BEA01", "NSR02", "NSR03", "TEA01". One read, since this runs on every
    // file of a dropped folder.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char sectors[8 * 2048]; // on the stack: no allocation to clear for each file
    const ssize_t got = ::pread(fd, sectors, sizeof sectors, 16 * 2048);
    ::close(fd);
    static const char* const kIds[] = {"CD001", "BEA01", "NSR02", "NSR03", "TEA01"};
    for (ssize_t at = 0; at + 2048 <= got; at += 2048)
        for (const char* id : kIds)
            if (std::memcmp(sectors + at + 1, id, 5) == 0)
                return true;
    return false;
}

std::string cleanName(const std::string& raw)
{
    std::string s = raw.substr(0, raw.find('\0'));
    // Trim the blank padding of fixed-width identifiers.
    const char* blanks = " \t\r\n";
    const size_t b = s.find_first_not_of(blanks);
    if (b == std::string::npos)
        return std::string();
    s = s.substr(b, s.find_last_not_of(blanks) - b + 1);
    // Keep valid UTF-8 sequences; a stray byte becomes '_'. Controls and path
    // separators become '_' as well, since the name goes into file names.
    std::string out;
    for (size_t i = 0; i < s.size();) {
        const auto* p = reinterpret_cast<const unsigned char*>(s.data() + i);
        const unsigned char c = *p;
        const int len = utf8Sequence(p, s.size() - i);
        if (len <= 0) {
            out += '_';
            ++i;
            continue;
        }
        if (len == 1 && (c < 0x20 || c == 0x7F || c == '/' || c == '\\'))
            out += '_';
        else
            out.append(s, i, size_t(len));
        i += size_t(len);
    }
    return out;
}

std::string folderName(const std::string& root)
{
    return cleanName(baseName(stripSlashes(root)));
}

std::string language3(const std::string& code)
{
    static const char* const kPairs[][2] = {
        {"en", "eng"}, {"fr", "fre"}, {"de", "ger"}, {"es", "spa"}, {"it", "ita"}, {"nl", "dut"},
        {"pt", "por"}, {"ru", "rus"}, {"ja", "jpn"}, {"zh", "chi"}, {"ko", "kor"}, {"sv", "swe"},
        {"da", "dan"}, {"no", "nor"}, {"fi", "fin"}, {"pl", "pol"}, {"cs", "cze"}, {"hu", "hun"},
        {"el", "gre"}, {"tr", "tur"}, {"ar", "ara"}, {"he", "heb"}, {"hi", "hin"}, {"th", "tha"},
        {"ro", "rum"}, {"bg", "bul"}, {"hr", "hrv"}, {"sk", "slo"}, {"sl", "slv"}, {"uk", "ukr"},
        {"is", "ice"}, {"ca", "cat"}, {"id", "ind"}, {"ms", "may"}, {"vi", "vie"}, {"sr", "srp"},
    };
    std::string c;
    for (char ch : code)
        if (ch >= 'A' && ch <= 'Z')
            c += char(ch - 'A' + 'a');
        else if (ch >= 'a' && ch <= 'z')
            c += ch;
    if (c.size() != 2)
        return c.size() == 3 ? c : std::string();
    for (const auto& p : kPairs)
        if (c == p[0])
            return p[1];
    return c;
}

std::string nameOrFolder(const std::string& name, const std::string& root, bool folder)
{
    if (!name.empty())
        return name;
    std::string base = folderName(root);
    const size_t dot = base.find_last_of('.');
    if (!folder && dot != std::string::npos && dot > 0)
        base.resize(dot);
    return base;
}

int64_t Reader::seek(int64_t offset, int whence)
{
    const int64_t end = size();
    int64_t to;
    switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE:
        return end;
    case SEEK_SET:
        to = offset;
        break;
    case SEEK_CUR:
        to = position + offset;
        break;
    case SEEK_END:
        to = end + offset;
        break;
    default:
        return AVERROR(EINVAL);
    }
    if (to < 0)
        return AVERROR(EINVAL);
    to = to > end ? end : to;
    if (!moveTo(to))
        return AVERROR(EIO);
    position = to;
    return to;
}

bool aborted(const std::atomic<int>* abort)
{
    return g_interrupt.load() || (abort && abort->load());
}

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

} // namespace disc

DiscKind checkDisc(const std::string& path, unsigned* scramble, const std::atomic<int>* /*abort*/)
{
    *scramble = 0;
    if (path.empty())
        return DiscKind::None;
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return DiscKind::None; // also a broken link
    if (S_ISDIR(st.st_mode)) {
        if (!disc::dvdFolderRoot(path).empty())
            return disc::dvdCheck(path, scramble);
        if (!disc::bdFolderRoot(path).empty())
            return disc::bdCheck(path, scramble);
        return DiscKind::None;
    }
    if (S_ISBLK(st.st_mode)) {
        // An optical drive: what it holds decides.
        DiscKind k = disc::dvdCheck(path, scramble);
        if (k == DiscKind::None)
            k = disc::bdCheck(path, scramble);
        if (k == DiscKind::None)
            k = disc::cdCheck(path);
        return k;
    }
    if (!S_ISREG(st.st_mode))
        return DiscKind::None;
    const size_t dot = path.find_last_of('.');
    if (dot != std::string::npos && av_strcasecmp(path.c_str() + dot, ".cue") == 0)
        return disc::cdCheck(path);
    if (!disc::hasVolumeDescriptors(path))
        return DiscKind::None;
    DiscKind k = disc::dvdCheck(path, scramble);
    return k != DiscKind::None ? k : disc::bdCheck(path, scramble);
}

std::shared_ptr<const DiscModel> openDisc(const std::string& path, const std::atomic<int>* abort,
                                          std::string* error)
{
    unsigned flags = 0;
    std::shared_ptr<DiscModel> model;
    switch (checkDisc(path, &flags, abort)) {
    case DiscKind::Dvd:
        model = disc::dvdOpen(path, abort, error);
        break;
    case DiscKind::Bluray:
        model = disc::bdOpen(path, abort, error);
        break;
    case DiscKind::AudioCd:
        model = disc::cdOpen(path, abort, error);
        break;
    default:
        if (error)
            *error = "not a disc";
        return nullptr;
    }
    if (model)
        model->scramble |= flags;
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
