/*
 * Resizes a region inside a stream by shifting all bytes behind it, and for Ogg files also
 * renumbers the pages that follow. The copy direction depends on the sign of the change, so that
 * overlapping source and target ranges do not overwrite bytes still to be read. Renumbering runs
 * after the move, on the final layout, and rewrites page headers in place. An error in the middle
 * of either pass is reported but not rolled back.
 */
#include "TagDataMove.h"

#include "CTagFileStream.h"
#include "TagIo.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <ogg/ogg.h>

namespace
{

constexpr int64_t kMoveChunk = 8192;
// 27 fixed bytes, up to 255 lacing values and up to 255 body bytes for each of them: 65307 bytes.
constexpr int32_t kMaxOggPage = 27 + 255 + 255 * 255;

// The whole chunk is in memory before the write starts, so its source and target may overlap.
bool copyChunk(IAudioTagStream* s, unsigned char* buf, int64_t from, int64_t to, int64_t n)
{
    return TagIo::readAt(s, from, buf, int32_t(n)) && TagIo::writeAt(s, to, buf, n);
}

} // namespace

int TagMoveRegion(IAudioTagStream* s, int64_t offset, int64_t oldLength, int64_t newLength)
{
    if (!s || offset < 0 || oldLength < 0 || newLength < 0)
        return -1;
    const int64_t end = s->size();
    if (end < 0 || offset + oldLength > end)
        return -1;
    if (oldLength == newLength)
        return 0;
    // A file being replaced moves the region in its list of pieces: no byte is copied
    // until the new file is written in one pass.
    if (auto* file = dynamic_cast<CTagFileStream*>(s)) {
        // A positive result means the stream did not take the move, and the bytes are copied
        // below.
        const int r = file->moveRegion(offset, oldLength, newLength);
        if (r <= 0)
            return r;
    }
    std::unique_ptr<unsigned char, TagIo::FreeDeleter> buf(
        static_cast<unsigned char*>(std::malloc(kMoveChunk)));
    if (!buf)
        return -1;
    const int64_t d = newLength - oldLength;
    const int64_t tail = offset + oldLength;
    if (d > 0) {
        if (s->truncate(end + d) != end + d) {
            s->truncate(end);
            return -1;
        }
        // Growing copies from the end backwards: each chunk lands on the added space or on bytes
        // already moved. With end 20000 and tail 120 the chunks start at 11808, 3616 and 120, the
        // last one 3496 bytes long.
        for (int64_t pos = end; pos > tail;) {
            const int64_t n = pos - tail < kMoveChunk ? pos - tail : kMoveChunk;
            pos -= n;
            if (!copyChunk(s, buf.get(), pos, pos + d, n)) {
                // The first chunk failed: nothing has moved yet, so undo the growth.
                if (pos + n == end)
                    s->truncate(end);
                return -1;
            }
        }
        return 0;
    }
    // Shrinking copies forwards for the same reason, and the end is cut only after the last chunk
    // has moved down.
    for (int64_t pos = tail; pos < end;) {
        const int64_t n = end - pos < kMoveChunk ? end - pos : kMoveChunk;
        if (!copyChunk(s, buf.get(), pos, pos + d, n))
            return -1;
        pos += n;
    }
    return s->truncate(end + d) == end + d ? 0 : -1;
}

int TagOggShiftPages(IAudioTagStream* s, int64_t offset, int64_t oldLength, int64_t newLength,
                     uint32_t serial, int32_t pageDelta)
{
    if (TagMoveRegion(s, offset, oldLength, newLength) != 0)
        return -1;
    if (pageDelta == 0)
        return 0;
    std::unique_ptr<unsigned char, TagIo::FreeDeleter> page(
        static_cast<unsigned char*>(std::malloc(kMaxOggPage)));
    if (!page)
        return -1;
    unsigned char* p = page.get();
    int64_t pos = offset + newLength;
    const int64_t end = s->size();
    if (end < 0 || s->seek(pos) != pos)
        return -1;
    for (;;) {
        // Find the next capture pattern; a file may carry junk between pages.
        if (end - pos < 27)
            return 0;
        if (s->read(p, 27) != 27)
            return -1;
        int found = -1;
        // Offset 23 is the last where four bytes fit into the 27 read. Stepping 24 reads the last
        // three again, so a pattern across the border is still found.
        for (int i = 0; i < 24 && found < 0; ++i)
            if (std::memcmp(p + i, "OggS", 4) == 0)
                found = i;
        if (found != 0) {
            // Not at the page start: step to the pattern, or past 24 bytes without it.
            pos += found < 0 ? 24 : found;
            if (s->seek(pos) != pos)
                return -1;
            continue;
        }
        const int segments = p[26];
        if (end - pos < 27 + segments)
            return 0;
        if (s->read(p + 27, segments) != segments)
            return -1;
        int32_t body = 0;
        for (int i = 0; i < segments; ++i)
            body += p[27 + i];
        const int32_t headerLen = 27 + segments;
        if (end - pos < headerLen + body)
            return 0; // a page cut by the end of the file is left alone
        // The body is read only because the checksum covers the whole page. The sum is unsigned,
        // so a negative delta works too: sequence 10 with delta -2 becomes 8.
        if (TagIo::le32(p + 14) == serial) {
            if (s->read(p + headerLen, body) != body)
                return -1;
            TagIo::putLe32(p + 18, TagIo::le32(p + 18) + uint32_t(pageDelta));
            ogg_page og;
            og.header = p;
            og.header_len = headerLen;
            og.body = p + headerLen;
            og.body_len = body;
            ogg_page_checksum_set(&og);
            if (!TagIo::writeAt(s, pos, p, headerLen))
                return -1;
        }
        pos += headerLen + body;
        if (s->seek(pos) != pos)
            return -1;
    }
}
