#pragma once

#include <cstdint>
#include <string>

// The takes kept aside beside a file that each new take empties: NAME.1 the newest, then .2 and
// on up to .9; the oldest goes when a tenth comes.
constexpr int kKeptTakes = 9;

// NAME.number.
std::string KeptTakeName(const std::string& base, int number);

// Moves `base` to NAME.1 and the older takes one number on, each with its marks. false with the reason in words at the
// first rename that fails, with `base` and the take that failed to move still where they were, each with its marks.
bool KeepTakeAside(const std::string& base, std::string& reason);

// The lines of recorded data `path` holds: its lines up to the first empty one. 0 when it cannot
// be read or is no regular file.
std::uint64_t RecordedLines(const std::string& path);
