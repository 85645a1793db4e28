#pragma once
#include <cstddef>
#include <cstdint>

// Opens, reads and rewrites one input through the tag library, all in memory. Shared by
// the libFuzzer target and the corpus replay test.
void TagFuzzOne(const uint8_t* data, size_t size);
