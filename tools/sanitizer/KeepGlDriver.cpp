// Linked into every program of a sanitizer build (tests, tools, the program), nothing else.
// Under X, Qt loads Mesa's GL driver, which keeps a few allocations in its own globals and
// unloads with the display connection, before the leak check at exit. The check then finds
// them unreachable, in a library that is gone and so has no name the suppressions could
// match. Loaded here once more and never unloaded, the driver keeps them reachable.
#include <dlfcn.h>

#include <cstdlib>
#include <cstring>

namespace
{
void* keepGlDriver()
{
    const char* display = std::getenv("DISPLAY");
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (!display || !*display || (platform && std::strncmp(platform, "xcb", 3) != 0))
        return nullptr;
    // Mesa's drivers are one library under several names; the software one always exists.
    return dlopen(VC_DRI_DIR "/swrast_dri.so", RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE);
}
void* const glDriver = keepGlDriver();
} // namespace
