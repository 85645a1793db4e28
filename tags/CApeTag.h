#pragma once
#include "CTagFormatBase.h"
#include "CTagPictureChoice.h"
#include <vector>

#include <cstdint>

// The APEv2 tag at the end of a file, before an ID3v1 tag when there is one.
class CApeTag : public CTagFormatBase
{
public:
    CApeTag(IAudioTagStream* stream, int* result);
    ~CApeTag() override;

    int save() override;

private:
    int parse() override;
    int parseTag();
    void forget() override;
    int64_t dataEnd();

    int64_t m_offset = 0; // the tag's header, or its first item without a header
    uint32_t m_size = 0;  // header, items and footer; 0 when the file has none
    // Items with no field (ReplayGain and the like) and the cover items the list did not
    // take, as read, written back unchanged.
    std::vector<unsigned char> m_kept;
    uint32_t m_keptCount = 0;
    std::vector<unsigned char> m_keptFront; // a front cover item the list did not take
    CTagPictureChoice m_pictures;
};
