#pragma once
#include "IAudioTagStream.h"

#include <cwchar>
#include <string>

enum TagOpenMode : int {
    TagOpenRead = 0,
    TagOpenReadWrite = 1,   // the file must exist
    TagOpenCreate = 2,      // created when missing, emptied when present
};

// A file opened by a wide (UTF-32) path, converted to UTF-8 for the system.
//
// A save can run as a replacement: after beginReplace(), the first write or resize copies
// the file to a hidden file beside it and every change goes there; commitReplace() syncs
// that copy and renames it over the original (with the original's owner, mode and
// times), abortReplace() deletes it. The original is never written, so a failure at any
// point leaves it as it was. All of it runs on the thread that owns the stream.
class CTagFileStream : public IAudioTagStream {
public:
    CTagFileStream(const wchar_t* path, int mode, int* result);
    ~CTagFileStream() override;
    CTagFileStream(const CTagFileStream&) = delete;
    CTagFileStream& operator=(const CTagFileStream&) = delete;

    int32_t read(void* buffer, int32_t n) override;
    int32_t write(const void* buffer, int32_t n) override;
    int64_t size() override;
    int64_t truncate(int64_t length) override;
    int64_t tell() override;
    int64_t seek(int64_t position) override;

    void beginReplace();
    // 0 when the copy (if any change was made) has replaced the original; -1 otherwise,
    // with the copy removed and the original left as it was.
    int commitReplace();
    void abortReplace();

private:
    int startCopy();

    int m_fd = -1;
    int m_originalFd = -1;   // the original while a copy takes the changes
    bool m_replacing = false;
    std::string m_path;      // UTF-8
    std::string m_copyPath;
};
