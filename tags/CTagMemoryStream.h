#pragma once
#include "IAudioTagStream.h"

// A stream over a caller's buffer (not owned). Reads and writes stay inside the
// current length, which can shrink and grow back up to the capacity.
class CTagMemoryStream : public IAudioTagStream
{
public:
    CTagMemoryStream(void* buffer, int64_t capacity);

    int32_t read(void* buffer, int32_t n) override;
    int32_t write(const void* buffer, int32_t n) override;
    int64_t size() override;
    int64_t truncate(int64_t length) override;
    int64_t tell() override;
    int64_t seek(int64_t position) override;

private:
    int32_t transfer(void* to, const void* from, int32_t n);

    unsigned char* m_data;
    int64_t m_capacity;
    int64_t m_length;
    int64_t m_pos = 0;
};
