/*
 * Reads the APE tag near the end of a file into the field list and writes the list back as a
 * version 2000 tag. Items without a field, and cover items the list does not take, are stored as
 * raw bytes so that save() can put them back beside the list's own fields. m_offset and m_size
 * describe the region the tag covers. save() relies on them from the last parse or save, resizes
 * that region with TagMoveRegion and then writes the new tag into it.
 */
#include "CApeTag.h"

#include "CTagFieldList.h"
#include "TagDataMove.h"
#include "TagIo.h"
#include "TagProbes.h"

#include <cstring>
#include <strings.h>
#include <vector>

namespace
{

constexpr uint32_t kMaxTagSize = 0x1000000 + 32;
constexpr uint32_t kMaxItems = 65536;
constexpr uint32_t kHasHeader = 0x80000000u;
constexpr uint32_t kIsHeader = 0x20000000u;

// Indexed by field id: fieldOfKey() returns the position found and save() looks the key up by
// f.id, so the order must match the TagField ids.
const char* const kApeKeys[] = {"Title", "Artist",  "Album",     "Genre",  "Year",
                                "Track", "Comment", "Copyright", "Lyrics", "Cover Art (front)"};

int fieldOfKey(const char* key)
{
    for (int i = 0; i < 10; ++i)
        if (strcasecmp(key, kApeKeys[i]) == 0)
            return i;
    // The character after the prefix decides: "Cover Art (back)" is a picture, "Cover Artist" is
    // not.
    if (strncasecmp(key, "Cover Art", 9) == 0 && (key[9] == 0 || key[9] == ' ' || key[9] == '('))
        return TagFieldPicture;
    return -1;
}

// The image of a cover item's value (a file name ending in a zero byte, then the image),
// or null when it has none.
const unsigned char* coverImage(const unsigned char* v, size_t n, size_t* len)
{
    if (n < 1 || n > TagIo::kMaxValue)
        return nullptr;
    const void* zero = std::memchr(v, 0, n);
    if (!zero)
        return nullptr;
    const size_t skip = size_t(static_cast<const unsigned char*>(zero) - v) + 1;
    if (skip >= n)
        return nullptr;
    *len = n - skip;
    return v + skip;
}

struct ApeBlock {
    uint32_t version, size, count, flags;
};

// The size counts the 32-byte footer, so less than 32 is impossible. The upper limit also bounds
// the buffer parseTag() allocates.
bool readBlock(const unsigned char* b, ApeBlock* out)
{
    if (std::memcmp(b, "APETAGEX", 8) != 0)
        return false;
    out->version = TagIo::le32(b + 8);
    out->size = TagIo::le32(b + 12);
    out->count = TagIo::le32(b + 16);
    out->flags = TagIo::le32(b + 20);
    return out->version <= 2000 && out->size >= 32 && out->size <= kMaxTagSize &&
           out->count <= kMaxItems;
}

// Writes 32 bytes, the same layout for header and footer; the size lands at offset 12 and the
// count at 16, where save() patches them.
void putBlock(TagIo::Bytes& b, uint32_t size, uint32_t count, uint32_t flags)
{
    b.put("APETAGEX", 8);
    b.le32(2000);
    b.le32(size);
    b.le32(count);
    b.le32(flags);
    b.zeros(8);
}

} // namespace

CApeTag::CApeTag(IAudioTagStream* stream, int* result) : CTagFormatBase(stream)
{
    parseInto(result);
}

CApeTag::~CApeTag() = default;

void CApeTag::forget()
{
    m_offset = 0;
    m_size = 0;
    m_kept.clear();
    m_keptCount = 0;
    m_keptFront.clear();
}

// Where the APE tag ends: the end of the file, or the start of an ID3v1 tag and the
// Lyrics3v2 block in front of it.
int64_t CApeTag::dataEnd()
{
    int64_t end = m_stream->size();
    unsigned char tag[3];
    if (end >= 128 && TagIo::readAt(m_stream, end - 128, tag, 3) && std::memcmp(tag, "TAG", 3) == 0)
        end = TagLyrics3Start(m_stream, end - 128);
    return end;
}

int CApeTag::parse()
{
    m_pictures = CTagPictureChoice();
    const int result = parseTag();
    // A second pass starts clean because parseTag() calls newList() and forget() itself; without
    // that the kept items would be stored twice.
    return m_pictures.readAgain() ? parseTag() : result;
}

int CApeTag::parseTag()
{
    if (!m_stream)
        return -1;
    newList();
    forget();
    const int64_t end = dataEnd();
    unsigned char b[32];
    ApeBlock footer;
    // No valid footer means no tag, which is a normal result of 0 and leaves m_size at 0.
    if (end < 32 || !TagIo::readAt(m_stream, end - 32, b, 32) || !readBlock(b, &footer) ||
        (footer.flags & kIsHeader))
        return 0;
    // The stored size leaves out the header: a size of 132 with a header covers 164 bytes.
    const int64_t total = int64_t(footer.size) + ((footer.flags & kHasHeader) ? 32 : 0);
    if (total > end)
        return 0;
    if (footer.flags & kHasHeader) {
        ApeBlock header;
        if (!TagIo::readAt(m_stream, end - total, b, 32) || !readBlock(b, &header) ||
            !(header.flags & kIsHeader))
            return 0;
        footer.version = header.version;
        footer.size = header.size;
        footer.count = header.count;
        if (int64_t(footer.size) > end)
            return 0;
    }
    const int64_t itemsAt = end - footer.size;
    const size_t area = footer.size - 32;
    std::vector<unsigned char> items(area);
    if (area > 0 && !TagIo::readAt(m_stream, itemsAt, items.data(), int32_t(area)))
        return 0;
    m_offset = end - total;
    m_size = uint32_t(total);
    const unsigned char* p = items.data();
    size_t i = 0;
    // Both the announced count and the space left bound the walk. Each item is a 4-byte value
    // size, 4 bytes of flags, a zero-terminated key and the value.
    for (uint32_t k = 0; k < footer.count && i + 8 <= area; ++k) {
        const uint32_t valueSize = TagIo::le32(p + i);
        size_t keyEnd = i + 8;
        while (keyEnd < area && p[keyEnd])
            ++keyEnd;
        if (keyEnd >= area)
            break;
        char key[33] = {};
        // Longer keys are cut for the lookup only; a kept item is copied whole from the buffer.
        std::memcpy(key, p + i + 8, keyEnd - (i + 8) < 32 ? keyEnd - (i + 8) : 32);
        const size_t value = keyEnd + 1;
        // keyEnd is below area, so this subtraction cannot wrap, while adding valueSize to value
        // might.
        if (valueSize > area - value)
            break;
        const int id = fieldOfKey(key);
        const unsigned char* v = p + value;
        size_t len = 0;
        const unsigned char* image =
            id == TagFieldPicture ? coverImage(v, valueSize, &len) : nullptr;
        // The key says which picture it is; the front cover's is the key a save writes.
        const int type = strcasecmp(key, kApeKeys[TagFieldPicture]) == 0 ? 3 : 0;
        if (image && m_pictures.pick(type, image, len)) {
            m_list->addBinary(TagSlotApe, TagFieldPicture, int32_t(len), image);
        } else if (id == TagFieldPicture && type == 3) {
            // Held apart from m_kept because save() must drop it when the list writes a cover
            // under the same key.
            m_keptFront.assign(p + i, v + valueSize);
        } else if (id < 0 || id == TagFieldPicture) {
            m_kept.insert(m_kept.end(), p + i, v + valueSize);
            ++m_keptCount;
        } else if (valueSize >= 1 && valueSize <= TagIo::kMaxValue) {
            std::vector<unsigned char> text(v, v + valueSize);
            // Values in the file carry no terminator.
            text.push_back(0);
            // Tags before version 2000 do not promise UTF-8, so their encoding is detected.
            m_list->addText(TagSlotApe, id, footer.version < 2000 ? TagTextDetect : TagTextUtf8,
                            text.data(), text.size());
        }
        i = value + valueSize;
    }
    return 0;
}

// Returns 0 when the file was changed, 1 when there is neither anything to write nor a tag to
// remove, and -1 on failure.
int CApeTag::save()
{
    if (!m_stream || !m_list)
        return -1;
    m_list->normalise(0x3FF);
    // A front cover item we could not read goes when the list writes one: the key is the same.
    bool writesCover = false;
    for (int i = 0; i < m_list->count(); ++i)
        writesCover = writesCover || m_list->get(i).id == TagFieldPicture;
    const bool keepFront = !writesCover && !m_keptFront.empty();
    if (m_list->count() == 0 && m_keptCount == 0 && !keepFront) {
        if (m_size == 0)
            return 1;
        // Shrinking the region to nothing removes the tag and closes the gap.
        if (TagMoveRegion(m_stream, m_offset, m_size, 0) != 0)
            return -1;
        m_offset = 0;
        m_size = 0;
        return 0;
    }
    TagIo::Bytes tag;
    // Size and count are not known yet; they are patched in after the items are written.
    putBlock(tag, 0, 0, kHasHeader | kIsHeader);
    uint32_t count = 0;
    for (int i = 0; i < m_list->count(); ++i) {
        const TagField f = m_list->get(i);
        if (f.id == TagFieldPicture) {
            static const char* const names[] = {"", "conver.png", "conver.jpg", "conver.gif",
                                                "conver.bmp"};
            const char* name = names[TagSniffImage(f.data, f.len)];
            tag.le32(uint32_t(f.len) + 11);
            // Item flags of 2 mark a binary value, 0 a UTF-8 text.
            tag.le32(2);
            tag.put(kApeKeys[TagFieldPicture], std::strlen(kApeKeys[TagFieldPicture]) + 1);
            tag.put(name, 11);
            tag.put(f.data, size_t(f.len));
        } else {
            const std::optional<std::string> text = CTagFieldList::encodeField(f, TagTextUtf8);
            // A field that cannot be encoded is skipped before the count goes up, so the count
            // matches the items written.
            if (!text)
                continue;
            tag.le32(uint32_t(text->size()));
            tag.le32(0);
            tag.put(kApeKeys[f.id], std::strlen(kApeKeys[f.id]) + 1);
            tag.put(text->data(), text->size());
        }
        ++count;
    }
    // These bytes include each item's size, flags and key, so a plain copy is enough.
    tag.put(m_kept.data(), m_kept.size());
    count += m_keptCount;
    if (keepFront) {
        tag.put(m_keptFront.data(), m_keptFront.size());
        ++count;
    }
    // The buffer holds the header but no footer yet, and both are 32 bytes. With 100 bytes of
    // items it is 132 long, which equals items plus footer; the finished tag is 164.
    const size_t tagSize = tag.size(); // items and footer; the header is not counted
    if (tagSize > kMaxTagSize)
        return -1;
    putBlock(tag, uint32_t(tagSize), count, kHasHeader);
    TagIo::putLe32(tag.data() + 12, uint32_t(tagSize));
    TagIo::putLe32(tag.data() + 16, count);
    const int64_t total = int64_t(tag.size());
    int64_t at = m_offset;
    if (m_size > 0) {
        // Room is made first, so whatever follows the tag, such as an ID3v1 tag, is moved and not
        // overwritten.
        if (TagMoveRegion(m_stream, m_offset, m_size, total) != 0)
            return -1;
    } else {
        // A first tag goes in front of an ID3v1 tag, where the next parse looks for it.
        at = dataEnd();
        if (at < 0 || TagMoveRegion(m_stream, at, 0, total) != 0)
            return -1;
    }
    if (!TagIo::writeAt(m_stream, at, tag.data(), total))
        return -1;
    // Lets a second save replace the tag just written instead of adding another.
    m_offset = at;
    m_size = uint32_t(total);
    return 0;
}
