#pragma once

#include <cstdio>
#include <cstring>
#include <string>

// What --version prints: the program's name and the project's version, which CMake sets once
// for all programs.
inline std::string VersionLine(const std::string& program) { return program + " " TARVANE_VERSION; }

// A tool's --help (or -h) or --version as its only argument: prints the usage or the version
// line on standard output and says true, for the tool to end with status 0.
inline bool AnswerHelpOrVersion(int argc, char** argv, const char* program, const char* usage) {
    if (argc != 2) return false;
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        std::fputs(usage, stdout);
        return true;
    }
    if (std::strcmp(argv[1], "--version") != 0) return false;
    std::puts(VersionLine(program).c_str());
    return true;
}
