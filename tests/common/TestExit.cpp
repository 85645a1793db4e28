// Linked into every test. Qt Test runs a watchdog thread beside the test functions; the
// thread drops its last reference to its thread data on its own way out, which can still
// be under way when main returns, and the leak check at exit then reports that data.
// Before the check runs, wait for such threads to be gone.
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

// Handlers registered later run earlier: this one runs before the sanitizer's leak check,
// which is registered when the runtime starts.
const int registered = std::atexit(waitForEndingThreads);
} // namespace
