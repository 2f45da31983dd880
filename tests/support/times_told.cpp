/*
 * Goes through the lines in order, remembering whether the last line that was no count was the
 * text.
 */
#include "support/times_told.h"

#include <string_view>

std::uint64_t TimesTold(const std::vector<std::string>& lines, const std::string& text) {
    constexpr std::string_view kCount = "(repeated ";
    std::uint64_t told = 0;
    bool countsText = false;  // the counts that follow are of `text`
    for (const std::string& line : lines) {
        if (line.starts_with(kCount)) {
            // The text, then "(repeated 3 times)" and "(repeated 2 times)", gives 1 + 3 + 2 = 6.
            if (countsText) told += std::stoull(line.substr(kCount.size()));
            continue;
        }
        countsText = line == text;
        if (countsText) ++told;
    }
    return told;
}
