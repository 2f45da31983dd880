#pragma once

#include <string>

// The port chosen in the window's list, kept in the settings file as "port=..." for the next
// start without --port.

// What the settings file says for the built-in simulator.
extern const char* const kSimulatedPortName;
// What --port says for "the port chosen last, or else the one USB adapter".
extern const char* const kRememberedPortName;

// The port chosen last; empty when none is remembered or the settings file cannot be read,
// with the reason in `problem` for the latter.
std::string RememberedPort(std::string& problem);
// false with the reason in words when the settings file cannot be written.
bool RememberPort(const std::string& port, std::string& problem);
