#pragma once

#include <string>

// Whether `line` (without its newline) is one tick's bytes as a recording holds them: values 0
// to 255 without leading zeros, each followed by exactly one space.
bool IsRecordingLine(const std::string& line);
