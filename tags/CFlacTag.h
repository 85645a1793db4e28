#pragma once
#include "CTagFormatBase.h"
#include "CTagPictureChoice.h"

#include <cstdint>
#include <string>
#include <vector>

// The metadata blocks at the start of a FLAC stream: one VORBIS_COMMENT block and the
// PICTURE block of the list's picture are rewritten; every other block is kept in its
// order, the other pictures behind the one written.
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
        bool read;       // its tags are in the list (a picture: the one the list took)
    };

    int parse() override;
    int parseBlocks();
    void forget() override;

    int64_t m_marker = 0;        // offset of "fLaC"
    uint32_t m_tagBlocks = 0;    // comment and picture blocks, headers included
    uint32_t m_metadataSize = 0; // from the marker to the end of the last block
    std::vector<Block> m_blocks;
    std::string m_vendor;
    bool m_hasVendor = false;
    std::vector<std::string> m_unknown; // comment entries without a field
    CTagPictureChoice m_pictures;
};
