#pragma once

#include <string>

// What the command line asks of the application beyond the defaults.
struct AppOptions {
    std::string portName = "COM1";
    bool reconnect = false;     // reopen the port after a read error
    std::string replayFile;     // start replaying this file in the first tick
};

extern AppOptions appOptions;
