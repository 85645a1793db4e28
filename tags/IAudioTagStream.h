#pragma once
#include <cstdint>

// The byte source and sink every tag handler works through. Positions and lengths are
// 64-bit; every operation returns -1 when the stream has nothing to work on.
class IAudioTagStream
{
public:
    virtual int32_t read(void* buffer, int32_t n) = 0;
    virtual int32_t write(const void* buffer, int32_t n) = 0;
    virtual int64_t size() = 0;
    virtual int64_t truncate(int64_t length) = 0;
    virtual int64_t tell() = 0;
    virtual int64_t seek(int64_t position) = 0;
    virtual ~IAudioTagStream() = default;
};
