#pragma once
#include "CTagFormatBase.h"
#include "CTagPictureChoice.h"

#include <cstdint>
#include <vector>

// iTunes-style metadata (moov/udta/meta/ilst) of an MP4 file. A rewrite replaces the
// meta atom; the other children of udta (such as chapters), items without a field and the
// pictures of covr other than the list's are kept, and the chunk offsets of every track
// follow a change of moov's size.
class CMp4Tag : public CTagFormatBase
{
public:
    CMp4Tag(IAudioTagStream* stream, int* result);
    ~CMp4Tag() override;

    int save() override;

private:
    friend int TagFixChunkOffsets(IAudioTagStream* stream, int64_t start, int64_t length,
                                  int64_t delta);

    struct Table {
        int64_t offset; // of the entries
        bool wide;      // co64
        std::vector<uint64_t> entries;
    };

    int parse() override;
    void forget() override;
    bool readItemData(const unsigned char* type, int id, const unsigned char* p, size_t n);
    void readCovers(int64_t offset, int64_t size);
    int collectTables(int64_t start, int64_t length, int64_t delta, std::vector<Table>* tables);
    // Writes the corrected tables; those at or behind `movedFrom` are `shift` further on.
    int writeTables(const std::vector<Table>& tables, int64_t movedFrom, int64_t shift);

    bool m_unkeepable = false; // a udta child we cannot carry over: no rewrite then
    int64_t m_moovOffset = 0;
    int64_t m_moovSize = 0;
    int64_t m_udtaOffset = 0;
    int64_t m_udtaSize = 0;
    int m_moovExtra = 0; // 8 when moov has a 64-bit size
    bool m_fragmented = false;
    std::vector<unsigned char> m_udtaKept;   // children of udta that are not ours
    std::vector<unsigned char> m_ilstKept;   // items without a field
    std::vector<unsigned char> m_coversKept; // children of covr but the list's picture
    CTagPictureChoice m_pictures;
};

// Adds delta to every chunk offset above `start` in the tracks of moov's body
// [start, start + length). Nothing when delta is 0 or moov ends the file. 0, or -1 when
// a table cannot be read or would overflow; nothing is written then.
int TagFixChunkOffsets(IAudioTagStream* stream, int64_t start, int64_t length, int64_t delta);
