#pragma once

#include <cstddef>
#include <string>

// A path as a message shows it: whole when the system could name a file by it, otherwise its
// start and end around "...", so that the reason after it still fits on a console line.
std::string PathText(const std::string& path);

inline constexpr std::size_t kWholePathLength = 4096;  // the longest path the system takes
