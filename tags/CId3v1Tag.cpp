/*
 * Reads the 128-byte block that ends a stream into the field list and writes the list back as such
 * a block. Parsing finds the tag with endsInTag and adds its fields as legacy text. Saving builds
 * a fresh block from the list, overwrites the old tag or appends a new one, and removes the tag
 * when the list is empty. It needs the list that parsing creates, but looks for the tag again
 * instead of remembering its position.
 */
#include "CId3v1Tag.h"

#include "CTagFieldList.h"
#include "TagDataMove.h"
#include "TagIo.h"
#include "TagProbes.h"

#include <cstring>

namespace
{

constexpr int kTagSize = 128;

// The text fields of fixed width; the comment after them is as wide as the track byte leaves it.
struct FixedField {
    int id, offset, width;
};
constexpr FixedField kFixedFields[] = {{TagFieldTitle, 3, 30},
                                       {TagFieldArtist, 33, 30},
                                       {TagFieldAlbum, 63, 30},
                                       {TagFieldYear, 93, 4}};

// Sets *size even when the answer is false, because save appends at that offset when there is no
// tag.
bool endsInTag(IAudioTagStream* s, int64_t* size, unsigned char* tag)
{
    *size = s->size();
    return *size >= kTagSize && TagIo::readAt(s, *size - kTagSize, tag, kTagSize) &&
           std::memcmp(tag, "TAG", 3) == 0;
}

void addLegacy(CTagFieldList* list, int id, const unsigned char* p, int width)
{
    // At most 30 bytes go into 32 zeroed ones, so a field that fills its width still has zeros
    // behind it.
    char text[32] = {};
    std::memcpy(text, p, size_t(width));
    list->addText(TagSlotId3v1, id, TagTextLegacy, text, size_t(width));
}

// Copies GBK bytes into a fixed width without splitting a two-byte character.
void putField(unsigned char* dst, int width, const std::string& src, unsigned char fill)
{
    size_t n = 0;
    while (n < src.size()) {
        const size_t step = static_cast<unsigned char>(src[n]) >= 0x80 ? 2 : 1;
        // With a width of 30, a two-byte character at n = 29 would need 31 bytes, so the copy
        // stops at 29 and the fill takes the last byte.
        if (n + step > size_t(width) || n + step > src.size())
            break;
        n += step;
    }
    std::memcpy(dst, src.data(), n);
    std::memset(dst + n, fill, size_t(width) - n);
}

} // namespace

CId3v1Tag::CId3v1Tag(IAudioTagStream* stream, int* result) : CTagFormatBase(stream)
{
    parseInto(result);
}

CId3v1Tag::~CId3v1Tag() = default;

void CId3v1Tag::forget() {}

int CId3v1Tag::parse()
{
    if (!m_stream)
        return -1;
    newList();
    unsigned char t[kTagSize];
    int64_t size = 0;
    if (!endsInTag(m_stream, &size, t))
        return 0;
    for (const FixedField& f : kFixedFields)
        addLegacy(m_list.get(), f.id, t + f.offset, f.width);
    int width = 30;
    // A zero at 125 shortens the comment to 28 bytes and makes byte 126 the track number, where 0
    // means none.
    if (t[125] == 0) {
        width = 28;
        if (t[126])
            m_list->addTrackNumber(TagSlotId3v1, t[126]);
    }
    // save pads the comment with blanks, which must not come back as text.
    while (width > 0 && (t[97 + width - 1] == 0 || t[97 + width - 1] == ' '))
        --width;
    addLegacy(m_list.get(), TagFieldComment, t + 97, width);
    m_list->addGenre(TagSlotId3v1, t[127]);
    return 0;
}

int CId3v1Tag::save()
{
    if (!m_stream || !m_list)
        return -1;
    unsigned char old[kTagSize];
    int64_t size = 0;
    const bool hadTag = endsInTag(m_stream, &size, old);
    if (size < 0)
        return -1;
    m_list->normalise(0x7F);

    unsigned char t[kTagSize] = {};
    std::memcpy(t, "TAG", 3);
    // A blank means no track so far; the track case clears it, and a comment met after that gets
    // 28 bytes instead of 30.
    t[125] = ' ';
    t[127] = 255;
    bool kept = false;
    for (int i = 0; i < m_list->count(); ++i) {
        const TagField f = m_list->get(i);
        const std::optional<std::string> gbk = CTagFieldList::encodeField(f, TagTextLegacy);
        // Set before the encoding is checked: a field that cannot be encoded still keeps the tag
        // from being removed.
        kept = true;
        if (!gbk)
            continue;
        switch (f.id) {
        case TagFieldGenre: {
            const int g = CTagFieldList::genreIndex(static_cast<const wchar_t*>(f.data));
            t[127] = uint8_t(g < 0 ? 12 : g);
            break;
        }
        case TagFieldTrack: {
            const int n = CTagFieldList::parseNumber(static_cast<const wchar_t*>(f.data));
            if (n >= 0 && n <= 255) {
                t[126] = uint8_t(n);
                t[125] = 0;
            }
            break;
        }
        case TagFieldComment:
            putField(t + 97, t[125] == 0 ? 28 : 30, *gbk, ' ');
            break;
        default:
            for (const FixedField& fixed : kFixedFields)
                if (fixed.id == f.id)
                    putField(t + fixed.offset, fixed.width, *gbk, 0);
            break;
        }
    }
    // putField fills a short comment with blanks, so a zero at 124 means none was written and the
    // marker can be zero again.
    if (t[124] == 0 && t[125] == ' ' && t[126] == 0)
        t[125] = 0;
    if (kept) {
        if (hadTag)
            return TagIo::writeAt(m_stream, size - kTagSize, t, kTagSize) ? 0 : -1;
        return TagIo::writeAt(m_stream, size, t, kTagSize) ? 0 : -1;
    }
    if (hadTag) {
        // A Lyrics3v2 block lives only in front of an ID3v1 tag: the two go together, or
        // the orphaned block would hide an APE tag before it from other readers.
        const int64_t from = TagLyrics3Start(m_stream, size - kTagSize);
        return TagMoveRegion(m_stream, from, size - from, 0);
    }
    return 1;
}
