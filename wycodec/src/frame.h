// Frames handed to the player's callbacks: one decoded picture with a reference
// count, independent of the player that made it.
#pragma once
#include <cstdint>

struct AVFrame;

namespace wyc
{

// A frame is handed out as a handle (a slot of one table and the slot's generation),
// never as its address: a handle whose last reference was dropped finds no live slot,
// so calls with it answer 0 instead of reading freed memory.
//
// A frame holding `av` (taken over) in library format `format`; null on failure
// (av is then freed).
void* makeFrame(AVFrame* av, int format);
// Drops one reference; frees the frame at zero. False for a handle that is not live.
bool releaseFrame(void* frame);

} // namespace wyc
