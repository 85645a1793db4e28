/*
 * Moves, frees and copies a picture's owned frame reference: a move empties its source, and a
 * clone takes a reference of its own, so none is freed twice.
 */
#include "player/Pic.h"

extern "C" {
#include <libavutil/frame.h>
}

namespace wyc
{
namespace player
{

Pic& Pic::operator=(Pic&& o) noexcept
{
    if (this != &o) {
        av_frame_free(&f);
        f = o.f;
        t = o.t;
        dur = o.dur;
        editT = o.editT;
        o.f = nullptr;
    }
    return *this;
}

Pic::~Pic()
{
    av_frame_free(&f);
}

Pic Pic::clone() const
{
    Pic p;
    p.f = f ? av_frame_clone(f) : nullptr;
    p.t = t;
    p.dur = dur;
    p.editT = editT;
    return p;
}

} // namespace player
} // namespace wyc
