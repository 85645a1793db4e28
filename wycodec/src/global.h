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

// While one exists, blocks of 3 MiB and more are mapped on their own instead of coming
// from the heap, which otherwise keeps blocks up to 32 MiB for the next decoder. The H.264
// encoder takes its pictures aligned to 2 MiB (from 1.75 MiB on, so that a block with its
// alignment is 3.75 MiB at least) and marks them for huge pages. Taken from the heap, the
// last 2 MiB of each was already touched by the heap's own bookkeeping when the encoder
// marks it, so the kernel backs it with 4 KiB pages: for a 720p picture, all of it. The
// reference pictures that motion search reads then cost a page fault per 4 KiB on first
// use and far more address translation. A conversion holds one for its video encoder's
// life; a 1080p decoder's pictures (2 MiB a plane) stay in the heap meanwhile. A block the
// heap already holds free is still taken from there, whatever the size.
class EncoderMemory
{
public:
    EncoderMemory();
    ~EncoderMemory();
    EncoderMemory(const EncoderMemory&) = delete;
    EncoderMemory& operator=(const EncoderMemory&) = delete;
};

// The folder for the library's temporary files: the one the application set, else
// TMPDIR, else /tmp.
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
