#pragma once
// What the fuzz entries share: inputs held in memory files, outputs in the scratch folder,
// the settings of their outputs.
#include <cstddef>
#include <cstdint>
#include <string>

// A memory file holding the bytes, or -1; the library opens it by memoryPath(fd).
int memoryFile(const uint8_t* data, size_t size);
std::string memoryPath(int fd);
// The scratch folder of this process, wyc_fuzz_<pid>_XXXXXX in TMPDIR (else /tmp): made anew
// (mkdtemp) at its first use, which first removes this user's of fuzzing processes that are gone
// (libFuzzer ends on a crash with an abort, which runs no clean-up), and removed at the
// process's normal exit. A folder that cannot be made ends the process.
std::string scratchDir();
// A path in the scratch folder named `name`.
std::string scratchPath(const std::string& name);
// Removes `path` and what it holds, never what a link in it points to.
void removeTree(const std::string& path);

// Output settings quick to encode (small MPEG-4 part 2 pictures, MP2 mono), or the
// defaults for a lossless copy; the caller releases them.
void* fuzzSettings(bool lossless);

// Waits for a started conversion job's end as the converter polls it; the queries pace
// the loop.
void waitForEnd(void* job);
