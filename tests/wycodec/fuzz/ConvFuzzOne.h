#pragma once
#include <cstddef>
#include <cstdint>

// One short conversion of arbitrary bytes: transcoded, then copied losslessly.
void ConvFuzzOne(const uint8_t* data, size_t size);
