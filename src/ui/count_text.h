#pragma once

#include <cstdint>
#include <string>

// Counts as the window and the console say them.

// With a comma between thousands: "2,366".
std::string GroupedNumber(std::uint64_t number);
// A file's size in the largest of B, kB, MB and GB (1000s) that keeps it at 1 or more, with one
// decimal past B: "812 B", "45.6 kB".
std::string SizeText(std::uint64_t bytes);
// Ticks of 1/60 s as seconds with the tenths cut, not rounded: "22.1".
std::string SecondsText(std::uint64_t ticks);
