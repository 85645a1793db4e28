/*
 * Answers questions about an opened file, stream or disc through C functions: its programs,
 * tracks, tags, chapters, cover and single pictures. An open fills the handle's program list, from
 * the demuxer or from a disc's title table, and selects one program with the first track of each
 * kind. Program, track, chapter and picture getters then go through withOpen or withTrack, which
 * look the handle up, hold its mutex and give a fallback value when there is nothing to answer
 * from. Tags, codec bytes and the cover are handed out as copies the handle owns, which outlive a
 * close and go with the next open, disc check or destroy. Close and destroy raise the abort flag
 * before they take the mutex, so that a blocking call lets go of it.
 */
#include "info.h"
#include "player/PlayerSource.h"

#include <cctype>
#include <cstring>
#include <string>

#include "blob_image.h"
#include "codec_map.h"
#include "global.h"
#include "picture.h"
#include "registry.h"
#include "stream.h"

extern "C" {
#include <libavutil/avstring.h>
#include <libavutil/log.h>
}

namespace wyc
{

// Gives one entry per program of the container, in its order, or a single entry with all streams
// when it has no programs. Where there are programs, a stream that belongs to none of them is
// listed nowhere. The track lists hold stream indexes of ctx, so they mean nothing for another
// input.
std::vector<ProgramInfo> describePrograms(const AVFormatContext* ctx)
{
    std::vector<ProgramInfo> out;
    // Sorts a stream into the program's lists. A cover picture has the video type but goes to
    // `other`, or a music file with artwork would count as having video. A stream of unknown type
    // goes to no list, yet the callers still pass it to finish, where its length counts.
    auto classify = [&](ProgramInfo& p, unsigned idx) {
        const AVStream* st = ctx->streams[idx];
        switch (st->codecpar->codec_type) {
        case AVMEDIA_TYPE_VIDEO:
            (st->disposition & AV_DISPOSITION_ATTACHED_PIC ? p.other : p.video).push_back(int(idx));
            break;
        case AVMEDIA_TYPE_AUDIO:
            p.audio.push_back(int(idx));
            break;
        case AVMEDIA_TYPE_SUBTITLE:
            p.subtitle.push_back(int(idx));
            break;
        case AVMEDIA_TYPE_DATA:
        case AVMEDIA_TYPE_ATTACHMENT:
            p.other.push_back(int(idx));
            break;
        default:
            break;
        }
    };
    // Works out start and length in microseconds. `whole` says that the program is all there is in
    // the container, so the container's own duration holds for it. Otherwise the end is the latest
    // end among the program's streams.
    auto finish = [&](ProgramInfo& p, const std::vector<int>& streams, bool whole) {
        // What plays starts with the first picture, sound or subtitle: a data stream (a
        // broadcast's cue messages) that starts before them is no part of it.
        std::vector<int> played = p.video;
        played.insert(played.end(), p.audio.begin(), p.audio.end());
        played.insert(played.end(), p.subtitle.begin(), p.subtitle.end());
        // A program without picture, sound or subtitle still needs a start, so then all its
        // streams count.
        const std::vector<int>& from = played.empty() ? streams : played;
        p.startUs = startTimeUs(ctx, from.data(), int(from.size()));
        int64_t end = AV_NOPTS_VALUE;
        // The end is a position on the container's time line, not a length. With start_time
        // 1400000 and duration 60000000 it is 61400000; if the first sound plays at 1500000, the
        // length comes out as 59900000.
        if (whole && ctx->duration != AV_NOPTS_VALUE && ctx->duration > 0) {
            end = (ctx->start_time != AV_NOPTS_VALUE ? ctx->start_time : 0) + ctx->duration;
        } else {
            for (int idx : streams) {
                const AVStream* st = ctx->streams[idx];
                // A cover is a single picture without a playing time, and a stream of unknown
                // length says nothing about the end.
                if (st->duration == AV_NOPTS_VALUE || st->duration <= 0 ||
                    (st->disposition & AV_DISPOSITION_ATTACHED_PIC))
                    continue;
                int64_t s = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
                // Each stream counts in its own time base, so ends are compared only after
                // conversion. In a 1/90000 time base, start 90000 and duration 900000 make 990000,
                // which is 11000000 microseconds.
                int64_t e = av_rescale_q(s + st->duration, st->time_base, AV_TIME_BASE_Q);
                if (end == AV_NOPTS_VALUE || e > end)
                    end = e;
            }
            // No stream knew its length: the container's duration is the last resort, though it
            // may span other programs too.
            if (end == AV_NOPTS_VALUE && ctx->duration != AV_NOPTS_VALUE && ctx->duration > 0)
                end = (ctx->start_time != AV_NOPTS_VALUE ? ctx->start_time : 0) + ctx->duration;
        }
        // An unknown end, or one not after the start, gives 0 rather than a negative length.
        p.durationUs = end != AV_NOPTS_VALUE && end > p.startUs ? end - p.startUs : 0;
    };
    if (ctx->nb_programs == 0) {
        ProgramInfo p;
        std::vector<int> all;
        for (unsigned i = 0; i < ctx->nb_streams; ++i) {
            classify(p, i);
            all.push_back(int(i));
        }
        finish(p, all, true);
        out.push_back(std::move(p));
        return out;
    }
    // An entry is added even for a program without streams, so positions in the result match those
    // in ctx->programs.
    for (unsigned n = 0; n < ctx->nb_programs; ++n) {
        const AVProgram* prog = ctx->programs[n];
        ProgramInfo p;
        std::vector<int> streams;
        for (unsigned k = 0; k < prog->nb_stream_indexes; ++k) {
            unsigned idx = prog->stream_index[k];
            // The container's program table can name a stream that does not exist; such an index
            // would read past ctx->streams later.
            if (idx < ctx->nb_streams) {
                classify(p, idx);
                streams.push_back(int(idx));
            }
        }
        if (const AVDictionaryEntry* e = av_dict_get(prog->metadata, "service_name", nullptr, 0))
            p.name = e->value;
        // With several programs the container's duration covers all of them together, so it serves
        // only a lone program directly.
        finish(p, streams, ctx->nb_programs == 1);
        out.push_back(std::move(p));
    }
    return out;
}

// Puts the handle back to the state before an open; the caller holds the lock, except that the
// abort flag is left to close and destroy. With keepHandedOut the texts and the cover stay,
// because callers may still read pointers they got earlier.
void Info::reset(bool keepHandedOut)
{
    opened = false;
    disc.reset();
    checkedKind = DiscKind::None;
    checkedScramble = 0;
    input.reset();
    source = Source();
    programs.clear();
    program = 0;
    video = audio = subtitle = -1;
    captions.clear();
    captionsOn = false;
    error.clear();
    if (keepHandedOut)
        return;
    texts.clear();
    coverBytes.clear();
    cover = Blob();
}

// Makes a disc title the handle's input; `disc` and `source` must be set and index must lie within
// `programs`. Only one title is open at a time, so only its program has track lists. A title that
// fails to open stays selected without tracks.
void Info::openTitle(int index)
{
    // The title number alone is not enough: after a failed open it is already set while input is
    // null, and selecting the title again then tries once more.
    if (source.title == index && input)
        return;
    // The lists hold stream indexes of the input about to be closed; kept, they would point into
    // the next title's streams.
    for (ProgramInfo& p : programs) {
        p.video.clear();
        p.audio.clear();
        p.subtitle.clear();
    }
    input.reset();
    captions.clear();
    source.title = index;
    // The placeholders after the real titles have nothing to open, so they end here with no input.
    if (size_t(index) >= disc->titles.size())
        return;
    // This local hides the member of the same name: a title that does not open is reported in the
    // log only, and what the disc's open left in the handle's error stays.
    std::string error;
    input = openInput(source, &abort, &error);
    if (!input) {
        av_log(nullptr, AV_LOG_WARNING, "disc title %d: %s\n", index + 1, error.c_str());
        return;
    }
    std::vector<ProgramInfo> found = describePrograms(input->ctx);
    if (found.empty())
        return;
    // Only tracks and start come from the opened title. Name and duration stay as the disc's table
    // gave them, so they do not change when a title is selected.
    ProgramInfo& p = programs[size_t(index)];
    p.video = found[0].video;
    p.audio = found[0].audio;
    p.subtitle = found[0].subtitle;
    p.startUs = found[0].startUs;
}

// Selects a program and the first track of each kind in it; the caller holds the lock and has
// checked the index. On a disc this opens the title and can therefore block.
void Info::selectProgram(int index)
{
    if (disc)
        openTitle(index);
    program = index;
    const ProgramInfo& p = programs[size_t(index)];
    // Must come after openTitle, which fills the lists. The three fields are positions in the
    // program's lists, not stream indexes, and -1 means no track.
    video = p.video.empty() ? -1 : 0;
    audio = p.audio.empty() ? -1 : 0;
    subtitle = p.subtitle.empty() ? -1 : 0;
    captionsOn = false;
}

// Turns the selected position into a stream; `which` is 0 for video, 1 for audio and 2 for
// subtitle. With audio streams {1, 3} and audio at 1 the result is stream 3. A stream returned
// here also proves that input is set, which the functions run by withTrack rely on.
const AVStream* Info::current(int which) const
{
    if (!input || programs.empty())
        return nullptr;
    const ProgramInfo& p = programs[size_t(program)];
    const std::vector<int>& list = which == 0 ? p.video : which == 1 ? p.audio : p.subtitle;
    int pos = which == 0 ? video : which == 1 ? audio : subtitle;
    if (pos < 0 || size_t(pos) >= list.size())
        return nullptr;
    return input->ctx->streams[list[size_t(pos)]];
}

} // namespace wyc

using namespace wyc;

namespace
{

// Runs f on the opened media under the handle's lock; `fallback` when the handle
// is not a live info handle or nothing is open.
template <class R, class F> R withOpen(void* h, R fallback, F f)
{
    // `info` is declared before the lock, so the mutex is released before this reference to the
    // handle's data goes. R comes from `fallback` and f, which is why callers cast null and zero
    // to the exact type.
    auto info = lookup<Info>(h, Kind::Info);
    if (!info)
        return fallback;
    std::lock_guard<std::mutex> lock(info->mutex);
    if (!info->opened)
        return fallback;
    // The mutex is not recursive: f must not call a wyc_info function on the same handle, or the
    // thread waits for itself.
    return f(*info);
}

// As withOpen, with the current track of a kind; f runs only when there is one, so it may use both
// the stream and info.input without a check.
template <class R, class F> R withTrack(void* h, int which, R fallback, F f)
{
    return withOpen(h, fallback, [&](Info& info) -> R {
        const AVStream* st = info.current(which);
        return st ? f(info, st) : fallback;
    });
}

// Looks a tag up by its whole name, in any letter case. The value belongs to the demuxer and goes
// with it, hence the kept copy; null when the tag is missing.
const char* dictValue(Info& info, const AVDictionary* dict, const char* key)
{
    const AVDictionaryEntry* e = av_dict_get(dict, key, nullptr, 0);
    return e && e->value ? info.keep(e->value) : nullptr;
}

// Opens a file or stream under the lock. The old media is dropped first, so a failed open leaves
// the handle closed instead of on what it had before.
int openSource(void* h, const Source& source)
{
    auto info = lookup<Info>(h, Kind::Info);
    if (!info)
        return 0;
    std::lock_guard<std::mutex> lock(info->mutex);
    info->reset();
    std::unique_ptr<Input> input = openInput(source, &info->abort);
    if (!input)
        return 0;
    info->programs = describePrograms(input->ctx);
    if (info->programs.empty())
        return 0;
    // The handle takes the input only once its programs are known. selectProgram comes last
    // because it reads the list.
    info->input = std::move(input);
    info->source = source;
    info->opened = true;
    info->selectProgram(0);
    return 1;
}

// The handle's programs from a disc's title table, `title` selected (lock held).
int useDisc(Info* info, std::shared_ptr<const DiscModel> model, int title)
{
    for (const DiscTitle& t : model->titles) {
        ProgramInfo p;
        p.durationUs = t.durationUs;
        p.name = model->name;
        info->programs.push_back(std::move(p));
    }
    // Six trailing placeholders: selectable, without tracks, length or name.
    if (model->kind != DiscKind::AudioCd)
        info->programs.resize(info->programs.size() + 6);
    // Disc and source must be in place before selectProgram, which opens the title through them.
    // The result is 1 even if that title does not open. A disc of three titles that is no audio CD
    // gives nine programs, with 3 to 8 as placeholders.
    info->disc = model;
    info->source = Source();
    info->source.path = model->path;
    info->source.disc = model;
    info->opened = true;
    info->selectProgram(title);
    return 1;
}

// Opens a disc from its path and selects the first title. On failure the reason goes to the
// handle's error, which outlasts the failed call.
int openDiscSource(void* h, const char* path)
{
    auto info = lookup<Info>(h, Kind::Info);
    if (!info || !path || !*path)
        return 0;
    std::lock_guard<std::mutex> lock(info->mutex);
    info->reset();
    std::string error;
    std::shared_ptr<const DiscModel> model = openDisc(path, &info->abort, &error);
    // An abort during the read discards the model even if one came back, since the caller is
    // closing the handle.
    if (!model || disc::aborted(&info->abort)) {
        av_log(nullptr, AV_LOG_INFO, "disc %s: %s\n", path, error.c_str());
        info->error = error.empty() ? "interrupted" : error;
        return 0;
    }
    // Taken before the model is moved into useDisc. It is stored as the error although the open
    // succeeds, so an error text does not mean that nothing is open.
    const std::string unreadable = model->left.text();
    if (!useDisc(info.get(), std::move(model), 0))
        return 0;
    info->error = unreadable;
    return 1;
}

} // namespace

extern "C" {

WYC_API wyc_info* wyc_info_create(int /*mode*/)
{
    ensureInit();
    return registerHandle(Kind::Info, std::make_shared<Info>());
}

WYC_API int wyc_info_open(wyc_info* h, const char* path)
{
    if (!path || !*path)
        return 0;
    Source s;
    s.path = path;
    return openSource(h, s);
}

WYC_API int wyc_info_open_dvd(wyc_info* h, const char* path)
{
    return openDiscSource(h, path);
}

WYC_API int wyc_info_open_stream(wyc_info* h, wyc_stream* stream)
{
    auto st = lookup<Stream>(stream, Kind::Stream);
    if (!st)
        return 0;
    Source s;
    s.stream = st;
    return openSource(h, s);
}

// Opens on the handle what the player has open, at the same program or title, by way of the
// player's source description.
WYC_API int wyc_info_open_with_player(wyc_info* h, wyc_player* player)
{
    Source s;
    int program = 0;
    auto info = lookup<Info>(h, Kind::Info);
    if (!info || !playerSource(player, &s, &program))
        return 0;
    if (s.disc) {
        // The disc as open_dvd gives it, on the player's title; the table is not read again.
        std::lock_guard<std::mutex> lock(info->mutex);
        info->reset();
        // Only real titles pass; the placeholders are no valid choice here.
        if (s.title < 0 || size_t(s.title) >= s.disc->titles.size())
            return 0;
        return useDisc(info.get(), s.disc, s.title);
    }
    // openSource takes the mutex itself, so this path must not hold it. The same goes for
    // wyc_info_set_program_index below.
    if (!openSource(h, s))
        return 0;
    // openSource has already selected program 0. If the player's program does not exist in the new
    // input, the call changes nothing and the open still counts.
    if (program > 0)
        wyc_info_set_program_index(h, program);
    return 1;
}

// Only tells whether the path is a disc and of which kind. `opened` stays false, so getters that
// use withOpen give their fallback, while the format name and the disc keys of
// wyc_info_get_metadata answer from what is stored here. Whatever was open before is closed.
WYC_API int wyc_info_check_dvd(wyc_info* h, const char* path)
{
    auto info = lookup<Info>(h, Kind::Info);
    if (!info || !path || !*path)
        return 0;
    std::lock_guard<std::mutex> lock(info->mutex);
    info->reset();
    unsigned flags = 0;
    const DiscKind kind = checkDisc(path, &flags, &info->abort);
    if (kind == DiscKind::None || disc::aborted(&info->abort))
        return 0;
    info->checkedKind = kind;
    info->checkedScramble = flags;
    return 1;
}

WYC_API int wyc_info_close(wyc_info* h)
{
    auto info = lookup<Info>(h, Kind::Info);
    if (!info)
        return 0;
    // Fail a blocking call of another thread on this handle first, then take over.
    info->abort = 1;
    std::lock_guard<std::mutex> lock(info->mutex);
    info->reset(true); // what was handed out is freed by the next open or destroy
    // Lowered only under the lock, when the interrupted call has returned. Left raised, it would
    // make the next open on this handle fail as interrupted.
    info->abort = 0;
    return 1;
}

// Takes the handle out of use, then interrupts and waits for a call that still runs on it.
WYC_API int wyc_info_destroy(wyc_info* h)
{
    auto info = retire<Info>(h, Kind::Info);
    if (!info)
        return 0;
    // Unlike in close, the flag stays up: an open in another thread that found the handle earlier
    // may get the lock after this call and must give up as well.
    info->abort = 1;
    std::lock_guard<std::mutex> lock(info->mutex);
    info->reset();
    return 1;
}

// On a disc the count includes the trailing placeholders.
WYC_API unsigned int wyc_info_get_program_count(wyc_info* h)
{
    return withOpen(h, 0u, [](Info& i) { return unsigned(i.programs.size()); });
}

// Selecting also resets the tracks to the first of each kind and turns captions off. On a disc, 1
// says that the index was valid, not that the title could be opened.
WYC_API int wyc_info_set_program_index(wyc_info* h, int index)
{
    return withOpen(h, 0, [&](Info& i) {
        if (index < 0 || size_t(index) >= i.programs.size())
            return 0;
        i.selectProgram(index);
        return 1;
    });
}

WYC_API const char* wyc_info_get_program_name(wyc_info* h)
{
    return withOpen(h, (const char*)nullptr, [](Info& i) {
        const std::string& n = i.programs[size_t(i.program)].name;
        return n.empty() ? nullptr : i.keep(n);
    });
}

WYC_API int wyc_info_has_video(wyc_info* h)
{
    return withOpen(h, 0,
                    [](Info& i) { return i.programs[size_t(i.program)].video.empty() ? 0 : 1; });
}

// Asks what the program holds, not what is selected: still 1 after the audio track was set to
// none.
WYC_API int wyc_info_has_audio(wyc_info* h)
{
    return withOpen(h, 0,
                    [](Info& i) { return i.programs[size_t(i.program)].audio.empty() ? 0 : 1; });
}

WYC_API unsigned int wyc_info_get_video_count(wyc_info* h)
{
    return withOpen(h, 0u,
                    [](Info& i) { return unsigned(i.programs[size_t(i.program)].video.size()); });
}

WYC_API unsigned int wyc_info_get_audio_count(wyc_info* h)
{
    return withOpen(h, 0u,
                    [](Info& i) { return unsigned(i.programs[size_t(i.program)].audio.size()); });
}

WYC_API unsigned int wyc_info_get_subtitle_count(wyc_info* h)
{
    return withOpen(
        h, 0u, [](Info& i) { return unsigned(i.programs[size_t(i.program)].subtitle.size()); });
}

namespace
{
// Sets the current track of a kind; index is a position in the program's list. A refused index
// leaves the selection as it was.
int selectTrack(void* h, int which, int index, bool allowNone)
{
    return withOpen(h, 0, [&](Info& i) {
        const ProgramInfo& p = i.programs[size_t(i.program)];
        const std::vector<int>& list = which == 0 ? p.video : which == 1 ? p.audio : p.subtitle;
        int& pos = which == 0 ? i.video : which == 1 ? i.audio : i.subtitle;
        // A negative index means no track, which audio and subtitle allow and video does not.
        if (index < 0) {
            if (!allowNone)
                return 0;
            pos = -1;
            return 1;
        }
        if (size_t(index) >= list.size())
            return 0;
        pos = index;
        // An embedded subtitle and closed captions exclude each other, so choosing one switches
        // the other off.
        if (which == 2)
            i.captionsOn = false;
        return 1;
    });
}
} // namespace

WYC_API int wyc_info_set_video_index(wyc_info* h, int index)
{
    return selectTrack(h, 0, index, false);
}

WYC_API int wyc_info_set_audio_index(wyc_info* h, int index)
{
    return selectTrack(h, 1, index, true);
}

WYC_API int wyc_info_set_subtitle_index(wyc_info* h, int index)
{
    return selectTrack(h, 2, index, true);
}

// Turns on the captions carried inside the picture stream of the program's first video track. When
// none are found it returns 0 and leaves the subtitle choice alone.
WYC_API int wyc_info_enable_closed_caption(wyc_info* h, int on)
{
    return withOpen(h, 0, [&](Info& i) {
        if (!on) {
            i.captionsOn = false;
            return 1;
        }
        const ProgramInfo& p = i.programs[size_t(i.program)];
        if (p.video.empty())
            return 0;
        // Looking for captions means reading the media, so the answer is remembered per program.
        // The map is emptied on a reset and when another disc title is opened, because the answer
        // belongs to that input.
        auto it = i.captions.find(i.program);
        if (it == i.captions.end())
            it = i.captions
                     .emplace(i.program, detectClosedCaptions(i.source, p.video[0], &i.abort) == 1)
                     .first;
        if (!it->second)
            return 0;
        i.captionsOn = true;
        i.subtitle = -1;
        return 1;
    });
}

WYC_API wyc_time wyc_info_get_duration(wyc_info* h)
{
    return withOpen(h, wyc_time(0),
                    [](Info& i) { return wyc_time(i.programs[size_t(i.program)].durationUs); });
}

namespace
{
// Container name: the disc's kind, else the demuxer's name.
const char* formatName(Info& i)
{
    // A disc's kind goes first, since the demuxer would only name the format of the title's own
    // data. It needs nothing open, so it also answers after a check.
    if (const char* k = discKindName(i.discKind()))
        return k;
    return i.opened && i.input ? i.input->ctx->iformat->name : nullptr;
}

// Answers of a disc handle, also after a check_dvd alone: format, clip, flags.
// Returns false when the key is not a disc key or the handle no disc.
bool discMetadata(Info& i, const char* key, const char** value)
{
    if (i.discKind() == DiscKind::None)
        return false;
    *value = nullptr;
    // An empty branch is an answer too: value stays null and the result is true, which keeps the
    // caller from searching the tags. Major brand is one such key, as a disc has none.
    if (std::strcmp(key, WYC_KEY_FORMAT) == 0) {
        *value = formatName(i);
    } else if (std::strcmp(key, WYC_KEY_MAJOR_BRAND) == 0) {
    } else if (std::strcmp(key, WYC_KEY_DISC_SCRAMBLE) == 0) {
        *value = i.keep(std::to_string(i.disc ? i.disc->scramble : i.checkedScramble));
    } else if (std::strcmp(key, WYC_KEY_DISC_CLIP) == 0) {
        // A placeholder is no title, and its index would lie past the end of `titles`; onTitle is
        // asked first for that reason.
        if (i.onTitle() && !i.disc->titles[size_t(i.program)].clip.empty())
            *value = i.keep(i.disc->titles[size_t(i.program)].clip);
    } else if (std::strcmp(key, WYC_KEY_DISC_TITLE) == 0) {
        // Its number on the disc, which the notes of titles left out use too.
        if (i.onTitle() && i.disc->titles[size_t(i.program)].number > 0)
            *value = i.keep(std::to_string(i.disc->titles[size_t(i.program)].number));
    } else if (!i.opened || !i.input || !i.onTitle()) {
    } else {
        // Another key on an open title, such as a tag or the cover: the title's own container is
        // to answer it.
        return false;
    }
    return true;
}
} // namespace

// Does not use withOpen, because the text matters most when the open failed and nothing is open.
// Only a disc open sets it; a file or stream that fails leaves it empty.
WYC_API const char* wyc_info_get_error(wyc_info* h)
{
    auto info = lookup<Info>(h, Kind::Info);
    if (!info)
        return nullptr;
    std::lock_guard<std::mutex> lock(info->mutex);
    return info->error.empty() ? nullptr : info->keep(info->error);
}

WYC_API const char* wyc_info_get_format_name(wyc_info* h)
{
    auto info = lookup<Info>(h, Kind::Info);
    if (!info)
        return nullptr;
    std::lock_guard<std::mutex> lock(info->mutex);
    return formatName(*info);
}

// Answers disc keys first, then the fixed keys for format, brand and cover, and takes anything
// else as the name of a tag. The cover key returns the address of a blob structure cast to a text
// pointer, so it must not be read as a string.
WYC_API const char* wyc_info_get_metadata(wyc_info* h, const char* key)
{
    if (!key || !*key)
        return nullptr;
    auto info = lookup<Info>(h, Kind::Info);
    if (!info)
        return nullptr;
    {
        // This lock has its own block because withOpen below takes the same mutex. Two steps are
        // needed since a disc that was only checked answers here but counts as not opened there.
        std::lock_guard<std::mutex> lock(info->mutex);
        const char* value = nullptr;
        if (discMetadata(*info, key, &value))
            return value;
    }
    return withOpen(h, (const char*)nullptr, [&](Info& i) -> const char* {
        // The mutex was free for a moment since the disc keys were tried, so another thread may
        // have moved on to a program without an input.
        if (!i.input)
            return nullptr;
        const AVFormatContext* ctx = i.input->ctx;
        if (std::strcmp(key, WYC_KEY_FORMAT) == 0)
            return i.keep(ctx->iformat->name);
        // The brand is the kind a container says it is: an MP4 file's "ftyp" brand, a
        // Matroska file's document type. The same words as tags (a file remuxed from MP4
        // keeps them) say nothing of the file that holds them.
        if (std::strcmp(key, WYC_KEY_MAJOR_BRAND) == 0) {
            // The demuxer's name is a list such as "mov,mp4,m4a", so a plain comparison would not
            // match it.
            if (av_match_name("mov", ctx->iformat->name))
                return dictValue(i, ctx->metadata, "major_brand");
            const std::string& docType = i.input->matroskaDocType;
            return docType.empty() ? nullptr : i.keep(docType);
        }
        // Stops here so that a file's tag of the same name is not taken for a disc property.
        if (std::strcmp(key, WYC_KEY_DISC_CLIP) == 0 ||
            std::strcmp(key, WYC_KEY_DISC_SCRAMBLE) == 0 ||
            std::strcmp(key, WYC_KEY_DISC_TITLE) == 0)
            return nullptr;
        if (std::strcmp(key, WYC_KEY_COVER_IMAGE) == 0) {
            // Built on the first request and reused after that. The first cover with data in the
            // whole container wins, whether or not it belongs to the current program.
            if (!i.cover.blob.data) {
                for (unsigned n = 0; n < ctx->nb_streams; ++n) {
                    const AVStream* st = ctx->streams[n];
                    if ((st->disposition & AV_DISPOSITION_ATTACHED_PIC) &&
                        st->attached_pic.size > 0) {
                        // Copied because the packet goes with the input at a close. The blob
                        // points into coverBytes, which must therefore not change while the blob
                        // is handed out.
                        i.coverBytes.assign(st->attached_pic.data,
                                            st->attached_pic.data + st->attached_pic.size);
                        i.cover.blob.data = i.coverBytes.data();
                        i.cover.blob.size = unsigned(i.coverBytes.size());
                        break;
                    }
                }
            }
            return i.cover.blob.data ? reinterpret_cast<const char*>(&i.cover.blob) : nullptr;
        }
        // Tags: the container's, else, in Ogg, which keeps the file's tags on its streams,
        // those of the program's streams. Elsewhere a stream's tags are the track's own (a
        // Matroska track's name is its "title"), never the file's.
        const bool onStreams = av_match_name("ogg", ctx->iformat->name);
        // The container's tag wins; in Ogg the program's audio streams come next and its video
        // streams last, the first track that has the key deciding.
        auto find = [&](const char* k) -> const char* {
            if (const char* v = dictValue(i, ctx->metadata, k))
                return v;
            if (!onStreams)
                return nullptr;
            const ProgramInfo& p = i.programs[size_t(i.program)];
            for (const std::vector<int>* list : {&p.audio, &p.video})
                for (int idx : *list)
                    if (const char* v = dictValue(i, ctx->streams[idx]->metadata, k))
                        return v;
            return nullptr;
        };
        // Without a "year" tag the first four characters of "date" serve, if all are digits:
        // "2014-05-01" gives "2014", while "May 2014" and "98" give null.
        if (std::strcmp(key, "year") == 0) {
            if (const char* y = find("year"))
                return y;
            const char* date = find("date");
            if (!date || std::strlen(date) < 4)
                return nullptr;
            // The cast matters: a byte above 127 can be negative as a plain char, which isdigit
            // must not be given.
            for (int n = 0; n < 4; ++n)
                if (!std::isdigit(static_cast<unsigned char>(date[n])))
                    return nullptr;
            return i.keep(std::string(date, 4));
        }
        return find(key);
    });
}

WYC_API int wyc_info_get_video_width(wyc_info* h)
{
    // The shown size: a picture turned a quarter by its display matrix swaps.
    return withTrack(h, 0, 0, [](Info&, const AVStream* st) {
        // A turn of 90 or 270 leaves a remainder and swaps the sides, 0 or 180 does not. A
        // 1920x1080 stream turned by 90 reports a width of 1080.
        return displayTurn(st) % 180 ? st->codecpar->height : st->codecpar->width;
    });
}

WYC_API int wyc_info_get_video_height(wyc_info* h)
{
    return withTrack(h, 0, 0, [](Info&, const AVStream* st) {
        return displayTurn(st) % 180 ? st->codecpar->width : st->codecpar->height;
    });
}

namespace
{
// The shape of the shown picture: stored size times the shape of a pixel, reduced, then swapped
// for a quarter turn. For 720x576 with pixels of 16:15 that is 11520:8640, so 4:3. Without a valid
// size it is 0:1.
AVRational displayAspect(Info& i, const AVStream* st)
{
    const AVCodecParameters* par = st->codecpar;
    if (par->width <= 0 || par->height <= 0)
        return {0, 1};
    AVRational sar = av_guess_sample_aspect_ratio(i.input->ctx, const_cast<AVStream*>(st), nullptr);
    // An unknown pixel shape counts as square.
    if (sar.num <= 0 || sar.den <= 0)
        sar = {1, 1};
    AVRational dar;
    // The products are formed in 64 bits, as a large size times a large ratio can exceed an int;
    // av_reduce brings both terms back under the limit.
    av_reduce(&dar.num, &dar.den, int64_t(par->width) * sar.num, int64_t(par->height) * sar.den,
              1 << 30);
    return displayTurn(st) % 180 ? AVRational{dar.den, dar.num} : dar;
}
} // namespace

WYC_API int wyc_info_get_video_aspect_ratio_x(wyc_info* h)
{
    return withTrack(h, 0, 0, [](Info& i, const AVStream* st) { return displayAspect(i, st).num; });
}

WYC_API int wyc_info_get_video_aspect_ratio_y(wyc_info* h)
{
    return withTrack(h, 0, 0, [](Info& i, const AVStream* st) {
        AVRational d = displayAspect(i, st);
        // Both halves read 0 when the aspect is unknown, instead of 0 and 1.
        return d.num ? d.den : 0;
    });
}

namespace
{
// Prefers the average rate and uses the stream's base rate when there is no average. Numerator and
// denominator are asked for in separate calls, so both must come through here to belong to the
// same fraction. Unknown is 0/0.
AVRational frameRate(const AVStream* st)
{
    if (st->avg_frame_rate.num > 0 && st->avg_frame_rate.den > 0)
        return st->avg_frame_rate;
    if (st->r_frame_rate.num > 0 && st->r_frame_rate.den > 0)
        return st->r_frame_rate;
    return {0, 0};
}
} // namespace

WYC_API int wyc_info_get_video_frame_rate_num(wyc_info* h)
{
    return withTrack(h, 0, 0, [](Info&, const AVStream* st) { return frameRate(st).num; });
}

WYC_API int wyc_info_get_video_frame_rate_den(wyc_info* h)
{
    return withTrack(h, 0, 0, [](Info&, const AVStream* st) { return frameRate(st).den; });
}

namespace
{
// A picture of the current video track, from a private demuxer or from the handle's own.
unsigned char* videoImage(wyc_info* h, wyc_time time, unsigned kind, unsigned maxWidth,
                          unsigned maxHeight, bool fromInput)
{
    return withTrack(h, 0, (unsigned char*)nullptr, [&](Info& i, const AVStream* st) {
        // Half the range is more than any media needs and leaves room to add a start offset
        // without overflow.
        const int64_t t = time > wyc_time(INT64_MAX / 2) ? INT64_MAX / 2 : int64_t(time);
        // Limited before the conversion, since a large unsigned value could turn negative as an
        // int: 40000 becomes 32767, and 0 stays 0.
        const int maxW = maxWidth > 0x7FFF ? 0x7FFF : int(maxWidth);
        const int maxH = maxHeight > 0x7FFF ? 0x7FFF : int(maxHeight);
        const int64_t startUs = i.programs[size_t(i.program)].startUs;
        // The handle's own input was opened with the abort flag, while the private demuxer has to
        // be given it. Both run under the handle's lock, so a close has to interrupt them through
        // that flag.
        return fromInput
                   ? decodePictureBmpFrom(*i.input, st->index, t, startUs, kind != 1, maxW, maxH)
                   : decodePictureBmp(i.source, st->index, t, startUs, kind != 1, maxW, maxH,
                                      &i.abort);
    });
}
} // namespace

// a and b are the largest width and height; the last argument is not used. The picture belongs to
// the caller, who gives it back through wyc_info_free_video_image.
WYC_API unsigned char* wyc_info_get_video_image(wyc_info* h, wyc_time time, unsigned int kind,
                                                unsigned int a, unsigned int b, unsigned int /*c*/)
{
    return videoImage(h, time, kind, a, b, false);
}

WYC_API unsigned char* wyc_info_get_video_image_from_input(wyc_info* h, wyc_time time,
                                                           unsigned int kind, unsigned int a,
                                                           unsigned int b, unsigned int /*c*/)
{
    return videoImage(h, time, kind, a, b, true);
}

WYC_API int wyc_info_video_decodes(wyc_info* h)
{
    return withTrack(h, 0, 0, [](Info& i, const AVStream* st) {
        return firstPictureDecodesFrom(*i.input, st->index, i.programs[size_t(i.program)].startUs)
                   ? 1
                   : 0;
    });
}

// The handle is not looked at, so a picture can be freed after its handle was closed or destroyed.
WYC_API int wyc_info_free_video_image(wyc_info* /*h*/, unsigned char* picture)
{
    if (!picture)
        return 0;
    freeBmp(picture);
    return 1;
}

namespace
{
unsigned chapterCount(Info& i)
{
    if (!i.input || (i.disc && !i.onTitle()))
        return 0; // placeholders have none
    return i.input->ctx->nb_chapters;
}

// Null for an index out of range, and also when nothing is open, because the count is 0 then.
const AVChapter* chapterAt(Info& i, unsigned index)
{
    return index < chapterCount(i) ? i.input->ctx->chapters[index] : nullptr;
}

// Chapter times are on the container's time line, callers want them from the program's start. With
// a start of 1.4 s, a chapter at 5 s is reported at 3.6 s, and one at 1 s at 0.
int64_t chapterStart(Info& i, const AVChapter* c)
{
    int64_t s = av_rescale_q(c->start, c->time_base, AV_TIME_BASE_Q) -
                i.programs[size_t(i.program)].startUs;
    return s > 0 ? s : 0;
}
} // namespace

WYC_API unsigned int wyc_info_get_chapter_count(wyc_info* h)
{
    return withOpen(h, 0u, [](Info& i) { return chapterCount(i); });
}

WYC_API wyc_time wyc_info_get_chapter_start_time(wyc_info* h, unsigned int index)
{
    return withOpen(h, wyc_time(0), [&](Info& i) {
        const AVChapter* c = chapterAt(i, index);
        return c ? wyc_time(chapterStart(i, c)) : wyc_time(0);
    });
}

WYC_API wyc_time wyc_info_get_chapter_duration(wyc_info* h, unsigned int index)
{
    return withOpen(h, wyc_time(0), [&](Info& i) {
        const AVChapter* c = chapterAt(i, index);
        if (!c)
            return wyc_time(0);
        // The end is shifted like the start but not clamped. For a program starting at 1.4 s, a
        // chapter from 1 s to 5 s runs from 0 to 3.6 s; one that ends before the program starts
        // gets length 0.
        int64_t end = av_rescale_q(c->end, c->time_base, AV_TIME_BASE_Q) -
                      i.programs[size_t(i.program)].startUs;
        int64_t start = chapterStart(i, c);
        return end > start ? wyc_time(end - start) : wyc_time(0);
    });
}

WYC_API const char* wyc_info_get_chapter_title(wyc_info* h, unsigned int index)
{
    return withOpen(h, (const char*)nullptr, [&](Info& i) -> const char* {
        const AVChapter* c = chapterAt(i, index);
        return c ? dictValue(i, c->metadata, "title") : nullptr;
    });
}

namespace
{
// Codec configuration bytes of the current track of a kind: a copy the handle keeps, as it
// keeps texts, since a close frees the stream's own while a reader may still copy them.
const unsigned char* esData(void* h, int which)
{
    return withTrack(h, which, (const unsigned char*)nullptr, [](Info& i, const AVStream* st) {
        const AVCodecParameters* par = st->codecpar;
        if (par->extradata_size <= 0 || !par->extradata)
            return (const unsigned char*)nullptr;
        // Built with an explicit length, since these bytes may contain zeros. For the same reason
        // a reader cannot find the end itself and has to ask esDataSize.
        const std::string bytes(reinterpret_cast<const char*>(par->extradata),
                                size_t(par->extradata_size));
        return reinterpret_cast<const unsigned char*>(i.keep(bytes));
    });
}

// Checks the pointer as well, so that the size is 0 where esData has no bytes to give.
unsigned esDataSize(void* h, int which)
{
    return withTrack(h, which, 0u, [](Info&, const AVStream* st) {
        return st->codecpar->extradata ? unsigned(st->codecpar->extradata_size) : 0u;
    });
}
} // namespace

// ---- current tracks ----

WYC_API const char* wyc_info_video_get_title(wyc_info* h)
{
    return withTrack(h, 0, (const char*)nullptr, [](Info& i, const AVStream* st) {
        return dictValue(i, st->metadata, "title");
    });
}

WYC_API const char* wyc_info_video_get_language(wyc_info* h)
{
    return withTrack(h, 0, (const char*)nullptr, [](Info& i, const AVStream* st) {
        return dictValue(i, st->metadata, "language");
    });
}

WYC_API const char* wyc_info_video_get_codec_name(wyc_info* h)
{
    return withTrack(h, 0, (const char*)nullptr, [](Info& i, const AVStream* st) {
        return i.keep(avcodec_get_name(st->codecpar->codec_id));
    });
}

// The codec as the library's own number, not FFmpeg's. The same value is attr2 for audio and attr1
// for subtitles.
WYC_API int wyc_info_video_get_attr1(wyc_info* h)
{
    return withTrack(h, 0, 0, [](Info&, const AVStream* st) {
        return libraryIdFromCodec(st->codecpar->codec_id);
    });
}

WYC_API int wyc_info_video_get_attr2(wyc_info* h)
{
    return withTrack(h, 0, 0,
                     [](Info&, const AVStream* st) { return libraryPixFmt(st->codecpar->format); });
}

// FFmpeg's profile number as it stands, whose meaning depends on the codec.
WYC_API int wyc_info_video_get_attr3(wyc_info* h)
{
    return withTrack(h, 0, 0, [](Info&, const AVStream* st) { return st->codecpar->profile; });
}

WYC_API long long wyc_info_video_get_attr4(wyc_info* h)
{
    return withTrack(h, 0, 0LL,
                     [](Info&, const AVStream* st) { return (long long)st->codecpar->bit_rate; });
}

// The container's four-byte tag. As a signed number it is negative when the top byte is 0x80 or
// more, so compare it as unsigned.
WYC_API int wyc_info_video_get_attr5(wyc_info* h)
{
    return withTrack(h, 0, 0,
                     [](Info&, const AVStream* st) { return int(st->codecpar->codec_tag); });
}

WYC_API const unsigned char* wyc_info_video_get_es_data(wyc_info* h)
{
    return esData(h, 0);
}

WYC_API unsigned int wyc_info_video_get_es_data_size(wyc_info* h)
{
    return esDataSize(h, 0);
}

WYC_API const char* wyc_info_audio_get_title(wyc_info* h)
{
    return withTrack(h, 1, (const char*)nullptr, [](Info& i, const AVStream* st) {
        return dictValue(i, st->metadata, "title");
    });
}

WYC_API const char* wyc_info_audio_get_language(wyc_info* h)
{
    return withTrack(h, 1, (const char*)nullptr, [](Info& i, const AVStream* st) {
        return dictValue(i, st->metadata, "language");
    });
}

WYC_API const char* wyc_info_audio_get_codec_name(wyc_info* h)
{
    return withTrack(h, 1, (const char*)nullptr, [](Info& i, const AVStream* st) {
        return i.keep(avcodec_get_name(st->codecpar->codec_id));
    });
}

WYC_API int wyc_info_audio_get_attr2(wyc_info* h)
{
    return withTrack(h, 1, 0, [](Info&, const AVStream* st) {
        return libraryIdFromCodec(st->codecpar->codec_id);
    });
}

WYC_API int wyc_info_audio_get_attr3(wyc_info* h)
{
    return withTrack(h, 1, 0, [](Info&, const AVStream* st) { return st->codecpar->sample_rate; });
}

WYC_API int wyc_info_audio_get_attr4(wyc_info* h)
{
    return withTrack(h, 1, 0,
                     [](Info&, const AVStream* st) { return st->codecpar->ch_layout.nb_channels; });
}

// FFmpeg's sample format number, handed out untranslated, unlike the pixel format of a video
// track.
WYC_API int wyc_info_audio_get_attr5(wyc_info* h)
{
    return withTrack(h, 1, 0, [](Info&, const AVStream* st) { return st->codecpar->format; });
}

WYC_API int wyc_info_audio_get_attr6(wyc_info* h)
{
    return withTrack(h, 1, 0,
                     [](Info&, const AVStream* st) { return st->codecpar->bits_per_coded_sample; });
}

WYC_API long long wyc_info_audio_get_attr7(wyc_info* h)
{
    return withTrack(h, 1, 0LL,
                     [](Info&, const AVStream* st) { return (long long)st->codecpar->bit_rate; });
}

WYC_API const unsigned char* wyc_info_audio_get_es_data(wyc_info* h)
{
    return esData(h, 1);
}

WYC_API unsigned int wyc_info_audio_get_es_data_size(wyc_info* h)
{
    return esDataSize(h, 1);
}

// While captions or an external source replace the embedded subtitle, its position is -1 and this
// and the other subtitle getters give null or 0.
WYC_API const char* wyc_info_subtitle_get_title(wyc_info* h)
{
    return withTrack(h, 2, (const char*)nullptr, [](Info& i, const AVStream* st) {
        return dictValue(i, st->metadata, "title");
    });
}

WYC_API const char* wyc_info_subtitle_get_language(wyc_info* h)
{
    return withTrack(h, 2, (const char*)nullptr, [](Info& i, const AVStream* st) {
        return dictValue(i, st->metadata, "language");
    });
}

WYC_API const char* wyc_info_subtitle_get_codec_name(wyc_info* h)
{
    return withTrack(h, 2, (const char*)nullptr, [](Info& i, const AVStream* st) {
        return i.keep(avcodec_get_name(st->codecpar->codec_id));
    });
}

// Captions in their own track get the library's fixed tag, whatever the container wrote, so
// callers can recognise them by one value.
WYC_API unsigned int wyc_info_subtitle_get_codec_tag(wyc_info* h)
{
    return withTrack(h, 2, 0u, [](Info&, const AVStream* st) {
        return st->codecpar->codec_id == AV_CODEC_ID_EIA_608 ? WYC_TAG_CLOSED_CAPTION
                                                             : st->codecpar->codec_tag;
    });
}

WYC_API long long wyc_info_subtitle_get_attr1(wyc_info* h)
{
    return withTrack(h, 2, 0LL, [](Info&, const AVStream* st) {
        return (long long)libraryIdFromCodec(st->codecpar->codec_id);
    });
}

WYC_API const unsigned char* wyc_info_subtitle_get_es_data(wyc_info* h)
{
    return esData(h, 2);
}

WYC_API unsigned int wyc_info_subtitle_get_es_data_size(wyc_info* h)
{
    return esDataSize(h, 2);
}

// ---- external subtitle source ----

namespace
{
// Opens the source to see whether it holds subtitles and closes it again on return; in the handle
// only the embedded subtitle and the captions are switched off. A source that is refused changes
// nothing.
int useSubtitleSource(void* h, const Source& sub)
{
    auto info = lookup<Info>(h, Kind::Info);
    if (!info)
        return 0;
    // Done before the lock is taken, so that a slow source does not hold up other calls on the
    // handle.
    std::unique_ptr<Input> probe = openInput(sub, &info->abort);
    if (!probe)
        return 0;
    // Any subtitle stream counts, including those made of pictures.
    bool hasText = false;
    for (unsigned n = 0; n < probe->ctx->nb_streams; ++n)
        hasText = hasText || probe->ctx->streams[n]->codecpar->codec_type == AVMEDIA_TYPE_SUBTITLE;
    if (!hasText)
        return 0;
    std::lock_guard<std::mutex> lock(info->mutex);
    // Checked under the lock, after the probe, because the handle may have been closed meanwhile.
    // A disc placeholder has no input either and is refused.
    if (!info->input)
        return 0;
    // The external source replaces the embedded choice and the captions.
    info->subtitle = -1;
    info->captionsOn = false;
    return 1;
}
} // namespace

WYC_API int wyc_info_set_subtitle_file(wyc_info* h, const char* path)
{
    if (!path || !*path)
        return 0;
    Source s;
    s.path = path;
    return useSubtitleSource(h, s);
}

WYC_API int wyc_info_set_subtitle_stream(wyc_info* h, wyc_stream* stream)
{
    auto st = lookup<Stream>(stream, Kind::Stream);
    if (!st)
        return 0;
    Source s;
    s.stream = st;
    return useSubtitleSource(h, s);
}

// The two extra arguments are accepted and ignored.
WYC_API int wyc_info_set_subtitle_file_ex(wyc_info* h, const char* path, unsigned int /*a*/,
                                          unsigned int /*b*/)
{
    return wyc_info_set_subtitle_file(h, path);
}

WYC_API int wyc_info_set_subtitle_stream_ex(wyc_info* h, wyc_stream* stream, unsigned int /*a*/,
                                            unsigned int /*b*/)
{
    return wyc_info_set_subtitle_stream(h, stream);
}

} // extern "C"
