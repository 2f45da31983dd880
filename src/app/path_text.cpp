/*
 * Joins a message around a path and shortens only the path.
 */
#include "app/path_text.h"

#include "ui/format_buffer.h"

std::string PathMessage(const std::string& before, const std::string& path, const std::string& after) {
    constexpr std::size_t kLongest = FormatBuffer::kSize - 1;
    const std::string cut = "...";
    if (before.size() + path.size() + after.size() <= kLongest) return before + path + after;
    const std::size_t others = before.size() + after.size() + cut.size();
    // Sizes are unsigned, so the test keeps the subtraction from wrapping.
    const std::size_t room = others < kLongest ? kLongest - others : 0;
    // An odd room favours the head: 9 keeps 5 characters in front and 4 behind.
    const std::size_t head = room - room / 2;
    return before + path.substr(0, head) + cut + path.substr(path.size() - room / 2) + after;
}
