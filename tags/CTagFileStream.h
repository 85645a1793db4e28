#pragma once
#include "IAudioTagStream.h"

#include <cwchar>
#include <map>
#include <string>
#include <vector>

enum TagOpenMode : int {
    TagOpenRead = 0,
    TagOpenReadWrite = 1, // the file must exist
    TagOpenCreate = 2,    // created when missing, emptied when present
};

// A file opened by a wide (UTF-32) path, converted to UTF-8 for the system. Reads go
// through a read-ahead buffer, so that the handlers' small reads while parsing do not
// each reach the system.
//
// A save can run as a replacement: after beginReplace(), changes are kept as a list of
// pieces (ranges of the original, bytes written, zeros), and moving a region only
// rearranges that list. commitReplace() writes the new file in one pass (head, new tag,
// tail) to a hidden file beside the original, syncs it and renames it over the original
// (with the original's owner, mode and times); abortReplace() forgets the changes. The
// original is never written, so a failure at any point leaves it as it was. A save that
// writes more than kMaxPendingBytes is moved to the hidden copy there and then and goes on
// in it. All of it runs on the thread that owns the stream.
class CTagFileStream : public IAudioTagStream
{
public:
    CTagFileStream(const wchar_t* path, int mode, int* result);
    ~CTagFileStream() override;
    CTagFileStream(const CTagFileStream&) = delete;
    CTagFileStream& operator=(const CTagFileStream&) = delete;

    static constexpr int32_t kReadAhead = 64 * 1024;
    static constexpr int64_t kMaxPendingBytes = 64 * 1024 * 1024;

    int32_t read(void* buffer, int32_t n) override;
    int32_t write(const void* buffer, int32_t n) override;
    int64_t size() override;
    int64_t truncate(int64_t length) override;
    int64_t tell() override;
    int64_t seek(int64_t position) override;

    // Replaces [offset, offset + oldLength) by a gap of newLength bytes holding what the
    // region held (zeros past it), moving the rest; during a replacement without copying
    // any data. 0, -1 on an invalid region, 1 when the stream cannot do it this way (not
    // replacing): then the caller moves the bytes itself.
    int moveRegion(int64_t offset, int64_t oldLength, int64_t newLength);

    void beginReplace();
    // 0 when the new file (if any change was made) has replaced the original; -1 otherwise,
    // with the hidden file removed and the original left as it was.
    int commitReplace();
    void abortReplace();

private:
    enum class Mode {
        Direct, // reads and writes reach m_fd
        Pieces, // replacing: m_fd is the original, changes are pieces
        Copy,   // replacing: m_fd is the hidden copy, m_originalFd the original
    };
    enum class Kind { Original, Added, Zero };
    struct Piece {
        Kind kind;
        int64_t from; // offset in the original (Original) or in m_added (Added)
        int64_t length;
    };

    int32_t readFile(int64_t at, void* buffer, int32_t n);
    void forgetReadAhead() { m_aheadLength = 0; }
    int32_t writeDirect(const void* buffer, int32_t n);
    bool enterPieces();
    void split(int64_t at);
    std::vector<Piece> slice(int64_t from, int64_t to);
    void replaceRange(int64_t from, int64_t to, const std::vector<Piece>& with);
    int writeNewFile(std::string* name);
    int moveToCopy();

    // Owned by the stream's thread, like everything here.
    int m_fd = -1;
    int m_originalFd = -1; // Copy mode: the original
    Mode m_mode = Mode::Direct;
    bool m_replacing = false;
    int64_t m_pos = 0;
    std::string m_path;     // UTF-8
    std::string m_copyPath; // Copy mode: the hidden copy

    // Pieces mode: the file as it will be, keyed by where each piece starts.
    std::map<int64_t, Piece> m_pieces;
    int64_t m_size = 0;
    std::vector<unsigned char> m_added;
    bool m_changed = false;

    // Read-ahead of m_fd.
    std::vector<unsigned char> m_ahead;
    int64_t m_aheadAt = 0;
    int32_t m_aheadLength = 0;
};
