#pragma once

#include <string>
#include <vector>

#include "sensor/port_list.h"

// Sentences that tell the user what went wrong with the sensor's port and what to do: the
// command line's way for the console and standard error, the window's way (its port list) for
// a notice in the window.
enum class Advice { CommandLine, Window };

// One trouble in both ways of saying it.
struct TroubleWords {
    std::string commandLine;
    std::string window;
};

// Why `portName` (as the user gave it) did not open with the system error `errorCode`: the
// port (for COMn also the device it means), the reason as the system states it, and what to
// do. The machine is looked at once for both: `ports` is asked for its ports only where the
// sentence lists them, and /proc for the port's holder only where it is in use.
TroubleWords ExplainOpenFailure(const std::string& portName, int errorCode, const PortLister& ports);

// The one USB serial adapter for "--port auto", or why there is not exactly one.
struct AutoPortChoice {
    std::string path;     // empty when there is no single adapter
    std::string problem;  // the sentence saying so, empty when path is set
};
AutoPortChoice ChooseAutoPort(const std::vector<PortInfo>& ports, Advice advice = Advice::CommandLine);

// The line of a port that was working failed with `errorCode`; without `reconnecting` the
// sentence says how to have it reopened.
std::string ExplainLineLost(int errorCode, bool reconnecting, Advice advice = Advice::CommandLine);

// A port that is open has brought no complete frame for FrameSilence::limitTicks.
std::string ExplainSilence(const std::string& portName, Advice advice = Advice::CommandLine);
