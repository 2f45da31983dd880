/*
 * Gathers what the system knows about a device node from stat, the user and group databases and
 * /proc. OwnershipOf turns one stat result into readable text. HolderOf asks for the lock's holder
 * first and only then walks the process folders, comparing every descriptor it can see with the
 * device through SameFile. Nothing is kept between calls; a lookup that fails gives an empty
 * optional, a number in place of a name, or a shorter list.
 */
#include "sensor/device_facts.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>

#include <charconv>
#include <filesystem>
#include <system_error>

#include "engine/files/process_facts.h"

namespace {

std::string UserName(uid_t uid) {
    passwd entry{};
    passwd* found = nullptr;
    std::vector<char> buffer(16384);
    // The call also returns 0 when the id has no entry, so found must be checked as well.
    if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) {
        // The name lies in buffer, so it has to be copied into the result before buffer goes.
        return found->pw_name;
    }
    return std::to_string(uid);
}

std::string GroupName(gid_t gid) {
    group entry{};
    group* found = nullptr;
    std::vector<char> buffer(16384);
    if (getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) {
        return found->gr_name;
    }
    return std::to_string(gid);
}

char TypeLetter(mode_t mode) {
    if (S_ISCHR(mode)) return 'c';
    if (S_ISBLK(mode)) return 'b';
    if (S_ISDIR(mode)) return 'd';
    if (S_ISFIFO(mode)) return 'p';
    if (S_ISSOCK(mode)) return 's';
    if (S_ISLNK(mode)) return 'l';
    return '-';
}

// The same device: for device nodes the device number, as two nodes may name one device.
bool SameFile(const struct stat& a, const struct stat& b) {
    if (S_ISCHR(a.st_mode) && S_ISCHR(b.st_mode)) return a.st_rdev == b.st_rdev;
    // Block devices also end here and are compared by inode and file system.
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::optional<long> ProcessId(const std::filesystem::path& folder) {
    const std::string name = folder.filename().string();
    long pid = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
    // from_chars stops at the first character that is no digit, so end must have reached the end
    // of the name: "1234" gives 1234, "12ab" and "self" give nothing.
    if (name.empty() || error != std::errc() || end != name.data() + name.size()) return std::nullopt;
    return pid;
}

bool HasOpen(const std::filesystem::path& fdFolder, const struct stat& device) {
    for (const std::filesystem::path& fd : FolderEntries(fdFolder)) {
        struct stat opened {};
        // stat follows the /proc link to the opened file; a descriptor closed since the listing
        // fails here and is passed over.
        if (stat(fd.c_str(), &opened) == 0 && SameFile(opened, device)) return true;
    }
    return false;
}

// The ls-style text of a file mode: type letter and the nine permission letters.
std::string ModeText(mode_t mode) {
    std::string text(1, TypeLetter(mode));
    const char letters[] = "rwx";
    for (int bit = 8; bit >= 0; --bit) {
        // Bit 8 is the owner's read bit, so the index runs through r, w, x three times: 0660 gives
        // "rw-rw----".
        text += (mode & (mode_t{1} << bit)) != 0 ? letters[(8 - bit) % 3] : '-';
    }
    return text;
}

}  // namespace

std::optional<DeviceOwnership> OwnershipOf(const std::string& path) {
    struct stat facts {};
    if (stat(path.c_str(), &facts) != 0) return std::nullopt;
    DeviceOwnership ownership;
    ownership.owner = UserName(facts.st_uid);
    ownership.group = GroupName(facts.st_gid);
    ownership.mode = ModeText(facts.st_mode);
    ownership.groupMayReadWrite = (facts.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP);
    ownership.groupIsRoot = facts.st_gid == 0;
    return ownership;
}

std::optional<DeviceHolder> HolderOf(const std::string& path) {
    struct stat device {};
    if (stat(path.c_str(), &device) != 0) return std::nullopt;
    // The one holding the lock is the one to close; others may only have it open.
    if (const std::optional<long> pid = LockHolder(device)) {
        return DeviceHolder{*pid, ProgramName(*pid)};
    }
    for (const std::filesystem::path& process : FolderEntries("/proc")) {
        const std::optional<long> pid = ProcessId(process);
        if (pid && HasOpen(process / "fd", device)) return DeviceHolder{*pid, ProgramName(*pid)};
    }
    return std::nullopt;
}

std::vector<std::filesystem::path> FolderEntries(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> entries;
    std::error_code error;
    std::filesystem::directory_iterator entry(folder, error);
    // A failing increment sets error instead of throwing and ends the loop; the entries gathered
    // so far are kept.
    for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        entries.push_back(entry->path());
    }
    return entries;
}
