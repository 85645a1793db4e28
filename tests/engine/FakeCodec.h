#pragma once
#include <functional>
#include <string>
#include <vector>

// A recording stand-in for the codec library. Every call is logged as "name(arg, ...)".
// Results: scripted values first (in order), then a hook, then the default: 1 for actions,
// 0 for getters, a fresh handle for create calls.
namespace FakeCodec
{

void reset();
void script(const std::string& function, std::vector<long long> results);
void hook(const std::string& function, std::function<long long()> result);
std::vector<std::string> calls(const std::string& prefix = std::string());
int count(const std::string& function);

namespace detail
{
long long call(const char* function, std::initializer_list<std::string> args);
void* asPointer(long long value);
std::string str(const char* s);
std::string ptr(const void* p);
std::string real(double d);
std::string num(long long n);
} // namespace detail

} // namespace FakeCodec
