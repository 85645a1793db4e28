/*
 * Turns the settings' track choices, given as positions, masks and languages within one program,
 * into stream indices of the opened source. selectStreams() resets the Selection and fills it for
 * either a lossless copy or a transcode; tracks a copy cannot carry go into leftOut under the name
 * trackName() builds. rangeLength() and copiedStreams() then read that result, so they need it
 * filled first. The lossless branch tests the streams' discard flags, which TranscodeTask
 * overwrites when it begins, so selection has to come before such a run on the same input.
 */
#include "Selection.h"

#include <algorithm>
#include <cstring>
#include <sstream>

#include "info.h"
#include "pipeline_util.h"

extern "C" {
#include <libavutil/avstring.h>
}

namespace wyc
{

using namespace pipeline;

namespace
{

bool containsLanguage(const std::string& list, const AVStream* st)
{
    // With an empty list or an untagged track, e is null and the stream below is empty, so the
    // loop ends before e->value is read.
    const AVDictionaryEntry* e =
        list.empty() ? nullptr : av_dict_get(st->metadata, "language", nullptr, 0);
    bool found = false;
    std::stringstream ss(e && e->value ? list : std::string());
    std::string item;
    // Items are compared whole and without regard to case: "eng,deu" matches a track tagged "DEU".
    while (!found && std::getline(ss, item, ','))
        found = !item.empty() && av_strcasecmp(item.c_str(), e->value) == 0;
    return found;
}

// Indices kept by a mask (or by the index alone while no mask is set), plus the
// tracks whose language is listed.
std::vector<int> keptTracks(const std::vector<int>& list, bool maskSet, unsigned long long mask,
                            int index, const std::string& languages, const AVFormatContext* ctx)
{
    // Mask bits count positions in `list`, not stream indices: list {1, 2, 4} with mask 5 (bits 0
    // and 2) keeps streams 1 and 4. The i < 64 test keeps the shift defined. Languages can only
    // add tracks, and an index of -1 keeps none by itself.
    std::vector<int> out;
    for (size_t i = 0; i < list.size(); ++i) {
        bool keep = maskSet ? (i < 64 && ((mask >> i) & 1)) : int(i) == index;
        keep = keep || containsLanguage(languages, ctx->streams[list[i]]);
        if (keep)
            out.push_back(list[i]);
    }
    return out;
}

// A track in a codec FFmpeg does not know has no tag in any container: it is left out
// of a copy rather than failing it, and named in *leftOut.
void dropUnknownCodecs(std::vector<int>* streams, const AVFormatContext* ctx,
                       std::vector<std::string>* leftOut)
{
    auto unknown = [ctx, leftOut](int idx) {
        const AVStream* st = ctx->streams[idx];
        if (st->codecpar->codec_id != AV_CODEC_ID_NONE)
            return false;
        char tag[AV_FOURCC_MAX_STRING_SIZE] = {};
        av_fourcc_make_string(tag, st->codecpar->codec_tag);
        av_log(nullptr, AV_LOG_WARNING, "copy: track %d (%s) left out: no container holds it\n",
               idx, tag);
        leftOut->push_back(trackName(st) + " (its codec is unknown)");
        return true;
    };
    // remove_if tests each stream once and keeps the order of the rest, so each dropped track is
    // logged and named once.
    streams->erase(std::remove_if(streams->begin(), streams->end(), unknown), streams->end());
}

} // namespace

std::vector<int> Selection::copiedStreams() const
{
    std::vector<int> streams;
    if (video >= 0)
        streams.push_back(video);
    streams.insert(streams.end(), copyAudio.begin(), copyAudio.end());
    streams.insert(streams.end(), copySubtitle.begin(), copySubtitle.end());
    // selectStreams() leaves copyData empty and lists candidates in extras, so data tracks appear
    // here only once they have been moved over.
    streams.insert(streams.end(), copyData.begin(), copyData.end());
    return streams;
}

std::string trackName(const AVStream* st)
{
    const AVCodecParameters* par = st->codecpar;
    const AVDictionaryEntry* file = av_dict_get(st->metadata, "filename", nullptr, 0);
    // The order of the tests matters: a cover picture is also a video stream, so its disposition
    // is checked before the video type.
    std::string name = par->codec_type == AVMEDIA_TYPE_ATTACHMENT      ? "attachment"
                       : st->disposition & AV_DISPOSITION_ATTACHED_PIC ? "cover picture"
                       : par->codec_type == AVMEDIA_TYPE_AUDIO         ? "sound track"
                       : par->codec_type == AVMEDIA_TYPE_SUBTITLE      ? "subtitle track"
                       : par->codec_type == AVMEDIA_TYPE_VIDEO         ? "video track"
                                                                       : "data track";
    if (file && file->value && *file->value)
        return name + " \"" + file->value + "\"";
    // Numbers shown to the user start at one: stream index 2 becomes "track 3".
    name += " " + std::to_string(st->index + 1);
    char tag[AV_FOURCC_MAX_STRING_SIZE] = {};
    if (par->codec_type == AVMEDIA_TYPE_DATA && par->codec_tag)
        name += std::string(" (") + av_fourcc_make_string(tag, par->codec_tag) + ")";
    const AVDictionaryEntry* lang =
        par->codec_type == AVMEDIA_TYPE_AUDIO || par->codec_type == AVMEDIA_TYPE_SUBTITLE
            ? av_dict_get(st->metadata, "language", nullptr, 0)
            : nullptr;
    if (lang && lang->value && *lang->value && std::strcmp(lang->value, "und") != 0)
        name += std::string(" (") + lang->value + ")";
    return name;
}

int64_t rangeLength(const Selection& sel, Time start, Time duration)
{
    // The cast keeps the subtraction signed, so a start past the end gives a negative rest,
    // returned as 0. With a 60 s program and a start at 50 s, duration 0 gives 10 s; an explicit
    // 20 s is returned unclipped.
    const int64_t left = sel.programDurationUs - int64_t(start);
    return duration > 0 ? int64_t(duration) : std::max<int64_t>(left, 0);
}

bool selectStreams(const Input& in, const Settings& s, bool lossless, Selection* sel,
                   std::string* error)
{
    std::vector<ProgramInfo> programs = describePrograms(in.ctx);
    const bool found = s.programIndex >= 0 && size_t(s.programIndex) < programs.size();
    *sel = Selection();
    if (!found)
        setError(error, "open: no such program");
    // Without a program, p is an empty one, so the code below runs without indexing into missing
    // tracks and the function returns false at the end.
    const ProgramInfo& p = found ? programs[size_t(s.programIndex)] : ProgramInfo();
    sel->programStartUs = p.startUs;
    sel->programDurationUs = p.durationUs;
    if (s.videoCodec != WYC_CODEC_NONE && !p.video.empty())
        sel->video = p.video[0];
    const auto& sub = s.edits.subtitle;
    // A lossless mask overrides the index, so an index beyond the list then does not count as
    // missing. Otherwise index 2 with two subtitle tracks sets the flag, which does not make this
    // function fail.
    sel->missingSubtitle =
        !(lossless && sub.maskSet) && sub.index >= 0 && size_t(sub.index) >= p.subtitle.size();
    if (lossless) {
        if (s.audioCodec != WYC_CODEC_NONE)
            sel->copyAudio = keptTracks(p.audio, s.audioMaskSet, s.audioMask, s.audioIndex,
                                        s.audioLanguages, in.ctx);
        sel->copySubtitle =
            keptTracks(p.subtitle, sub.maskSet, sub.mask, sub.index, sub.languages, in.ctx);
        // A copy carries one video track: the others are named, not dropped unsaid.
        for (size_t i = 1; sel->video >= 0 && i < p.video.size(); ++i)
            sel->leftOut.push_back(trackName(in.ctx->streams[p.video[i]]) +
                                   " (only the first video track is copied)");
        // Runs after keptTracks(), so only tracks that were asked for are reported as left out.
        dropUnknownCodecs(&sel->copyAudio, in.ctx, &sel->leftOut);
        dropUnknownCodecs(&sel->copySubtitle, in.ctx, &sel->leftOut);
        sel->subtitleFile = sub.file;
        // A stream its demuxer discards itself is no track of its own (the chapter text
        // track of an MP4, whose cues are the chapters).
        for (int idx : p.other)
            if (in.ctx->streams[idx]->discard < AVDISCARD_ALL)
                sel->extras.push_back(idx);
    } else {
        // An audio index beyond the list leaves audio at -1 without an error or a flag, unlike the
        // subtitle index. Masks and languages play no part in transcoding.
        if (s.audioCodec != WYC_CODEC_NONE && s.audioIndex >= 0 &&
            size_t(s.audioIndex) < p.audio.size())
            sel->audio = p.audio[size_t(s.audioIndex)];
        if (sub.index >= 0 && size_t(sub.index) < p.subtitle.size())
            sel->subtitle = p.subtitle[size_t(sub.index)];
    }
    return found;
}

} // namespace wyc
