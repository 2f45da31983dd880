#pragma once

#include <string>

// What --version prints: the program's name and the project's version, which CMake sets once
// for all programs.
inline std::string VersionLine(const std::string& program) { return program + " " TARVANE_VERSION; }
