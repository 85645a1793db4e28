#include "CTagFileStream.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string wideToUtf8(const wchar_t* path)
{
    std::string out;
    for (const wchar_t* p = path; *p; ++p) {
        const uint32_t c = static_cast<uint32_t>(*p);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | ((c >> 18) & 0x07));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

}  // namespace

CTagFileStream::CTagFileStream(const wchar_t* path, int mode, int* result)
{
    int flags = -1;
    switch (mode) {
    case TagOpenRead: flags = O_RDONLY; break;
    case TagOpenReadWrite: flags = O_RDWR; break;
    case TagOpenCreate: flags = O_RDWR | O_CREAT | O_TRUNC; break;
    default: break;
    }
    if (path && flags != -1) {
        const std::string p = wideToUtf8(path);
        m_path = p;
        // Non-blocking, so that a FIFO or device path cannot hang the open; only
        // regular files are tag files.
        do {
            m_fd = ::open(p.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
        } while (m_fd < 0 && errno == EINTR);
        struct stat st;
        if (m_fd >= 0 && (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode))) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    if (result)
        *result = m_fd >= 0 ? 0 : -1;
}

CTagFileStream::~CTagFileStream()
{
    abortReplace();
    if (m_fd >= 0)
        ::close(m_fd);
}

int32_t CTagFileStream::read(void* buffer, int32_t n)
{
    if (m_fd < 0 || !buffer || n < 0)
        return -1;
    int32_t done = 0;
    while (done < n) {
        const ssize_t r = ::read(m_fd, static_cast<char*>(buffer) + done, size_t(n - done));
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return done > 0 ? done : -1;
        }
        if (r == 0)
            break;
        done += int32_t(r);
    }
    return done;
}

int32_t CTagFileStream::write(const void* buffer, int32_t n)
{
    if (m_fd < 0 || !buffer || n < 0)
        return -1;
    if (m_replacing && m_originalFd < 0 && startCopy() != 0)
        return -1;
    int32_t done = 0;
    while (done < n) {
        const ssize_t r = ::write(m_fd, static_cast<const char*>(buffer) + done, size_t(n - done));
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (r == 0)
            return -1;
        done += int32_t(r);
    }
    return done;
}

int64_t CTagFileStream::size()
{
    if (m_fd < 0)
        return -1;
    struct stat st;
    if (::fstat(m_fd, &st) != 0)
        return -1;
    return int64_t(st.st_size);
}

int64_t CTagFileStream::truncate(int64_t length)
{
    if (m_fd < 0 || length < 0)
        return -1;
    if (m_replacing && m_originalFd < 0 && startCopy() != 0)
        return -1;
    if (::ftruncate(m_fd, off_t(length)) != 0)
        return -1;
    return int64_t(::lseek(m_fd, 0, SEEK_END));
}

int64_t CTagFileStream::tell()
{
    if (m_fd < 0)
        return -1;
    return int64_t(::lseek(m_fd, 0, SEEK_CUR));
}

int64_t CTagFileStream::seek(int64_t position)
{
    if (m_fd < 0 || position < 0)
        return -1;
    return int64_t(::lseek(m_fd, off_t(position), SEEK_SET));
}

namespace {

bool writeAll(int fd, const unsigned char* p, size_t n)
{
    while (n > 0) {
        const ssize_t r = ::write(fd, p, n);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        p += r;
        n -= size_t(r);
    }
    return true;
}

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};

// The file a rename must replace: the target of a symbolic link, not the link.
std::string resolved(const std::string& path)
{
    char buf[PATH_MAX];
    return ::realpath(path.c_str(), buf) ? std::string(buf) : path;
}

}  // namespace

void CTagFileStream::beginReplace()
{
    abortReplace();
    m_replacing = m_fd >= 0 && !m_path.empty();
}

int CTagFileStream::startCopy()
{
    const std::string target = resolved(m_path);
    const size_t slash = target.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string(".") : target.substr(0, slash);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string name = (slash == std::string::npos ? std::string() : dir + "/") + "." + base + ".tagsave-XXXXXX";
    const off_t position = ::lseek(m_fd, 0, SEEK_CUR);
    std::unique_ptr<unsigned char, FreeDeleter> buf(static_cast<unsigned char*>(std::malloc(1 << 18)));
    if (!buf || position < 0)
        return -1;
    const int copy = ::mkostemp(&name[0], O_CLOEXEC);
    if (copy < 0)
        return -1;
    bool ok = true;
    for (off_t at = 0; ok;) {
        const ssize_t r = ::pread(m_fd, buf.get(), 1 << 18, at);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0) {
            ok = r == 0;
            break;
        }
        ok = writeAll(copy, buf.get(), size_t(r));
        at += r;
    }
    if (!ok || ::lseek(copy, position, SEEK_SET) != position) {
        ::close(copy);
        ::unlink(name.c_str());
        return -1;
    }
    m_originalFd = m_fd;
    m_fd = copy;
    m_copyPath = name;
    return 0;
}

int CTagFileStream::commitReplace()
{
    const bool replacing = m_replacing;
    m_replacing = false;
    if (!replacing || m_originalFd < 0)
        return 0;  // nothing was changed
    struct stat st;
    bool ok = ::fstat(m_originalFd, &st) == 0;
    // The new file takes the place of the old one as the user had it.
    ok = ok && ::fchmod(m_fd, st.st_mode & 07777) == 0;
    ok = ok && ::fchown(m_fd, st.st_uid, st.st_gid) == 0;
    if (ok) {
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        ok = ::futimens(m_fd, times) == 0;
    }
    ok = ok && ::fsync(m_fd) == 0;
    ok = ok && ::rename(m_copyPath.c_str(), resolved(m_path).c_str()) == 0;
    if (!ok) {
        m_replacing = true;
        abortReplace();
        return -1;
    }
    ::close(m_originalFd);
    m_originalFd = -1;
    m_copyPath.clear();
    // The rename itself reaches the disk with the folder.
    const std::string target = resolved(m_path);
    const size_t slash = target.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string(".") : target.substr(0, slash + 1);
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return 0;
}

void CTagFileStream::abortReplace()
{
    m_replacing = false;
    if (m_originalFd < 0)
        return;
    ::close(m_fd);
    ::unlink(m_copyPath.c_str());
    m_fd = m_originalFd;
    m_originalFd = -1;
    m_copyPath.clear();
}
