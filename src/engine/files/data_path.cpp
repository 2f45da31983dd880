/*
 * Turns a relative data path into one that exists, trying it as given and then from places round
 * the executable.
 */
#include "engine/files/data_path.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

bool Exists(const fs::path& path) {
    // With an error code, a failed lookup counts as absent instead of throwing.
    std::error_code error;
    return fs::exists(path, error);
}

}  // namespace

fs::path ExecutableFolder() {
    std::error_code error;
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    // Empty when the link cannot be read; FindDataFile then stops searching.
    return error ? fs::path() : executable.parent_path();
}

std::string FindDataFile(std::string_view relativePath) {
    std::string converted(relativePath);
    std::replace(converted.begin(), converted.end(), '\\', '/');
    if (converted.empty() || Exists(converted)) return converted;
    const fs::path folder = ExecutableFolder();
    if (folder.empty()) return converted;
    // The last place is where an installed program's data lies, relative to its bin folder.
    for (const fs::path& base : {folder, folder.parent_path(), folder / TARVANE_DATA_FROM_BIN}) {
        const fs::path candidate = base / converted;
        if (Exists(candidate)) return candidate.string();
    }
    // Found nowhere: the path goes back with only its slashes converted.
    return converted;
}
