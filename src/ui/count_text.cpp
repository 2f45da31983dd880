/*
 * Turns counts, byte sizes and ticks into short texts for display.
 */
#include "ui/count_text.h"

#include <cinttypes>
#include <cstdio>

std::string GroupedNumber(std::uint64_t number) {
    const std::string digits = std::to_string(number);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits left make whole groups of three: in 2366 before the 3.
        // The first digit is excepted, or 123 would become ",123".
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

std::string SizeText(std::uint64_t bytes) {
    if (bytes < 1000) return std::to_string(bytes) + " B";
    const char* const units[] = {"kB", "MB", "GB"};
    double size = static_cast<double>(bytes) / 1000.0;
    std::size_t unit = 0;
    // Rounded as printed, so that 999.95 kB shows as 1.0 MB rather than 1000.0 kB.
    while (size >= 999.95 && unit + 1 < std::size(units)) {
        size /= 1000.0;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof(text), "%.1f %s", size, units[unit]);
    return text;
}

std::string SecondsText(std::uint64_t ticks) {
    // Six ticks make a tenth of a second: 1331 ticks give 221 tenths, shown as "22.1".
    const std::uint64_t tenths = ticks / 6;
    char text[32];
    std::snprintf(text, sizeof(text), "%" PRIu64 ".%" PRIu64, tenths / 10, tenths % 10);
    return text;
}
