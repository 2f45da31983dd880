#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

// Child processes of the window tests. Each child gets an environment of its own (the display
// and PATH of the test's X session, never the caller's) and leads a process group of its own,
// so that whatever it starts in turn goes with it when the test ends.

// How a child is started. Standard input is /dev/null; standard output and standard error go
// to `outputPath`, or to /dev/null when that is empty.
struct ChildSetup {
    std::string workingDirectory = ".";
    std::vector<std::string> environment;  // complete, "NAME=value" each
    std::string outputPath;
    int inheritedFd = -1;  // passed on to the child as the same descriptor number
};

class SpawnedProcess {
public:
    // Throws std::runtime_error when the program cannot be started.
    SpawnedProcess(const std::string& program, const std::vector<std::string>& arguments,
                   const ChildSetup& setup);
    // Kills the whole process group if the child still runs, and reaps it.
    ~SpawnedProcess();
    SpawnedProcess(const SpawnedProcess&) = delete;
    SpawnedProcess& operator=(const SpawnedProcess&) = delete;

    pid_t Pid() const { return pid; }
    bool Running();
    // The exit status (128 + signal number when killed by a signal), or nothing when the child
    // still runs after `timeoutSeconds`.
    std::optional<int> WaitForExit(double timeoutSeconds);
    // Kills the whole process group at once.
    void Kill();
    // SIGTERM first, so that the child can clean up; Kill after `graceSeconds`.
    void Stop(double graceSeconds);

private:
    bool Reap(int options);

    pid_t pid = -1;
    std::optional<int> exitStatus;
};

// The caller's environment without anything that names a display, a desktop or an SDL driver,
// with `overrides` ("NAME=value") added.
std::vector<std::string> CleanEnvironment(const std::vector<std::string>& overrides);

struct CommandResult {
    std::optional<int> exitStatus;  // nothing when it was killed at its deadline
    std::string output;             // standard output and standard error
};

// The PATH of the tests themselves (a plain system one when it is unset).
std::string CallerPath();
// The program `name` on CallerPath(), or empty when it is not installed.
std::string FindOnCallerPath(const std::string& name);

// Runs a program to its end, killing it after `timeoutSeconds`.
CommandResult RunCommand(const std::string& program, const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment, double timeoutSeconds);

// Checks `condition` every `intervalSeconds` until it holds (true) or `timeoutSeconds` have
// passed (false). The condition is checked once more at the deadline.
bool PollUntil(const std::function<bool()>& condition, double timeoutSeconds,
               double intervalSeconds = 0.02);
