#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "OutputFile.h"
#include "Selection.h"

namespace wyc
{

// Result of running a task.
enum class TaskEnd { Completed, Stopped, Failed };

// Transcodes one source range into the output's encoders.
class TranscodeTask
{
public:
    TranscodeTask(const Input& in, const Settings& s, const Selection& sel, Time start,
                  Time duration);
    ~TranscodeTask();
    bool prepare(OutputFile& out, std::string* error);
    // padToAlign: fill the shorter of audio and video with silence or black at the end.
    TaskEnd run(OutputFile& out, const std::atomic<int>& stop, std::atomic<int64_t>& position,
                bool padToAlign, std::string* error);

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

} // namespace wyc
