#pragma once
#include "CTagFormatBase.h"
#include "CTagPictureChoice.h"

#include <cstdint>
#include <vector>

// The tags of an ASF (WMA) file: Content Description, Extended Content Description and
// Metadata Library objects of the header object, which a save rebuilds. Descriptors and
// records without a field, pictures other than the list's, and the rating, are kept.
class CAsfTag : public CTagFormatBase
{
public:
    CAsfTag(IAudioTagStream* stream, int* result);
    ~CAsfTag() override;

    int save() override;

    // Reads one descriptor or record value into the list. False for a picture the list
    // does not take (CTagPictureChoice), which the caller keeps as it is.
    bool readDescriptorValue(int id, bool fromZero, int type, const unsigned char* value,
                             size_t length);

private:
    int parse() override;
    int parseHeader();
    void forget() override;
    void readContentDescription(const unsigned char* p, size_t n);
    void readExtendedContent(const unsigned char* p, size_t n);
    void readHeaderExtension(const unsigned char* p, size_t n);

    int64_t m_headerSize = 0;
    int64_t m_tagObjects = 0; // bytes of the tag objects read
    uint32_t m_objectCount = 0;
    std::vector<unsigned char> m_rating;          // the Content Description rating, UTF-16LE
    std::vector<unsigned char> m_keptDescriptors; // Extended Content descriptors without a field
    std::vector<unsigned char> m_keptRecords;     // Metadata Library records without a field
    uint32_t m_keptDescriptorCount = 0;
    uint32_t m_keptRecordCount = 0;
    CTagPictureChoice m_pictures;
};
