#pragma once
#include "CTagFormatBase.h"

// The fixed 128-byte ID3v1 tag at the end of a file.
class CId3v1Tag : public CTagFormatBase
{
public:
    CId3v1Tag(IAudioTagStream* stream, int* result);
    ~CId3v1Tag() override;

    int save() override;

private:
    int parse() override;
    void forget() override;
};
