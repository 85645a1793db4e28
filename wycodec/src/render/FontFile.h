#pragma once
// A font chosen as a file rather than by family: its bytes, read once when chosen,
// and the family name the text renderer knows it by.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace wyc
{
namespace render
{

struct FontFile {
    std::string path;
    std::string family; // the face's family name (the name table's, UTF-8)
    std::vector<uint8_t> bytes;

    // Reads a TrueType or OpenType file (or the first face of a collection). Null,
    // with *error, for a missing, unreadable or oversized file or one that is no font.
    static std::shared_ptr<const FontFile> load(const std::string& path, std::string* error);
    // The family name of an sfnt font held in memory; empty when none can be read.
    static std::string familyOf(const uint8_t* data, size_t size);
};

} // namespace render
} // namespace wyc
