#pragma once

#include <cmath>

// Single-precision results computed in double precision from the widened argument and
// rounded back, so the model's numbers do not depend on the float libm's accuracy.
inline float FSin(float a) { return static_cast<float>(std::sin(static_cast<double>(a))); }
inline float FCos(float a) { return static_cast<float>(std::cos(static_cast<double>(a))); }
inline float FAsin(float a) { return static_cast<float>(std::asin(static_cast<double>(a))); }
inline float FAtan2(float y, float x) {
    return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}
inline float FLog(float a) { return static_cast<float>(std::log(static_cast<double>(a))); }
inline float FSqrt(float a) { return static_cast<float>(std::sqrt(static_cast<double>(a))); }
