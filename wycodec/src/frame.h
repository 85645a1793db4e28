// Frames handed to the player's callbacks: one decoded picture with a reference
// count, independent of the player that made it.
#pragma once
#include <atomic>
#include <cstdint>

struct AVFrame;

namespace wyc
{

struct Frame {
    static constexpr uint32_t kMagic = 0x46524d45u; // 'FRME'
    uint32_t magic = kMagic;
    std::atomic<int> refs{1};
    AVFrame* av = nullptr; // owned; null for an empty frame
    int format = -1;       // library pixel-format code (0 or 30), -1 when empty
};

// A frame holding `av` (taken over) in library format `format`; null on failure
// (av is then freed).
Frame* makeFrame(AVFrame* av, int format);
// Drops one reference; frees the frame at zero.
void releaseFrame(Frame* frame);

} // namespace wyc
