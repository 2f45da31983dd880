#include "app/file_replace.h"

#include <filesystem>
#include <random>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// A name in the target's folder that no other file has: hidden, and saying what it is for.
fs::path TemporaryBeside(const fs::path& target) {
    std::random_device random;
    for (;;) {
        const fs::path name =
            target.parent_path() / ("." + target.filename().string() + ".partial-" + std::to_string(random()));
        std::error_code error;
        if (!fs::exists(fs::symlink_status(name, error))) return name;
    }
}

// Where the copy goes: through a link to what it points at; refused when that is not a file.
bool Destination(const fs::path& target, fs::path& destination, std::string& reason) {
    std::error_code error;  // a path not there yet is no error here
    destination = target;
    if (fs::is_symlink(fs::symlink_status(target, error))) {
        destination = fs::weakly_canonical(target, error);
        if (error) {
            reason = error.message();
            return false;
        }
    }
    const fs::file_status status = fs::status(destination, error);
    if (status.type() == fs::file_type::directory) {
        reason = std::make_error_code(std::errc::is_a_directory).message();
        return false;
    }
    if (fs::exists(status) && status.type() != fs::file_type::regular) {
        reason = "not a regular file";
        return false;
    }
    return true;
}

}  // namespace

bool CopyIntoPlace(const std::string& source, const std::string& target, std::string& reason) {
    fs::path destination;
    if (!Destination(target, destination, reason)) return false;
    const fs::path temporary = TemporaryBeside(destination);
    std::error_code error;
    fs::copy_file(source, temporary, error);
    if (!error) {
        // A replaced file keeps who may read it.
        const fs::file_status old = fs::status(destination, error);
        if (!error) fs::permissions(temporary, old.permissions(), error);
        error.clear();
        fs::rename(temporary, destination, error);
    }
    if (!error) return true;
    reason = error.message();
    std::error_code ignored;
    fs::remove(temporary, ignored);
    return false;
}
