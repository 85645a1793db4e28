// Process-wide state of the library: the interrupt switch, the scratch folder and
// the frame formats the application accepts.
#pragma once
#include <atomic>
#include <string>
#include <vector>

namespace wyc {

// Library-wide interrupt: while set, every blocking open, probe or read gives up.
extern std::atomic<int> g_interrupt;

// Makes sure FFmpeg and the tables are set up (idempotent, thread-safe); every
// entry point that touches FFmpeg calls it, so use before wyc_global_init is safe.
void ensureInit();

std::string tempDir();
std::vector<int> frameFormats();

// Thread budget of one encoder or decoder: two jobs run side by side.
int codecThreads();

}  // namespace wyc
