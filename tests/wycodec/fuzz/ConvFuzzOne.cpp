/*
 * Runs arbitrary bytes through a transcoding and then a lossless job, each limited to the first
 * second and writing to the same scratch path, which is removed afterwards.
 */
#include "ConvFuzzOne.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "FuzzFiles.h"
#include "wycodec.h"

namespace
{

void convertOnce(const std::string& source, const std::string& output, bool lossless)
{
    wyc_conv* job = lossless ? wyc_conv_create_lossless(-1) : wyc_conv_create(-1);
    wyc_cfg* cfg = fuzzSettings(lossless);
    // Damaged input may be refused at any step; the cleanup below runs either way.
    if (wyc_conv_open(job, source.c_str(), output.c_str(), "matroska", cfg) == 1 &&
        wyc_conv_set_range(job, 0, 1000000) == 1 && wyc_conv_start(job) == 1) {
        waitForEnd(job);
        wyc_conv_get_position(job);
        wyc_conv_get_error(job);
    }
    wyc_cfg_release(cfg);
    wyc_conv_close(job);
    wyc_conv_destroy(job);
}

} // namespace

void ConvFuzzOne(const uint8_t* data, size_t size)
{
    // The descriptor must stay open until both jobs end, since their source path refers to it.
    wyc_global_init(1, 0);
    // The source lives in memory; the library opens it by its descriptor's path.
    const int fd = memoryFile(data, size);
    if (fd < 0)
        return;
    const std::string output = scratchPath("wyc_conv_fuzz") + ".mkv";
    convertOnce(memoryPath(fd), output, false);
    convertOnce(memoryPath(fd), output, true);
    std::remove(output.c_str());
    close(fd);
}
