#pragma once
#include <atomic>
#include <cstdint>
#include <string>

#include "OutputFile.h"
#include "Selection.h"
#include "TranscodeTask.h"

namespace wyc
{

// Copies one source range into the output's copied streams. soundToPictures: a range that
// ends inside the source keeps its sound on to the end of the pictures copied (a merge's next
// source starts after them).
TaskEnd copyRange(const Input& in, const Selection& sel, OutputFile& out, Time start, Time duration,
                  bool soundToPictures, const std::atomic<int>& stop,
                  std::atomic<int64_t>& position, std::string* error);

} // namespace wyc
