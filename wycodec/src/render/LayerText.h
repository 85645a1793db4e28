// Small helpers of the layers that hand values and strings to libass and the blenders.
#pragma once
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace wyc
{
namespace render
{

// An edit's number, or fallback where it is not a number (a damaged settings file).
inline double finiteOr(double v, double fallback)
{
    return std::isfinite(v) ? v : fallback;
}

// A copy libass may free(); null when out of memory.
inline char* dupString(const std::string& s)
{
    char* p = static_cast<char*>(std::malloc(s.size() + 1));
    if (p)
        std::memcpy(p, s.c_str(), s.size() + 1);
    return p;
}

} // namespace render
} // namespace wyc
