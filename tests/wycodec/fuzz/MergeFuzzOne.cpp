/*
 * Splits one input into two memory files and merges them into one Matroska file, first
 * transcoding, then as a lossless copy. Both runs write the same scratch path, which is removed
 * afterwards.
 */
#include "MergeFuzzOne.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "FuzzFiles.h"
#include "wycodec.h"

namespace
{

// Waits for the task's end as the merger polls it; the queries pace the loop.
void waitForTask(wyc_merge* m)
{
    while (!wyc_merge_is_completed(m) && !wyc_merge_is_stopped(m)) {
    }
}

void mergeOnce(const std::string& a, const std::string& b, const std::string& output, bool lossless)
{
    wyc_merge* m = lossless ? wyc_merge_create_lossless(-1) : wyc_merge_create(-1);
    wyc_cfg* cfg = fuzzSettings(lossless);
    if (wyc_merge_open(m, output.c_str(), "matroska", cfg) == 1 && wyc_merge_start(m) == 1) {
        for (const std::string* source : {&a, &b}) {
            // A refused source is skipped and the other still tried; an accepted one is waited for
            // before the next is added.
            if (wyc_merge_add_file(m, source->c_str(), 0, 1000000, cfg) != 1)
                continue;
            waitForTask(m);
            wyc_merge_get_position(m);
            wyc_merge_get_error(m);
        }
        wyc_merge_stop(m);
    }
    wyc_cfg_release(cfg);
    wyc_merge_close(m);
    wyc_merge_destroy(m);
}

} // namespace

void MergeFuzzOne(const uint8_t* data, size_t size)
{
    wyc_global_init(1, 0);
    // Four bytes say where the first input ends, the rest is the two inputs.
    if (size < 4)
        return;
    const size_t rest = size - 4;
    // Modulo rest + 1 allows 0 to rest, so either input may be empty. With 10 bytes starting 09 00
    // 00 00, rest is 6 and 9 % 7 cuts after 2, leaving 4.
    const size_t cut =
        (size_t(data[0]) | size_t(data[1]) << 8 | size_t(data[2]) << 16 | size_t(data[3]) << 24) %
        (rest + 1);
    const int a = memoryFile(data + 4, cut);
    const int b = a < 0 ? -1 : memoryFile(data + 4 + cut, rest - cut);
    if (a >= 0 && b >= 0) {
        const std::string output = scratchPath("wyc_merge_fuzz") + ".mkv";
        mergeOnce(memoryPath(a), memoryPath(b), output, false);
        mergeOnce(memoryPath(a), memoryPath(b), output, true);
        std::remove(output.c_str());
    }
    if (a >= 0)
        close(a);
    if (b >= 0)
        close(b);
}
