#pragma once

#include <chrono>
#include <string>
#include <vector>

// The sensor simulator as a child process that streams frames into a pseudo-terminal, for
// running the system without a sensor unit. Open DevicePath() with SerialPort afterwards.
class SimulatedSensor {
public:
    static constexpr std::chrono::milliseconds startTimeout{5000};

    SimulatedSensor();
    ~SimulatedSensor();  // Stop()
    SimulatedSensor(const SimulatedSensor&) = delete;
    SimulatedSensor& operator=(const SimulatedSensor&) = delete;

    // Runs `simulatorPath --pty extraArguments...` (no shell) and waits up to timeout for the
    // device path it prints on its first line. False, with ErrorText(), when it cannot.
    bool Start(const std::string& simulatorPath, const std::vector<std::string>& extraArguments = {},
               std::chrono::milliseconds timeout = startTimeout);

    const std::string& DevicePath() const;
    const std::string& ErrorText() const;

    // False once the simulator has ended by itself (it is then reaped) or was never started.
    bool StillRunning();

    // Terminates the simulator and waits for it; nothing happens when none runs.
    void Stop();

private:
    bool AwaitDevicePath(int outputFd, const std::string& simulatorPath,
                         std::chrono::milliseconds timeout);
    std::string EndedText(const std::string& simulatorPath);

    int childPid = -1;
    std::string devicePath;
    std::string errorText;
};
