#pragma once

#include <cstdarg>
#include <cstddef>
#include <string_view>

// A failed programming-error check: reports "Assertion failed: <expression>, file <source>" on
// stderr and stops the program. Never used for bad input, only for misuse by the code itself.
[[noreturn]] void FailAssertion(const char* expression, const char* source);

// The fixed buffer that printf-style output formats into. A text that does not fit (or that the
// formatter rejects) means a caller passed a far longer text than this program ever prints, so
// it fails the check "nBuf < sizeof(szBuffer)" naming `source` instead of being cut short.
class FormatBuffer {
public:
    static constexpr std::size_t kSize = 8024;

    std::string_view Format(const char* source, const char* format, std::va_list args);
    // The same for texts from outside (paths, answers) that may be of any length: what does not
    // fit is cut off, and a text the formatter rejects becomes empty.
    std::string_view FormatCut(const char* format, std::va_list args);

private:
    char szBuffer[kSize];
};
