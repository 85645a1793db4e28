// Linked into every test. Qt Test runs a watchdog thread beside the test functions; the
// thread drops its last reference to its thread data on its own way out, which can still
// be under way when main returns, and the leak check at exit then reports that data.
// Before the check runs, wait for such threads to be gone.
#include <dlfcn.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <string>
#include <thread>

namespace
{
// Threads started through a QThread without a class or object name of their own carry
// the name "QThread", as Qt Test's watchdog does.
bool plainQThreadAlive()
{
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks)
        return false;
    bool alive = false;
    while (dirent* entry = readdir(tasks)) {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
        std::string name;
        if (std::getline(comm, name) && name == "QThread") {
            alive = true;
            break;
        }
    }
    closedir(tasks);
    return alive;
}

void waitForEndingThreads()
{
    // Bounded: a thread that never ends is reported by the check as it would be anyway.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (plainQThreadAlive() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Under X, Qt loads Mesa's software GL driver, which leaks a little in a library the leak
// suppressions name (lsan.supp); the driver is unloaded when the display closes, before the
// check, and a leak in an unloaded library has no name to match. Keep it loaded. Our programs
// a test starts (galleries, screenshots, the program) load it too: their allocation stacks
// are taken the slow way instead, which reaches past the driver's frames into libraries that
// stay loaded. The sanitizer has read this process's settings already; only children see it.
void* pinGlDriver()
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (!platform || std::strcmp(platform, "xcb") != 0)
        return nullptr;
    if (const char* lsan = std::getenv("LSAN_OPTIONS")) {
        const std::string options = std::string(lsan) + ":fast_unwind_on_malloc=0";
        setenv("LSAN_OPTIONS", options.c_str(), 1);
    }
    return dlopen(VC_DRI_DIR "/swrast_dri.so", RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE);
}
void* const glDriver = pinGlDriver();

// Handlers registered later run earlier: this one runs before the sanitizer's leak check,
// which is registered when the runtime starts.
const int registered = std::atexit(waitForEndingThreads);
} // namespace
