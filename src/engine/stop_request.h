#pragma once

#include <array>
#include <csignal>

// A stop asked for by a signal (SIGINT, SIGTERM, SIGHUP), for the main loop to end on and for
// whatever waits long meanwhile (a file chooser, a scripted wait, the wait for input) to give
// up on.
void RequestStop();  // async-signal-safe
bool StopRequested();
void ForgetStopRequest();

// The signals that ask for a stop; SIGHUP: the terminal that started the program closing.
inline constexpr std::array<int, 3> kStopSignals = {SIGINT, SIGTERM, SIGHUP};
