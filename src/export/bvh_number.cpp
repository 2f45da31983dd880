#include "export/bvh_number.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

constexpr int kDecimals = 6;
constexpr double kScale = 1e6;
constexpr char kZero[] = "0.000000";

}  // namespace

char* FormatBvhNumber(double value, char* out) {
    // Most of a frame's numbers are the still joints' zeros. "-0.000000" would be read back
    // the same, but reads as a wrong sign.
    if (std::fabs(value) * kScale < 0.5) {
        std::memcpy(out, kZero, sizeof kZero - 1);
        return out + sizeof kZero - 1;
    }
    return std::to_chars(out, out + kLongestBvhNumber, value, std::chars_format::fixed, kDecimals).ptr;
}
