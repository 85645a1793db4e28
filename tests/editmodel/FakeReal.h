#pragma once
#include <string>

// Fractional answers for the stand-in's functions that return a double.
namespace FakeReal
{
void reset();
void set(const std::string& function, double value);
// The value set for `function`, else the stand-in's whole-number answer.
double answer(const char* function, long long fallback);
} // namespace FakeReal
