#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "support/process.h"

// How a child started with ChildProcess ended, with what it cost.
struct ChildExit {
    int exitStatus = -1;  // the exit status, or 128 + signal number when killed
    bool timedOut = false;
    double wallSeconds = 0.0;  // from the start to the end
    double cpuSeconds = 0.0;   // user and system time of the child
    long maxRssKiB = 0;        // peak resident memory of the child
};

// A program of the build that runs while the test goes on: the test can signal it, wait for
// it with a deadline and read what it printed. Standard input is /dev/null; standard output
// and standard error go together into a file of the child's own. A child still running when
// the object goes is killed and reaped.
class ChildProcess {
public:
    // Throws std::runtime_error when the program cannot be started.
    ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                 const std::string& workingDirectory);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    void Signal(int signalNumber) const;
    // Waits for the end; after `timeoutSeconds` the child is killed and timedOut is set.
    ChildExit Wait(double timeoutSeconds);
    bool Running() const { return pid > 0; }
    pid_t Pid() const { return pid; }
    // CPU time the running child has used so far.
    double CpuSecondsSoFar() const;
    std::string Output() const;

private:
    bool Reap(int options, ChildExit& result);

    TempDir outputDir;
    pid_t pid = -1;
    double startSeconds = 0.0;
};

// Waits until `condition` holds, checking every millisecond; false when `timeoutSeconds` pass.
bool WaitUntil(const std::function<bool()>& condition, double timeoutSeconds);

// Seconds of the monotonic clock.
double MonotonicSeconds();
