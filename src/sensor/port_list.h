#pragma once

#include <functional>
#include <string>
#include <vector>

// One serial port of the machine.
struct PortInfo {
    std::string path;        // the device, "/dev/ttyUSB0"
    std::string stableName;  // its link under /dev/serial/by-id, empty when there is none
    bool usb = false;        // a USB serial adapter
    std::string maker;       // for USB adapters, as the adapter names itself; any may be empty
    std::string product;
    std::string serialNumber;
};

// Where the port list comes from: the machine's own (ListMachinePorts) or, in tests, a fixed one.
using PortLister = std::function<std::vector<PortInfo>()>;

// The machine's serial ports, sorted by path; none when they cannot be listed.
std::vector<PortInfo> ListMachinePorts();
// The same, with the reason in `error` when they cannot be listed.
std::vector<PortInfo> TryListMachinePorts(std::string& error);

// The stable names under `folder` (links to devices) by the device each one resolves to.
std::vector<std::pair<std::string, std::string>> StableNames(const std::string& folder);

// The lines of --list-ports: one port a line, or "No serial ports found.".
std::vector<std::string> PortListLines(const std::vector<PortInfo>& ports);

// The paths only, "/dev/ttyS4, /dev/ttyUSB0", or "none" for an empty list.
std::string PortPaths(const std::vector<PortInfo>& ports);
