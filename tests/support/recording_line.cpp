/*
 * Walks the line value by value, each ending at the next space; a doubled or missing last space
 * fails it.
 */
#include "support/recording_line.h"

bool IsRecordingLine(const std::string& line) {
    if (line.empty()) return false;
    std::size_t start = 0;
    while (start < line.size()) {
        const std::size_t space = line.find(' ', start);
        if (space == std::string::npos) return false;
        const std::string value = line.substr(start, space - start);
        // Three digits at most keep stoi in range: "255" passes, "007" fails here and "256" below.
        const bool decimal = !value.empty() && value.size() <= 3 &&
                             value.find_first_not_of("0123456789") == std::string::npos &&
                             (value == "0" || value[0] != '0');
        if (!decimal || std::stoi(value) > 255) return false;
        start = space + 1;
    }
    return true;
}
