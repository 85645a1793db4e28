#include "ConvFuzzOne.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

#include "wycodec.h"

namespace
{

// Waits for the job's end as the converter polls it; the queries pace the loop.
void waitForEnd(wyc_conv* job)
{
    while (!wyc_conv_is_completed(job) && !wyc_conv_is_stopped(job)) {
    }
}

void convertOnce(const std::string& source, const std::string& output, bool lossless)
{
    wyc_conv* job = lossless ? wyc_conv_create_lossless(-1) : wyc_conv_create(-1);
    wyc_cfg* cfg = wyc_cfg_create();
    if (!lossless) {
        wyc_cfg_op1(cfg, 1);
        wyc_cfg_op2(cfg, 1);
        wyc_cfg_set_video_codec(cfg, 13);      // MPEG-4 part 2: quick to encode
        wyc_cfg_set_audio_codec(cfg, 0x15000); // MP2
        wyc_cfg_set_video_size(cfg, 64, 48);
        wyc_cfg_set_audio_sample_rate(cfg, 22050);
        wyc_cfg_set_audio_channels(cfg, 1);
    }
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
    wyc_global_init(1, 0);
    // The source lives in memory; the library opens it by its descriptor's path.
    const int fd = memfd_create("wyc_conv_fuzz", 0);
    if (fd < 0)
        return;
    size_t written = 0;
    while (written < size) {
        const ssize_t n = write(fd, data + written, size - written);
        if (n <= 0)
            break;
        written += size_t(n);
    }
    if (written == size) {
        const std::string source = "/proc/self/fd/" + std::to_string(fd);
        const char* dir = std::getenv("TMPDIR");
        const std::string output = std::string(dir && *dir ? dir : "/tmp") + "/wyc_conv_fuzz_" +
                                   std::to_string(getpid()) + ".mkv";
        convertOnce(source, output, false);
        convertOnce(source, output, true);
        std::remove(output.c_str());
    }
    close(fd);
}
