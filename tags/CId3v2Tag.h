#pragma once
#include "CTagFormatBase.h"
#include "CTagPictureChoice.h"

#include <cstdint>
#include <vector>

// The ID3v2 tag at the start of a file. Reads versions 2.2 to 2.4 and writes 2.3.
// Frames it has no field for (chapters, user texts, private data...) and the pictures
// other than the list's are kept and written back unchanged.
class CId3v2Tag : public CTagFormatBase
{
public:
    CId3v2Tag(IAudioTagStream* stream, int* result);
    ~CId3v2Tag() override;

    int save() override;

    // Size of the tag found at offset 0 (header, body and footer), 0 when none.
    int64_t tagSize() const { return m_tagSize; }

private:
    int parse() override;
    int parseTag();
    void forget() override;
    void readFrames(const unsigned char* body, size_t len, int major, bool tagUnsync);
    bool readFrame(const char* id, const unsigned char* d, size_t n, int major);
    bool readPicture(const char* frame, const unsigned char* d, size_t n, int major);
    void readText(int id, int encoding, const unsigned char* p, size_t n);

    int64_t m_tagSize = 0;
    std::vector<unsigned char> m_kept; // unhandled frames, in ID3v2.3 form
    CTagPictureChoice m_pictures;
};
