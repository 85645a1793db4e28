#pragma once
#include "IAudioTagStream.h"

// A window on another stream whose position 0 is `base` of the inner stream.
class CTagOffsetStream : public IAudioTagStream
{
public:
    CTagOffsetStream(IAudioTagStream* inner, int64_t base);

    int32_t read(void* buffer, int32_t n) override;
    int32_t write(const void* buffer, int32_t n) override;
    int64_t size() override;
    int64_t truncate(int64_t length) override;
    int64_t tell() override;
    int64_t seek(int64_t position) override;

private:
    int64_t shifted(int64_t inner) const { return inner < 0 ? -1 : inner - m_base; }

    IAudioTagStream* m_inner;
    int64_t m_base;
};
