#pragma once

#include <cstdint>

// Result codes of the serial port: success or one generic failure; the reason for a failure
// is read afterwards as an error text.
using HResult = std::int32_t;
inline constexpr HResult S_OK = 0;
inline constexpr HResult E_FAIL = static_cast<HResult>(0x80004005u);
