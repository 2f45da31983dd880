#pragma once

#include <chrono>
#include <functional>
#include <string>

class SerialPort;

// Brings a lost sensor line back: after a failed read it closes the port and tries to open it
// again about once a second until that succeeds.
//
// Use, once per tick after the port read (skip the read itself while Retrying() is true, so
// that the closed port does not report a read error every tick):
//     reconnector.AfterRead(serialPort, readFailed, printLine);
// On the first failed read it prints "<port> lost (error <errno>), retrying" (or "<port> not
// open (error <errno>), retrying" if the port was never open) once; on a successful reopen it
// prints "<port> Configured Correctly." as at start-up, with the port it opened. Failed attempts
// print nothing.
class PortReconnector {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    using PrintLine = std::function<void(const std::string&)>;
    // The port to open at an attempt, empty when there is none to try ("auto" without an adapter).
    using Chooser = std::function<std::string()>;

    static constexpr std::chrono::milliseconds retryInterval{1000};

    // portName as the user gave it ("COM1"); now is the time source, replaceable for tests;
    // without choose every attempt opens portName.
    explicit PortReconnector(std::string portName, Clock now = std::chrono::steady_clock::now,
                             Chooser choose = {});

    // readFailed: this tick's read returned E_FAIL (ignored while retrying).
    void AfterRead(SerialPort& port, bool readFailed, const PrintLine& printLine);

    bool Retrying() const;
    // The port the last successful attempt opened; portName before that.
    const std::string& OpenedName() const { return openedName; }

private:
    void StartRetrying(SerialPort& port, const PrintLine& printLine);
    void TryReopen(SerialPort& port, const PrintLine& printLine);

    std::string portName;
    std::string openedName;
    Clock now;
    Chooser choose;
    bool retrying = false;
    std::chrono::steady_clock::time_point nextAttempt{};
};
