/*
 * Holds fractional answers in one mutex-guarded map keyed by function name, so that a test may set
 * them while another thread asks; a name without an entry yields the caller's fallback.
 */
#include "FakeReal.h"

#include <map>
#include <mutex>

namespace FakeReal
{
namespace
{
std::mutex g_lock;
std::map<std::string, double> g_values;
} // namespace

void reset()
{
    std::lock_guard<std::mutex> l(g_lock);
    g_values.clear();
}

void set(const std::string& function, double value)
{
    std::lock_guard<std::mutex> l(g_lock);
    g_values[function] = value;
}

double answer(const char* function, long long fallback)
{
    std::lock_guard<std::mutex> l(g_lock);
    auto it = g_values.find(function);
    return it != g_values.end() ? it->second : double(fallback);
}
} // namespace FakeReal
