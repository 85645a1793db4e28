#include "WycLazy.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

namespace
{
std::once_flag g_loaded;
void* g_library = nullptr; // written once under g_loaded, read only after it
std::mutex g_tempMutex;
std::string g_tempDir;    // guarded by g_tempMutex: given to the library as it loads
bool g_tempTaken = false; // guarded by g_tempMutex: the load has taken g_tempDir

void giveTempDir(void* library, const std::string& dir)
{
    using SetTempDir = int (*)(const char*);
    if (auto set = reinterpret_cast<SetTempDir>(dlsym(library, "wyc_global_set_temp_dir")))
        set(dir.c_str());
}

[[noreturn]] void fail(const char* what)
{
    const char* why = dlerror();
    std::fprintf(stderr, "libWYCodec: %s: %s\n", what, why ? why : "unknown reason");
    std::abort();
}

// The library from the program's own search path: its run path, in the build tree as
// installed, and LD_LIBRARY_PATH. The directories are taken from the program's link map and
// tried in turn, because a bare name would be looked up along the run path of whatever calls
// dlopen, which under a sanitizer is the sanitizer's library, not the program.
void* openFromSearchPath()
{
    void* program = dlopen(nullptr, RTLD_NOW);
    Dl_serinfo size;
    if (!program || dlinfo(program, RTLD_DI_SERINFOSIZE, &size) != 0)
        return nullptr;
    std::vector<char> buffer(size.dls_size);
    auto* info = reinterpret_cast<Dl_serinfo*>(buffer.data());
    *info = size;
    void* library = nullptr;
    if (dlinfo(program, RTLD_DI_SERINFOSIZE, info) == 0 &&
        dlinfo(program, RTLD_DI_SERINFO, info) == 0) {
        for (unsigned i = 0; !library && i < info->dls_cnt; ++i) {
            const std::string path = std::string(info->dls_serpath[i].dls_name) + "/libWYCodec.so";
            // Its own libraries stay out of the global scope, so that later loads search fewer.
            library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        }
    }
    dlclose(program);
    return library;
}

void* library()
{
    std::call_once(g_loaded, [] {
        g_library = openFromSearchPath();
        if (!g_library)
            g_library = dlopen("libWYCodec.so", RTLD_NOW | RTLD_LOCAL); // the system's paths
        if (!g_library)
            fail("cannot load");
        // Before any call: the calls of other threads wait for this load.
        std::string dir;
        {
            std::lock_guard<std::mutex> lock(g_tempMutex);
            g_tempTaken = true;
            dir = g_tempDir;
        }
        if (!dir.empty())
            giveTempDir(g_library, dir);
    });
    return g_library;
}
} // namespace

void wycLazySetTempDir(const char* dir)
{
    if (!dir || !*dir)
        return;
    {
        std::lock_guard<std::mutex> lock(g_tempMutex);
        g_tempDir = dir;
        if (!g_tempTaken)
            return;
    }
    giveTempDir(library(), dir);
}

void* wycLazySymbol(const char* name)
{
    void* f = dlsym(library(), name);
    if (!f)
        fail(name);
    return f;
}
