/*
 * Finds, reads and rewrites the comment packet of the first Vorbis stream in an Ogg file. Parsing
 * walks the pages through libogg and records where the comment packet starts and ends, how many
 * packets share its first page, and the stream's serial number. Saving depends on those positions:
 * it builds a new packet, reads the affected pages again as spans, and assembles replacement pages
 * for that byte range. It then has the later pages moved and renumbered, writes the replacement
 * and parses again, so the recorded positions match the new layout.
 */
#include "COggVorbisTag.h"

#include "TagDataMove.h"
#include "TagIo.h"
#include "TagProbes.h"
#include "TagVorbisComment.h"

#include <cstring>
#include <ogg/ogg.h>

namespace
{

// The largest body a page can hold: 255 lacing values of at most 255 bytes each, 65025 in all.
constexpr uint32_t kFullPage = 255 * 255;
constexpr int kContinued = 1, kLastPage = 4;

bool isHeaderPacket(const unsigned char* p, long n, int type)
{
    // A match guarantees seven readable bytes, which lets the callers step over the type byte and
    // the word with +7 and -7.
    return n >= 7 && p[0] == type && std::memcmp(p + 1, "vorbis", 6) == 0;
}

void checksum(std::vector<unsigned char>& page, size_t at, size_t headerLen, size_t bodyLen)
{
    ogg_page og;
    og.header = page.data() + at;
    og.header_len = long(headerLen);
    og.body = page.data() + at + headerLen;
    og.body_len = long(bodyLen);
    // libogg clears the checksum field before it sums the page, so a header copied with its old
    // checksum still gets the right value. It writes into the vector, so nothing may resize that
    // vector while og is in use.
    ogg_page_checksum_set(&og);
}

// The libogg sync layer over the stream, with the file offset of every page.
class PageReader
{
public:
    // The start must be the first byte of a page, because page offsets are counted from it by
    // adding up page sizes.
    PageReader(IAudioTagStream* s, int64_t start) : m_stream(s), m_pos(start), m_read(start)
    {
        ogg_sync_init(&m_sync);
    }
    ~PageReader() { ogg_sync_clear(&m_sync); }
    // The sync state owns a heap buffer, so a copy would free it twice.
    PageReader(const PageReader&) = delete;
    PageReader& operator=(const PageReader&) = delete;

    // 1 a page, 0 the end of the file, -1 bytes that are not a valid page (a damaged
    // page, a bad checksum) where a page should be.
    int next(ogg_page* page, int64_t* offset)
    {
        for (;;) {
            // The result is the page's size when one is complete, 0 when more bytes are needed,
            // and negative when bytes had to be skipped. Stopping on a negative result keeps m_pos
            // exact, since it grows by whole pages only.
            const long r = ogg_sync_pageseek(&m_sync, page);
            if (r > 0) {
                *offset = m_pos;
                m_pos += r;
                return 1;
            }
            if (r < 0)
                return -1;
            char* buffer = ogg_sync_buffer(&m_sync, 65536);
            // The seek comes before each read because other code may have moved the shared
            // stream's position since the last one.
            if (!buffer || m_stream->seek(m_read) != m_read)
                return -1;
            const int32_t n = m_stream->read(buffer, 65536);
            // A page cut off by the end of the file also ends up here, so it counts as the end and
            // not as damage.
            if (n <= 0)
                return 0;
            ogg_sync_wrote(&m_sync, n);
            m_read += n;
        }
    }

private:
    ogg_sync_state m_sync;
    IAudioTagStream* m_stream;
    int64_t m_pos;  // offset of the next byte the sync layer returns
    int64_t m_read; // offset of the next byte to read into it
};

} // namespace

// Not the anonymous namespace: COggVorbisTag::Page, which has linkage, holds them.
namespace ogg_vorbis_detail
{
// Packet spans on one page, from its lacing values.
struct Span {
    // The values index the page's lacing and body vectors. A span may be the tail of a packet
    // begun on an earlier page; complete only says that the packet ends on this one.
    uint32_t lacingStart, lacingCount;
    uint32_t bodyStart, length;
    bool complete;
};
} // namespace ogg_vorbis_detail
using ogg_vorbis_detail::Span;

struct COggVorbisTag::Page {
    int64_t offset = 0;
    unsigned char header[27];
    std::vector<unsigned char> lacing;
    std::vector<unsigned char> body;
    std::vector<Span> spans;

    int64_t size() const { return 27 + int64_t(lacing.size()) + int64_t(body.size()); }
    uint32_t serial() const { return TagIo::le32(header + 14); }
    uint32_t sequence() const { return TagIo::le32(header + 18); }
    int flags() const { return header[5]; }

    // A page of this header with the spans [from, to) of this page.
    std::vector<unsigned char> withSpans(size_t from, size_t to, int flags, uint32_t sequence,
                                         bool zeroGranule) const
    {
        std::vector<unsigned char> out(header, header + 27);
        out[5] = uint8_t(flags);
        if (zeroGranule)
            std::memset(out.data() + 6, 0, 8);
        TagIo::putLe32(out.data() + 18, sequence);
        std::vector<unsigned char> bytes;
        bool completes = false;
        for (size_t i = from; i < to; ++i) {
            const Span& s = spans[i];
            completes = completes || s.complete;
            out.insert(out.end(), lacing.begin() + s.lacingStart,
                       lacing.begin() + s.lacingStart + s.lacingCount);
            bytes.insert(bytes.end(), body.begin() + s.bodyStart,
                         body.begin() + s.bodyStart + s.length);
        }
        // This comes after the zeroing above and overrides it, because a page on which no packet
        // ends must have -1 whatever the caller asked for.
        if (!completes)
            std::memset(out.data() + 6, 0xFF, 8); // no packet ends here: granule position -1
        const size_t headerLen = out.size();
        out[26] = uint8_t(headerLen - 27);
        out.insert(out.end(), bytes.begin(), bytes.end());
        checksum(out, 0, headerLen, bytes.size());
        return out;
    }
};

COggVorbisTag::COggVorbisTag(IAudioTagStream* stream, int* result) : CTagFormatBase(stream)
{
    parseInto(result);
}

COggVorbisTag::~COggVorbisTag() = default;

void COggVorbisTag::forget()
{
    // m_pictures is left out on purpose: parse() resets it once, and it must survive from the
    // first pass over the headers to the second.
    m_vendor.clear();
    m_hasVendor = false;
    m_idSequence = m_serial = 0;
    m_commentStart = m_commentEnd = 0;
    m_packetsBefore = m_commentLength = 0;
    m_unknown.clear();
}

int COggVorbisTag::parse()
{
    m_pictures = CTagPictureChoice();
    const int result = parseHeaders();
    // The picture choice may ask for a second pass once it has seen the whole comment.
    // parseHeaders() starts with forget(), so that pass rebuilds everything else and its result
    // replaces the first.
    return m_pictures.readAgain() ? parseHeaders() : result;
}

int COggVorbisTag::parseHeaders()
{
    if (!m_stream)
        return -1;
    forget();
    const int64_t base = TagDataStart(m_stream);
    int64_t start = -1;
    unsigned char b[4];
    // The first page may lie up to 4095 bytes behind the start of the data. A file that ends
    // before a page is found fails here.
    for (int k = 0; k < 4096 && start < 0; ++k) {
        if (!TagIo::readAt(m_stream, base + k, b, 4))
            return -1;
        if (std::memcmp(b, "OggS", 4) == 0)
            start = base + k;
    }
    if (start < 0)
        return -1;

    PageReader reader(m_stream, start);
    ogg_stream_state os;
    bool haveStream = false;
    ogg_page page;
    int64_t offset = 0;
    int64_t afterHeaders = start;
    bool pending = false;
    int got;
    // Ogg puts the first pages of all its streams together at the front. The first one holding a
    // Vorbis identification header selects the stream; the loop still runs on to find where this
    // group ends.
    while ((got = reader.next(&page, &offset)) == 1) {
        if (!ogg_page_bos(&page)) {
            // This page is already taken from the reader, so the packet loop below must use it
            // before it asks for another.
            pending = true; // the first page behind the beginning-of-stream pages
            break;
        }
        afterHeaders = offset + page.header_len + page.body_len;
        if (!haveStream && isHeaderPacket(page.body, page.body_len, 1)) {
            ogg_stream_init(&os, ogg_page_serialno(&page));
            haveStream = true;
            ogg_stream_pagein(&os, &page);
            m_serial = uint32_t(ogg_page_serialno(&page));
            m_idSequence = uint32_t(ogg_page_pageno(&page));
        }
    }
    if (!haveStream)
        return -1;
    // Declared only after the haveStream check, since os is uninitialised until a Vorbis stream is
    // found. From here on, every return releases it.
    struct Clear {
        ogg_stream_state* s;
        ~Clear() { ogg_stream_clear(s); }
    } clear{&os};
    ogg_packet packet;
    if (ogg_stream_packetout(&os, &packet) != 1 || !isHeaderPacket(packet.packet, packet.bytes, 1))
        return -1;
    newList();
    // This stands if no comment packet turns up: an empty range behind the beginning-of-stream
    // pages, where save() inserts a new one. m_commentLength stays 0 to mark that case.
    m_commentStart = m_commentEnd = afterHeaders;
    int64_t packetStart = afterHeaders, lastFed = afterHeaders;
    uint32_t before = 0;
    for (;;) {
        const int r = ogg_stream_packetout(&os, &packet);
        if (r < 0)
            return -1; // a gap in the stream
        if (r == 0) {
            // Running out of pages without a comment is a success with an empty list, while
            // damaged data is an error.
            if (!pending && (got = reader.next(&page, &offset)) != 1)
                return got == 0 ? 0 : -1;
            pending = false;
            if (uint32_t(ogg_page_serialno(&page)) != m_serial)
                continue;
            // A page that starts a fresh packet becomes the candidate start. On a continued page
            // the packet began earlier, so the start and the count must stay as they are.
            if (!ogg_page_continued(&page)) {
                packetStart = offset;
                before = 0;
            }
            lastFed = offset;
            if (ogg_stream_pagein(&os, &page) != 0)
                return -1;
            continue;
        }
        if (isHeaderPacket(packet.packet, packet.bytes, 3)) {
            std::string vendor;
            if (TagParseVorbisComment(m_list.get(), packet.packet + 7, TagSlotOggVorbis,
                                      packet.bytes - 7, &m_unknown, &vendor, &m_pictures) == 0) {
                m_vendor = TagCutUtf8(vendor, 60);
                m_hasVendor = true;
            }
            // The position is recorded even if the contents could not be parsed, so that save()
            // replaces this packet and does not insert a second one.
            m_commentLength = uint32_t(packet.bytes);
            m_commentStart = packetStart;
            // libogg hands out a packet once its final page has been fed, so the last page fed is
            // the one the comment ends on.
            m_commentEnd = lastFed;
            m_packetsBefore = before;
            return 0;
        }
        // Packets count from 0 and Vorbis has three header packets, so number 3 is already audio.
        if (packet.packetno > 2)
            return 0; // no comment packet among the headers
        ++before;
    }
}

// Reads one whole page at a known offset and splits it into spans. It returns -1 for a short read,
// a missing capture pattern or a wrong checksum; page may then be partly filled.
int COggVorbisTag::readPage(int64_t offset, Page* page)
{
    page->offset = offset;
    if (!TagIo::readAt(m_stream, offset, page->header, 27) ||
        std::memcmp(page->header, "OggS", 4) != 0)
        return -1;
    page->lacing.resize(page->header[26]);
    if (!page->lacing.empty() &&
        !TagIo::readExact(m_stream, page->lacing.data(), int32_t(page->lacing.size())))
        return -1;
    uint32_t bodyLen = 0;
    for (unsigned char v : page->lacing)
        bodyLen += v;
    page->body.resize(bodyLen);
    if (bodyLen && !TagIo::readExact(m_stream, page->body.data(), int32_t(bodyLen)))
        return -1;
    // The page must be intact: its checksum is recomputed and compared.
    std::vector<unsigned char> copy(page->header, page->header + 27);
    copy.insert(copy.end(), page->lacing.begin(), page->lacing.end());
    const uint32_t stored = TagIo::le32(copy.data() + 22);
    const size_t headerLen = copy.size();
    copy.insert(copy.end(), page->body.begin(), page->body.end());
    checksum(copy, 0, headerLen, bodyLen);
    if (TagIo::le32(copy.data() + 22) != stored)
        return -1;
    page->spans.clear();
    Span s{0, 0, 0, 0, false};
    uint32_t at = 0;
    for (uint32_t i = 0; i < page->lacing.size(); ++i) {
        s.lacingCount++;
        s.length += page->lacing[i];
        // A value below 255 ends a packet. Lacing 255, 10, 30 gives two spans: two values with 265
        // bytes at 0, and one value with 30 bytes at 265. A packet of exactly 255 bytes has the
        // values 255 and 0.
        if (page->lacing[i] < 255) {
            s.complete = true;
            page->spans.push_back(s);
            at += s.length;
            s = Span{i + 1, 0, at, 0, false};
        }
    }
    // The lacing ended on a 255, so this packet goes on to the next page and its span stays
    // incomplete.
    if (s.lacingCount)
        page->spans.push_back(s);
    return 0;
}

// Lays the packet out alone on F + 1 pages numbered from first. The given header supplies the
// serial number and the granule position of the final page; flags, numbers and checksums are set
// here. A packet of 70000 bytes takes a full page of 65025 and one of 4975 with 20 lacing values.
std::vector<unsigned char> COggVorbisTag::writePacketPages(const unsigned char* header,
                                                           uint32_t first, bool lastPage,
                                                           const std::vector<unsigned char>& packet)
{
    const size_t L = packet.size();
    const size_t F = L / kFullPage;
    std::vector<unsigned char> out;
    for (size_t i = 0; i <= F; ++i) {
        const size_t at = out.size();
        const bool final = i == F;
        const size_t len = final ? L - F * kFullPage : kFullPage;
        out.insert(out.end(), header, header + 27);
        out[at + 4] = 0;
        out[at + 5] = uint8_t((i > 0 ? kContinued : 0) | (final && lastPage ? kLastPage : 0));
        TagIo::putLe32(out.data() + at + 18, first + uint32_t(i));
        if (!final)
            std::memset(out.data() + at + 6, 0xFF,
                        8); // no packet ends on a full page: granule position -1
        std::memset(out.data() + at + 22, 0, 4);
        const size_t lacing = final ? len / 255 + 1 : 255;
        out[at + 26] = uint8_t(lacing);
        out.insert(out.end(), final ? len / 255 : 255, 255);
        // The closing value is needed even when it is 0. A packet of exactly 65025 bytes therefore
        // gets a second page with an empty body and the single lacing value 0.
        if (final)
            out.push_back(uint8_t(len % 255));
        out.insert(out.end(), packet.begin() + long(i * kFullPage),
                   packet.begin() + long(i * kFullPage + len));
        checksum(out, at, 27 + lacing, len);
    }
    return out;
}

// Returns 0 after a write that could be read back, 1 when there is neither a field nor an old
// comment packet, and -1 on failure. Up to the call of TagOggShiftPages the file is only read, so
// an earlier failure leaves it unchanged.
int COggVorbisTag::save()
{
    if (!m_stream || !m_list)
        return -1;
    m_list->normalise(0x3FF);
    if (m_list->count() == 0 && m_commentLength == 0)
        return 1;
    // The new comment packet.
    int64_t estimate = 69 + int64_t(m_vendor.size());
    for (int i = 0; i < m_list->count(); ++i) {
        const TagField f = m_list->get(i);
        estimate += 2 * int64_t(f.len) + (f.id == TagFieldPicture ? 116 : 60);
    }
    for (const std::string& e : m_unknown)
        estimate += int64_t(e.size()) + 4;
    // The builder may fill estimate bytes from offset 7 on; the extra 8 cover the packet's type
    // and word, with one byte to spare.
    std::vector<unsigned char> packet(size_t(estimate) + 8);
    std::memcpy(packet.data(), "\x03vorbis", 7);
    TagIo::putLe32(packet.data() + 7, uint32_t(m_vendor.size()));
    std::memcpy(packet.data() + 11, m_vendor.data(), m_vendor.size());
    int64_t len =
        TagBuildVorbisComment(m_list.get(), packet.data() + 7, TagCommentOgg, estimate, &m_unknown);
    // The length counts from the vendor length at byte 7. With a negative result the packet is the
    // vendor text followed by a count of 0, which is still a well-formed comment.
    if (len < 0) {
        TagIo::putLe32(packet.data() + 11 + m_vendor.size(), 0);
        len = int64_t(4 + m_vendor.size() + 4);
    }
    packet.resize(size_t(7 + len));
    packet.push_back(1); // framing bit
    // Must match the split in writePacketPages(), which makes F + 1 pages; the page numbers below
    // are derived from it.
    const uint32_t F = uint32_t(packet.size() / kFullPage);

    std::vector<unsigned char> replacement;
    int64_t rangeStart = m_commentStart, rangeEnd = m_commentStart;
    int32_t delta = 0;
    // Nothing is replaced here: the new pages go in right behind the beginning-of-stream pages,
    // and the stream's later pages move up by F + 1 numbers.
    if (m_commentLength == 0) {
        unsigned char header[27] = {'O', 'g', 'g', 'S'};
        TagIo::putLe32(header + 14, m_serial);
        replacement = writePacketPages(header, m_idSequence + 1, false, packet);
        delta = int32_t(F + 1);
    } else {
        Page first;
        if (readPage(m_commentStart, &first) != 0 || first.serial() != m_serial ||
            m_packetsBefore >= first.spans.size())
            return -1;
        const size_t k = m_packetsBefore;
        const bool keepFirst = k > 0;
        // Packets ahead of the comment stay on a page with the old number, so the comment then
        // starts one number later.
        const uint32_t commentSeq = first.sequence() + (keepFirst ? 1 : 0);
        if (m_commentStart == m_commentEnd) {
            const Span& old = first.spans[k];
            if (!old.complete)
                return -1;
            const size_t newLacing = packet.size() / 255 + 1;
            // A page has at most 255 lacing values. If it uses 20 and the old comment 1, the new
            // comment may use 1 + 235 = 236, so 60179 bytes fit and 60180 do not.
            const size_t free = 255 - first.lacing.size();
            rangeEnd = first.offset + first.size();
            if (newLacing <= old.lacingCount + free) {
                // The packet still fits this page: rewrite it in place, no number changes.
                std::vector<unsigned char> page(first.header, first.header + 27);
                std::vector<unsigned char> bytes;
                for (size_t i = 0; i < first.spans.size(); ++i) {
                    const Span& s = first.spans[i];
                    if (i == k) {
                        page.insert(page.end(), packet.size() / 255, 255);
                        page.push_back(uint8_t(packet.size() % 255));
                        bytes.insert(bytes.end(), packet.begin(), packet.end());
                    } else {
                        page.insert(page.end(), first.lacing.begin() + s.lacingStart,
                                    first.lacing.begin() + s.lacingStart + s.lacingCount);
                        bytes.insert(bytes.end(), first.body.begin() + s.bodyStart,
                                     first.body.begin() + s.bodyStart + s.length);
                    }
                }
                const size_t headerLen = page.size();
                page[26] = uint8_t(headerLen - 27);
                std::memset(page.data() + 22, 0, 4);
                page.insert(page.end(), bytes.begin(), bytes.end());
                checksum(page, 0, headerLen, bytes.size());
                replacement = page;
            } else {
                // The page is split into the packets ahead, the comment's own pages and the
                // packets behind. When packets follow, the first two parts get granule position 0,
                // and the old one goes with the rest.
                const bool after = k + 1 < first.spans.size();
                if (keepFirst)
                    replacement =
                        first.withSpans(0, k, first.flags() & ~kLastPage, first.sequence(), after);
                std::vector<unsigned char> header(first.header, first.header + 27);
                if (after)
                    std::memset(header.data() + 6, 0, 8);
                // The end-of-stream flag may stand only on the stream's final page, so it moves to
                // whichever part comes last.
                const bool last = !after && (first.flags() & kLastPage);
                const std::vector<unsigned char> pages =
                    writePacketPages(header.data(), commentSeq, last, packet);
                replacement.insert(replacement.end(), pages.begin(), pages.end());
                uint32_t lastSeq = commentSeq + F;
                if (after) {
                    lastSeq = commentSeq + F + 1;
                    std::vector<unsigned char> rest = first.withSpans(
                        k + 1, first.spans.size(), first.flags() & kLastPage, lastSeq, false);
                    replacement.insert(replacement.end(), rest.begin(), rest.end());
                }
                // For a page numbered 1 with nothing ahead of the comment, F = 1 and packets
                // behind, the comment takes 1 and 2, the rest takes 3, and later pages move by 2.
                delta = int32_t(lastSeq - first.sequence());
            }
        } else {
            if (keepFirst)
                replacement =
                    first.withSpans(0, k, first.flags() & ~kLastPage, first.sequence(), false);
            // Pages of other streams inside the comment's range move ahead of it.
            int64_t at = first.offset + first.size();
            while (at < m_commentEnd) {
                Page p;
                if (readPage(at, &p) != 0)
                    return -1;
                // Only foreign pages are copied, byte for byte and in their order. The stream's
                // own pages here hold nothing but the middle of the old comment, so they are
                // dropped.
                if (p.serial() != m_serial) {
                    std::vector<unsigned char> raw(p.header, p.header + 27);
                    raw.insert(raw.end(), p.lacing.begin(), p.lacing.end());
                    raw.insert(raw.end(), p.body.begin(), p.body.end());
                    replacement.insert(replacement.end(), raw.begin(), raw.end());
                }
                at += p.size();
            }
            Page last;
            // The walk must land exactly on the recorded last page, and that page's first span
            // must be the end of the old comment. Otherwise the file no longer matches what
            // parsing found.
            if (at != m_commentEnd || readPage(m_commentEnd, &last) != 0 ||
                last.serial() != m_serial || last.spans.empty() || !last.spans[0].complete)
                return -1;
            rangeEnd = last.offset + last.size();
            const bool after = last.spans.size() > 1;
            const std::vector<unsigned char> pages = writePacketPages(
                first.header, commentSeq, !after && (last.flags() & kLastPage), packet);
            replacement.insert(replacement.end(), pages.begin(), pages.end());
            uint32_t lastSeq = commentSeq + F;
            if (after) {
                lastSeq = commentSeq + F + 1;
                const std::vector<unsigned char> rest =
                    last.withSpans(1, last.spans.size(), last.flags() & kLastPage, lastSeq, false);
                replacement.insert(replacement.end(), rest.begin(), rest.end());
            }
            // This can be negative: a comment on pages 1 to 5 with packets behind it, rewritten to
            // fit one page, puts the rest on page 2, so later pages move by -3.
            delta = int32_t(lastSeq - last.sequence());
        }
    }
    // This has to come before the write, because a replacement longer than the old range would
    // overwrite the pages behind it.
    if (TagOggShiftPages(m_stream, rangeStart, rangeEnd - rangeStart, int64_t(replacement.size()),
                         m_serial, delta) != 0)
        return -1;
    if (!TagIo::writeAt(m_stream, rangeStart, replacement.data(), int64_t(replacement.size())))
        return -1;
    // Read the new layout back: positions, page numbers and the list as written.
    return parse() == 0 ? 0 : -1;
}
