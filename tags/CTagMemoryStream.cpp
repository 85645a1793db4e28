/*
 * Serves stream calls from a caller's buffer, keeping 0 <= m_pos <= m_length <= m_capacity. Reads
 * and writes are one clamped move in transfer, with source and target swapped.
 */
#include "CTagMemoryStream.h"

#include <algorithm>
#include <cstring>

CTagMemoryStream::CTagMemoryStream(void* buffer, int64_t capacity)
    : m_data(static_cast<unsigned char*>(buffer)), m_capacity(capacity < 0 ? 0 : capacity),
      m_length(m_capacity)
{
}

int32_t CTagMemoryStream::transfer(void* to, const void* from, int32_t n)
{
    if (!m_data || !to || !from || n < 0)
        return -1;
    // With length 10 and position 8, a request for 5 moves 2. Writes are cut the same way and
    // never extend the length.
    const int64_t k = std::min<int64_t>(n, m_length - m_pos);
    if (k <= 0)
        return 0;
    std::memmove(to, from, size_t(k));
    m_pos += k;
    return int32_t(k);
}

int32_t CTagMemoryStream::read(void* buffer, int32_t n)
{
    return transfer(buffer, m_data + m_pos, n);
}

int32_t CTagMemoryStream::write(const void* buffer, int32_t n)
{
    return transfer(m_data + m_pos, buffer, n);
}

int64_t CTagMemoryStream::size()
{
    return m_data ? m_length : -1;
}

int64_t CTagMemoryStream::truncate(int64_t length)
{
    if (!m_data || length < 0)
        return -1;
    // Growing back uncovers whatever the buffer holds there; nothing is zeroed.
    m_length = std::min(length, m_capacity);
    m_pos = std::min(m_pos, m_length);
    return m_length;
}

int64_t CTagMemoryStream::tell()
{
    return m_data ? m_pos : -1;
}

int64_t CTagMemoryStream::seek(int64_t position)
{
    if (!m_data || position < 0)
        return -1;
    m_pos = std::min(position, m_length);
    return m_pos;
}
