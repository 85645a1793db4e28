/*
 * Serves small reads from a heap buffer that is refilled 4096 bytes at a time. The inner stream
 * stands at the end of the buffered bytes, so tell subtracts m_pending and seek can step back
 * inside the buffer. Writing is refused.
 */
#include "CTagBufferedStream.h"

#include <cstdlib>
#include <cstring>

CTagBufferedStream::CTagBufferedStream(IAudioTagStream* inner)
    : m_inner(inner), m_buffer(static_cast<unsigned char*>(std::malloc(kBufferSize)))
{
}

CTagBufferedStream::~CTagBufferedStream()
{
    std::free(m_buffer);
}

int32_t CTagBufferedStream::read(void* buffer, int32_t n)
{
    if (!m_inner || !m_buffer || !buffer || n < 0)
        return -1;
    unsigned char* out = static_cast<unsigned char*>(buffer);
    if (m_pending >= n) {
        std::memcpy(out, m_buffer + m_pos, size_t(n));
        m_pos += n;
        m_pending -= n;
        return n;
    }
    const int32_t k = m_pending;
    if (k > 0)
        std::memcpy(out, m_buffer + m_pos, size_t(k));
    m_pos = 0;
    m_pending = 0;
    const int32_t need = n - k;
    // A request that still needs at least a full buffer after the k drained bytes goes straight to
    // the caller's memory. Otherwise need is below 4096, so one refill can cover it.
    if (int64_t(k) + kBufferSize <= n) {
        const int32_t r = m_inner->read(out + k, need);
        return k + (r > 0 ? r : 0);
    }
    const int32_t r = m_inner->read(m_buffer, kBufferSize);
    if (r <= 0)
        return k;
    if (r > need) {
        std::memcpy(out + k, m_buffer, size_t(need));
        m_pos = need;
        m_pending = r - need;
        return n;
    }
    std::memcpy(out + k, m_buffer, size_t(r));
    return k + r;
}

int32_t CTagBufferedStream::write(const void*, int32_t)
{
    return -1;
}

int64_t CTagBufferedStream::size()
{
    return m_inner && m_buffer ? m_inner->size() : -1;
}

int64_t CTagBufferedStream::truncate(int64_t length)
{
    return m_inner && m_buffer ? m_inner->truncate(length) : -1;
}

int64_t CTagBufferedStream::tell()
{
    if (!m_inner || !m_buffer)
        return -1;
    const int64_t p = m_inner->tell();
    return p < 0 ? -1 : p - m_pending;
}

int64_t CTagBufferedStream::seek(int64_t position)
{
    if (!m_inner || !m_buffer)
        return -1;
    // d counts back from the inner position. With inner at 4096 and 4096 bytes filled, seeking to
    // 100 gives d = 3996, m_pos = 100 and m_pending = 3996, without moving the inner stream.
    const int64_t inner = m_inner->tell();
    const int32_t filled = m_pos + m_pending;
    if (inner >= 0 && position >= 0) {
        const int64_t d = inner - position;
        if (d >= 0 && d <= filled) {
            m_pos = filled - int32_t(d);
            m_pending = int32_t(d);
            return position;
        }
    }
    m_pos = 0;
    m_pending = 0;
    return m_inner->seek(position);
}
