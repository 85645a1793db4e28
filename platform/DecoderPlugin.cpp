#include "DecoderPlugin.h"

#include <QRandomGenerator>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace DecoderPlugin
{

const char* const kFileName = "libdvddecoder.so";
const char* const kEntryPoint = "GetDecoderInfo";

bool check(const QString& folder, uint32_t constant)
{
    const QByteArray path = (folder + "/" + kFileName).toLocal8Bit();
    // The file is opened once without following links and checked on that descriptor; the
    // loader then opens that same file through it, so it cannot be swapped in between.
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {
    };
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
              (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
    void* library = nullptr;
    if (ok) {
        const QByteArray byFd = QByteArray("/proc/self/fd/") + QByteArray::number(fd);
        library = ::dlopen(byFd.constData(), RTLD_NOW | RTLD_LOCAL);
        ok = library != nullptr;
    }
    if (ok) {
        using Entry = DecoderInfo* (*)();
        auto entry = reinterpret_cast<Entry>(::dlsym(library, kEntryPoint));
        DecoderInfo* info = entry ? entry() : nullptr;
        const uint32_t challenge = QRandomGenerator::system()->generate();
        ok = info && info->Answer(challenge) == expectedAnswer(challenge, constant);
    }
    if (library)
        ::dlclose(library);
    ::close(fd);
    return ok;
}

} // namespace DecoderPlugin
