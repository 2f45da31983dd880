#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The program's options. With none it behaves exactly as the sensor tool always has: a
// window, the port COM1, no automation.
struct CommandLine {
    bool headless = false;
    bool fast = false;
    bool demo = false;
    bool reconnect = false;
    bool help = false;
    bool version = false;
    bool listPorts = false;
    long ticks = -1;
    std::string inputScript;
    std::string screenshot;
    std::string port = "COM1";
    bool portGiven = false;  // --port was given, so the remembered port is not used
    std::string replay;
    std::string csv;
    std::string video;  // with --replay: render it to this MP4 and end with it
    std::string workFolder;  // empty: the folder the program was started in
    // How the replay starts: an index into the speeds x1/4 ... x8, the line to start from.
    int replaySpeed = 2;
    std::uint64_t replayStartLine = 0;
    bool replayPaused = false;
};

struct CommandLineResult {
    bool ok = false;
    std::string error;  // why the command line was refused
    CommandLine options;
};

CommandLineResult ParseCommandLine(const std::vector<std::string>& arguments);
std::string UsageText();
