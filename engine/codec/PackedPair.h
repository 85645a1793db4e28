#pragma once
#include <QSize>

// Two 32-bit values in one 64-bit number, the first in the low half: how the player's size,
// aspect and crop answers carry width and height (or x and y).
namespace PackedPair
{

constexpr unsigned long long pack(unsigned low, unsigned high)
{
    return static_cast<unsigned long long>(low) | (static_cast<unsigned long long>(high) << 32);
}

constexpr unsigned low(unsigned long long packed)
{
    return static_cast<unsigned>(packed & 0xFFFFFFFFu);
}

constexpr unsigned high(unsigned long long packed)
{
    return static_cast<unsigned>(packed >> 32);
}

inline QSize toSize(unsigned long long packed)
{
    return QSize(int(low(packed)), int(high(packed)));
}

} // namespace PackedPair
