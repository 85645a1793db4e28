#pragma once
#include <cstddef>
#include <cstdint>

// Arbitrary bytes played: opened, a second of pictures decoded step by step, a seek, steps
// back, a start and stop of playback, closed.
void PlayerFuzzOne(const uint8_t* data, size_t size);
