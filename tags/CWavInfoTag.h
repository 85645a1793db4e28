#pragma once
#include "CTagFormatBase.h"
#include <vector>

#include <cstdint>

// The RIFF "LIST" "INFO" chunk of a WAVE file.
class CWavInfoTag : public CTagFormatBase
{
public:
    CWavInfoTag(IAudioTagStream* stream, int* result);
    ~CWavInfoTag() override;

    int save() override;

private:
    int parse() override;
    void forget() override;
    int writeRiffSize(int64_t size);

    uint32_t m_riffSize = 0;
    uint32_t m_listOffset = 0; // 0 when there is no INFO list
    uint32_t m_listSize = 0;   // header included
    // Where a new list may go: the end of the last chunk when the chunks fill the RIFF
    // data exactly, 0 when they do not add up.
    int64_t m_appendAt = 0;
    std::vector<unsigned char> m_kept; // sub-chunks with no field, as read
};
