/*
 * Gives an export a stream to write to and makes the result visible only when it is complete. Open
 * refuses the recording itself, then chooses standard output, direct writing for an existing
 * device or FIFO, or a temporary file beside the target. Commit closes the stream and renames the
 * temporary file into place; without it the destructor removes that file. A stop signal removes it
 * too, finding its name through pendingTemporary, which the whole process shares and which holds
 * one name at a time.
 */
#include "output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>

namespace {

// Links chained deeper than this are refused, as the system refuses them.
constexpr int kMostLinks = 40;
// Before the umask is applied: with a umask of 022 a new file gets 0644.
constexpr mode_t kNewFileMode = 0666;

std::string Reason(int error) { return std::strerror(error); }

// Device and inode together identify a file whatever name leads to it, so hard links compare equal
// as well.
bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The file a chain of links ends at, which may not exist yet.
bool FollowLinks(std::string& path, std::string& error) {
    namespace fs = std::filesystem;
    // `path` is replaced by its target at each step. The end of the chain is needed because a
    // rename onto a link would replace the link, not the file behind it.
    for (int depth = 0; depth < kMostLinks; ++depth) {
        std::error_code code;
        // A path that does not exist is not a link either, so a new file ends the search
        // successfully.
        if (!fs::is_symlink(fs::symlink_status(path, code))) return true;
        const fs::path target = fs::read_symlink(path, code);
        if (code) {
            error = "cannot follow " + path + ": " + code.message();
            return false;
        }
        // A relative target counts from the link's own folder: /a/link pointing to b/c becomes
        // /a/b/c.
        path = target.is_absolute() ? target.string()
                                    : (fs::path(path).parent_path() / target).string();
    }
    error = "cannot follow " + path + ": " + Reason(ELOOP);
    return false;
}

// What a file created now would get: the mode of the file it replaces, or the usual one.
mode_t ModeFor(const std::string& target) {
    struct stat existing {};
    // The mask drops the file type and keeps the permission, set-id and sticky bits.
    if (stat(target.c_str(), &existing) == 0) return existing.st_mode & 07777;
    // The umask can be read only by setting it, so the second call puts it back.
    const mode_t mask = umask(0);
    umask(mask);
    return kNewFileMode & ~mask;
}

// The temporary file being written, for a stop signal to remove: an interrupted export
// leaves what was there before, and nothing else.
std::atomic<const char*> pendingTemporary{nullptr};

// Uses calls that are allowed inside a signal handler. Restoring the default action and raising
// the signal again makes the process end by that signal, so its parent sees an interruption and
// not a normal exit.
extern "C" void RemoveTemporaryAndStop(int signalNumber) {
    const char* path = pendingTemporary.load();
    if (path != nullptr) unlink(path);
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Keeps the pointer, not a copy: the string must stay unchanged until pendingTemporary is cleared.
void RemoveOnStopSignals(const std::string& path) {
    pendingTemporary.store(path.c_str());
    struct sigaction action {};
    action.sa_handler = RemoveTemporaryAndStop;
    sigemptyset(&action.sa_mask);
    for (const int signalNumber : kStopSignals) sigaction(signalNumber, &action, nullptr);
}

// Stop signals wait while the temporary file is made and handed to their handler: one in
// between would leave the file behind. No other thread runs yet to take them instead.
class StopSignalsHeld {
public:
    StopSignalsHeld() {
        sigset_t stops;
        sigemptyset(&stops);
        for (const int signalNumber : kStopSignals) sigaddset(&stops, signalNumber);
        pthread_sigmask(SIG_BLOCK, &stops, &previous);
    }
    // Puts back the earlier mask, so a signal that was blocked before stays blocked; one held
    // meanwhile is delivered now.
    ~StopSignalsHeld() { pthread_sigmask(SIG_SETMASK, &previous, nullptr); }
    StopSignalsHeld(const StopSignalsHeld&) = delete;
    StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;

private:
    sigset_t previous;
};

}  // namespace

OutputFile::~OutputFile() {
    // Still open here means that Commit was not reached. Standard output is not this object's to
    // close.
    if (stream != nullptr && stream != stdout) std::fclose(stream);
    pendingTemporary.store(nullptr);
    if (!temporaryPath.empty()) unlink(temporaryPath.c_str());
}

bool OutputFile::Open(const std::string& path, const std::string& recordingPath, std::string& error) {
    struct stat input {};
    const bool inputKnown = stat(recordingPath.c_str(), &input) == 0;
    struct stat output {};
    // Standard output may be redirected to the recording, so its descriptor is checked as well.
    const bool outputExists = path.empty() ? fstat(STDOUT_FILENO, &output) == 0
                                           : stat(path.c_str(), &output) == 0;
    if (inputKnown && outputExists && SameFile(input, output)) {
        error = "the output " + (path.empty() ? std::string("(standard output)") : path) +
                " is the recording " + recordingPath + " itself; nothing was written";
        return false;
    }
    if (path.empty()) {
        stream = stdout;
        return true;
    }
    if (outputExists && !S_ISREG(output.st_mode)) {
        stream = std::fopen(path.c_str(), "w");
        if (stream == nullptr) error = "cannot open " + path + ": " + Reason(errno);
        return stream != nullptr;
    }
    std::string target = path;
    return FollowLinks(target, error) && OpenTemporary(target, error);
}

bool OutputFile::OpenTemporary(const std::string& target, std::string& error) {
    const std::filesystem::path targetPath(target);
    const std::filesystem::path folder = targetPath.parent_path();
    // In the target's own folder, since rename cannot cross file systems. For /a/out.csv the
    // pattern is /a/.out.csv.partial-XXXXXX, and mkstemp writes the real name over the X's.
    std::string pattern =
        (folder / ("." + targetPath.filename().string() + ".partial-XXXXXX")).string();
    const StopSignalsHeld held;
    const int descriptor = mkstemp(pattern.data());
    if (descriptor < 0) {
        error = "cannot create " + target + ": " + Reason(errno);
        return false;
    }
    // Set before the steps that can still fail, so that the destructor removes the file after
    // them.
    temporaryPath = pattern;
    finalPath = target;
    RemoveOnStopSignals(temporaryPath);
    // mkstemp creates the file for its owner alone, hence the change of mode.
    if (fchmod(descriptor, ModeFor(target)) != 0 || (stream = fdopen(descriptor, "w")) == nullptr) {
        error = "cannot create " + target + ": " + Reason(errno);
        close(descriptor);
        return false;
    }
    return true;
}

bool OutputFile::Commit(std::string& error) {
    if (stream == stdout) {
        if (std::fflush(stdout) == 0) return true;
        error = "cannot write the CSV: " + Reason(errno);
        return false;
    }
    const int closed = std::fclose(stream);
    // fclose gives up the stream even when it fails, so the destructor must not close it again.
    stream = nullptr;
    if (closed != 0) {
        error = "cannot write the CSV: " + Reason(errno);
        return false;
    }
    if (temporaryPath.empty()) return true;
    if (rename(temporaryPath.c_str(), finalPath.c_str()) != 0) {
        error = "cannot put the CSV in place as " + finalPath + ": " + Reason(errno);
        return false;
    }
    // The handler's pointer leads into temporaryPath, so it is cleared before the string is.
    pendingTemporary.store(nullptr);
    temporaryPath.clear();
    return true;
}
