#include "FuzzFiles.h"

#include <dirent.h>
#include <ftw.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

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

namespace
{

const char kScratch[] = "wyc_fuzz_";

int removeScratchEntry(const char* path, const struct stat*, int, FTW*)
{
    return std::remove(path);
}

// Removes this user's scratch folders in `root` (wyc_fuzz_<pid>_XXXXXX) of processes that are
// gone; never another user's, nor what a link points to.
void removeStaleScratch(const std::string& root)
{
    DIR* d = opendir(root.c_str());
    if (!d)
        return;
    std::vector<std::string> stale;
    const size_t prefix = std::strlen(kScratch);
    while (dirent* e = readdir(d)) {
        if (std::strncmp(e->d_name, kScratch, prefix) != 0)
            continue;
        char* end = nullptr;
        const long pid = std::strtol(e->d_name + prefix, &end, 10);
        if (end == e->d_name + prefix || *end != '_' || std::strlen(end + 1) != 6 || pid <= 0 ||
            pid == getpid() || kill(pid_t(pid), 0) == 0 || errno != ESRCH)
            continue;
        const std::string path = root + "/" + e->d_name;
        struct stat st;
        if (lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid())
            stale.push_back(path);
    }
    closedir(d);
    for (const std::string& path : stale)
        removeTree(path);
}

} // namespace

void removeTree(const std::string& path)
{
    nftw(path.c_str(), removeScratchEntry, 16, FTW_DEPTH | FTW_PHYS);
}

std::string scratchDir()
{
    // Never destroyed: the exit handler reads it after the static objects are gone.
    static const std::string* dir = [] {
        const char* tmp = std::getenv("TMPDIR");
        const std::string root = tmp && *tmp ? tmp : "/tmp";
        removeStaleScratch(root);
        // A fresh folder of this user's own (mkdtemp: 0700, never one that was there, which in
        // a shared folder may be another user's), or no run at all.
        std::string name = root + "/" + kScratch + std::to_string(getpid()) + "_XXXXXX";
        if (!mkdtemp(&name[0])) {
            std::fprintf(stderr, "cannot make a scratch folder in %s: %s\n", root.c_str(),
                         std::strerror(errno));
            std::abort();
        }
        auto* made = new std::string(name);
        std::atexit([] { removeTree(*dir); });
        return made;
    }();
    return *dir;
}

std::string scratchPath(const std::string& name)
{
    return scratchDir() + "/" + name;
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
