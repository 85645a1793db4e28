/*
 * Reads and rewrites the INFO list of a RIFF WAVE file. parse walks the top-level chunks,
 * remembers where the first INFO list lies and where a new one could go, and turns known items
 * into fields, with unknown ones kept as raw bytes. save builds a complete list from both, resizes
 * the old region to fit, writes the list and then the RIFF size, and updates the remembered
 * positions so that it can run again.
 */
#include "CWavInfoTag.h"

#include "CTagFieldList.h"
#include "TagDataMove.h"
#include "TagIo.h"

#include <cstring>
#include <vector>

namespace
{

const TagIo::KeyId kWavKeys[] = {
    {"INAM", TagFieldTitle},   {"IART", TagFieldArtist},    {"IPRD", TagFieldAlbum},
    {"IGNR", TagFieldGenre},   {"ICRD", TagFieldYear},      {"IPRT", TagFieldTrack},
    {"ICMT", TagFieldComment}, {"ICOP", TagFieldCopyright}, {"TITL", TagFieldTitle},
    {"GENR", TagFieldGenre},   {"YEAR", TagFieldYear},      {"ITRK", TagFieldTrack},
    {"TRCK", TagFieldTrack},   {"CMNT", TagFieldComment},   {"COMM", TagFieldComment},
};

} // namespace

CWavInfoTag::CWavInfoTag(IAudioTagStream* stream, int* result) : CTagFormatBase(stream)
{
    parseInto(result);
}

CWavInfoTag::~CWavInfoTag() = default;

void CWavInfoTag::forget()
{
    // 0 can stand for "no list" because the first chunk starts at offset 12.
    m_listOffset = m_listSize = m_riffSize = 0;
    m_appendAt = 0;
    m_kept.clear();
}

int CWavInfoTag::parse()
{
    if (!m_stream)
        return -1;
    unsigned char h[12];
    if (!TagIo::readAt(m_stream, 0, h, 12) || std::memcmp(h, "RIFF", 4) != 0 ||
        std::memcmp(h + 8, "WAVE", 4) != 0)
        return -1;
    const uint32_t riff = TagIo::le32(h + 4);
    // The RIFF size does not count its own 8-byte header.
    const int64_t riffEnd = int64_t(riff) + 8;
    uint32_t listOffset = 0, listSize = 0;
    int64_t at = 12;
    bool walked = true;
    while (at + 8 <= riffEnd) {
        unsigned char c[12];
        if (!TagIo::readAt(m_stream, at, c, 8)) {
            walked = false;
            break;
        }
        const uint32_t size = TagIo::le32(c + 4);
        // A chunk that claims to pass the end stops the walk. A list found earlier is still used,
        // but no place for a new one is recorded.
        if (at + 8 + int64_t(size) > riffEnd) {
            walked = false;
            break;
        }
        if (!listOffset && std::memcmp(c, "LIST", 4) == 0 && size >= 4) {
            if (!TagIo::readExact(m_stream, c + 8, 4)) {
                walked = false;
                break;
            }
            if (std::memcmp(c + 8, "INFO", 4) == 0) {
                listOffset = uint32_t(at);
                listSize = size + 8;
            }
        }
        // Chunks of odd size are followed by a pad byte that the size leaves out: size 5 takes 8 +
        // 5 + 1 = 14 bytes.
        at += 8 + int64_t(size) + (size & 1);
    }
    newList();
    m_riffSize = riff;
    // A new list may only start where a chunk ends; inside a header or the audio data it
    // would damage the file.
    m_appendAt = walked && at == riffEnd && riffEnd <= m_stream->size() ? riffEnd : 0;
    if (!listOffset)
        return 0;
    m_listOffset = listOffset;
    m_listSize = listSize;
    const int64_t listEnd = int64_t(listOffset) + listSize;
    // Skips "LIST", the size and "INFO", 4 bytes each.
    for (int64_t at = int64_t(listOffset) + 12; at + 8 <= listEnd;) {
        unsigned char c[8];
        if (!TagIo::readAt(m_stream, at, c, 8))
            break;
        const uint32_t size = TagIo::le32(c + 4);
        if (at + 8 + int64_t(size) > listEnd)
            break;
        const int id =
            TagIo::idOf(kWavKeys, [&](const char* k) { return std::memcmp(k, c, 4) == 0; });
        if (id >= 0 && size >= 1 && size <= TagIo::kMaxValue) {
            // The extra zero byte ends the text even when the item has no terminator of its own.
            std::vector<unsigned char> text(size + 1, 0);
            if (!TagIo::readExact(m_stream, text.data(), int32_t(size)))
                break;
            m_list->addText(TagSlotWavInfo, id, TagTextLegacy, text.data(), text.size());
        } else if (id < 0 && size <= TagIo::kMaxValue) {
            // Items we have no field for go back into the list as they were.
            const size_t start = m_kept.size();
            const int64_t whole = 8 + int64_t(size) + (size & 1);
            m_kept.resize(start + size_t(whole), 0);
            // The last item's pad byte may lie outside the list. Then only the 8 + size real bytes
            // are read, and the pad stays zero from the resize.
            const int32_t avail = int32_t(at + whole <= listEnd ? whole : 8 + int64_t(size));
            if (!TagIo::readAt(m_stream, at, m_kept.data() + start, avail)) {
                m_kept.resize(start);
                break;
            }
        }
        at += 8 + int64_t(size) + (size & 1);
    }
    return 0;
}

int CWavInfoTag::writeRiffSize(int64_t size)
{
    unsigned char b[4];
    TagIo::putLe32(b, uint32_t(size));
    if (!TagIo::writeAt(m_stream, 4, b, 4))
        return -1;
    // Updated only after the write has worked, so it matches the file.
    m_riffSize = uint32_t(size);
    return 0;
}

int CWavInfoTag::save()
{
    if (!m_stream || !m_list)
        return -1;
    m_list->normalise(0xFF);
    // With nothing to store, the whole list is removed rather than left empty; 1 says there was
    // none to remove.
    if (m_list->count() == 0 && m_kept.empty()) {
        if (!m_listOffset)
            return 1;
        if (TagMoveRegion(m_stream, m_listOffset, m_listSize, 0) != 0)
            return -1;
        const int64_t riff = int64_t(m_riffSize) - m_listSize;
        m_listOffset = m_listSize = 0;
        // The size must still cover the 4 bytes of "WAVE".
        return writeRiffSize(riff < 4 ? 4 : riff);
    }
    TagIo::Bytes list;
    list.put("LIST", 4);
    // A placeholder, filled in once the items are complete.
    list.le32(0);
    list.put("INFO", 4);
    for (int i = 0; i < m_list->count(); ++i) {
        const TagField f = m_list->get(i);
        const std::optional<std::string> text = CTagFieldList::encodeField(f, TagTextLegacy);
        if (!text)
            continue;
        const size_t len = text->size();
        // Room for at least one zero, rounded up to even, so no separate pad byte is needed:
        // lengths 4 and 5 both give 6.
        const size_t padded = (len + 1 + 1) & ~size_t(1);
        list.put(TagIo::keyOf(kWavKeys, f.id), 4);
        list.le32(uint32_t(padded));
        list.put(text->data(), len);
        list.zeros(padded - len);
    }
    if (!m_kept.empty())
        list.put(m_kept.data(), m_kept.size());
    TagIo::putLe32(list.data() + 4, uint32_t(list.size() - 8));
    const int64_t newSize = int64_t(list.size());
    if (!m_listOffset && !m_appendAt)
        return -1; // the chunks do not add up: no safe place for a new list
    const int64_t at = m_listOffset ? int64_t(m_listOffset) : m_appendAt;
    // m_listSize is 0 for a new list. Replacing 60 bytes by 100 in a RIFF size of 1000 gives 1040.
    const int64_t riff = int64_t(m_riffSize) + newSize - m_listSize;
    // RIFF sizes and offsets are 32-bit: a file that would pass 4 GiB is refused.
    if (riff > 0xFFFFFFFFll || at + newSize > 0xFFFFFFFFll + 8)
        return -1;
    if (TagMoveRegion(m_stream, at, m_listSize, newSize) != 0)
        return -1;
    if (!TagIo::writeAt(m_stream, at, list.data(), newSize))
        return -1;
    m_listOffset = uint32_t(at);
    m_listSize = uint32_t(newSize);
    return writeRiffSize(riff);
}
