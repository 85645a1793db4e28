#pragma once
#include "CTagFormatBase.h"

#include <cstdint>
#include <string>
#include <vector>

// The metadata blocks at the start of a FLAC stream: one VORBIS_COMMENT block and the
// PICTURE blocks are rewritten; every other block is kept in its order.
class CFlacTag : public CTagFormatBase
{
public:
    CFlacTag(IAudioTagStream* stream, int* result);
    ~CFlacTag() override;

    int save() override;

private:
    struct Block {
        int64_t offset; // of the 4-byte header
        int type;
        uint32_t length; // of the body
        bool read;       // its tags are in the list
    };

    int parse() override;
    void forget() override;

    int64_t m_marker = 0;        // offset of "fLaC"
    uint32_t m_tagBlocks = 0;    // comment and picture blocks, headers included
    uint32_t m_metadataSize = 0; // from the marker to the end of the last block
    std::vector<Block> m_blocks;
    std::string m_vendor;
    bool m_hasVendor = false;
    std::vector<std::string> m_unknown; // comment entries without a field
};
