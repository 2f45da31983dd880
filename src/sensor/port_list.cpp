/*
 * Builds the list of serial ports with libserialport and words it for the user.
 * TryListMachinePorts copies each library entry into a PortInfo, frees the library's list, sorts
 * by path and then adds the links from StableNames, matched on the device path. PortListLines and
 * PortPaths only format a finished list. An empty list can mean no ports or a failure, and only
 * the error text tells the two apart.
 */
#include "sensor/port_list.h"

#include <libserialport.h>

#include <algorithm>
#include <system_error>

#include "sensor/device_facts.h"

namespace {

constexpr const char* kStableNameFolder = "/dev/serial/by-id";

// The library gives null for a detail it does not have, and a std::string must not be built from
// null.
std::string Text(const char* text) { return text != nullptr ? text : ""; }

PortInfo Describe(const sp_port* port) {
    PortInfo info;
    info.path = Text(sp_get_port_name(port));
    info.usb = sp_get_port_transport(port) == SP_TRANSPORT_USB;
    if (info.usb) {
        info.maker = Text(sp_get_port_usb_manufacturer(port));
        info.product = Text(sp_get_port_usb_product(port));
        info.serialNumber = Text(sp_get_port_usb_serial(port));
    }
    return info;
}

void AddStableNames(std::vector<PortInfo>& ports) {
    const auto names = StableNames(kStableNameFolder);
    for (PortInfo& port : ports) {
        for (const auto& [device, link] : names) {
            // When several links lead to one device, the last in sorted order stays.
            if (device == port.path) port.stableName = link;
        }
    }
}

std::string UsbDetails(const PortInfo& port) {
    std::string details;
    for (const std::string& part : {port.maker, port.product}) {
        if (part.empty()) continue;
        details += details.empty() ? part : ", " + part;
    }
    if (!port.serialNumber.empty()) {
        details += (details.empty() ? "" : ", ") + std::string("serial number ") + port.serialNumber;
    }
    // A lone serial number 42 gives " (USB: serial number 42)"; with no details at all the plain
    // form is used.
    return details.empty() ? " (USB)" : " (USB: " + details + ")";
}

// The library's own words for its last failure.
std::string LibraryError() {
    char* message = sp_last_error_message();
    std::string text = message != nullptr ? message : "unknown error";
    // The message belongs to the library's allocator, so it is freed only after text has copied
    // it.
    sp_free_error_message(message);
    return text;
}

}  // namespace

std::vector<PortInfo> ListMachinePorts() {
    std::string ignored;
    return TryListMachinePorts(ignored);
}

std::vector<PortInfo> TryListMachinePorts(std::string& error) {
    std::vector<PortInfo> ports;
    sp_port** list = nullptr;
    if (sp_list_ports(&list) != SP_OK) {
        error = "cannot list the serial ports: " + LibraryError();
        return ports;
    }
    // A null pointer ends the library's list.
    for (sp_port** port = list; *port != nullptr; ++port) ports.push_back(Describe(*port));
    sp_free_port_list(list);
    std::sort(ports.begin(), ports.end(),
              [](const PortInfo& a, const PortInfo& b) { return a.path < b.path; });
    AddStableNames(ports);
    return ports;
}

std::vector<std::pair<std::string, std::string>> StableNames(const std::string& folder) {
    std::vector<std::pair<std::string, std::string>> names;
    for (const std::filesystem::path& link : FolderEntries(folder)) {
        std::error_code unresolved;
        const std::filesystem::path device = std::filesystem::canonical(link, unresolved);
        // The resolved path is what AddStableNames compares with the port's path; a dangling link
        // does not resolve and is left out.
        if (!unresolved) names.emplace_back(device.string(), link.string());
    }
    // Folder order is unspecified; sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> PortListLines(const std::vector<PortInfo>& ports) {
    if (ports.empty()) return {"No serial ports found."};
    std::vector<std::string> lines;
    for (const PortInfo& port : ports) {
        std::string line = port.path;
        if (!port.stableName.empty()) line += " " + port.stableName;
        if (port.usb) line += UsbDetails(port);
        lines.push_back(line);
    }
    return lines;
}

std::string PortPaths(const std::vector<PortInfo>& ports) {
    if (ports.empty()) return "none";
    std::string paths;
    for (const PortInfo& port : ports) paths += (paths.empty() ? "" : ", ") + port.path;
    return paths;
}
