/*
 * Sends an export straight to standard output, a device or a FIFO, or to a temporary file that
 * replaces its target only in Commit. Open makes the choice and leaves it in stream and
 * writingBeside, which Commit and the destructor read to know how the stream is to be closed. The
 * temporary file's path is also kept in a process-wide pointer for the signal handler, which
 * therefore covers one such file at a time.
 */
#include "export/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace {

std::string Reason(int error) { return std::strerror(error); }

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The temporary file being written, for a stop signal to remove: an interrupted export
// leaves what was there before, and nothing else.
std::atomic<const char*> pendingTemporary{nullptr};

// unlink, signal and raise may all be called from a signal handler. With the default action
// restored, the signal raised again ends the process, so its parent sees which signal stopped it.
extern "C" void RemoveTemporaryAndStop(int signalNumber) {
    const char* path = pendingTemporary.load();
    if (path != nullptr) unlink(path);
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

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
    // A stop that arrived meanwhile is delivered here, when the handler already knows the file if
    // one was made.
    ~StopSignalsHeld() { pthread_sigmask(SIG_SETMASK, &previous, nullptr); }
    StopSignalsHeld(const StopSignalsHeld&) = delete;
    StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;

private:
    sigset_t previous;
};

}  // namespace

OutputFile::~OutputFile() {
    if (stream != nullptr && !writingBeside && stream != stdout) std::fclose(stream);
    pendingTemporary.store(nullptr);
}

bool OutputFile::Open(const std::string& path, const std::string& recordingPath, std::string& error) {
    struct stat input {};
    const bool inputKnown = stat(recordingPath.c_str(), &input) == 0;
    struct stat output {};
    const bool outputExists = path.empty() ? fstat(STDOUT_FILENO, &output) == 0
                                           : stat(path.c_str(), &output) == 0;
    // Compared by device and inode, so a link, another spelling of the path or standard output
    // redirected to the recording is caught too.
    if (inputKnown && outputExists && SameFile(input, output)) {
        error = "the output " + (path.empty() ? std::string("(standard output)") : path) +
                " is the recording " + recordingPath + " itself; nothing was written";
        return false;
    }
    if (path.empty()) {
        stream = stdout;
        return true;
    }
    // Renaming over a device or FIFO would replace the node itself, so it is opened directly. A
    // directory also comes this way and is refused by fopen.
    if (outputExists && !S_ISREG(output.st_mode)) {
        stream = std::fopen(path.c_str(), "w");
        if (stream == nullptr) error = "cannot open " + path + ": " + Reason(errno);
        return stream != nullptr;
    }
    return OpenBeside(path, error);
}

bool OutputFile::OpenBeside(const std::string& target, std::string& error) {
    const StopSignalsHeld held;
    std::string reason;
    if (!beside.Open(target, reason)) {
        error = "cannot create " + target + ": " + reason;
        return false;
    }
    stream = beside.Stream();
    writingBeside = true;
    RemoveOnStopSignals(beside.TemporaryPath());
    return true;
}

bool OutputFile::Commit(std::string& error) {
    if (stream == stdout) {
        if (std::fflush(stdout) == 0) return true;
        error = "cannot write the " + what + ": " + Reason(errno);
        return false;
    }
    std::string reason;
    if (writingBeside) {
        stream = nullptr;
        const bool inPlace = beside.PutInPlace(reason);
        // Cleared only now, so that a stop during the step above still finds the path.
        pendingTemporary.store(nullptr);
        if (inPlace) return true;
        error = "cannot write the " + what + ": " + reason;
        return false;
    }
    // fclose sends out the last of the buffer, so a write error may show only here. The stream is
    // gone even when this fails, hence the null that keeps the destructor from closing it again.
    const int closed = std::fclose(stream);
    stream = nullptr;
    if (closed == 0) return true;
    error = "cannot write the " + what + ": " + Reason(errno);
    return false;
}
