#pragma once

#include <cstddef>
#include <string_view>

// A line of texts and numbers written into a fixed buffer exactly as snprintf would write it
// with "%*.*f" and "%.*g" in the C locale, cut short the same way, several times faster: a
// live frame formats a dozen numbers and a tick up to 28 data lines of six.
class NumberText {
public:
    // `size` includes the terminating NUL, as snprintf's does.
    NumberText(char* text, std::size_t size);

    NumberText& Add(std::string_view text);
    // "%*.*f": `decimals` (at most 60) after the point, right-aligned in at least `width`
    // characters.
    NumberText& Fixed(double value, int decimals, int width = 0);
    // "%.*g": `digits` significant digits.
    NumberText& General(double value, int digits);

    std::string_view View() const { return {text, used}; }

private:
    char* text;
    std::size_t room;  // characters before the NUL
    std::size_t used = 0;
};
