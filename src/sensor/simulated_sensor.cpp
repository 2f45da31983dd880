/*
 * Runs a simulator as a child process and learns the device path from the first line it prints.
 * Start makes a pipe, spawns the child with its stdout in it, and AwaitDevicePath reads the pipe
 * until a newline, the end of the output or the deadline. childPid is the shared state: above zero
 * it names a child not yet reaped, and whatever reaps the child sets it back to -1, so that no
 * signal goes to a process number the system may have given out again. Stop asks with SIGTERM
 * first and kills after the grace time.
 */
#include "sensor/simulated_sensor.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds stopGrace{2000};

std::string StatusText(int waitStatus) {
    if (WIFEXITED(waitStatus)) return "exit status " + std::to_string(WEXITSTATUS(waitStatus));
    if (WIFSIGNALED(waitStatus)) return "signal " + std::to_string(WTERMSIG(waitStatus));
    return "wait status " + std::to_string(waitStatus);
}

// The child starts with stdin from /dev/null, stdout into the pipe, stderr shared with us,
// none of our other descriptors, and default signal handling.
class SpawnSetup {
public:
    // The file actions run in the child in the order added. The pipe must be copied to descriptor
    // 1 before everything from 3 up is closed, or there would be nothing left to copy. The copy
    // does not inherit close-on-exec, so it outlives the exec although the pipe was made with
    // O_CLOEXEC.
    explicit SpawnSetup(int outputFd) {
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, outputFd, 1);
        posix_spawn_file_actions_addclosefrom_np(&actions, 3);
        posix_spawnattr_init(&attributes);
        // One set serves twice: empty as the signal mask, so that nothing stays blocked in the
        // child, then filled with the signals to reset. An ignored signal would otherwise stay
        // ignored across the exec, and Stop relies on SIGTERM.
        sigset_t signals;
        sigemptyset(&signals);
        posix_spawnattr_setsigmask(&attributes, &signals);
        sigaddset(&signals, SIGINT);
        sigaddset(&signals, SIGTERM);
        sigaddset(&signals, SIGPIPE);
        posix_spawnattr_setsigdefault(&attributes, &signals);
        // The mask and the defaults set above take effect only with these flags.
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~SpawnSetup() {
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
};

// Waits up to `grace` for the child to end; true (with its status) when it did.
bool ReapWithin(pid_t pid, std::chrono::milliseconds grace, int& waitStatus) {
    const auto giveUp = SteadyClock::now() + grace;
    // With WNOHANG, waitpid gives 0 while the child still runs, so this looks every 5 ms until the
    // grace time is over.
    while (waitpid(pid, &waitStatus, WNOHANG) == 0) {
        if (SteadyClock::now() >= giveUp) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// The pointers lead into the strings themselves, so `arguments` must outlive the result and stay
// unchanged meanwhile. The null at the end is how the child's argument list is terminated.
std::vector<char*> ArgumentPointers(std::vector<std::string>& arguments) {
    std::vector<char*> pointers;
    for (std::string& argument : arguments) pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

SimulatedSensor::SimulatedSensor() = default;

SimulatedSensor::~SimulatedSensor() { Stop(); }

bool SimulatedSensor::Start(const std::string& simulatorPath,
                            const std::vector<std::string>& extraArguments,
                            std::chrono::milliseconds timeout) {
    Stop();
    errorText.clear();
    int output[2];
    if (pipe2(output, O_CLOEXEC) != 0) {
        errorText = std::string("cannot start the sensor simulator: ") + std::strerror(errno);
        return false;
    }
    std::vector<std::string> arguments{simulatorPath, "--pty"};
    arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
    pid_t pid = -1;
    int spawnError = 0;
    {
        SpawnSetup setup(output[1]);
        // posix_spawn returns its error number instead of setting errno. The temporary pointer
        // vector lives until the call is over.
        spawnError = posix_spawn(&pid, simulatorPath.c_str(), &setup.actions, &setup.attributes,
                                 ArgumentPointers(arguments).data(), environ);
    }
    // While this end stayed open here, the read in AwaitDevicePath would see no end of file when
    // the child ends.
    close(output[1]);
    if (spawnError != 0) {
        close(output[0]);
        errorText = "cannot start " + simulatorPath + ": " + std::strerror(spawnError);
        return false;
    }
    // Set before the wait, because EndedText reaps this child and Stop ends it after a failure.
    childPid = pid;
    const bool named = AwaitDevicePath(output[0], simulatorPath, timeout);
    close(output[0]);
    // Stop leaves errorText alone, so the reason for the failure survives. If EndedText has
    // already reaped the child, Stop does nothing.
    if (!named) Stop();
    return named;
}

const std::string& SimulatedSensor::DevicePath() const { return devicePath; }

const std::string& SimulatedSensor::ErrorText() const { return errorText; }

bool SimulatedSensor::StillRunning() {
    if (childPid <= 0) return false;
    int waitStatus = 0;
    if (waitpid(childPid, &waitStatus, WNOHANG) == 0) return true;
    childPid = -1;
    return false;
}

void SimulatedSensor::Stop() {
    if (childPid <= 0) return;
    kill(childPid, SIGTERM);
    int waitStatus = 0;
    // After SIGKILL the wait can block, as the child cannot catch or ignore that signal.
    if (!ReapWithin(childPid, stopGrace, waitStatus)) {
        kill(childPid, SIGKILL);
        waitpid(childPid, &waitStatus, 0);
    }
    childPid = -1;
    devicePath.clear();
}

// Reads the child's output up to its first newline; the text before it is the device path.
bool SimulatedSensor::AwaitDevicePath(int outputFd, const std::string& simulatorPath,
                                      std::chrono::milliseconds timeout) {
    const auto deadline = SteadyClock::now() + timeout;
    std::string text;
    while (text.find('\n') == std::string::npos) {
        // Rounded up, so that 0.4 ms left still polls for 1 ms instead of counting as run out.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - SteadyClock::now());
        pollfd readable{outputFd, POLLIN, 0};
        const int ready = left.count() <= 0 ? 0 : poll(&readable, 1, static_cast<int>(left.count()));
        // Interrupted by a signal: wait again for what is left, never in a read that could block.
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) {
            errorText = simulatorPath + " did not name its device within " +
                        std::to_string(timeout.count()) + " ms";
            return false;
        }
        char chunk[256];
        // poll also returns when the child closes its end; read then gives 0, which is handled as
        // the end of the output.
        const ssize_t n = read(outputFd, chunk, sizeof(chunk));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            errorText = EndedText(simulatorPath);
            return false;
        }
        text.append(chunk, static_cast<std::size_t>(n));
    }
    // Text after the newline in the same chunk is dropped: "/dev/pts/5\nready" gives "/dev/pts/5".
    devicePath = text.substr(0, text.find('\n'));
    if (!devicePath.empty()) return true;
    errorText = simulatorPath + " printed an empty line instead of its device";
    return false;
}

// The child closed its output before naming a device; it has ended or is about to.
std::string SimulatedSensor::EndedText(const std::string& simulatorPath) {
    int waitStatus = 0;
    // A child that closed its output but still runs keeps its childPid, so that Stop in Start can
    // end it.
    if (!ReapWithin(childPid, stopGrace, waitStatus)) {
        return simulatorPath + " closed its output before naming its device";
    }
    childPid = -1;
    return simulatorPath + " ended (" + StatusText(waitStatus) + ") before naming its device";
}
