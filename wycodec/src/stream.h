// Reference-counted byte sources (memory or file) that info handles, players and
// settings objects read; every reader gets its own position.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct AVIOContext;

namespace wyc
{

struct Stream {
    std::shared_ptr<const std::vector<uint8_t>> bytes; // memory stream
    std::string path;                                  // file stream
    unsigned option = 0;                               // bit 0: not seekable

    // A new reader over the stream, null on failure; free with closeReader().
    AVIOContext* openReader() const;
    // All bytes (file streams are read whole); empty on failure.
    std::vector<uint8_t> readAll() const;
};

void closeReader(AVIOContext** reader);

} // namespace wyc
