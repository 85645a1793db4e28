/*
 * Serves bytes held in memory or in a file to libavformat through custom AVIOContexts, and offers
 * the streams as C handles. A Stream holds only its source and option; openReader() hangs a new
 * Reader on each context, the read and seek callbacks work on it, and closeReader() destroys it.
 * The option is looked at when a reader opens, so a later change leaves open readers alone.
 */
#include "stream.h"

#include <cstdio>
#include <cstring>

#include "global.h"
#include "registry.h"
#include "wycodec.h"

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/mem.h>
}

namespace wyc
{
namespace
{

constexpr int kBufferSize = 64 * 1024;

// One reader's state: its own position over shared bytes, or its own FILE.
struct Reader {
    // A share of the stream's bytes, so they stay alive while a reader is open, even after the
    // Stream is gone.
    std::shared_ptr<const std::vector<uint8_t>> bytes;
    size_t pos = 0;
    std::FILE* file = nullptr;
    // Stays -1 when the length can't be found; seekPacket() then has no upper bound to check.
    int64_t fileSize = -1;
};

int readPacket(void* opaque, uint8_t* buf, int size)
{
    auto* r = static_cast<Reader*>(opaque);
    if (r->file) {
        size_t n = std::fread(buf, 1, size_t(size), r->file);
        return n > 0 ? int(n) : AVERROR_EOF;
    }
    const auto& data = *r->bytes;
    if (r->pos >= data.size())
        return AVERROR_EOF;
    size_t n = std::min(size_t(size), data.size() - r->pos);
    std::memcpy(buf, data.data() + r->pos, n);
    r->pos += n;
    return int(n);
}

int64_t seekPacket(void* opaque, int64_t offset, int whence)
{
    auto* r = static_cast<Reader*>(opaque);
    const int64_t size = r->file ? r->fileSize : int64_t(r->bytes->size());
    // AVSEEK_FORCE may be or'ed into whence, and would then match no case below.
    whence &= ~AVSEEK_FORCE;
    if (whence == AVSEEK_SIZE)
        return size;
    int64_t target;
    switch (whence) {
    case SEEK_SET:
        target = offset;
        break;
    case SEEK_CUR:
        target = (r->file ? int64_t(std::ftell(r->file)) : int64_t(r->pos)) + offset;
        break;
    case SEEK_END:
        target = size + offset;
        break;
    default:
        return AVERROR(EINVAL);
    }
    // The end itself is a valid position: with 100 bytes, SEEK_END and -10 give 90, and 100 is
    // accepted though the next read reports the end. 101 is refused before the position changes.
    if (target < 0 || (size >= 0 && target > size))
        return AVERROR(EINVAL);
    if (r->file) {
        if (fseeko(r->file, target, SEEK_SET) != 0)
            return AVERROR(EIO);
    } else {
        r->pos = size_t(target);
    }
    return target;
}

} // namespace

AVIOContext* Stream::openReader() const
{
    auto* r = new Reader;
    if (bytes) {
        r->bytes = bytes;
    } else {
        r->file = std::fopen(path.c_str(), "rb");
        if (!r->file) {
            delete r;
            return nullptr;
        }
        if (fseeko(r->file, 0, SEEK_END) == 0)
            r->fileSize = ftello(r->file);
        fseeko(r->file, 0, SEEK_SET);
    }
    auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferSize));
    const bool seekable = !(option & 1);
    AVIOContext* pb = buffer ? avio_alloc_context(buffer, kBufferSize, 0, r, readPacket, nullptr,
                                                  seekable ? seekPacket : nullptr)
                             : nullptr;
    // No context took over the buffer, file or Reader, so they are freed here; av_free() accepts a
    // null buffer.
    if (!pb) {
        av_free(buffer);
        if (r->file)
            std::fclose(r->file);
        delete r;
        return nullptr;
    }
    if (!seekable)
        pb->seekable = 0;
    return pb;
}

void closeReader(AVIOContext** reader)
{
    if (!reader || !*reader)
        return;
    // Fetched before the context is freed. The buffer is taken from the context because
    // libavformat may have replaced the one allocated in openReader(), and avio_context_free()
    // leaves it to the caller.
    auto* r = static_cast<Reader*>((*reader)->opaque);
    av_freep(&(*reader)->buffer);
    avio_context_free(reader);
    if (r->file)
        std::fclose(r->file);
    delete r;
}

std::vector<uint8_t> Stream::readAll() const
{
    if (bytes)
        return *bytes;
    std::vector<uint8_t> out;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return out;
    uint8_t chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        out.insert(out.end(), chunk, chunk + n);
    std::fclose(f);
    return out;
}

} // namespace wyc

using namespace wyc;

extern "C" {

WYC_API wyc_stream* wyc_stream_create_memory(const void* data, unsigned int size,
                                             unsigned int option)
{
    if (!data || size == 0)
        return nullptr;
    auto s = std::make_shared<Stream>();
    auto* p = static_cast<const uint8_t*>(data);
    // Copied, so the caller may free data once this returns.
    s->bytes = std::make_shared<const std::vector<uint8_t>>(p, p + size);
    s->option = option;
    return registerHandle(Kind::Stream, s);
}

WYC_API wyc_stream* wyc_stream_open_file(const char* path, unsigned int option)
{
    if (!path || !*path)
        return nullptr;
    // Opened only to fail early; each reader opens the path again, so the file has to stay in
    // place.
    std::FILE* f = std::fopen(path, "rb");
    if (!f)
        return nullptr;
    std::fclose(f);
    auto s = std::make_shared<Stream>();
    s->path = path;
    s->option = option;
    return registerHandle(Kind::Stream, s);
}

WYC_API int wyc_stream_set_option(wyc_stream* stream, unsigned int option)
{
    auto s = lookup<Stream>(stream, Kind::Stream);
    if (!s)
        return 0;
    s->option = option;
    return 1;
}

WYC_API int wyc_stream_release(wyc_stream* stream)
{
    return retire<Stream>(stream, Kind::Stream) ? 1 : 0;
}

} // extern "C"
