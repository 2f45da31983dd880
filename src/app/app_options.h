#pragma once

#include <cstdint>
#include <string>

// What the command line asks of the application beyond the defaults.
struct AppOptions {
    std::string portName = "COM1";
    std::string settingsProblem;  // why the settings file could not be read, said at start
    bool reconnect = false;     // reopen the port after a read error
    std::string replayFile;     // start replaying this file in the first tick
    int replaySpeed = 2;        // of the replay speeds x1/4, x1/2, x1, x2, x4, x8
    std::uint64_t replayStartLine = 0;
    bool replayPaused = false;
};

extern AppOptions appOptions;
