/*
 * Forwards calls to the inner stream, adding m_base to positions on the way in and subtracting it
 * from results.
 */
#include "CTagOffsetStream.h"

CTagOffsetStream::CTagOffsetStream(IAudioTagStream* inner, int64_t base)
    : m_inner(inner), m_base(base)
{
}

// Starts at the inner stream's current position, so seek through this window first, or the read
// may begin before the base.
int32_t CTagOffsetStream::read(void* buffer, int32_t n)
{
    return m_inner ? m_inner->read(buffer, n) : -1;
}

int32_t CTagOffsetStream::write(const void* buffer, int32_t n)
{
    return m_inner ? m_inner->write(buffer, n) : -1;
}

int64_t CTagOffsetStream::size()
{
    return m_inner ? shifted(m_inner->size()) : -1;
}

int64_t CTagOffsetStream::truncate(int64_t length)
{
    return m_inner ? shifted(m_inner->truncate(length + m_base)) : -1;
}

int64_t CTagOffsetStream::tell()
{
    return m_inner ? shifted(m_inner->tell()) : -1;
}

int64_t CTagOffsetStream::seek(int64_t position)
{
    if (!m_inner || position < 0)
        return -1;
    return shifted(m_inner->seek(position + m_base));
}
