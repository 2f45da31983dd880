#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Fuzz input as a command line: the arguments are the pieces between NUL bytes; no bytes, no
// arguments.
inline std::vector<std::string> ArgumentsOf(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> arguments;
    if (size > 0) arguments.emplace_back();
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) arguments.emplace_back();
        else arguments.back().push_back(static_cast<char>(data[i]));
    }
    return arguments;
}
