#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// What the system says about a device node, for telling the user why it would not open.

struct DeviceOwnership {
    std::string owner;  // user name, or the number when it has none
    std::string group;  // group name, or the number
    std::string mode;   // as ls shows it, "crw-rw----"
    bool groupMayReadWrite = false;
    bool groupIsRoot = false;
};

// The owner, group and mode of `path` (links followed); nothing when it cannot be read.
std::optional<DeviceOwnership> OwnershipOf(const std::string& path);

struct DeviceHolder {
    long pid = 0;
    std::string name;  // the program's name as /proc gives it
};

// The process that holds a lock on `path`, or else one that has it open, found through /proc;
// nothing when none can be seen (another user's open files are hidden from a normal user).
std::optional<DeviceHolder> HolderOf(const std::string& path);

// The entries of a folder; none when it cannot be read. Never throws.
std::vector<std::filesystem::path> FolderEntries(const std::filesystem::path& folder);
