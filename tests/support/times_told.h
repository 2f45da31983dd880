#pragma once

#include <cstdint>
#include <string>
#include <vector>

// How often the console's lines tell of `text`: each line that is it, and each repeat of it
// counted in a "(repeated N times)" that follows it or its earlier counts.
std::uint64_t TimesTold(const std::vector<std::string>& lines, const std::string& text);
