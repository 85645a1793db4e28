// What a player handle has open, for an info handle opened on the same media.
#pragma once
#include "media_io.h"

namespace wyc
{

// False when the handle is no player or has nothing open.
bool playerSource(void* handle, Source* source, int* program);

} // namespace wyc
