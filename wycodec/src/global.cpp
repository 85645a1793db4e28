#include "global.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <mutex>
#include <thread>

#include "codec_map.h"
#include "disc.h"
#include "wycodec.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

namespace wyc
{

namespace
{

std::mutex g_mutex;
std::string g_tempDir;

// Blocks from this size on are mapped on their own rather than taken from the heap: the
// standing value, and the one while a video encoder runs (see EncoderMemory).
constexpr int kHeapBlockLimit = 32 << 20;
constexpr int kEncoderBlockLimit = 3 << 20;
std::mutex g_blockMutex;
int g_encoders = 0; // EncoderMemory objects alive; under g_blockMutex
std::vector<int> g_formats{WYC_PIXFMT_YUV420P, WYC_PIXFMT_BGRA};

void logCallback(void* avcl, int level, const char* fmt, va_list vl)
{
    if (level > AV_LOG_WARNING)
        return;
    char line[1024];
    int prefix = 1;
    av_log_format_line2(avcl, level, fmt, vl, line, sizeof line, &prefix);
    std::fputs(line, stderr);
}

} // namespace

void ensureInit()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Each decoder opened (a probe, a thumbnail, a seek) takes picture buffers of
        // megabytes. Left to glibc's defaults they are mapped fresh from the system each time
        // and given back at once, so every one costs page faults and a kernel zeroing before
        // FFmpeg zeroes it again: most of the CPU of reading many 1080p files. Kept in the heap,
        // freed buffers serve the next decoder. A running encoder lowers it (EncoderMemory).
        mallopt(M_MMAP_THRESHOLD, kHeapBlockLimit);
        mallopt(M_TRIM_THRESHOLD, 128 << 20);
        av_log_set_level(AV_LOG_WARNING);
        av_log_set_callback(logCallback);
        codecMapInit();
    });
}

EncoderMemory::EncoderMemory()
{
    ensureInit();
    std::lock_guard<std::mutex> lock(g_blockMutex);
    if (g_encoders++ == 0)
        mallopt(M_MMAP_THRESHOLD, kEncoderBlockLimit);
}

EncoderMemory::~EncoderMemory()
{
    std::lock_guard<std::mutex> lock(g_blockMutex);
    if (--g_encoders == 0)
        mallopt(M_MMAP_THRESHOLD, kHeapBlockLimit);
}

std::string tempDir()
{
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (!g_tempDir.empty())
            return g_tempDir;
    }
    const char* tmp = std::getenv("TMPDIR");
    return tmp && *tmp ? tmp : "/tmp";
}

std::vector<int> frameFormats()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_formats;
}

int codecThreads()
{
    return 0;
}

int previewThreads()
{
    unsigned n = std::thread::hardware_concurrency();
    return std::max(1, static_cast<int>(n / 2));
}

} // namespace wyc

using namespace wyc;

extern "C" {

WYC_API int wyc_global_init(int /*mode*/, int /*flags*/)
{
    ensureInit();
    return 1;
}

WYC_API int wyc_global_set_temp_dir(const char* dir)
{
    if (!dir || !*dir)
        return 0;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_tempDir = dir;
    }
    // Set once at start: what a run of the program that died left there goes now. Cleared here
    // rather than at init, which comes first and would look in a folder the program never uses.
    disc::clearStaleDiscFolders(dir);
    return 1;
}

WYC_API int wyc_global_set_frame_formats(const int* formats, unsigned int count)
{
    if (!formats || count == 0)
        return 0;
    std::vector<int> accepted;
    for (unsigned i = 0; i < count && i < 16; ++i)
        if (formats[i] == WYC_PIXFMT_YUV420P || formats[i] == WYC_PIXFMT_BGRA)
            accepted.push_back(formats[i]);
    std::lock_guard<std::mutex> lock(g_mutex);
    g_formats = accepted;
    return 1;
}

WYC_API int wyc_global_set_interrupt(int on)
{
    g_interrupt = on ? 1 : 0;
    return 1;
}

WYC_API int wyc_global_op1(int value)
{
    return wyc_global_set_interrupt(value);
}

} // extern "C"
