#include "pipeline.h"

#include <cstdio>

namespace wyc
{

TaskEnd feedRange(const Input& in, const Settings& s, const Selection& sel, OutputFile& out,
                  Time start, Time duration, bool lossless, bool padToAlign,
                  const std::atomic<int>& stop, std::atomic<int64_t>& position, std::string* error)
{
    // A disc title ends at its listed length: a damaged time stamp past it is no part of it.
    const int64_t titleUs = in.titleUs;
    if (titleUs > 0 && int64_t(start) < titleUs &&
        (duration == 0 || int64_t(start + duration) > titleUs))
        duration = Time(titleUs) - start;
    TaskEnd end;
    if (lossless) {
        end = copyRange(in, sel, out, start, duration, padToAlign, stop, position, error);
    } else {
        TranscodeTask task(in, s, sel, start, duration);
        end = task.prepare(out, error) ? task.run(out, stop, position, padToAlign, error)
                                       : TaskEnd::Failed;
    }
    // ... and its data must reach that length: the disc library may end a damaged title early.
    const int64_t kSlackUs = 500000;
    if (end == TaskEnd::Completed && titleUs > 0 && int64_t(start) < titleUs &&
        position.load() + kSlackUs < int64_t(duration)) {
        char text[160];
        std::snprintf(
            text, sizeof text,
            "read: the title's data ends at %.1f s of its %.1f s; the rest cannot be read",
            double(int64_t(start) + position.load()) / 1e6, double(titleUs) / 1e6);
        if (error)
            *error = text;
        end = TaskEnd::Failed;
    }
    return end;
}

} // namespace wyc
