#pragma once
#include <cstddef>
#include <cstdint>

// Two inputs cut from arbitrary bytes merged into one file, transcoded, then copied.
void MergeFuzzOne(const uint8_t* data, size_t size);
