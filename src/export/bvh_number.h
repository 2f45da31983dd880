#pragma once

#include <cstddef>

// The numbers of a BVH file: fixed point with six decimals, as "%.6f" writes them, and 0 for
// a value that rounds to zero either way. Returns the end of the text.
inline constexpr std::size_t kLongestBvhNumber = 16;  // for magnitudes below 10^8
char* FormatBvhNumber(double value, char* out);
