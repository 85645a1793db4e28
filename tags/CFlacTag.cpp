/*
 * Reads the metadata blocks of a FLAC stream into the field list and rebuilds the whole metadata
 * region on save. Parsing first walks the block headers and notes offsets, then reads the comment
 * and picture blocks. Saving copies the blocks it keeps from those offsets into memory, adds the
 * new ones, resizes the region and writes it. The offsets are stale after that, so a save ends by
 * parsing again.
 */
#include "CFlacTag.h"

#include "TagDataMove.h"
#include "TagIo.h"
#include "TagProbes.h"
#include "TagVorbisComment.h"

#include <cstring>

namespace
{

constexpr int kStreamInfo = 0, kComment = 4, kPicture = 6;
constexpr int kMaxRead = 10; // comment and picture blocks read per kind
constexpr uint32_t kMaxBlock = 0xFFFFFF;
// A picture block above this size is not loaded; save copies it unchanged.
constexpr uint32_t kMaxPicture = 0x800000;

// The length is stored in three bytes, high byte first: 0x012345 becomes 01 23 45. Callers check
// it against kMaxBlock. The last-block bit stays clear until save knows which block ends the
// region.
void putHeader(TagIo::Bytes& b, int type, size_t length)
{
    b.byte(unsigned(type));
    b.byte(unsigned(length >> 16));
    b.byte(unsigned(length >> 8));
    b.byte(unsigned(length));
}

} // namespace

CFlacTag::CFlacTag(IAudioTagStream* stream, int* result) : CTagFormatBase(stream)
{
    parseInto(result);
}

CFlacTag::~CFlacTag() = default;

// Leaves m_pictures alone: parse may run parseBlocks twice, and the second run needs the choice
// made in the first.
void CFlacTag::forget()
{
    m_marker = 0;
    m_tagBlocks = m_metadataSize = 0;
    m_blocks.clear();
    m_vendor.clear();
    m_hasVendor = false;
    m_unknown.clear();
}

int CFlacTag::parse()
{
    m_pictures = CTagPictureChoice();
    const int result = parseBlocks();
    return m_pictures.readAgain() ? parseBlocks() : result;
}

int CFlacTag::parseBlocks()
{
    if (!m_stream)
        return -1;
    forget();
    const int64_t base = TagDataStart(m_stream);
    int64_t marker = -1;
    unsigned char b[12];
    for (int64_t a = 0; a < 4096;) {
        if (!TagIo::readAt(m_stream, base + a, b, 4))
            return -1;
        if (b[0] == 0) {
            a += 1 + (b[1] == 0) + (b[2] == 0) + (b[3] == 0);
            continue;
        }
        if (std::memcmp(b, "fLaC", 4) == 0) {
            marker = base + a;
        } else if (std::memcmp(b, "FLAC", 4) == 0 && TagIo::readExact(m_stream, b + 4, 8) &&
                   b[4] == 1 && std::memcmp(b + 8, "fLaC", 4) == 0) {
            // The marker kept is that of "fLaC" itself, eight bytes into this longer header.
            marker = base + a + 8;
        }
        break;
    }
    if (marker < 0)
        return -1;
    const int64_t size = m_stream->size();
    bool streamInfo = false;
    int comments = 0, pictures = 0;
    int64_t at = marker + 4;
    for (;;) {
        unsigned char h[4];
        if (!TagIo::readAt(m_stream, at, h, 4))
            break;
        const int type = h[0] & 0x7F;
        const uint32_t length = TagIo::be24(h + 1);
        if (at + 4 + int64_t(length) > size)
            break; // a block past the end of the file: the metadata ends before it
        Block block{at, type, length, false};
        if (type == kStreamInfo) {
            unsigned char si[34];
            if (length <= 33 || !TagIo::readExact(m_stream, si, 34))
                return -1;
            // The rate is 20 bits: bytes 0A C4 40 give 0x0AC440, shifted to 0x0AC44, or 44100. The
            // sample size less one is split over two bytes: a low bit of 0 and a high nibble of 15
            // make 16 bits.
            const uint32_t rate = TagIo::be24(si + 10) >> 4;
            const int bits = ((si[12] & 1) << 4 | si[13] >> 4) + 1;
            if (rate < 1 || rate > 655350 || bits < 4)
                return -1;
            streamInfo = true;
        } else if (type == kComment || type == kPicture) {
            // Counts unread blocks too, so save can tell a file without tags from one whose tags
            // were all removed.
            m_tagBlocks += length + 4;
            block.read = (type == kComment ? comments++ : pictures++) < kMaxRead;
        }
        m_blocks.push_back(block);
        at += 4 + int64_t(length);
        if (h[0] & 0x80)
            break;
    }
    if (!streamInfo)
        return -1;
    m_marker = marker;
    m_metadataSize = uint32_t(at - marker);
    newList();
    for (Block& bl : m_blocks) {
        if (!bl.read || m_stream->seek(bl.offset + 4) != bl.offset + 4) {
            bl.read = bl.read && bl.type == kComment; // a picture not read is kept
            continue;
        }
        if (bl.type == kComment) {
            std::string vendor;
            // Fields and unmapped entries of every comment block read gather in one place, as save
            // writes a single comment block. The first vendor that is not empty wins.
            if (TagParseVorbisCommentStream(m_list.get(), m_stream, TagSlotFlac, bl.length,
                                            &m_unknown, &vendor, &m_pictures) == 0 &&
                !m_hasVendor && !vendor.empty()) {
                m_vendor = TagCutUtf8(vendor, 60);
                m_hasVendor = true;
            }
        } else {
            // Only the picture the list takes is rewritten; every other one is kept.
            std::vector<unsigned char> body(bl.length <= kMaxPicture ? bl.length : 0);
            bl.read = bl.length >= 4 && bl.length <= kMaxPicture &&
                      TagIo::readExact(m_stream, body.data(), int32_t(bl.length)) &&
                      TagReadPictureBlock(m_list.get(), TagSlotFlac, body.data(), body.size(),
                                          &m_pictures);
        }
    }
    return 0;
}

int CFlacTag::save()
{
    if (!m_stream || !m_list)
        return -1;
    m_list->normalise(0x3FF);
    // Nothing to write and nothing to remove: the file stays untouched, and the positive result is
    // no failure to the caller.
    if (m_list->count() == 0 && m_tagBlocks == 0)
        return 1;
    TagIo::Bytes meta;
    meta.put("fLaC", 4);
    auto copyBlock = [&](const Block& bl) {
        const size_t start = meta.size();
        meta.zeros(4 + bl.length);
        if (!TagIo::readAt(m_stream, bl.offset, meta.data() + start, int32_t(4 + bl.length)))
            return false;
        // Clears the last-block bit, since a block that ended the old region may now have others
        // behind it.
        meta.data()[start] &= 0x7F;
        return true;
    };
    // Every other block in its order; comment blocks we did not read stay too. The
    // pictures we did not read follow the one written, in their order.
    for (const Block& bl : m_blocks)
        if (!(bl.type == kComment && bl.read) && bl.type != kPicture && !copyBlock(bl))
            return -1;
    // The comment block: the kept vendor, the fields, the entries we do not map.
    int64_t estimate = 0;
    for (int i = 0; i < m_list->count(); ++i)
        estimate += 2 * int64_t(m_list->get(i).len) + 60;
    for (const std::string& e : m_unknown)
        estimate += int64_t(e.size()) + 4;
    // Even with no fields this leaves 76 bytes beyond the vendor, enough for the vendor length and
    // entry count written directly below.
    std::vector<unsigned char> comment(size_t(estimate + 4 + 64 + 8 + m_vendor.size()));
    TagIo::putLe32(comment.data(), uint32_t(m_vendor.size()));
    std::memcpy(comment.data() + 4, m_vendor.data(), m_vendor.size());
    int64_t commentLen = TagBuildVorbisComment(m_list.get(), comment.data(), TagCommentFlac,
                                               int64_t(comment.size()), &m_unknown);
    if (commentLen < 0) {
        TagIo::putLe32(comment.data() + 4 + m_vendor.size(), 0);
        commentLen = int64_t(4 + m_vendor.size() + 4);
    }
    if (commentLen > kMaxBlock)
        return -1;
    const size_t tagStart = meta.size();
    putHeader(meta, kComment, size_t(commentLen));
    meta.put(comment.data(), size_t(commentLen));
    // Follows the newest header so that the last-block bit lands on the final one. The comment
    // block is always written, so there is a valid header even without pictures.
    size_t lastHeader = tagStart;
    for (int i = 0; i < m_list->count(); ++i) {
        const TagField f = m_list->get(i);
        if (f.id != 9)
            continue;
        const std::vector<unsigned char> block = TagBuildPictureBlock(f.data, f.len);
        if (block.size() > kMaxBlock)
            return -1;
        lastHeader = meta.size();
        putHeader(meta, kPicture, block.size());
        meta.put(block.data(), block.size());
    }
    for (const Block& bl : m_blocks) {
        if (bl.type != kPicture || bl.read)
            continue;
        lastHeader = meta.size();
        if (!copyBlock(bl))
            return -1;
    }
    meta.data()[lastHeader] |= 0x80;
    const int64_t newSize = int64_t(meta.size());
    // Every kept block must be in memory by now, because the new metadata overwrites the old
    // region. Growing from 8192 to 10000 bytes, what follows has to move 1808 bytes on before the
    // write.
    if (TagMoveRegion(m_stream, m_marker, m_metadataSize, newSize) != 0)
        return -1;
    if (!TagIo::writeAt(m_stream, m_marker, meta.data(), newSize))
        return -1;
    // Positions changed: read the blocks again from the file as it is now.
    return parse() == 0 ? 0 : -1;
}
