/*
 * Resolves a leading "~" and then creates and enters the folder, reporting failure as a message.
 */
#include "app/work_folder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

std::optional<std::string> ExpandHome(const std::string& path, const std::string& home) {
    // Another user's form, "~name/x", counts as an ordinary path and comes back unchanged.
    const bool needsHome = path == "~" || path.rfind("~/", 0) == 0;
    if (!needsHome) return path;
    if (home.empty()) return std::nullopt;
    // Only the "~" is dropped: "~/logs" with home "/home/u" gives "/home/u/logs".
    return home + path.substr(1);
}

bool EnterWorkFolder(const std::string& path, std::string& error) {
    const char* home = std::getenv("HOME");
    const std::optional<std::string> folder = ExpandHome(path, home != nullptr ? home : "");
    if (!folder) {
        error = "cannot use the working folder " + path + ": HOME is not set";
        return false;
    }
    std::error_code failure;
    std::filesystem::create_directories(*folder, failure);
    if (!failure) std::filesystem::current_path(*folder, failure);
    if (failure) error = "cannot use the working folder " + *folder + ": " + failure.message();
    return !failure;
}
