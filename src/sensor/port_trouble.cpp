/*
 * Turns error codes and port lists into sentences whose closing advice depends on Advice.
 * ExplainOpenFailure picks a case by errno, gathers the facts that case needs once, and forms both
 * wordings from them through EndedBy, or a shared one through Alike. ChooseAutoPort settles on a
 * port only when exactly one USB adapter is present. ExplainLineLost and ExplainSilence word the
 * troubles of a port that had already been opened.
 */
#include "sensor/port_trouble.h"

#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>

#include "sensor/device_facts.h"
#include "sensor/serial_port.h"

namespace {

const char* const kChooseAPort = " Name one with --port NAME; --list-ports describes them.";
const char* const kPressP = " Press P to choose a port.";

const char* ChooseAPort(Advice advice) { return advice == Advice::Window ? kPressP : kChooseAPort; }

// The reason as the system states it for an error code, "No such file or directory".
std::string SystemReason(int errorCode) { return std::strerror(errorCode); }

// The port as named, and for COMn the device it stands for: "COM7 is /dev/ttyS6".
std::string PortNamed(const std::string& portName) {
    // DevicePath returns every name unchanged except a valid COMn, so equality means there is no
    // second name to show.
    const std::string device = SerialPort::DevicePath(portName);
    return device == portName ? portName : portName + " is " + device;
}

// What to do first: a notice shows only its first lines, and the list may be long.
std::string PortsHere(const std::vector<PortInfo>& ports, Advice advice) {
    return ChooseAPort(advice) + std::string(" Serial ports here: ") + PortPaths(ports) + ".";
}

std::string PermissionWords(const std::string& device) {
    const std::optional<DeviceOwnership> ownership = OwnershipOf(device);
    // The caller's sentence is still open here, so its period must come even when the ownership
    // cannot be read.
    if (!ownership) return ".";
    std::string words = "; owned by " + ownership->owner + ":" + ownership->group + ", " + ownership->mode + ".";
    // Joining the group helps only if it may both read and write: "crw-rw----" qualifies,
    // "crw-r-----" does not. For the root group the hint is left out, as membership would reach
    // beyond this port.
    if (ownership->groupMayReadWrite && !ownership->groupIsRoot) {
        words += " Join its group with 'sudo adduser $USER " + ownership->group + "', then log in again.";
    }
    return words;
}

std::string HolderWords(const std::optional<DeviceHolder>& holder, Advice advice) {
    const std::string who = holder ? "PID " + std::to_string(holder->pid) + " (" + holder->name + ")"
                                   : std::string("another program");
    const char* other = advice == Advice::Window ? "press P to choose another port" : "name another port with --port NAME";
    return "in use by " + who + ". Close that program, or " + other + ".";
}

TroubleWords Alike(const std::string& words) { return {words, words}; }

// The same start, and for each way of saying it the end `advise` gives.
TroubleWords EndedBy(const std::string& start, const std::function<std::string(Advice)>& advise) {
    // advise runs twice, so lookups belong before this call, with their results captured. Both
    // runs end before the return, which is why the callers may capture locals by reference.
    return {start + advise(Advice::CommandLine), start + advise(Advice::Window)};
}

}  // namespace

TroubleWords ExplainOpenFailure(const std::string& portName, int errorCode, const PortLister& ports) {
    const std::string device = SerialPort::DevicePath(portName);
    const std::string port = PortNamed(portName) + ": ";
    switch (errorCode) {
        case ENOENT:
        case EIO: {
            // On Linux a /dev/ttyS node can exist without a UART behind it; configuring it then
            // fails with EIO, whose system text would not tell the user that.
            const std::string why = errorCode == EIO ? "no serial hardware behind " + device : SystemReason(errorCode);
            const std::vector<PortInfo> found = ports();
            return EndedBy(port + why + ".", [&found](Advice advice) { return PortsHere(found, advice); });
        }
        case EACCES:
        case EPERM:
            return Alike(port + SystemReason(errorCode) + PermissionWords(device));
        // Opening a terminal held with TIOCEXCL gives EBUSY, while a lock held by another program
        // makes SerialPort's non-blocking flock fail with EWOULDBLOCK.
        case EBUSY:
        case EWOULDBLOCK: {
            const std::optional<DeviceHolder> holder = HolderOf(device);
            return EndedBy(port, [&holder](Advice advice) { return HolderWords(holder, advice); });
        }
        // A terminal request on something else, such as /dev/null, ends with this code.
        case ENOTTY:
            return EndedBy(port + "not a serial port.", ChooseAPort);
        default:
            return Alike(port + SystemReason(errorCode) + ".");
    }
}

AutoPortChoice ChooseAutoPort(const std::vector<PortInfo>& ports, Advice advice) {
    std::vector<PortInfo> adapters;
    for (const PortInfo& port : ports) {
        if (port.usb) adapters.push_back(port);
    }
    // Ports that are not USB do not count: /dev/ttyS0 beside /dev/ttyUSB0 still gives
    // /dev/ttyUSB0.
    if (adapters.size() == 1) return {adapters.front().path, ""};
    if (adapters.empty()) return {"", "auto: no USB serial adapter found." + PortsHere(ports, advice)};
    return {"", "auto: " + std::to_string(adapters.size()) + " USB serial adapters found: " +
                    PortPaths(adapters) + "." + ChooseAPort(advice)};
}

std::string ExplainLineLost(int errorCode, bool reconnecting, Advice advice) {
    const std::string lost = "the sensor's line was lost: " + SystemReason(errorCode) + ".";
    if (reconnecting) return lost;
    const char* reopen = " Start with --reconnect to have it reopened when it is back.";
    return lost + (advice == Advice::Window ? kPressP : "") + reopen;
}

std::string ExplainSilence(const std::string& portName, Advice advice) {
    // The 3 s repeats FrameSilence::limitTicks, 180 ticks at 60 a second, as fixed text; the two
    // must change together.
    const std::string silence = "No frames from " + portName + " for 3 s: is the sensor switched on and connected?";
    return advice == Advice::Window ? silence + kPressP : silence;
}
