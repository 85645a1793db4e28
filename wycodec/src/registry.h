// Handle shells: every handle given out is a small shell that is never freed, so a
// stale, destroyed or wrong-kind handle can always be recognised and answered with 0.
#pragma once
#include <memory>

namespace wyc
{

enum class Kind : unsigned { Info = 1, Player, Cfg, Conv, Merge, Stream, Crop };

// Registers an object and returns its new handle.
void* registerHandle(Kind kind, std::shared_ptr<void> object);

// The object behind a live handle of this kind, or null. The returned reference keeps
// the object alive for the caller even when another thread destroys the handle.
std::shared_ptr<void> lookupHandle(const void* handle, Kind kind);

// Marks the handle dead and hands back its object (null when it was not live).
std::shared_ptr<void> retireHandle(const void* handle, Kind kind);

template <class T> std::shared_ptr<T> lookup(const void* handle, Kind kind)
{
    return std::static_pointer_cast<T>(lookupHandle(handle, kind));
}

template <class T> std::shared_ptr<T> retire(const void* handle, Kind kind)
{
    return std::static_pointer_cast<T>(retireHandle(handle, kind));
}

} // namespace wyc
