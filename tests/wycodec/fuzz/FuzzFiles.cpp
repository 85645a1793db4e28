#include "FuzzFiles.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>

#include "wycodec.h"

int memoryFile(const uint8_t* data, size_t size)
{
    const int fd = memfd_create("wyc_fuzz", 0);
    if (fd < 0)
        return -1;
    size_t written = 0;
    while (written < size) {
        const ssize_t n = write(fd, data + written, size - written);
        if (n <= 0) {
            close(fd);
            return -1;
        }
        written += size_t(n);
    }
    return fd;
}

std::string memoryPath(int fd)
{
    return "/proc/self/fd/" + std::to_string(fd);
}

std::string scratchPath(const std::string& name)
{
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/" + name + "_" + std::to_string(getpid());
}

void* fuzzSettings(bool lossless)
{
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
    return cfg;
}

void waitForEnd(void* job)
{
    while (!wyc_conv_is_completed(job) && !wyc_conv_is_stopped(job)) {
    }
}
