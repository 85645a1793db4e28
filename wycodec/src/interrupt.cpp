// The library-wide interrupt switch, in a file of its own: the disc probe program, which
// is built from the disc sources alone, reads it too.
#include "global.h"

namespace wyc
{

std::atomic<int> g_interrupt{0};

} // namespace wyc
