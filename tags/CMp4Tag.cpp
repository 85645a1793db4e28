/*
 * Reads tags from the udta atom of an MP4 file and writes them back by replacing that atom as a
 * whole. Parsing walks from the top level through moov and udta to the items in ilst; known values
 * go to the list, and other atoms are collected as raw bytes for the next save. Saving builds a
 * new udta from both and, if its size changes, also corrects the moov size and the chunk offsets
 * of the tracks, since the media data behind moov moves. The offsets and sizes found by parsing
 * are what saving works with, so it updates them at the end.
 */
#include "CMp4Tag.h"

#include "TagDataMove.h"
#include "TagIo.h"

#include <cstdio>
#include <cstring>
#include <cwchar>

namespace
{

constexpr int64_t kMaxItem = 0x800008;

// "\xA9" stands for the byte 0xA9 of an item type.
const TagIo::KeyId kItems[] = {
    {"\xA9nam", 0},
    {"\xA9"
     "ART",
     1},
    {"\xA9"
     "alb",
     2},
    {"\xA9gen", 3},
    {"\xA9"
     "day",
     4},
    {"trkn", 5},
    {"\xA9"
     "cmt",
     6},
    {"\xA9"
     "cpy",
     7},
    {"\xA9lyr", 8},
    {"covr", 9},
    {"aART", 10},
    {"\xA9wrt", 11},
    {"\xA9grp", 12},
    {"disk", 13},
    {"\xA9"
     "aut",
     1},
    {"gnre", 3},
    {"\xA9inf", 6},
    {"\xA9"
     "des",
     6},
    {"cprt", 7},
};

int fieldOfType(const unsigned char* type)
{
    return TagIo::idOf(kItems, [&](const char* k) { return std::memcmp(k, type, 4) == 0; });
}

// Used for the top level only, where a type outside ASCII is taken as the end of the atoms. Item
// types that begin with 0xA9 would fail here.
bool printable(const unsigned char* t)
{
    for (int i = 0; i < 4; ++i)
        if (t[i] < 0x20 || t[i] > 0x7E)
            return false;
    return true;
}

// The offset is that of the header, and the size includes the header.
struct Atom {
    int64_t offset;
    int64_t size;
    int header; // 8, or 16 with a 64-bit size
    unsigned char type[4];
};

// An atom header at `at`; false when it cannot be read or its size is not usable.
bool readAtom(IAudioTagStream* s, int64_t at, int64_t end, bool allowLarge, Atom* a)
{
    unsigned char h[16];
    if (end - at < 8 || !TagIo::readAt(s, at, h, 8))
        return false;
    a->offset = at;
    a->header = 8;
    a->size = TagIo::be32(h);
    std::memcpy(a->type, h + 4, 4);
    // A 32-bit size of 1 announces a 64-bit size behind the type, read on from where the first
    // eight bytes ended. Where large sizes are not allowed, 1 falls into the test for less than 8
    // and is refused, as is 0.
    if (a->size == 1 && allowLarge) {
        if (end - at < 16 || !TagIo::readExact(s, h + 8, 8))
            return false;
        const uint64_t large = TagIo::be64(h + 8);
        // Less than 16 would not cover the header itself, and more than INT64_MAX would turn
        // negative.
        if (large < 16 || large > uint64_t(INT64_MAX))
            return false;
        a->size = int64_t(large);
        a->header = 16;
    } else if (a->size < 8) {
        return false;
    }
    // An atom has to fit into its parent. As its size is also at least 8, each loop that adds it
    // to an offset moves forward and ends.
    return a->size <= end - at;
}

// The first child of `type` in [from, to), 32-bit sizes only.
bool findChild(IAudioTagStream* s, int64_t from, int64_t to, const char* type, Atom* out)
{
    // `from` has to be the first child, behind the parent's header and any fields of the parent.
    // An unreadable child ends the search as if nothing were there.
    for (int64_t at = from; at + 8 <= to;) {
        Atom a;
        if (!readAtom(s, at, to, false, &a))
            return false;
        if (std::memcmp(a.type, type, 4) == 0) {
            *out = a;
            return true;
        }
        at += a.size;
    }
    return false;
}

// An item with one data atom, followed by `extra` children of the item when given.
void putItem(TagIo::Bytes& b, const char* type, int dataType, const void* value, size_t len,
             const std::vector<unsigned char>* extra = nullptr)
{
    const size_t more = extra ? extra->size() : 0;
    // The 24 bytes are the item header, the data header, the data type and a zero locale. A value
    // of 8 bytes gives an item of 32 with a data atom of 24; the extra children count for the item
    // alone.
    b.be32(uint32_t(len + 24 + more));
    b.put(type, 4);
    b.be32(uint32_t(len + 16));
    b.put("data", 4);
    b.be32(uint32_t(dataType));
    b.be32(0);
    b.put(value, len);
    if (more)
        b.put(extra->data(), more);
}

} // namespace

CMp4Tag::CMp4Tag(IAudioTagStream* stream, int* result) : CTagFormatBase(stream)
{
    parseInto(result);
}

CMp4Tag::~CMp4Tag() = default;

void CMp4Tag::forget()
{
    // A udta size of 0 stands for a file without udta, and save relies on that.
    m_moovOffset = m_moovSize = m_udtaOffset = m_udtaSize = 0;
    m_moovExtra = 0;
    m_fragmented = false;
    m_unkeepable = false;
    m_udtaKept.clear();
    m_ilstKept.clear();
    m_coversKept.clear();
}

int CMp4Tag::parse()
{
    if (!m_stream)
        return -1;
    forget();
    m_pictures = CTagPictureChoice(); // covr has no picture types: the first picture it is
    const int64_t size = m_stream->size();
    Atom first;
    if (size < 8 || !readAtom(m_stream, 0, size, true, &first))
        return -1;
    static const char* const kFirst[] = {"ftyp", "moov", "mdat", "free", "junk", "skip",
                                         "wide", "pnot", "udta", "pict", "uuid", "prfl"};
    bool known = false;
    for (const char* t : kFirst)
        known = known || std::memcmp(first.type, t, 4) == 0;
    // The type of the first atom decides whether this is such a file at all; -1 means it is not.
    if (!known)
        return -1;
    Atom moov{};
    bool found = false;
    // The walk goes on behind moov, because fragments may follow it. Unreadable bytes end it
    // without an error, so what was found before them still counts.
    for (int64_t at = 0; at < size;) {
        Atom a;
        if (!readAtom(m_stream, at, size, true, &a) || !printable(a.type))
            break;
        if (std::memcmp(a.type, "moof", 4) == 0 || std::memcmp(a.type, "sidx", 4) == 0)
            m_fragmented = true;
        if (!found && std::memcmp(a.type, "moov", 4) == 0) {
            moov = a;
            found = true;
        }
        at += a.size;
    }
    if (!found)
        return -1;
    m_moovOffset = moov.offset;
    m_moovSize = moov.size;
    // 8 for a moov with a 64-bit size, otherwise 0. save uses it to find the first child and to
    // choose the size field to correct.
    m_moovExtra = moov.header - 8;
    newList();
    const int64_t moovEnd = moov.offset + moov.size;
    Atom mvex;
    if (findChild(m_stream, moov.offset + moov.header, moovEnd, "mvex", &mvex))
        m_fragmented = true;
    Atom udta;
    // A file without udta is valid and has an empty list; save then adds the atom at the end of
    // moov.
    if (!findChild(m_stream, moov.offset + moov.header, moovEnd, "udta", &udta))
        return 0;
    m_udtaOffset = udta.offset;
    m_udtaSize = udta.size;
    const int64_t udtaEnd = udta.offset + udta.size;
    // Fewer than eight bytes at the end, such as the 32-bit zero that may close a QuickTime udta,
    // cannot be an atom and end the walk without setting m_unkeepable.
    for (int64_t at = udta.offset + 8; at + 8 <= udtaEnd;) {
        Atom c;
        if (!readAtom(m_stream, at, udtaEnd, false, &c)) {
            m_unkeepable = true; // bytes we cannot walk would be lost by a rewrite
            break;
        }
        const int id = fieldOfType(c.type);
        if (std::memcmp(c.type, "meta", 4) == 0 && c.size > 11) {
            Atom ilst;
            // meta has four bytes of version and flags behind its header, so its children begin at
            // 12.
            if (findChild(m_stream, c.offset + 12, c.offset + c.size, "ilst", &ilst)) {
                const int64_t ilstEnd = ilst.offset + ilst.size;
                for (int64_t it = ilst.offset + 8; it + 8 <= ilstEnd;) {
                    Atom item;
                    if (!readAtom(m_stream, it, ilstEnd, false, &item))
                        break;
                    if (std::memcmp(item.type, "covr", 4) == 0) {
                        // Handled on its own, because one covr item may hold several pictures and
                        // only one of them goes to the list.
                        readCovers(item.offset, item.size);
                        it += item.size;
                        continue;
                    }
                    std::vector<unsigned char> raw(size_t(item.size));
                    const bool ok = item.size <= kMaxItem &&
                                    TagIo::readAt(m_stream, it, raw.data(), int32_t(item.size));
                    const int itemId = fieldOfType(item.type);
                    if (itemId < 0 && ok) {
                        // Kept with its header, ready to be put behind the list's own items in
                        // ilst.
                        m_ilstKept.insert(m_ilstKept.end(), raw.begin(), raw.end());
                    } else if (ok && item.size >= 16) {
                        // The first "data" child larger than 16 bytes holds the value.
                        for (size_t d = 8; d + 8 <= raw.size();) {
                            const size_t ds = TagIo::be32(raw.data() + d);
                            if (ds < 8 || ds > raw.size() - d)
                                break;
                            if (std::memcmp(raw.data() + d + 4, "data", 4) == 0 && ds > 16) {
                                // Size, name, data type and locale fill the first 16 bytes of a
                                // data atom; the value starts behind them.
                                readItemData(item.type, itemId, raw.data() + d + 16, ds - 16);
                                break;
                            }
                            d += ds;
                        }
                    }
                    it += item.size;
                }
            }
        } else if (id >= 0 && c.size >= 13 && c.size <= kMaxItem) {
            // In an atom directly under udta the value starts at 12: four bytes follow the header,
            // a text length and a language in the QuickTime text atoms, version and flags in cprt.
            // Atoms whose value is not taken are kept whole.
            std::vector<unsigned char> raw(size_t(c.size));
            if (TagIo::readAt(m_stream, c.offset, raw.data(), int32_t(raw.size())) &&
                !readItemData(c.type, id, raw.data() + 12, raw.size() - 12))
                m_udtaKept.insert(m_udtaKept.end(), raw.begin(), raw.end());
        } else if (id < 0) {
            // An atom too big for one read gets an empty buffer and is treated like one that could
            // not be read: m_unkeepable makes save refuse instead of losing it.
            std::vector<unsigned char> raw(c.size <= 0x7FFFFFFF ? size_t(c.size) : 0);
            if (!raw.empty() && TagIo::readAt(m_stream, c.offset, raw.data(), int32_t(c.size)))
                m_udtaKept.insert(m_udtaKept.end(), raw.begin(), raw.end());
            else
                m_unkeepable = true;
        }
        at += c.size;
    }
    return 0;
}

// The children of a covr item: the first picture the list takes becomes its field, every
// other child (more pictures) is kept as it is.
void CMp4Tag::readCovers(int64_t offset, int64_t size)
{
    const int64_t end = offset + size;
    for (int64_t at = offset + 8; at + 8 <= end;) {
        Atom c;
        if (!readAtom(m_stream, at, end, false, &c))
            break;
        if (c.size > 0x7FFFFFFF) {
            m_unkeepable = true;
            break;
        }
        std::vector<unsigned char> raw(size_t(c.size));
        if (!TagIo::readAt(m_stream, at, raw.data(), int32_t(c.size))) {
            m_unkeepable = true;
            break;
        }
        const bool data = std::memcmp(c.type, "data", 4) == 0 && c.size > 16;
        // A data atom of 16 bytes holds no image. It is kept like the pictures that the list turns
        // down, each with its header, so that putItem can append them unchanged.
        if (!data || !readItemData(reinterpret_cast<const unsigned char*>("covr"), TagFieldPicture,
                                   raw.data() + 16, raw.size() - 16))
            m_coversKept.insert(m_coversKept.end(), raw.begin(), raw.end());
        at += c.size;
    }
}

// False for a picture the list does not take; true for every other value.
bool CMp4Tag::readItemData(const unsigned char* type, int id, const unsigned char* p, size_t n)
{
    auto text = [&](const unsigned char* t, size_t len) {
        std::vector<unsigned char> buf(t, t + len);
        // The zeros end the text in either character width, whatever encoding is found.
        buf.insert(buf.end(), 4, 0);
        int enc = TagTextDetect;
        size_t skip = 0;
        // A byte-order mark settles the encoding and is skipped; without one the list has to
        // detect it.
        if (len >= 2 && t[0] == 0xFE && t[1] == 0xFF)
            enc = TagTextUtf16BE, skip = 2;
        else if (len >= 2 && t[0] == 0xFF && t[1] == 0xFE)
            enc = TagTextUtf16LE, skip = 2;
        m_list->addText(TagSlotMp4, id, enc, buf.data() + skip, buf.size() - skip);
    };
    if (type[0] == 0xA9 || std::memcmp(type, "aART", 4) == 0) {
        text(p, n);
    } else if (std::memcmp(type, "gnre", 4) == 0) {
        if (n >= 2)
            m_list->addGenre(TagSlotMp4, p[1]);
    } else if (std::memcmp(type, "trkn", 4) == 0 || std::memcmp(type, "disk", 4) == 0) {
        if (n < 4)
            return true;
        // Two unused bytes, then number and total as 16-bit values: 00 00 00 03 00 0C becomes
        // "3/12", and a total of zero leaves "3".
        const int number = int(TagIo::be16(p + 2));
        const int total = n >= 6 ? int(TagIo::be16(p + 4)) : 0;
        char buf[32];
        if (total)
            std::snprintf(buf, sizeof buf, "%d/%d", number, total);
        else
            std::snprintf(buf, sizeof buf, "%d", number);
        m_list->addText(TagSlotMp4, type[0] == 't' ? TagFieldTrack : TagFieldDiscNumber,
                        TagTextLegacy, buf);
    } else if (std::memcmp(type, "cprt", 4) == 0) {
        // The packed language code comes before the text.
        if (n >= 2)
            text(p + 2, n - 2);
    } else if (std::memcmp(type, "covr", 4) == 0) {
        // -1 stands for a picture without a type. On false the caller keeps the raw atom, so the
        // picture is not lost.
        return m_pictures.pick(-1, p, n) &&
               m_list->addBinary(TagSlotMp4, TagFieldPicture, int32_t(n), p) == 0;
    }
    return true;
}

// Gathers the chunk offset tables of all tracks with the corrected values, and writes nothing.
// `start` is the first child of moov and `length` the size of all its children. Any table that
// cannot be read or corrected gives -1, while the file is still untouched.
int CMp4Tag::collectTables(int64_t start, int64_t length, int64_t delta, std::vector<Table>* tables)
{
    const int64_t end = start + length;
    for (int64_t at = start; at + 8 <= end;) {
        Atom trak;
        if (!readAtom(m_stream, at, end, false, &trak))
            return -1;
        at += trak.size;
        if (std::memcmp(trak.type, "trak", 4) != 0)
            continue;
        Atom mdia, minf, stbl;
        if (!findChild(m_stream, trak.offset + 8, trak.offset + trak.size, "mdia", &mdia) ||
            !findChild(m_stream, mdia.offset + 8, mdia.offset + mdia.size, "minf", &minf) ||
            !findChild(m_stream, minf.offset + 8, minf.offset + minf.size, "stbl", &stbl))
            continue; // a track without sample tables has no chunks
        Atom table{};
        bool found = false;
        // Ends at the first table, in 32-bit or 64-bit form.
        for (int64_t c = stbl.offset + 8; c + 8 <= stbl.offset + stbl.size && !found;) {
            Atom a;
            if (!readAtom(m_stream, c, stbl.offset + stbl.size, false, &a))
                return -1;
            if (std::memcmp(a.type, "stco", 4) == 0 || std::memcmp(a.type, "co64", 4) == 0) {
                table = a;
                found = true;
            }
            c += a.size;
        }
        if (!found)
            continue;
        Table t;
        t.wide = table.type[0] == 'c';
        unsigned char h[8];
        if (table.size < 16 || !TagIo::readAt(m_stream, table.offset + 8, h, 8))
            return -1;
        // Version and flags come first, then the count, which puts the entries at 16 from the
        // start of the atom.
        const uint64_t count = TagIo::be32(h + 4);
        const int width = t.wide ? 8 : 4;
        // Dividing the space instead of multiplying the count avoids an overflow, and limits the
        // buffer below to what the atom holds.
        if (count > uint64_t(table.size - 16) / width)
            return -1;
        t.offset = table.offset + 16;
        std::vector<unsigned char> raw(size_t(count) * width);
        if (count && !TagIo::readAt(m_stream, t.offset, raw.data(), int32_t(raw.size())))
            return -1;
        t.entries.resize(size_t(count));
        for (size_t i = 0; i < count; ++i) {
            uint64_t v = t.wide ? TagIo::be64(raw.data() + i * 8) : TagIo::be32(raw.data() + i * 4);
            // Only data behind the start of moov moves. With a start of 40 and a delta of 100, an
            // entry of 5000 becomes 5100 and one of 32 stays.
            if (int64_t(v) > start) {
                const int64_t moved = int64_t(v) + delta;
                if (moved < 0 || (!t.wide && moved > int64_t(0xFFFFFFFF)))
                    return -1; // a 32-bit table cannot point there
                v = uint64_t(moved);
            }
            // Unchanged entries are stored as well, because writeTables writes each table in one
            // piece.
            t.entries[i] = v;
        }
        tables->push_back(std::move(t));
    }
    return 0;
}

int CMp4Tag::writeTables(const std::vector<Table>& tables, int64_t movedFrom, int64_t shift)
{
    for (const Table& t : tables) {
        TagIo::Bytes b;
        for (uint64_t v : t.entries) {
            // Big-endian, so the high half of a 64-bit entry goes first.
            if (t.wide)
                b.be32(uint32_t(v >> 32));
            b.be32(uint32_t(v));
        }
        // Tables behind the replaced bytes are no longer where they were read. When a udta that
        // ended at 600 grows by 80, a table read at 900 is written at 980 and one at 300 stays in
        // place.
        const int64_t at = t.offset >= movedFrom ? t.offset + shift : t.offset;
        if (b.size() && !TagIo::writeAt(m_stream, at, b.data(), int64_t(b.size())))
            return -1;
    }
    return 0;
}

int TagFixChunkOffsets(IAudioTagStream* stream, int64_t start, int64_t length, int64_t delta)
{
    if (!stream)
        return -1;
    // With no bytes behind the range there is no data whose offsets could change.
    if (delta == 0 || start + length >= stream->size())
        return 0;
    // Built without a stream, so nothing is parsed; the two table methods need only m_stream,
    // which is set next.
    CMp4Tag walker(nullptr, nullptr);
    walker.m_stream = stream;
    std::vector<CMp4Tag::Table> tables;
    if (walker.collectTables(start, length, delta, &tables) != 0)
        return -1;
    // No table lies at or behind INT64_MAX, so each is written back at the offset where it was
    // read.
    return walker.writeTables(tables, INT64_MAX, 0);
}

int CMp4Tag::save()
{
    if (!m_stream || !m_list)
        return -1;
    m_list->normalise(0x3FFF);
    const bool haveItems = m_list->count() > 0 || !m_ilstKept.empty() || !m_coversKept.empty();
    // Nothing to write and nothing to remove.
    if (!haveItems && m_udtaSize == 0)
        return 1;
    if (m_unkeepable)
        return -1;
    TagIo::Bytes items;
    bool coversWritten = false;
    for (int i = 0; i < m_list->count(); ++i) {
        const TagField f = m_list->get(i);
        const char* type = TagIo::keyOf(kItems, f.id);
        if (f.id == TagFieldTrack || f.id == TagFieldDiscNumber) {
            const wchar_t* t = static_cast<const wchar_t*>(f.data);
            wchar_t* rest = nullptr;
            // "3/12" gives 3 and 12; without a slash the total is 0, which the reader takes as no
            // total.
            const long number = std::wcstol(t, &rest, 10);
            const wchar_t* slash = std::wcschr(t, L'/');
            const long total = slash ? std::wcstol(slash + 1, nullptr, 10) : 0;
            unsigned char v[8] = {};
            TagIo::putBe16(v + 2, uint32_t(number));
            TagIo::putBe16(v + 4, uint32_t(total));
            putItem(items, type, 0, v, 8);
        } else if (f.id == TagFieldPicture) {
            // Data types as readers know them: 13 JPEG, 14 PNG, 12 GIF, 27 BMP.
            static const int kTypes[] = {0, 14, 13, 12, 27};
            // The kept pictures become further children of the same covr item, behind the one from
            // the list.
            putItem(items, type, kTypes[TagSniffImage(f.data, f.len)], f.data, size_t(f.len),
                    &m_coversKept);
            coversWritten = true;
        } else {
            const std::optional<std::string> text = CTagFieldList::encodeField(f, TagTextUtf8);
            if (!text)
                continue;
            putItem(items, type, 1, text->data(), text->size());
        }
    }
    // The list has no picture, but others were kept: they get a covr item of their own.
    if (!coversWritten && !m_coversKept.empty()) {
        items.be32(uint32_t(8 + m_coversKept.size()));
        items.put("covr", 4);
        items.put(m_coversKept.data(), m_coversKept.size());
    }
    items.put(m_ilstKept.data(), m_ilstKept.size());

    TagIo::Bytes udta;
    udta.be32(0);
    udta.put("udta", 4);
    udta.put(m_udtaKept.data(), m_udtaKept.size());
    if (haveItems) {
        // Header, version and flags, the 34 bytes of hdlr, the ilst header and the items: 100
        // bytes of items make a meta of 154 and an ilst of 108.
        udta.be32(uint32_t(8 + 4 + 34 + 8 + items.size()));
        udta.put("meta", 4);
        udta.zeros(4);
        udta.be32(34);
        udta.put("hdlr", 4);
        udta.zeros(8);
        udta.put("mdirappl", 8);
        udta.zeros(10);
        udta.be32(uint32_t(8 + items.size()));
        udta.put("ilst", 4);
        udta.put(items.data(), items.size());
    }
    int64_t newSize = int64_t(udta.size());
    // Eight bytes are the bare header.
    if (newSize == 8)
        newSize = 0; // nothing left in udta: it goes
    if (newSize > 0xFFFFFFFFll)
        return -1;
    TagIo::putBe32(udta.data(), uint32_t(newSize));
    const int64_t d = newSize - m_udtaSize;
    const int64_t moovEnd = m_moovOffset + m_moovSize;
    const int64_t newMoov = m_moovSize + d;
    // An extra of 0 means that moov has only a 32-bit size field. A udta of unchanged size moves
    // nothing and passes even in a fragmented file.
    if (d != 0 && (m_fragmented || (m_moovExtra == 0 && newMoov > 0xFFFFFFFFll)))
        return -1; // fragments address the data by other means; a 32-bit moov cannot grow past 4
                   // GiB
    // Every chunk table is read and checked before anything moves.
    const int64_t bodyStart = m_moovOffset + m_moovExtra + 8;
    std::vector<Table> tables;
    // Without a change in size, or with nothing behind moov, the tables stay empty and writeTables
    // has nothing to do.
    if (d != 0 && moovEnd < m_stream->size() &&
        collectTables(bodyStart, moovEnd - bodyStart, d, &tables) != 0)
        return -1;
    // A new udta goes to the end of moov, where the region to replace has length 0.
    const int64_t udtaAt = m_udtaSize ? m_udtaOffset : moovEnd;
    if (TagMoveRegion(m_stream, udtaAt, m_udtaSize, newSize) != 0)
        return -1;
    if (newSize && !TagIo::writeAt(m_stream, udtaAt, udta.data(), newSize))
        return -1;
    // Tables behind the old udta moved with it.
    if (writeTables(tables, udtaAt + m_udtaSize, d) != 0)
        return -1;
    unsigned char sz[8];
    // The 64-bit size stands behind the type, at 8; the 32-bit one is the first field of the atom.
    if (m_moovExtra) {
        TagIo::putBe64(sz, uint64_t(newMoov));
        if (!TagIo::writeAt(m_stream, m_moovOffset + 8, sz, 8))
            return -1;
    } else {
        TagIo::putBe32(sz, uint32_t(newMoov));
        if (!TagIo::writeAt(m_stream, m_moovOffset, sz, 4))
            return -1;
    }
    // Brings the remembered layout in line with the file, so that another save can follow without
    // parsing again.
    m_moovSize = newMoov;
    m_udtaOffset = newSize ? udtaAt : 0;
    m_udtaSize = newSize;
    return 0;
}
