#pragma once
#include "CTagFormatBase.h"
#include "CTagPictureChoice.h"

#include <cstdint>
#include <string>
#include <vector>

// The Vorbis comment header packet of an Ogg Vorbis stream. A save lays the new packet
// out in pages of its own, keeps the packets that shared the old pages, and renumbers
// the later pages of the stream.
class COggVorbisTag : public CTagFormatBase
{
public:
    COggVorbisTag(IAudioTagStream* stream, int* result);
    ~COggVorbisTag() override;

    int save() override;

private:
    struct Page;

    int parse() override;
    int parseHeaders();
    void forget() override;
    int readPage(int64_t offset, Page* page);
    // The packet laid out in pages: F full pages and a final one. `header` gives the
    // version, granule position and serial number.
    static std::vector<unsigned char> writePacketPages(const unsigned char* header,
                                                       uint32_t firstSequence, bool lastPage,
                                                       const std::vector<unsigned char>& packet);

    std::string m_vendor;
    bool m_hasVendor = false;
    uint32_t m_idSequence = 0;
    uint32_t m_serial = 0;
    int64_t m_commentStart = 0;
    int64_t m_commentEnd = 0;
    uint32_t m_packetsBefore = 0;
    uint32_t m_commentLength = 0;       // 0 when the file has no comment packet
    std::vector<std::string> m_unknown; // comment entries without a field
    CTagPictureChoice m_pictures;
};
