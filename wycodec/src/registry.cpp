#include "registry.h"

#include <cstdint>
#include <mutex>
#include <unordered_set>

namespace wyc
{
namespace
{

constexpr std::uint32_t kLive = 0x5759434Fu; // "WYCO"
constexpr std::uint32_t kDead = 0x44454144u; // "DEAD"

struct Shell {
    std::uint32_t magic = kLive;
    Kind kind;
    std::shared_ptr<void> object;
};

std::mutex& registryMutex()
{
    static std::mutex m;
    return m;
}

// Every shell ever made; membership is tested before a pointer is read, so even a
// pointer that was never a handle is answered safely.
std::unordered_set<const void*>& shells()
{
    static auto* set = new std::unordered_set<const void*>();
    return *set;
}

Shell* find(const void* handle, Kind kind)
{
    if (!handle || !shells().count(handle))
        return nullptr;
    auto* shell = static_cast<Shell*>(const_cast<void*>(handle));
    if (shell->magic != kLive || shell->kind != kind)
        return nullptr;
    return shell;
}

} // namespace

void* registerHandle(Kind kind, std::shared_ptr<void> object)
{
    if (!object)
        return nullptr;
    // Shells live for the whole process by design; they are tiny.
    auto* shell = new Shell{kLive, kind, std::move(object)};
    std::lock_guard<std::mutex> lock(registryMutex());
    shells().insert(shell);
    return shell;
}

std::shared_ptr<void> lookupHandle(const void* handle, Kind kind)
{
    std::lock_guard<std::mutex> lock(registryMutex());
    Shell* shell = find(handle, kind);
    return shell ? shell->object : nullptr;
}

std::shared_ptr<void> retireHandle(const void* handle, Kind kind)
{
    std::shared_ptr<void> object;
    {
        std::lock_guard<std::mutex> lock(registryMutex());
        Shell* shell = find(handle, kind);
        if (!shell)
            return nullptr;
        shell->magic = kDead;
        object.swap(shell->object);
    }
    return object;
}

} // namespace wyc
