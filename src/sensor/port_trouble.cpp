#include "sensor/port_trouble.h"

#include <cerrno>
#include <cstring>

#include "sensor/device_facts.h"
#include "sensor/serial_port.h"

namespace {

const char* const kChooseAPort = " Name one with --port NAME; --list-ports describes them.";

// The reason as the system states it for an error code, "No such file or directory".
std::string SystemReason(int errorCode) { return std::strerror(errorCode); }

// The port as named, and for COMn the device it stands for: "COM7 is /dev/ttyS6".
std::string PortNamed(const std::string& portName) {
    const std::string device = SerialPort::DevicePath(portName);
    return device == portName ? portName : portName + " is " + device;
}

// What to do first: a notice shows only its first lines, and the list may be long.
std::string PortsHere(const std::vector<PortInfo>& ports) {
    return kChooseAPort + std::string(" Serial ports here: ") + PortPaths(ports) + ".";
}

std::string PermissionWords(const std::string& device) {
    const std::optional<DeviceOwnership> ownership = OwnershipOf(device);
    if (!ownership) return ".";
    std::string words = "; owned by " + ownership->owner + ":" + ownership->group + ", " + ownership->mode + ".";
    if (ownership->groupMayReadWrite && !ownership->groupIsRoot) {
        words += " Join its group with 'sudo adduser $USER " + ownership->group + "', then log in again.";
    }
    return words;
}

std::string HolderWords(const std::string& device) {
    const std::optional<DeviceHolder> holder = HolderOf(device);
    const std::string who = holder ? "PID " + std::to_string(holder->pid) + " (" + holder->name + ")"
                                   : std::string("another program");
    return "in use by " + who + ". Close that program, or name another port with --port NAME.";
}

}  // namespace

std::string ExplainOpenFailure(const std::string& portName, int errorCode, const PortLister& ports) {
    const std::string device = SerialPort::DevicePath(portName);
    const std::string port = PortNamed(portName) + ": ";
    switch (errorCode) {
        case ENOENT:
            return port + SystemReason(errorCode) + "." + PortsHere(ports());
        case EIO:
            return port + "no serial hardware behind " + device + "." + PortsHere(ports());
        case EACCES:
        case EPERM:
            return port + SystemReason(errorCode) + PermissionWords(device);
        case EBUSY:
        case EWOULDBLOCK:
            return port + HolderWords(device);
        case ENOTTY:
            return port + "not a serial port." + kChooseAPort;
        default:
            return port + SystemReason(errorCode) + ".";
    }
}

AutoPortChoice ChooseAutoPort(const std::vector<PortInfo>& ports) {
    std::vector<PortInfo> adapters;
    for (const PortInfo& port : ports) {
        if (port.usb) adapters.push_back(port);
    }
    if (adapters.size() == 1) return {adapters.front().path, ""};
    if (adapters.empty()) return {"", "auto: no USB serial adapter found." + PortsHere(ports)};
    return {"", "auto: " + std::to_string(adapters.size()) + " USB serial adapters found: " +
                    PortPaths(adapters) + "." + kChooseAPort};
}

std::string ExplainLineLost(int errorCode, bool reconnecting) {
    const std::string lost = "the sensor's line was lost: " + SystemReason(errorCode) + ".";
    return reconnecting ? lost : lost + " Start with --reconnect to have it reopened when it is back.";
}

std::string ExplainSilence(const std::string& portName) {
    return "No frames from " + portName + " for 3 s: is the sensor switched on and connected?";
}
