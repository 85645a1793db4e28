#pragma once
#include "IAudioTagStream.h"

#include <cwchar>

enum TagOpenMode : int {
    TagOpenRead = 0,
    TagOpenReadWrite = 1,   // the file must exist
    TagOpenCreate = 2,      // created when missing, emptied when present
};

// A file opened by a wide (UTF-32) path, converted to UTF-8 for the system.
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

private:
    int m_fd = -1;
};
