#pragma once
#include <cstdint>
#include <utility>

struct AVFrame;

namespace wyc
{
namespace player
{

// A decoded picture or sound frame at its media time.
struct Pic {
    AVFrame* f = nullptr; // owned reference
    int64_t t = 0;        // media µs
    int64_t dur = 40000;
    // The time its edits are drawn for, when it stands for a later moment (a seek between
    // two pictures shows the earlier one with the overlays of the target); -1: t.
    int64_t editT = -1;
    Pic() = default;
    Pic(const Pic&) = delete;
    Pic& operator=(const Pic&) = delete;
    Pic(Pic&& o) noexcept { *this = std::move(o); }
    Pic& operator=(Pic&& o) noexcept;
    ~Pic();
    Pic clone() const;
    explicit operator bool() const { return f != nullptr; }
};

} // namespace player
} // namespace wyc
