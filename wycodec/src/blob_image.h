// Pictures handed out as complete 32-bit BMP files, and byte blocks (wyc_blob).
#pragma once
#include <cstdint>
#include <vector>

namespace wyc
{

// Allocates a BMP file (malloc'd, freed by freeBmp) from top-down BGRA rows.
unsigned char* makeBmp(const uint8_t* bgra, int width, int height, int stride);
void freeBmp(unsigned char* bmp);

} // namespace wyc
