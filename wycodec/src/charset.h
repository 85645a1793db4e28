// The character set of a text subtitle file: files from the wild are often in a legacy code
// page, which the subtitle decoders (UTF-8 only) would drop without a word.
#pragma once
#include <cstddef>
#include <string>

namespace wyc
{

// The iconv name of the character set of the text file at `path` when it is not UTF-8
// (a BOM of UTF-8 or UTF-16 counts as known: the demuxers read those); empty for UTF-8,
// for such a file and for one that cannot be read.
std::string textFileCharset(const std::string& path);

// Length (1 to 4) of the well-formed UTF-8 sequence at `s`, of the `n` bytes there; 0 when
// it is not one, -1 when it is cut short by the end.
int utf8Sequence(const unsigned char* s, size_t n);

} // namespace wyc
