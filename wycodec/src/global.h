// Process-wide state of the library: the interrupt switch, the scratch folder and
// the frame formats the application accepts.
#pragma once
#include <atomic>
#include <string>
#include <vector>

namespace wyc
{

// Library-wide interrupt: while set, every blocking open, probe or read gives up.
extern std::atomic<int> g_interrupt;

// Makes sure FFmpeg and the tables are set up (idempotent, thread-safe); every
// entry point that touches FFmpeg calls it, so use before wyc_global_init is safe.
void ensureInit();

std::string tempDir();
std::vector<int> frameFormats();

// Thread count of a conversion's encoder or decoder: 0, FFmpeg's automatic count for
// the machine. Two jobs side by side still gain over one after another at that count
// (bench_engine measures it), so the cores are not shared out between jobs.
int codecThreads();

// Thread count of the preview player's video decoder: frame threads delay every
// picture after a seek by one frame each, which a step or a scrub feels.
int previewThreads();

} // namespace wyc
