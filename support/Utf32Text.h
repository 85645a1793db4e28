#pragma once

// Zero-terminated UTF-8 to zero-terminated UTF-32 in a per-thread buffer ring: the result
// stays valid for the next 31 conversions on the same thread. Null for a null text or
// invalid UTF-8.
namespace Utf32Text
{
wchar_t* convert(const char* text);
}
