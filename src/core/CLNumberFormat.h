#pragma once

#include <cstdint>
#include <string>

// Number labels of outline numbering, shared by the style model and the
// converters so both number a branch alike.
namespace clnumberformat {

// The most letters one label holds; a number that would need more is capped.
inline constexpr int64_t kLongestLabel = 41;

// A positive number in roman form with the letters for one, five and ten
// ("ivx" or "IVX"): one ten-letter per ten, then the units.
std::string roman(int64_t number, const char letters[3]);
// A zero-based number in bijective letter form over first..last: 0 is "a",
// 25 "z", 26 "aa".
std::string letters(int64_t number, char first, char last);

} // namespace clnumberformat
