/*
 * Formats printf-style text into a fixed member buffer and returns a view of it, which holds until
 * the next call overwrites the buffer.
 */
#include "ui/format_buffer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

void FailAssertion(const char* expression, const char* source) {
    std::fprintf(stderr, "Assertion failed: %s, file %s\n", expression, source);
    std::abort();
}

std::string_view FormatBuffer::Format(const char* source, const char* format, std::va_list args) {
    // A negative result (an encoding error) becomes a huge unsigned length and fails the check.
    const auto nBuf = static_cast<std::size_t>(std::vsnprintf(szBuffer, sizeof(szBuffer), format, args));
    // vsnprintf returns the length without the closing null, so 8023 characters is the longest
    // text that passes.
    if (!(nBuf < sizeof(szBuffer))) {
        FailAssertion("nBuf < sizeof(szBuffer)", source);
    }
    return {szBuffer, nBuf};
}

std::string_view FormatBuffer::FormatCut(const char* format, std::va_list args) {
    const int length = std::vsnprintf(szBuffer, sizeof(szBuffer), format, args);
    if (length < 0) return {};
    // The length returned is that of the uncut text, hence the limit.
    return {szBuffer, std::min(static_cast<std::size_t>(length), sizeof(szBuffer) - 1)};
}
