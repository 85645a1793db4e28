#include "CTagFileStream.h"

#include <cerrno>
#include <fcntl.h>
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
