/*
 * Runs a program for a test and reports how it ended and what it cost. The constructor spawns it
 * with its output going to a file, and from then on a positive pid means a child not yet reaped.
 * Reap alone collects the child and resets pid; Wait polls it until the deadline, and the
 * destructor uses it after a kill. Signals go out only while pid is positive, so none reaches a
 * process that later got the same number.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace {

double Seconds(const timeval& time) {
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

// A child killed by SIGKILL (9) gives 137.
int StatusOf(int waitStatus) {
    if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
    if (WIFSIGNALED(waitStatus)) return 128 + WTERMSIG(waitStatus);
    return -1;
}

}  // namespace

double MonotonicSeconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The condition is tested before the clock, so one that already holds succeeds even with a timeout
// of 0, and it gets a last look after the final sleep.
bool WaitUntil(const std::function<bool()>& condition, double timeoutSeconds) {
    const double deadline = MonotonicSeconds() + timeoutSeconds;
    while (!condition()) {
        if (MonotonicSeconds() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const std::string& workingDirectory) {
    const std::string outputPath = outputDir.File("output.txt");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, workingDirectory.c_str());
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Duplicating the descriptor makes both streams share one file position; opening the file
    // twice would let them overwrite each other.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> pointers;
    // The pointers lead into the strings of argv, which must not change from here until the spawn.
    for (std::string& text : argv) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    startSeconds = MonotonicSeconds();
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        // A failed spawn may leave any value in pid.
        pid = -1;
        throw std::runtime_error("could not start " + program);
    }
}

ChildProcess::~ChildProcess() {
    if (!Running()) return;
    kill(pid, SIGKILL);
    ChildExit ignored;
    Reap(0, ignored);
}

void ChildProcess::Signal(int signalNumber) const {
    if (Running()) kill(pid, signalNumber);
}

// Once the child has been reaped, a further call returns a default result with exit status -1.
ChildExit ChildProcess::Wait(double timeoutSeconds) {
    ChildExit result;
    if (!Running()) return result;
    const bool ended = WaitUntil([&] { return Reap(WNOHANG, result); }, timeoutSeconds);
    if (!ended) {
        kill(pid, SIGKILL);
        Reap(0, result);
        result.timedOut = true;
    }
    return result;
}

double ChildProcess::CpuSecondsSoFar() const {
    // The scheduler's own account, in nanoseconds, summed over the child's threads.
    double seconds = 0.0;
    // With an error code given, a missing directory yields no entries instead of an exception:
    // after the reaping, /proc/-1/task gives 0 seconds.
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::istringstream fields(ReadWholeFile(task.path().string() + "/schedstat"));
        double nanoseconds = 0.0;
        fields >> nanoseconds;
        seconds += nanoseconds / 1e9;
    }
    return seconds;
}

std::string ChildProcess::Output() const { return ReadWholeFile(outputDir.File("output.txt")); }

// true once the child has ended and `result` describes it.
bool ChildProcess::Reap(int options, ChildExit& result) {
    int waitStatus = 0;
    rusage usage{};
    // With WNOHANG, wait4 returns 0 while the child still runs, and `result` stays untouched.
    if (wait4(pid, &waitStatus, options, &usage) != pid) return false;
    pid = -1;
    result.exitStatus = StatusOf(waitStatus);
    result.wallSeconds = MonotonicSeconds() - startSeconds;
    result.cpuSeconds = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
    result.maxRssKiB = usage.ru_maxrss;
    return true;
}
