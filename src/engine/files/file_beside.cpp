/*
 * Replaces a file in one step: the new content goes to a temporary file in the target's folder,
 * which is then renamed over the target. Open comes first and must succeed; it resolves links,
 * checks the target and makes the temporary file. The caller then writes to Stream(), and
 * PutInPlace closes and renames. If that is never reached, the destructor removes the temporary
 * file, so an early return in WriteIntoPlace or CopyIntoPlace needs no cleanup of its own.
 */
#include "engine/files/file_beside.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

namespace {

// Links chained deeper than this are refused, as the system refuses them.
constexpr int kMostLinks = 40;
constexpr mode_t kNewFileMode = 0666;

std::string Reason(int error) { return std::strerror(error); }

// The file a chain of links ends at, which may not exist yet.
bool FollowLinks(std::string& path, std::string& reason) {
    for (int depth = 0; depth < kMostLinks; ++depth) {
        std::error_code code;
        // symlink_status looks at the link itself; a path that is no link, or is missing, ends the
        // chain.
        if (!fs::is_symlink(fs::symlink_status(path, code))) return true;
        const fs::path target = fs::read_symlink(path, code);
        if (code) {
            reason = code.message();
            return false;
        }
        // A relative link counts from the folder it lies in: /data/a pointing to b/c leads to
        // /data/b/c.
        path = target.is_absolute() ? target.string() : (fs::path(path).parent_path() / target).string();
    }
    reason = Reason(ELOOP);
    return false;
}

bool IsWritableTarget(const std::string& path, std::string& reason) {
    std::error_code error;  // a path not there yet is no error here
    const fs::file_status status = fs::status(path, error);
    if (status.type() == fs::file_type::directory) {
        reason = Reason(EISDIR);
        return false;
    }
    if (fs::exists(status) && status.type() != fs::file_type::regular) {
        reason = "not a regular file";
        return false;
    }
    return true;
}

// What a file created now would get: the mode of the file it replaces, or the usual one.
mode_t ModeFor(const std::string& target) {
    struct stat existing {};
    if (stat(target.c_str(), &existing) == 0) return existing.st_mode & 07777;
    // umask can only be read by setting it, so the old value goes back at once. A mask of 022
    // gives 0666 & ~022 = 0644.
    const mode_t mask = umask(0);
    umask(mask);
    return kNewFileMode & ~mask;
}

}  // namespace

FileBeside::~FileBeside() { Discard(); }

void FileBeside::Discard() {
    if (stream != nullptr) std::fclose(stream);
    stream = nullptr;
    if (!temporaryPath.empty()) unlink(temporaryPath.c_str());
    temporaryPath.clear();
}

bool FileBeside::Open(const std::string& target, std::string& reason) {
    Discard();
    finalPath = target;
    if (!FollowLinks(finalPath, reason) || !IsWritableTarget(finalPath, reason)) return false;
    const fs::path targetPath(finalPath);
    // Appended, not added up: GCC 12's optimiser wrongly sees an overlapping copy in the sum.
    std::string name = ".";
    name += targetPath.filename().string();
    name += ".partial-XXXXXX";
    // rename works only within one file system, hence the same folder. mkstemp fills in the six X
    // in place: /data/a.png gives /data/.a.png.partial- and six characters.
    std::string pattern = (targetPath.parent_path() / name).string();
    const int descriptor = mkstemp(pattern.data());
    if (descriptor < 0) {
        reason = Reason(errno);
        return false;
    }
    temporaryPath = pattern;
    // mkstemp makes the file with mode 0600, so the final mode is set here. When either call
    // fails, stream is still null, and the descriptor has to be closed by hand.
    if (fchmod(descriptor, ModeFor(finalPath)) != 0 || (stream = fdopen(descriptor, "w")) == nullptr) {
        reason = Reason(errno);
        close(descriptor);
        Discard();
        return false;
    }
    return true;
}

bool FileBeside::PutInPlace(std::string& reason) {
    // Buffered data may be written out only now, so a full disk can show here; renaming before
    // this check could put a cut-off file in place.
    const int closed = std::fclose(stream);
    stream = nullptr;
    if (closed != 0) {
        reason = Reason(errno);
        Discard();
        return false;
    }
    if (rename(temporaryPath.c_str(), finalPath.c_str()) != 0) {
        reason = Reason(errno);
        Discard();
        return false;
    }
    temporaryPath.clear();
    return true;
}

bool WriteIntoPlace(const std::string& target, std::string_view text, std::string& reason) {
    FileBeside file;
    if (!file.Open(target, reason)) return false;
    if (std::fwrite(text.data(), 1, text.size(), file.Stream()) != text.size()) {
        reason = Reason(errno);
        return false;
    }
    return file.PutInPlace(reason);
}

bool CopyIntoPlace(const std::string& source, const std::string& target, std::string& reason) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> input(std::fopen(source.c_str(), "rb"), std::fclose);
    if (!input) {
        reason = Reason(errno);
        return false;
    }
    return CopyIntoPlace(input.get(), target, reason);
}

bool CopyIntoPlace(std::FILE* source, const std::string& target, std::string& reason) {
    FileBeside output;
    if (!output.Open(target, reason)) return false;
    std::array<char, 1 << 16> buffer;
    for (;;) {
        const std::size_t count = std::fread(buffer.data(), 1, buffer.size(), source);
        if (count > 0 && std::fwrite(buffer.data(), 1, count, output.Stream()) != count) {
            reason = Reason(errno);
            return false;
        }
        // fread comes back short only at the end or on an error, told apart below by ferror.
        // 100000 bytes arrive as 65536 and 34464.
        if (count < buffer.size()) break;
    }
    if (std::ferror(source)) {
        reason = Reason(errno);
        return false;
    }
    return output.PutInPlace(reason);
}
