#pragma once
#include <cstddef>
#include <cstdint>

// Probes arbitrary bytes as a media stream through every info getter.
void InfoFuzzOne(const uint8_t* data, size_t size);
