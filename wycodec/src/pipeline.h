// The work shared by conversion jobs and merges: an output file with its encoders
// or copied streams, and tasks that feed one source range into it.
//
// Threads: an OutputFile and a task are set up by the caller's thread (the job's or
// merger's API lock held: open, start, add) and then used only by the worker thread
// of that job or merger, until the worker is joined. The exceptions are named at the
// fields: the video encoder thread, a running task's edit thread (the video side of
// the output), and the muxer, which all of them write.
//
// Each part has its file: Selection (the source streams a task reads), OutputFile,
// Timeline, TranscodeTask and copy_range.
#pragma once
#include "OutputFile.h"
#include "Selection.h"
#include "Timeline.h"
#include "TranscodeTask.h"
#include "copy_range.h"
#include "disc.h"
#include "info.h"

namespace wyc
{

// Opens a job's source (a disc title when `disc`, whose choice of title it takes out of
// `s`) and picks the streams it reads; null, with *error, when any of it fails.
inline std::unique_ptr<Input> openSource(const char* path, bool disc, bool lossless, Settings* s,
                                         const std::atomic<int>* stop, Selection* sel,
                                         std::string* error)
{
    Source src;
    src.path = path;
    if (disc && !openDiscSource(path, s, &src, stop, error))
        return nullptr;
    std::unique_ptr<Input> in = openInput(src, stop, error);
    if (!in || !selectStreams(*in, *s, lossless, sel, error))
        return nullptr;
    return in;
}

// The output's streams for the selection: copied when `lossless`, encoded otherwise
// (everyKindAsked as OutputFile::addEncoders).
inline bool addStreams(OutputFile& out, const Input& in, const Selection& sel, const Settings& s,
                       bool lossless, std::string* error, bool everyKindAsked = false)
{
    return lossless ? out.addCopies(in, sel, s, error)
                    : out.addEncoders(s, in, sel, error, everyKindAsked);
}

// Feeds one source range into `out`: copied as it is when `lossless`, converted by a
// TranscodeTask otherwise (padToAlign as TranscodeTask::run; when copying, the sound runs
// on to the pictures' end).
TaskEnd feedRange(const Input& in, const Settings& s, const Selection& sel, OutputFile& out,
                  Time start, Time duration, bool lossless, bool padToAlign,
                  const std::atomic<int>& stop, std::atomic<int64_t>& position, std::string* error);

} // namespace wyc
