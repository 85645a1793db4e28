/*
 * Gives byte access to a tag file through one descriptor, in one of three modes. Outside a
 * replacement, reads and writes go to the file at m_pos. After beginReplace, the first write,
 * truncate or moveRegion enters Pieces mode, where edits go through replaceRange and read puts the
 * result together from the original, m_added and zeros. moveToCopy turns the pieces into a real
 * file and swaps the descriptors, either when a write would pass the memory limit or from
 * commitReplace. commitReplace then renames that file into place, while abortReplace goes back to
 * the original.
 */
#include "CTagFileStream.h"

#include "TagIo.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <memory>
#include <new>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Treats each wchar_t as one code point and picks the sequence length by its size. U+20AC falls in
// the three-byte branch and gives E2 82 AC. The path must not be null, which the constructor
// checks before calling.
std::string wideToUtf8(const wchar_t* path)
{
    std::string out;
    for (const wchar_t* p = path; *p; ++p) {
        const uint32_t c = static_cast<uint32_t>(*p);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | ((c >> 18) & 0x07));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

} // namespace

CTagFileStream::CTagFileStream(const wchar_t* path, int mode, int* result)
{
    // -1 rather than 0 stands for an unknown mode, because O_RDONLY is itself 0 on Linux.
    int flags = -1;
    switch (mode) {
    case TagOpenRead:
        flags = O_RDONLY;
        break;
    case TagOpenReadWrite:
        flags = O_RDWR;
        break;
    case TagOpenCreate:
        flags = O_RDWR | O_CREAT | O_TRUNC;
        break;
    default:
        break;
    }
    if (path && flags != -1) {
        const std::string p = wideToUtf8(path);
        // Kept after the open, because a replacement needs the name again to place its copy and to
        // rename it.
        m_path = p;
        // Non-blocking, so that a FIFO or device path cannot hang the open; only
        // regular files are tag files.
        do {
            m_fd = ::open(p.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
        } while (m_fd < 0 && errno == EINTR);
        struct stat st;
        // The check runs on the open descriptor, not on the path, so it judges the very file that
        // was opened.
        if (m_fd >= 0 && (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode))) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    if (result)
        *result = m_fd >= 0 ? 0 : -1;
}

CTagFileStream::~CTagFileStream()
{
    // Must come before the close: in Copy mode it closes and removes the hidden copy and puts the
    // original's descriptor back into m_fd, which is then closed below.
    abortReplace();
    if (m_fd >= 0)
        ::close(m_fd);
}

namespace
{

// 1 MiB: writeNewFile gathers pieces up to this size, so that many small pieces do not each cost a
// system call for writing.
constexpr size_t kWriteBuffer = 1 << 20;

// Returns after the first pread that is not interrupted, so the count can be less than n and 0
// means end of file. Both callers loop for the rest. The descriptor's own position is not moved.
ssize_t preadAll(int fd, void* buffer, size_t n, int64_t at)
{
    ssize_t r;
    do {
        r = ::pread(fd, buffer, n, off_t(at));
    } while (r < 0 && errno == EINTR);
    return r;
}

// write may take only part of a block, so the loop goes on from where it stopped. A result of 0
// counts as failure, which keeps the loop from spinning.
bool writeAll(int fd, const unsigned char* p, size_t n)
{
    while (n > 0) {
        const ssize_t r = ::write(fd, p, n);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        p += r;
        n -= size_t(r);
    }
    return true;
}

// The file a rename must replace: the target of a symbolic link, not the link.
std::string resolved(const std::string& path)
{
    char buf[PATH_MAX];
    // When realpath fails, the path is used as it was given.
    return ::realpath(path.c_str(), buf) ? std::string(buf) : path;
}

} // namespace

// Each round either copies from the read-ahead window or refills the window at the current
// position and goes round again. The result is below n only at end of file or when an error
// follows bytes already read; an error with nothing read gives -1. m_pos is left to the callers.
int32_t CTagFileStream::readFile(int64_t at, void* buffer, int32_t n)
{
    unsigned char* out = static_cast<unsigned char*>(buffer);
    int32_t done = 0;
    // Allocated on the first small read, so a stream that only makes large reads never pays for
    // it.
    if (m_ahead.empty() && n < kReadAhead) {
        try {
            m_ahead.resize(size_t(kReadAhead));
        } catch (const std::bad_alloc&) {
            m_ahead.clear(); // read without it
        }
    }
    while (done < n) {
        const int64_t pos = at + done;
        // With a window of 200 bytes at 1000, a request for 100 bytes at 1150 takes 50 from here;
        // the next round finds 1200 outside the window and refills it there.
        if (m_aheadLength > 0 && pos >= m_aheadAt && pos < m_aheadAt + m_aheadLength) {
            const int32_t take =
                int32_t(std::min<int64_t>(n - done, m_aheadAt + m_aheadLength - pos));
            std::memcpy(out + done, m_ahead.data() + (pos - m_aheadAt), size_t(take));
            done += take;
            continue;
        }
        // What is still missing decides, not n: a 70,000-byte request that got 10,000 bytes from
        // the window has 60,000 left, under the 65,536 limit, and so refills the window.
        const bool direct = n - done >= kReadAhead || m_ahead.empty();
        const ssize_t r = direct ? preadAll(m_fd, out + done, size_t(n - done), pos)
                                 : preadAll(m_fd, m_ahead.data(), m_ahead.size(), pos);
        if (r < 0)
            return done > 0 ? done : -1;
        if (r == 0)
            break;
        if (direct) {
            done += int32_t(r);
        } else {
            m_aheadAt = pos;
            m_aheadLength = int32_t(r);
        }
    }
    return done;
}

int32_t CTagFileStream::read(void* buffer, int32_t n)
{
    if (m_fd < 0 || !buffer || n < 0)
        return -1;
    // Copy mode takes this path too, since m_fd is then the hidden copy with the earlier changes
    // already in it.
    if (m_mode != Mode::Pieces) {
        const int32_t r = readFile(m_pos, buffer, n);
        if (r > 0)
            m_pos += r;
        return r;
    }
    unsigned char* out = static_cast<unsigned char*>(buffer);
    int32_t done = 0;
    while (done < n && m_pos < m_size) {
        // upper_bound finds the first piece starting after m_pos, so the one before it holds
        // m_pos. This relies on the pieces covering 0 to m_size without gaps and on m_pos being
        // below m_size.
        const auto it = std::prev(m_pieces.upper_bound(m_pos));
        const Piece& p = it->second;
        const int64_t inside = m_pos - it->first;
        const int32_t take = int32_t(std::min<int64_t>(n - done, p.length - inside));
        if (p.kind == Kind::Original) {
            const int32_t r = readFile(p.from + inside, out + done, take);
            if (r != take) {
                // The original became shorter under us: what could be read, or an error.
                done += std::max<int32_t>(r, 0);
                m_pos += std::max<int32_t>(r, 0);
                return done > 0 ? done : -1;
            }
        } else if (p.kind == Kind::Added) {
            std::memcpy(out + done, m_added.data() + p.from + inside, size_t(take));
        } else {
            std::memset(out + done, 0, size_t(take));
        }
        done += take;
        m_pos += take;
    }
    return done;
}

int32_t CTagFileStream::writeDirect(const void* buffer, int32_t n)
{
    // The window may hold bytes that are about to be overwritten, and a later read would return
    // the old ones.
    forgetReadAhead();
    // seek only sets m_pos and reads use pread, so the descriptor's own position has to be set
    // before a plain write.
    if (::lseek(m_fd, off_t(m_pos), SEEK_SET) != off_t(m_pos))
        return -1;
    int32_t done = 0;
    while (done < n) {
        const ssize_t r = ::write(m_fd, static_cast<const char*>(buffer) + done, size_t(n - done));
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (r == 0)
            return -1;
        done += int32_t(r);
        m_pos += r;
    }
    return done;
}

int32_t CTagFileStream::write(const void* buffer, int32_t n)
{
    if (m_fd < 0 || !buffer || n < 0)
        return -1;
    // Pieces mode starts at the first change rather than in beginReplace, so a replacement that
    // changes nothing costs nothing to commit.
    if (m_mode == Mode::Direct && m_replacing && !enterPieces())
        return -1;
    // m_added only grows, even when later writes cover earlier ones, so the limit counts bytes
    // written. With 60 MiB held, a 5 MiB write passes 64 MiB; the mode becomes Copy and the next
    // test sends the write to writeDirect.
    if (m_mode == Mode::Pieces && int64_t(m_added.size()) + n > kMaxPendingBytes &&
        moveToCopy() != 0)
        return -1;
    if (m_mode != Mode::Pieces)
        return writeDirect(buffer, n);
    if (n == 0)
        return 0;
    try {
        const int64_t from = int64_t(m_added.size());
        const unsigned char* p = static_cast<const unsigned char*>(buffer);
        m_added.insert(m_added.end(), p, p + n);
        // A write past the end first fills the hole: with size 100 and position 120, a Zero piece
        // of 20 brings the size to 120, and ten new bytes then make it 130.
        if (m_pos > m_size)
            replaceRange(m_size, m_size, {Piece{Kind::Zero, 0, m_pos - m_size}});
        // Only bytes that exist can be replaced, hence the cut at m_size, which the line above may
        // have raised. Ten bytes at 95 in a file of 100 replace [95, 100) and leave a size of 105.
        replaceRange(m_pos, std::min<int64_t>(m_pos + n, m_size), {Piece{Kind::Added, from, n}});
    } catch (const std::bad_alloc&) {
        return -1;
    }
    m_pos += n;
    m_changed = true;
    return n;
}

int64_t CTagFileStream::size()
{
    if (m_fd < 0)
        return -1;
    if (m_mode == Mode::Pieces)
        return m_size;
    struct stat st;
    if (::fstat(m_fd, &st) != 0)
        return -1;
    return int64_t(st.st_size);
}

// Cuts or extends with zeros, and on success returns the new length with the position at the new
// end. In Pieces mode only the map changes.
int64_t CTagFileStream::truncate(int64_t length)
{
    if (m_fd < 0 || length < 0)
        return -1;
    if (m_mode == Mode::Direct && m_replacing && !enterPieces())
        return -1;
    if (m_mode == Mode::Pieces) {
        try {
            if (length < m_size)
                replaceRange(length, m_size, {});
            else if (length > m_size)
                replaceRange(m_size, m_size, {Piece{Kind::Zero, 0, length - m_size}});
        } catch (const std::bad_alloc&) {
            return -1;
        }
        m_changed = true;
        m_pos = m_size;
        return m_size;
    }
    // Otherwise reads could still find bytes in the window that lie beyond the new end.
    forgetReadAhead();
    if (::ftruncate(m_fd, off_t(length)) != 0)
        return -1;
    // As the system's own end-of-file seek did: the position moves to the end.
    const off_t end = ::lseek(m_fd, 0, SEEK_END);
    if (end >= 0)
        m_pos = end;
    return int64_t(end);
}

int64_t CTagFileStream::tell()
{
    return m_fd < 0 ? -1 : m_pos;
}

int64_t CTagFileStream::seek(int64_t position)
{
    if (m_fd < 0 || position < 0)
        return -1;
    // No system call and no upper limit: a position past the end is accepted, and a later write
    // there leaves zeros between.
    m_pos = position;
    return position;
}

// ---- the pieces of a replacement ----

bool CTagFileStream::enterPieces()
{
    // The size is asked for once; from here on m_size is the length of the file as edited, while
    // the original keeps its own.
    struct stat st;
    if (::fstat(m_fd, &st) != 0)
        return false;
    m_pieces.clear();
    m_added.clear();
    m_size = int64_t(st.st_size);
    try {
        // An empty file starts with an empty map, because the map holds no pieces of zero length.
        if (m_size > 0)
            m_pieces.emplace(0, Piece{Kind::Original, 0, m_size});
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Set last, so that a failure above leaves the stream in Direct mode.
    m_mode = Mode::Pieces;
    m_changed = false;
    return true;
}

// Makes `at` a piece boundary without changing what the file holds. An Original piece of 100 bytes
// at 0, split at 30, becomes 30 bytes from 0 and 70 bytes from 30.
void CTagFileStream::split(int64_t at)
{
    // 0 and m_size are boundaries already, and the lookup below needs a piece that contains `at`.
    if (at <= 0 || at >= m_size)
        return;
    const auto it = std::prev(m_pieces.upper_bound(at));
    if (it->first == at)
        return;
    Piece& left = it->second;
    const int64_t keep = at - it->first;
    const Piece right{left.kind, left.kind == Kind::Zero ? 0 : left.from + keep,
                      left.length - keep};
    // Inserted before the left part is shortened: if the allocation throws, the left piece still
    // covers its whole range.
    m_pieces.emplace_hint(std::next(it), at, right);
    left.length = keep;
}

// Describes [from, to) as pieces clipped to that range, leaving the map and the data alone. The
// range must lie within the file.
std::vector<CTagFileStream::Piece> CTagFileStream::slice(int64_t from, int64_t to)
{
    std::vector<Piece> out;
    if (from >= to)
        return out;
    for (auto it = std::prev(m_pieces.upper_bound(from)); it != m_pieces.end() && it->first < to;
         ++it) {
        const int64_t a = std::max(from, it->first);
        const int64_t b = std::min(to, it->first + it->second.length);
        const Piece& p = it->second;
        out.push_back(Piece{p.kind, p.kind == Kind::Zero ? 0 : p.from + (a - it->first), b - a});
    }
    return out;
}

// [from, to) of the file as it will be (0 <= from <= to <= size) becomes `with`; what
// follows moves by the difference.
void CTagFileStream::replaceRange(int64_t from, int64_t to, const std::vector<Piece>& with)
{
    // After both splits, the range consists of whole pieces that can simply be erased.
    split(from);
    split(to);
    int64_t added = 0;
    for (const Piece& p : with)
        added += p.length;
    // Replacing [20, 30) by 25 bytes gives 25 - 10 = 15, so the piece at 30 moves to 45.
    const int64_t delta = added - (to - from);
    m_pieces.erase(m_pieces.lower_bound(from), m_pieces.lower_bound(to));
    if (delta > 0) {
        // From the end down, so that no key meets one not yet moved.
        auto it = m_pieces.end();
        // With pieces at 30 and 40 and a delta of 10, moving 30 first would run into 40.
        // Extracting a node and inserting it with a new key allocates nothing, and `it` stays on
        // the piece just moved, so its predecessor is next.
        while (it != m_pieces.begin() && std::prev(it)->first >= to) {
            auto node = m_pieces.extract(std::prev(it));
            node.key() += delta;
            it = m_pieces.insert(std::move(node)).position;
        }
    } else if (delta < 0) {
        // Moving down needs the opposite order: the lowest piece goes first, into the room left by
        // the erased ones.
        for (auto it = m_pieces.lower_bound(to); it != m_pieces.end();) {
            const auto next = std::next(it);
            auto node = m_pieces.extract(it);
            node.key() += delta;
            m_pieces.insert(std::move(node));
            it = next;
        }
    }
    int64_t at = from;
    for (const Piece& p : with) {
        if (p.length <= 0)
            continue;
        // Consecutive writes make one piece.
        auto before = m_pieces.lower_bound(at);
        if (before != m_pieces.begin()) {
            Piece& q = std::prev(before)->second;
            // Touching in the file is not enough: the source ranges must also follow each other,
            // since one piece has a single `from`. Zero pieces have no source, so touching
            // suffices.
            const bool touches = std::prev(before)->first + q.length == at && q.kind == p.kind &&
                                 (p.kind == Kind::Zero || q.from + q.length == p.from);
            if (touches) {
                q.length += p.length;
                at += p.length;
                continue;
            }
        }
        m_pieces.emplace_hint(before, at, p);
        at += p.length;
    }
    // Changed only now, because split above compares against the old size.
    m_size += delta;
}

int CTagFileStream::moveRegion(int64_t offset, int64_t oldLength, int64_t newLength)
{
    if (m_fd < 0 || offset < 0 || oldLength < 0 || newLength < 0)
        return -1;
    // In Copy mode the data is in a real file, so the caller has to move bytes there as well.
    if (!m_replacing || m_mode == Mode::Copy)
        return 1;
    if (m_mode == Mode::Direct && !enterPieces())
        return -1;
    // Checked after enterPieces, which is what sets m_size.
    if (offset + oldLength > m_size)
        return -1;
    if (oldLength == newLength)
        return 0;
    try {
        // The gap holds what was there, as a move of the bytes behind it would leave it.
        const int64_t kept = std::min(offset + newLength, m_size) - offset;
        // Taken before replaceRange erases these pieces. With size 100, offset 90, old length 5
        // and new length 20, kept is 10: the gap is the bytes 90 to 100 and then 10 zeros, and the
        // last 5 bytes follow at 110.
        std::vector<Piece> gap = slice(offset, offset + kept);
        if (newLength > kept)
            gap.push_back(Piece{Kind::Zero, 0, newLength - kept});
        replaceRange(offset, offset + oldLength, gap);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    m_changed = true;
    return 0;
}

// The file as the pieces describe it, written front to back into a new hidden file
// beside the original: its descriptor (positioned at the end), or -1 with nothing left.
int CTagFileStream::writeNewFile(std::string* nameOut)
{
    // The new file goes into the folder of the resolved target, because rename cannot cross file
    // systems.
    const std::string target = resolved(m_path);
    const size_t slash = target.rfind('/');
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string name = (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) +
                       "." + base + ".tagsave-XXXXXX";
    // Allocated before the file is created, so a failure here leaves nothing to remove.
    std::unique_ptr<unsigned char, TagIo::FreeDeleter> buf(
        static_cast<unsigned char*>(std::malloc(kWriteBuffer)));
    if (!buf)
        return -1;
    // mkostemp replaces the X characters inside `name`, which is how the caller learns the real
    // name.
    const int fd = ::mkostemp(&name[0], O_CLOEXEC);
    if (fd < 0)
        return -1;
    bool ok = true;
    size_t fill = 0;
    for (auto it = m_pieces.begin(); ok && it != m_pieces.end(); ++it) {
        const Piece& p = it->second;
        int64_t from = p.from;
        int64_t left = p.length;
        while (ok && left > 0) {
            // A piece may straddle two buffers: with 1,000,000 bytes filled, a piece of 100,000
            // gives 48,576, the buffer is written, and 51,424 follow.
            size_t take = size_t(std::min<int64_t>(left, int64_t(kWriteBuffer - fill)));
            if (p.kind == Kind::Original) {
                const ssize_t r = preadAll(m_fd, buf.get() + fill, take, from);
                // 0 also fails: the original then ends before its piece does, and going on would
                // save a damaged file. A short read just goes round again.
                ok = r > 0;
                take = ok ? size_t(r) : 0;
            } else if (p.kind == Kind::Added) {
                std::memcpy(buf.get() + fill, m_added.data() + from, take);
            } else {
                std::memset(buf.get() + fill, 0, take);
            }
            fill += take;
            from += int64_t(take);
            left -= int64_t(take);
            if (ok && fill == kWriteBuffer) {
                ok = writeAll(fd, buf.get(), fill);
                fill = 0;
            }
        }
    }
    if (ok && fill > 0)
        ok = writeAll(fd, buf.get(), fill);
    if (!ok) {
        ::close(fd);
        ::unlink(name.c_str());
        return -1;
    }
    *nameOut = name;
    return fd;
}

// Nothing changes until the new file is complete, so a failure leaves the pieces as they were.
// m_pos stays valid, since the copy has the layout that the pieces described.
int CTagFileStream::moveToCopy()
{
    std::string name;
    const int copy = writeNewFile(&name);
    if (copy < 0)
        return -1;
    m_originalFd = m_fd;
    m_fd = copy;
    m_copyPath = name;
    m_mode = Mode::Copy;
    m_pieces.clear();
    // Swapping with an empty vector gives the memory back; clear() would keep it.
    std::vector<unsigned char>().swap(m_added);
    // The window was filled from the original, where the same offsets may hold other bytes.
    forgetReadAhead();
    return 0;
}

void CTagFileStream::beginReplace()
{
    // Changes of an unfinished replacement are dropped, not carried into the new one.
    abortReplace();
    m_replacing = m_fd >= 0 && !m_path.empty();
}

int CTagFileStream::commitReplace()
{
    const bool replacing = m_replacing;
    // Cleared at once, so that each way out leaves the stream no longer replacing.
    m_replacing = false;
    if (!replacing || m_mode == Mode::Direct)
        return 0; // nothing was changed
    if (m_mode == Mode::Pieces && !m_changed) {
        abortReplace();
        return 0;
    }
    // Past this point the mode is Copy, whether the copy was made here or during an earlier write.
    if (m_mode == Mode::Pieces && moveToCopy() != 0) {
        abortReplace();
        return -1;
    }
    struct stat st;
    bool ok = ::fstat(m_originalFd, &st) == 0;
    // The new file takes the place of the old one as the user had it.
    ok = ok && ::fchmod(m_fd, st.st_mode & 07777) == 0;
    struct stat mine;
    ok = ok && ::fstat(m_fd, &mine) == 0;
    // The owner is changed only when it differs, since an ordinary user usually may not give files
    // away. If the change is needed and fails, so does the save.
    ok = ok && ((mine.st_uid == st.st_uid && mine.st_gid == st.st_gid) ||
                ::fchown(m_fd, st.st_uid, st.st_gid) == 0);
    if (ok) {
        // Set after the last write, which would change the times again, and before fsync.
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        ok = ::futimens(m_fd, times) == 0;
    }
    ok = ok && ::fsync(m_fd) == 0;
    ok = ok && ::rename(m_copyPath.c_str(), resolved(m_path).c_str()) == 0;
    // Until the rename has succeeded, abortReplace can still remove the copy and return to the
    // original.
    if (!ok) {
        abortReplace();
        return -1;
    }
    ::close(m_originalFd);
    // m_fd stays on the new file, so the stream can go on without being reopened.
    m_originalFd = -1;
    m_copyPath.clear();
    m_mode = Mode::Direct;
    forgetReadAhead();
    // The folder is not synced: the new file's bytes are on the disk before the rename,
    // so after a power cut the name holds either the old file or the whole new one (at
    // worst with a hidden copy left beside it). Syncing the folder would only make the
    // new tag itself survive that, at the price of a second disk flush per save.
    return 0;
}

void CTagFileStream::abortReplace()
{
    m_replacing = false;
    // The original was not touched and the read-ahead came from it, so dropping the list is
    // enough.
    if (m_mode == Mode::Pieces) {
        m_pieces.clear();
        std::vector<unsigned char>().swap(m_added);
    } else if (m_mode == Mode::Copy) {
        ::close(m_fd);
        ::unlink(m_copyPath.c_str());
        // Until here m_fd is the copy, so the copy has to be closed before the original's
        // descriptor takes its place.
        m_fd = m_originalFd;
        m_originalFd = -1;
        m_copyPath.clear();
        forgetReadAhead();
    }
    m_mode = Mode::Direct;
}
