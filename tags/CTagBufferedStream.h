#pragma once
#include "IAudioTagStream.h"

// A read-only 4096-byte read-ahead over another stream, so that byte-wise scans of a
// tag do not reach the system per byte. It must be the inner stream's only reader
// while it lives.
class CTagBufferedStream : public IAudioTagStream
{
public:
    explicit CTagBufferedStream(IAudioTagStream* inner);
    ~CTagBufferedStream() override;
    CTagBufferedStream(const CTagBufferedStream&) = delete;
    CTagBufferedStream& operator=(const CTagBufferedStream&) = delete;

    static constexpr int32_t kBufferSize = 4096;

    int32_t read(void* buffer, int32_t n) override;
    int32_t write(const void* buffer, int32_t n) override;
    int64_t size() override;
    int64_t truncate(int64_t length) override;
    int64_t tell() override;
    int64_t seek(int64_t position) override;

private:
    IAudioTagStream* m_inner;
    unsigned char* m_buffer;
    int32_t m_pos = 0;     // read position inside the buffer
    int32_t m_pending = 0; // buffered bytes not yet returned
};
