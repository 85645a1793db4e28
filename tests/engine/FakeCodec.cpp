/*
 * Answers codec library calls by logging each one as text and picking a result from a scripted
 * queue, a hook or a default by function name. Tests set up results through script and hook and
 * read the log back through calls and count. This state is process-wide and shared with the
 * converter's threads, so one lock guards it and reset has to run between tests.
 */
#include "FakeCodec.h"

#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>

namespace FakeCodec
{
namespace
{

std::mutex g_lock;
std::vector<std::string> g_calls;
std::map<std::string, std::deque<long long>> g_scripts;
std::map<std::string, std::function<long long()>> g_hooks;
long long g_nextHandle = 0x1000;

bool isGetter(const std::string& f)
{
    for (const char* part : {"_get_", "_is_", "_has_", "wyc_conv_is", "wyc_merge_is"})
        if (f.find(part) != std::string::npos)
            return true;
    return false;
}

bool isCreate(const std::string& f)
{
    for (const char* part : {"_create", "_add_ref", "_open_file", "_load_file"})
        if (f.find(part) != std::string::npos)
            return true;
    return false;
}

} // namespace

// The handle counter is left running, so handles given out after a reset differ from earlier ones.
void reset()
{
    std::lock_guard<std::mutex> l(g_lock);
    g_calls.clear();
    g_scripts.clear();
    g_hooks.clear();
}

void script(const std::string& function, std::vector<long long> results)
{
    std::lock_guard<std::mutex> l(g_lock);
    g_scripts[function] = std::deque<long long>(results.begin(), results.end());
}

void hook(const std::string& function, std::function<long long()> result)
{
    std::lock_guard<std::mutex> l(g_lock);
    g_hooks[function] = std::move(result);
}

std::vector<std::string> calls(const std::string& prefix)
{
    std::lock_guard<std::mutex> l(g_lock);
    std::vector<std::string> out;
    for (const std::string& c : g_calls)
        if (c.compare(0, prefix.size(), prefix) == 0)
            out.push_back(c);
    return out;
}

int count(const std::string& function)
{
    // The added bracket makes the match exact: wyc_conv_open does not count wyc_conv_open_dvd.
    int n = 0;
    for (const std::string& c : calls(function + "("))
        (void)c, ++n;
    return n;
}

namespace detail
{

long long call(const char* function, std::initializer_list<std::string> args)
{
    // The hook is copied under the lock and run after it is released. A hook may block until
    // another thread's call sets a flag, and that call needs the lock.
    std::function<long long()> h;
    {
        std::lock_guard<std::mutex> l(g_lock);
        std::string line = std::string(function) + "(";
        bool first = true;
        for (const std::string& a : args) {
            line += (first ? "" : ", ") + a;
            first = false;
        }
        g_calls.push_back(line + ")");
        auto s = g_scripts.find(function);
        // A used-up queue falls through to the hook or default.
        if (s != g_scripts.end() && !s->second.empty()) {
            const long long v = s->second.front();
            s->second.pop_front();
            return v;
        }
        auto it = g_hooks.find(function);
        if (it != g_hooks.end())
            h = it->second;
        else if (isCreate(function))
            return g_nextHandle += 0x10;
        else if (isGetter(function))
            return 0;
        else
            return 1;
    }
    return h();
}

void* asPointer(long long value)
{
    return reinterpret_cast<void*>(static_cast<intptr_t>(value));
}

std::string str(const char* s)
{
    return s ? "\"" + std::string(s) + "\"" : "null";
}

std::string ptr(const void* p)
{
    // Addresses differ between runs, so the log keeps just null or not null.
    return p ? "p" : "null";
}

std::string real(double d)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", d);
    return buf;
}

std::string num(long long n)
{
    return std::to_string(n);
}

} // namespace detail
} // namespace FakeCodec
