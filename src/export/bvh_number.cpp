#include "export/bvh_number.h"

#include <charconv>
#include <cmath>

namespace {

constexpr int kDecimals = 6;
constexpr double kScale = 1e6;

}  // namespace

char* FormatBvhNumber(double value, char* out) {
    // "-0.000000" would be read back the same, but reads as a wrong sign.
    if (std::fabs(value) * kScale < 0.5) value = 0.0;
    return std::to_chars(out, out + kLongestBvhNumber, value, std::chars_format::fixed, kDecimals).ptr;
}
