#pragma once
// What the fuzz entries share: inputs held in memory files, outputs in the scratch folder,
// the settings of their outputs.
#include <cstddef>
#include <cstdint>
#include <string>

// A memory file holding the bytes, or -1; the library opens it by memoryPath(fd).
int memoryFile(const uint8_t* data, size_t size);
std::string memoryPath(int fd);
// A path in TMPDIR (else /tmp) named after `name` and this process.
std::string scratchPath(const std::string& name);

// Output settings quick to encode (small MPEG-4 part 2 pictures, MP2 mono), or the
// defaults for a lossless copy; the caller releases them.
void* fuzzSettings(bool lossless);

// Waits for a started conversion job's end as the converter polls it; the queries pace
// the loop.
void waitForEnd(void* job);
