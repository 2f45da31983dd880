/*
 * Appends text and numbers to a caller's buffer and ends it with a NUL after each step, unless its
 * size is zero. Numbers are first formatted whole into a local buffer and then pass through Add(),
 * the one place that copies and cuts, so a full buffer shortens the output without an error.
 */
#include "ui/number_text.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "ui/format_buffer.h"

namespace {

// The longest "%.*f" of a double with up to 60 decimals: a sign, 309 whole digits, the point
// and the decimals.
constexpr std::size_t kLongestNumber = 400;

std::string_view Written(const char* number, std::to_chars_result result) {
    if (result.ec != std::errc()) FailAssertion("a number of at most 60 decimals", "number_text");
    return {number, static_cast<std::size_t>(result.ptr - number)};
}

}  // namespace

NumberText::NumberText(char* first, std::size_t size) : text(first), room(size > 0 ? size - 1 : 0) {
    if (size > 0) text[0] = '\0';
}

NumberText& NumberText::Add(std::string_view piece) {
    // used never exceeds room, so the difference cannot wrap: with a size of 8 and 5 characters
    // used, 2 more fit and the NUL takes the last byte.
    const std::size_t fitting = std::min(piece.size(), room - used);
    std::memcpy(text + used, piece.data(), fitting);
    used += fitting;
    if (room > 0) text[used] = '\0';
    return *this;
}

NumberText& NumberText::Fixed(double value, int decimals, int width) {
    char number[kLongestNumber];
    const std::string_view written =
        Written(number, std::to_chars(number, number + sizeof(number), value, std::chars_format::fixed, decimals));
    // A negative width must become 0 before the cast, which would turn it into a huge count.
    for (std::size_t pad = written.size(); pad < static_cast<std::size_t>(std::max(width, 0)); ++pad) Add(" ");
    return Add(written);
}

NumberText& NumberText::General(double value, int digits) {
    char number[kLongestNumber];
    return Add(Written(number, std::to_chars(number, number + sizeof(number), value, std::chars_format::general, digits)));
}
