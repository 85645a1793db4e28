#pragma once
#include <cstddef>
#include <cstdint>

// A DVD or Blu-ray folder built from arbitrary bytes, read as the import reads a disc.
void DiscFuzzOne(const uint8_t* data, size_t size);
