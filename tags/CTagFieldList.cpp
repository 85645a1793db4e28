/*
 * Converts tag values to one in-memory form, stores them as heap copies, and encodes them again
 * for writing. Incoming text is decoded to UTF-32 by addText and, like binary data, passes through
 * add to storeData, which makes the copy that set, remove and clear later free. Genre texts are
 * expanded on that same path, using a name table shared with the genre lookups. normalise then
 * thins the list, and encodeText turns stored text back into bytes. The code counts on a four-byte
 * little-endian wchar_t: lengths are in bytes and iconv works on the wide strings directly.
 */
#include "CTagFieldList.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <iconv.h>
#include <new>
#include <string>
#include <strings.h>

namespace
{

// The position in the table is the ID3v1 genre number, so "(17)" means the entry "Rock".
// Reordering changes what existing tags mean, and respelling an entry changes which names
// genreIndex accepts.
const char* const kGenres[148] = {
    "Blues",
    "Classic Rock",
    "Country",
    "Dance",
    "Disco",
    "Funk",
    "Grunge",
    "Hip-Hop",
    "Jazz",
    "Metal",
    "New Age",
    "Oldies",
    "Other",
    "Pop",
    "R&B",
    "Rap",
    "Reggae",
    "Rock",
    "Techno",
    "Industrial",
    "Alternative",
    "Ska",
    "Death Metal",
    "Pranks",
    "Soundtrack",
    "Euro-Techno",
    "Ambient",
    "Trip-Hop",
    "Vocal",
    "Jazz+Funk",
    "Fusion",
    "Trance",
    "Classical",
    "Instrumental",
    "Acid",
    "House",
    "Game",
    "Sound Clip",
    "Gospel",
    "Noise",
    "AlternRock",
    "Bass",
    "Soul",
    "Punk",
    "Space",
    "Meditative",
    "Instrumental Pop",
    "Instrumental Rock",
    "Ethnic",
    "Gothic",
    "Darkwave",
    "Techno-Industrial",
    "Electronic",
    "Pop-Folk",
    "Eurodance",
    "Dream",
    "Southern Rock",
    "Comedy",
    "Cult",
    "Gangsta",
    "Top 40",
    "Christian Rap",
    "Pop/Funk",
    "Jungle",
    "Native American",
    "Cabaret",
    "New Wave",
    "Psychadelic",
    "Rave",
    "Showtunes",
    "Trailer",
    "Lo-Fi",
    "Tribal",
    "Acid Punk",
    "Acid Jazz",
    "Polka",
    "Retro",
    "Musical",
    "Rock & Roll",
    "Hard Rock",
    "Folk",
    "Folk-Rock",
    "National Folk",
    "Swing",
    "Fast Fusion",
    "Bebob",
    "Latin",
    "Revival",
    "Celtic",
    "Bluegrass",
    "Avantgarde",
    "Gothic Rock",
    "Progressive Rock",
    "Psychedelic Rock",
    "Symphonic Rock",
    "Slow Rock",
    "Big Band",
    "Chorus",
    "Easy Listening",
    "Acoustic",
    "Humour",
    "Speech",
    "Chanson",
    "Opera",
    "Chamber Music",
    "Sonata",
    "Symphony",
    "Booty Bass",
    "Primus",
    "Porn Groove",
    "Satire",
    "Slow Jam",
    "Club",
    "Tango",
    "Samba",
    "Folklore",
    "Ballad",
    "Power Ballad",
    "Rhytmic Soul",
    "Freestyle",
    "Duet",
    "Punk Rock",
    "Drum Solo",
    "A capella",
    "Euro-House",
    "Dance Hall",
    "Goa",
    "Drum & Bass",
    "Club-House",
    "Hardcore",
    "Terror",
    "Indie",
    "BritPop",
    "Negerpunk",
    "Polsk Punk",
    "Beat",
    "Christian Gangsta",
    "Heavy Metal",
    "Black Metal",
    "Crossover",
    "Contemporary C",
    "Christian Rock",
    "Merengue",
    "Salsa",
    "Thrash Metal",
    "Anime",
    "JPop",
    "SynthPop",
};

// Wide copies of the genre names, made once.
struct WideGenres {
    std::wstring names[148];
    WideGenres()
    {
        for (int i = 0; i < 148; ++i)
            for (const char* p = kGenres[i]; *p; ++p)
                names[i] += wchar_t(static_cast<unsigned char>(*p));
    }
};
// Built on the first call and constant from then on, so the pointers that genreName hands out stay
// valid until the program's static objects are destroyed.
const WideGenres& wideGenres()
{
    static const WideGenres g;
    return g;
}

// Pairs a two-letter language code with its three-letter one. Where a language has two such codes
// the table holds the bibliographic form, for example "ger" for "de" and "fre" for "fr".
struct Language {
    const char* two;
    const char* three;
};
const Language kLanguages[] = {
    {"aa", "aar"}, {"ab", "abk"}, {"af", "afr"}, {"sq", "alb"}, {"am", "amh"}, {"ar", "ara"},
    {"hy", "arm"}, {"as", "asm"}, {"ae", "ave"}, {"ay", "aym"}, {"az", "aze"}, {"ba", "bak"},
    {"eu", "baq"}, {"be", "bel"}, {"bn", "ben"}, {"bh", "bih"}, {"bi", "bis"}, {"bs", "bos"},
    {"br", "bre"}, {"bg", "bul"}, {"my", "bur"}, {"ca", "cat"}, {"ch", "cha"}, {"ce", "che"},
    {"zh", "chi"}, {"cu", "chu"}, {"cv", "chv"}, {"kw", "cor"}, {"co", "cos"}, {"cs", "cze"},
    {"da", "dan"}, {"nl", "dut"}, {"dz", "dzo"}, {"en", "eng"}, {"eo", "epo"}, {"et", "est"},
    {"fo", "fao"}, {"fj", "fij"}, {"fi", "fin"}, {"fr", "fre"}, {"fy", "fry"}, {"ka", "geo"},
    {"de", "ger"}, {"gd", "gla"}, {"ga", "gle"}, {"gl", "glg"}, {"gv", "glv"}, {"el", "ell"},
    {"gn", "grn"}, {"gu", "guj"}, {"he", "heb"}, {"hz", "her"}, {"hi", "hin"}, {"ho", "hmo"},
    {"hu", "hun"}, {"is", "ice"}, {"iu", "iku"}, {"ie", "ile"}, {"ia", "ina"}, {"id", "ind"},
    {"ik", "ipk"}, {"it", "ita"}, {"jv", "jav"}, {"ja", "jpn"}, {"kl", "kal"}, {"kn", "kan"},
    {"ks", "kas"}, {"kk", "kaz"}, {"km", "khm"}, {"ki", "kik"}, {"rw", "kin"}, {"ky", "kir"},
    {"kv", "kom"}, {"ko", "kor"}, {"kj", "kua"}, {"ku", "kur"}, {"lo", "lao"}, {"la", "lat"},
    {"lv", "lav"}, {"ln", "lin"}, {"lt", "lit"}, {"lb", "ltz"}, {"mk", "mac"}, {"mh", "mah"},
    {"ml", "mal"}, {"mi", "mao"}, {"mr", "mar"}, {"ms", "may"}, {"mg", "mlg"}, {"mt", "mlt"},
    {"mo", "mol"}, {"mn", "mon"}, {"na", "nau"}, {"nv", "nav"}, {"nr", "nbl"}, {"nd", "nde"},
    {"ng", "ndo"}, {"ne", "nep"}, {"no", "nor"}, {"nn", "nno"}, {"nb", "nob"}, {"ny", "nya"},
    {"oc", "oci"}, {"or", "ori"}, {"om", "orm"}, {"od", "osd"}, {"os", "oss"}, {"pa", "pan"},
    {"fa", "per"}, {"pi", "pli"}, {"pl", "pol"}, {"pt", "por"}, {"ps", "pus"}, {"qu", "que"},
    {"", "qaa"},   {"rm", "roh"}, {"ro", "rum"}, {"rn", "run"}, {"ru", "rus"}, {"sg", "sag"},
    {"sa", "san"}, {"sr", "scc"}, {"hr", "scr"}, {"si", "sin"}, {"sk", "slo"}, {"sl", "slv"},
    {"se", "sme"}, {"sm", "smo"}, {"sn", "sna"}, {"sd", "snd"}, {"so", "som"}, {"st", "sot"},
    {"es", "spa"}, {"sc", "srd"}, {"ss", "ssw"}, {"su", "sun"}, {"sw", "swa"}, {"sv", "swe"},
    {"ty", "tah"}, {"ta", "tam"}, {"tt", "tat"}, {"te", "tel"}, {"tg", "tgk"}, {"tl", "tgl"},
    {"th", "tha"}, {"bo", "tib"}, {"ti", "tir"}, {"to", "ton"}, {"tn", "tsn"}, {"ts", "tso"},
    {"tr", "tur"}, {"tk", "tuk"}, {"tw", "twi"}, {"ug", "uig"}, {"uk", "ukr"}, {"ur", "urd"},
    {"uz", "uzb"}, {"vi", "vie"}, {"vo", "vol"}, {"cy", "wel"}, {"wo", "wol"}, {"xh", "xho"},
    {"yi", "yid"}, {"yo", "yor"}, {"za", "zha"}, {"zu", "zul"},
};
static_assert(sizeof(kLanguages) / sizeof(kLanguages[0]) == 166, "language table");

// The bound is tested before the character is read, so a buffer without a terminator is not read
// past max characters.
size_t wideLen(const wchar_t* t, size_t max)
{
    size_t n = 0;
    while (n < max && t[n])
        ++n;
    return n;
}

// Valid UTF-8 of one to three bytes per character, read up to the first zero byte.
bool looksUtf8(const unsigned char* p, size_t max)
{
    // Looks at the lead byte and then at its continuation bytes: C3 A9 passes, C3 41 fails, and so
    // does a sequence cut off by max. A zero byte is no continuation byte, so the scan cannot step
    // over the terminator. Empty and pure ASCII input pass.
    for (size_t i = 0; i < max && p[i];) {
        const unsigned char c = p[i];
        int follow;
        if (c < 0x80)
            follow = 0;
        else if ((c & 0xE0) == 0xC0)
            follow = 1;
        else if ((c & 0xF0) == 0xE0)
            follow = 2;
        else
            return false;
        for (int k = 1; k <= follow; ++k)
            if (i + k >= max || (p[i + k] & 0xC0) != 0x80)
                return false;
        i += size_t(follow) + 1;
    }
    return true;
}

bool isCp1252(const unsigned char* p, size_t n)
{
    bool high = false;
    for (size_t i = 0; i < n; ++i) {
        if (p[i] >= 0x80) {
            if (p[i] != 0xA9 && p[i] != 0xAE)
                return false;
            high = true;
        }
    }
    return high;
}

// iconv of a whole input; false when the converter stops before the end.
bool convert(const char* to, const char* from, const char* in, size_t inLen, char* out,
             size_t outCap)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1))
        return false;
    char* ip = const_cast<char*>(in);
    char* op = out;
    size_t il = inLen, ol = outCap;
    const size_t r = iconv(cd, &ip, &il, &op, &ol);
    iconv_close(cd);
    // A positive r counts inexact conversions and is still success. Invalid or cut-off input and a
    // full output buffer all give -1. No terminator is written, so callers pass a zeroed buffer
    // and hold back room at its end.
    return r != size_t(-1) && il == 0;
}

} // namespace

TagImageType TagSniffImage(const void* data, int32_t len, const char** mime)
{
    const unsigned char* p = static_cast<const unsigned char*>(data);
    TagImageType t = TagImageNone;
    const char* m = "";
    if (p && len >= 4) {
        // The last equality ties the first two bytes together: 89 goes with 'P' for PNG and 8A
        // with 'M' for MNG, while a mixed pair is rejected.
        if ((p[0] == 0x89 || p[0] == 0x8A) && (p[1] == 'P' || p[1] == 'M') && p[2] == 'N' &&
            p[3] == 'G' && ((p[0] == 0x89) == (p[1] == 'P'))) {
            t = TagImagePng, m = "image/png";
        } else if (p[0] == 0xFF && p[1] == 0xD8) {
            t = TagImageJpeg, m = "image/jpeg";
        } else if (p[0] == 'G' && p[1] == 'I' && p[2] == 'F') {
            t = TagImageGif, m = "image/gif";
        } else if (p[0] == 'B' && p[1] == 'M') {
            t = TagImageBmp, m = "image/bmp";
        }
    }
    if (mime)
        *mime = m;
    return t;
}

// The capacity is at least 1 because add grows it by doubling, which would leave 0 at 0.
CTagFieldList::CTagFieldList(int capacity) : m_capacity(capacity > 0 ? capacity : 1)
{
    m_records.reserve(size_t(m_capacity));
}

CTagFieldList::~CTagFieldList()
{
    clear();
}

// An index out of range gives a field with ids of -1 and null data. Otherwise the returned struct
// points at the list's own copy, which lasts until that record is replaced or removed, or the list
// is cleared.
TagField CTagFieldList::get(int i) const
{
    if (i < 0 || i >= count())
        return TagField{-1, -1, -1, 0, nullptr};
    return m_records[size_t(i)];
}

// Fills rec with a fresh copy of the data and leaves the list itself alone, so a caller can drop
// out on failure with its records intact. Callers have already checked that len is positive and
// data is not null.
bool CTagFieldList::storeData(TagField& rec, const TagField& field)
{
    rec.slot = field.slot;
    rec.id = field.id;
    rec.kind = field.kind;
    // A genre is handled as text whatever its kind says, and is stored as TagKindText. The length
    // is in bytes, so a len of 10 allows two whole characters.
    if (field.id == TagFieldGenre || field.kind == TagKindText) {
        // Text: never read past len, whatever terminator the caller's buffer has.
        const size_t chars =
            wideLen(static_cast<const wchar_t*>(field.data), size_t(field.len) / 4);
        std::wstring text(static_cast<const wchar_t*>(field.data), chars);
        wchar_t* stored;
        if (field.id == TagFieldGenre) {
            stored = expandGenre(text.c_str());
        } else {
            stored = static_cast<wchar_t*>(std::malloc((chars + 1) * sizeof(wchar_t)));
            if (stored)
                std::memcpy(stored, text.c_str(), (chars + 1) * sizeof(wchar_t));
        }
        if (!stored)
            return false;
        rec.kind = TagKindText;
        // Measured again from the stored text, since expansion changes the length: "(17)" comes in
        // as 16 bytes and "Rock" is also 16, but "(0)" grows from 12 to 20 for "Blues". The
        // terminator is not counted.
        rec.len = int32_t(std::wcslen(stored) * 4);
        rec.data = stored;
        return true;
    }
    // calloc leaves seven zero bytes behind the data. They are not part of len.
    unsigned char* copy = static_cast<unsigned char*>(std::calloc(size_t(field.len) + 7, 1));
    if (!copy)
        return false;
    std::memcpy(copy, field.data, size_t(field.len));
    rec.len = field.len;
    rec.data = copy;
    return true;
}

int CTagFieldList::set(int i, const TagField& field)
{
    if (i < 0 || i >= count() || field.len <= 0 || !field.data)
        return -1;
    TagField rec{};
    if (!storeData(rec, field))
        return -1;
    // The old data is freed only after the new copy exists. A failed copy therefore keeps the old
    // record, and field.data may point into the very record being replaced.
    std::free(const_cast<void*>(m_records[size_t(i)].data));
    m_records[size_t(i)] = rec;
    return 0;
}

int CTagFieldList::add(const TagField& field)
{
    if (field.len <= 0 || !field.data)
        return -1;
    TagField rec{};
    if (!storeData(rec, field))
        return -1;
    try {
        if (count() == m_capacity) {
            // Reserving comes before doubling m_capacity, so a failed allocation leaves the number
            // unchanged. With the default of 20, the 21st field raises it to 40. Until push_back
            // succeeds the copy belongs to this method, which is why the handler frees it.
            m_records.reserve(size_t(m_capacity) * 2);
            m_capacity *= 2;
        }
        m_records.push_back(rec);
    } catch (const std::bad_alloc&) {
        std::free(const_cast<void*>(rec.data));
        return -1;
    }
    return 0;
}

int CTagFieldList::add(int32_t slot, int32_t id, int32_t kind, int32_t len, const void* data)
{
    return add(TagField{slot, id, kind, len, data});
}

int CTagFieldList::remove(int i)
{
    if (i < 0 || i >= count())
        return -1;
    std::free(const_cast<void*>(m_records[size_t(i)].data));
    // Later fields move down by one, so indexes held by a caller past i are no longer right.
    m_records.erase(m_records.begin() + i);
    return 0;
}

int CTagFieldList::clear()
{
    for (TagField& f : m_records)
        std::free(const_cast<void*>(f.data));
    m_records.clear();
    return 0;
}

int CTagFieldList::addText(int32_t slot, int32_t id, int encoding, const void* bytes,
                           size_t maxBytes)
{
    if (!bytes || encoding < 0 || encoding > 6)
        return -1;
    const unsigned char* p = static_cast<const unsigned char*>(bytes);
    std::wstring text;
    // Detection settles on one of the two byte encodings before the switch. Text that passes the
    // UTF-8 test is taken as such, and anything else is legacy text.
    if (encoding == TagTextDetect)
        encoding = looksUtf8(p, maxBytes) ? TagTextUtf8 : TagTextLegacy;
    switch (encoding) {
    case TagTextLegacy:
    case TagTextUtf8: {
        size_t n = 0;
        while (n < maxBytes && p[n])
            ++n;
        const char* from = encoding == TagTextUtf8 ? "UTF-8" : isCp1252(p, n) ? "CP1252" : "GBK";
        // An input byte yields at most one character of four bytes, so n * 4 is enough. The last
        // four bytes are kept from convert and stay zero, which terminates the string read back
        // below.
        std::vector<char> out(n * 4 + 4, 0);
        if (!convert("UTF-32LE", from, reinterpret_cast<const char*>(p), n, out.data(),
                     out.size() - 4))
            return -1;
        text = reinterpret_cast<const wchar_t*>(out.data());
        break;
    }
    case TagTextUtf16LE:
    case TagTextUtf16BE:
        // Takes two bytes at a time up to a zero unit or the limit. An odd byte at the end is
        // ignored, so maxBytes = 5 yields at most two characters.
        for (size_t i = 0; i + 1 < maxBytes; i += 2) {
            const wchar_t c = encoding == TagTextUtf16LE ? wchar_t(p[i] | p[i + 1] << 8)
                                                         : wchar_t(p[i] << 8 | p[i + 1]);
            if (!c)
                break;
            text += c;
        }
        break;
    case TagTextUtf32: {
        const wchar_t* w = static_cast<const wchar_t*>(bytes);
        text.assign(w, wideLen(w, maxBytes / 4));
        break;
    }
    default:
        // Four bytes make one character, with its value in the first two, high byte first: 00 41
        // 00 00 is "A". The text ends at four zero bytes together, not at a zero value in the
        // first two.
        for (size_t i = 0; i + 3 < maxBytes; i += 4) {
            const wchar_t c = wchar_t(p[i] * 256 + p[i + 1]);
            if (!(p[i] | p[i + 1] | p[i + 2] | p[i + 3]))
                break;
            text += c;
        }
        break;
    }
    // Empty text has a length of 0, which add refuses, so the result is -1 and no field is
    // appended. The local string can go afterwards because storeData copies it.
    return add(TagField{slot, id, TagKindText, int32_t(text.size() * 4), text.c_str()});
}

int CTagFieldList::addBinary(int32_t slot, int32_t id, int32_t len, const void* bytes)
{
    return add(TagField{slot, id, TagKindBytes, len, bytes});
}

int CTagFieldList::addGenre(int32_t slot, int index)
{
    if (index < 0 || index > 147)
        return -1;
    // The name passes through expandGenre on its way in and comes out unchanged, as no table entry
    // contains a parenthesis or ends in a space.
    return addText(slot, TagFieldGenre, TagTextUtf32, wideGenres().names[index].c_str());
}

int CTagFieldList::addTrackNumber(int32_t slot, int n)
{
    char buf[24];
    std::snprintf(buf, sizeof buf, "%d", n);
    return addText(slot, TagFieldTrack, TagTextLegacy, buf);
}

int CTagFieldList::addTrackNumber(int32_t slot, int n, int total)
{
    char buf[48];
    // Two ints of up to 11 characters each, the slash and the terminator need 24 bytes, so the
    // buffer cannot cut the text short.
    std::snprintf(buf, sizeof buf, "%d/%d", n, total);
    return addText(slot, TagFieldTrack, TagTextLegacy, buf);
}

void CTagFieldList::normalise(uint32_t keepIds)
{
    // Bit i of seen is set once a field with id i has been kept. Dropped fields do not set it, so
    // an empty title does not block a filled one after it. With keepIds = 5, the ids 0, 0, 1, 2
    // shrink to 0, 2.
    uint32_t seen = 0;
    for (int i = 0; i < count();) {
        const TagField& f = m_records[size_t(i)];
        // The range test must come first, because shifting a 32-bit value by a negative count or
        // by 32 or more is undefined.
        const bool known = f.id >= 0 && f.id < 32 && (keepIds >> f.id & 1);
        const bool drop = !known || f.len <= 0 || (seen >> f.id & 1) ||
                          (f.id == TagFieldPicture && TagSniffImage(f.data, f.len) == TagImageNone);
        if (drop) {
            // remove moves the next field into position i, so i stays as it is. It also
            // invalidates f, which must not be used after this call.
            remove(i);
            continue;
        }
        seen |= 1u << f.id;
        ++i;
    }
}

char* CTagFieldList::encodeText(const wchar_t* text, int encoding, size_t* outLen)
{
    if (!text || encoding <= 0 || encoding > 6)
        return nullptr;
    const size_t n = std::wcslen(text);
    char* out = nullptr;
    size_t len = 0;
    switch (encoding) {
    case TagTextLegacy:
    case TagTextUtf8: {
        // UTF-8 needs at most four bytes per character and GBK at most two. convert is offered one
        // byte less than cap, so a zero remains for strlen to stop at.
        const size_t cap = n * 4 + 4;
        out = static_cast<char*>(std::calloc(cap, 1));
        if (!out)
            return nullptr;
        if (!convert(encoding == TagTextUtf8 ? "UTF-8" : "GBK", "UTF-32LE",
                     reinterpret_cast<const char*>(text), n * 4, out, cap - 1)) {
            std::free(out);
            return nullptr;
        }
        len = std::strlen(out);
        break;
    }
    case TagTextUtf16LE:
    case TagTextUtf16BE: {
        std::vector<uint16_t> units;
        for (size_t i = 0; i < n; ++i) {
            uint32_t c = uint32_t(text[i]);
            // Values beyond the Unicode range become U+FFFD, the replacement character, since a
            // surrogate pair cannot express them.
            if (c > 0x10FFFF)
                c = 0xFFFD;
            if (c > 0xFFFF) {
                // Splits the character into a surrogate pair: 1F600 less 10000 is F600, whose
                // upper bits give D83D and whose low ten bits give DE00.
                c -= 0x10000;
                units.push_back(uint16_t(0xD800 | (c >> 10)));
                units.push_back(uint16_t(0xDC00 | (c & 0x3FF)));
            } else {
                units.push_back(uint16_t(c));
            }
        }
        len = units.size() * 2;
        out = static_cast<char*>(std::calloc(len + 2, 1));
        if (!out)
            return nullptr;
        for (size_t i = 0; i < units.size(); ++i) {
            const uint16_t u = units[i];
            out[2 * i] = char(encoding == TagTextUtf16LE ? u & 0xFF : u >> 8);
            out[2 * i + 1] = char(encoding == TagTextUtf16LE ? u >> 8 : u & 0xFF);
        }
        break;
    }
    case TagTextUtf32:
        len = n * 4;
        out = static_cast<char*>(std::calloc(len + 4, 1));
        if (!out)
            return nullptr;
        std::memcpy(out, text, len);
        break;
    default:
        len = n * 4;
        out = static_cast<char*>(std::calloc(len + 4, 1));
        if (!out)
            return nullptr;
        // Mirrors the default branch of addText: the low 16 bits go into the first two bytes, high
        // byte first, and calloc has already zeroed the other two.
        for (size_t i = 0; i < n; ++i) {
            out[4 * i] = char((uint32_t(text[i]) >> 8) & 0xFF);
            out[4 * i + 1] = char(uint32_t(text[i]) & 0xFF);
        }
        break;
    }
    if (outLen)
        *outLen = len;
    return out;
}

std::optional<std::string> CTagFieldList::encodeField(const TagField& field, int encoding)
{
    size_t len = 0;
    // The length comes from the terminator and not from field.len, so the field must hold
    // zero-terminated UTF-32, as the list's text records do. Null data ends in nullopt.
    char* text = encodeText(static_cast<const wchar_t*>(field.data), encoding, &len);
    if (!text)
        return std::nullopt;
    // Built with an explicit length because UTF-16 and UTF-32 text contains zero bytes that would
    // otherwise end the string early.
    std::string out(text, len);
    std::free(text);
    return out;
}

int CTagFieldList::genreIndex(const wchar_t* name)
{
    if (!name)
        return -1;
    const WideGenres& g = wideGenres();
    for (int i = 0; i < 148; ++i) {
        const std::wstring& s = g.names[i];
        size_t k = 0;
        while (k < s.size() && name[k] &&
               std::towlower(wint_t(name[k])) == std::towlower(wint_t(s[k])))
            ++k;
        // Both strings must end together, so a prefix is no match. Case is ignored: "rock" gives
        // 17, while "Rock 2" gives -1.
        if (k == s.size() && !name[k])
            return i;
    }
    return -1;
}

const wchar_t* CTagFieldList::genreName(int index)
{
    return index >= 0 && index < 148 ? wideGenres().names[index].c_str() : nullptr;
}

int CTagFieldList::parseNumber(const wchar_t* text)
{
    if (!text)
        return -1;
    // Reads the leading number and ignores the rest: "3/12" gives 3. Text without a number gives
    // 0, and null gives -1. Values outside the int range are clamped to its ends.
    const long v = std::wcstol(text, nullptr, 10);
    if (v > INT32_MAX)
        return INT32_MAX;
    if (v < INT32_MIN)
        return INT32_MIN;
    return int(v);
}

const char* CTagFieldList::languageCode()
{
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    const char* value = nullptr;
    // The first variable that is set and not empty decides, even if its value is then not
    // recognised: LC_ALL=C gives null although LANG may name a language.
    for (const char* n : names) {
        const char* v = std::getenv(n);
        if (v && *v) {
            value = v;
            break;
        }
    }
    if (!value)
        return nullptr;
    // The language part of a locale name such as "fr_FR.UTF-8@euro".
    size_t n = std::strcspn(value, "_.@");
    // Keeps the copy within code with room for its terminator. "fr_FR.UTF-8" has n = 2 and leads
    // to "fre", while "POSIX" is too long and gives null. The result points into a static table
    // and must not be freed.
    if (n > 3)
        return nullptr;
    char code[4] = {0, 0, 0, 0};
    std::memcpy(code, value, n);
    for (const Language& l : kLanguages)
        if (strcasecmp(l.two, code) == 0)
            return l.three;
    return nullptr;
}

wchar_t* CTagFieldList::expandGenre(const wchar_t* text)
{
    if (!text)
        return nullptr;
    std::wstring out;
    // Adds the trailing space in advance to part the name from text that follows: "(17)Blues"
    // becomes "Rock Blues". A single space left at the end is removed after the loop.
    auto word = [&out](const wchar_t* w) {
        if (!out.empty())
            out += L' ';
        out += w;
        out += L' ';
    };
    const size_t n = std::wcslen(text);
    size_t groupStart = 0;
    bool inGroup = false;
    int number = 0;
    for (size_t i = 0; i < n; ++i) {
        const wchar_t c = text[i];
        if (!inGroup) {
            // A doubled parenthesis is an escape for a literal one: "((Live)" becomes "(Live)". It
            // has to be tested before the general case, which would open a group.
            if (c == L'(' && i + 1 < n && text[i + 1] == L'(') {
                out += L'(';
                ++i;
            } else if (c == L'(' && i + 3 < n && text[i + 3] == L')' &&
                       ((text[i + 1] == L'R' && text[i + 2] == L'X') ||
                        (text[i + 1] == L'C' && text[i + 2] == L'R'))) {
                word(text[i + 1] == L'R' ? L"Remix" : L"Cover");
                i += 3;
            } else if (c == L'(') {
                inGroup = true;
                groupStart = i;
                number = 0;
            } else {
                out += c;
            }
            continue;
        }
        if (c >= L'0' && c <= L'9') {
            number = number * 10 + int(c - L'0');
            // Stopping above 147 keeps number a valid index and keeps it from overflowing. For
            // "(148)" the text "(148" is copied back at the 8, and the closing parenthesis follows
            // as ordinary text.
            if (number > 147) {
                out.append(text + groupStart, i - groupStart + 1);
                inGroup = false;
            }
        } else if (c == L')') {
            word(wideGenres().names[number].c_str());
            inGroup = false;
        } else {
            // Any other character shows this was no reference, so the text since the parenthesis
            // is restored. "(Live)" gives back "(L" here, and the rest is copied outside the
            // group.
            out.append(text + groupStart, i - groupStart + 1);
            inGroup = false;
        }
    }
    if (!out.empty() && out.back() == L' ')
        out.pop_back();
    wchar_t* r = static_cast<wchar_t*>(std::malloc((out.size() + 1) * sizeof(wchar_t)));
    if (r)
        std::memcpy(r, out.c_str(), (out.size() + 1) * sizeof(wchar_t));
    return r;
}
