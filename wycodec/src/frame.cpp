// Frames handed to player callbacks: an AVFrame with a reference count, behind a
// handle. The planes belong to the frame alone, so it outlives its player.
#include "frame.h"

#include <mutex>
#include <new>
#include <vector>

#include "wycodec.h"

extern "C" {
#include <libavutil/frame.h>
}

namespace wyc
{
namespace
{

static_assert(sizeof(uintptr_t) == 8, "a handle holds a 32-bit slot and a 32-bit generation");

struct Slot {
    uint32_t generation = 1; // never 0, so no live handle is null
    int refs = 0;            // 0: free
    AVFrame* av = nullptr;   // owned; null for an empty frame
    int format = -1;         // library pixel-format code (0 or 30), -1 when empty
};

std::mutex g_slotMutex;
std::vector<Slot> g_slots;    // guarded by g_slotMutex
std::vector<uint32_t> g_free; // free slot numbers, guarded by g_slotMutex

void* handleOf(uint32_t index, uint32_t generation)
{
    return reinterpret_cast<void*>((uintptr_t(generation) << 32) | (uintptr_t(index) + 1));
}

// The live slot of a handle, null for any other value; g_slotMutex held.
Slot* live(void* handle)
{
    const uintptr_t v = reinterpret_cast<uintptr_t>(handle);
    const uint64_t index = uint64_t(v & 0xFFFFFFFFu) - 1;
    if (index >= g_slots.size())
        return nullptr;
    Slot& s = g_slots[size_t(index)];
    return s.refs > 0 && s.generation == uint32_t(v >> 32) ? &s : nullptr;
}

int planes(const Slot& s)
{
    return s.format == WYC_PIXFMT_YUV420P ? 3 : s.format == WYC_PIXFMT_BGRA ? 1 : 0;
}

template <class T, class F> T read(void* handle, T none, F f)
{
    std::lock_guard<std::mutex> lock(g_slotMutex);
    const Slot* s = live(handle);
    return s ? f(*s) : none;
}

} // namespace

void* makeFrame(AVFrame* av, int format)
{
    std::lock_guard<std::mutex> lock(g_slotMutex);
    uint32_t index;
    if (!g_free.empty()) {
        index = g_free.back();
        g_free.pop_back();
    } else {
        if (g_slots.size() >= 0xFFFFFFFEu)
            index = UINT32_MAX;
        else
            try {
                g_free.reserve(g_slots.size() + 1); // so a release never allocates
                g_slots.emplace_back();
                index = uint32_t(g_slots.size() - 1);
            } catch (const std::bad_alloc&) {
                index = UINT32_MAX;
            }
        if (index == UINT32_MAX) {
            av_frame_free(&av);
            return nullptr;
        }
    }
    Slot& s = g_slots[index];
    s.refs = 1;
    s.av = av;
    s.format = av ? format : -1;
    return handleOf(index, s.generation);
}

bool releaseFrame(void* handle)
{
    AVFrame* av = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_slotMutex);
        Slot* s = live(handle);
        if (!s)
            return false;
        if (--s->refs > 0)
            return true;
        av = s->av;
        s->av = nullptr;
        s->format = -1;
        s->generation = s->generation == UINT32_MAX ? 1 : s->generation + 1;
        g_free.push_back(uint32_t(s - g_slots.data()));
    }
    av_frame_free(&av);
    return true;
}

} // namespace wyc

using namespace wyc;

extern "C" {

WYC_API wyc_frame* wyc_frame_add_ref(wyc_frame* frame)
{
    std::lock_guard<std::mutex> lock(g_slotMutex);
    Slot* s = live(frame);
    if (!s)
        return nullptr;
    ++s->refs;
    return frame;
}

WYC_API int wyc_frame_release(wyc_frame* frame)
{
    return releaseFrame(frame) ? 1 : 0;
}

WYC_API wyc_frame* wyc_frame_create(void)
{
    return makeFrame(nullptr, -1);
}

WYC_API int wyc_frame_get_video_format(wyc_frame* frame)
{
    return read(frame, -1, [](const Slot& s) { return s.format; });
}

WYC_API int wyc_frame_get_video_width(wyc_frame* frame)
{
    return read(frame, 0, [](const Slot& s) { return s.av ? s.av->width : 0; });
}

WYC_API int wyc_frame_get_video_height(wyc_frame* frame)
{
    return read(frame, 0, [](const Slot& s) { return s.av ? s.av->height : 0; });
}

WYC_API int wyc_frame_get_video_stride(wyc_frame* frame, unsigned int plane)
{
    return read(frame, 0, [plane](const Slot& s) {
        return s.av && plane < unsigned(planes(s)) ? s.av->linesize[plane] : 0;
    });
}

WYC_API unsigned char* wyc_frame_get_video_data(wyc_frame* frame, unsigned int plane)
{
    return read(frame, static_cast<unsigned char*>(nullptr), [plane](const Slot& s) {
        return s.av && plane < unsigned(planes(s)) ? s.av->data[plane] : nullptr;
    });
}

} // extern "C"
