#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

#include "sensor/result_code.h"

// The sensor's serial line, read only: 9600 baud, 8 data bits, no parity, one stop bit, raw
// bytes, no XON/XOFF, DTR on. The port is held exclusively while open. A failure returns
// E_FAIL; LastErrorText then gives the system's error code (errno) of that failure.
class SerialPort {
public:
    static constexpr std::uint32_t readSize = 255;

    SerialPort();
    ~SerialPort();  // closes the port if open
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // Opens and configures the port ("COMn" names /dev/ttyS(n-1), anything else is a device
    // path). An open port is closed first. On failure the port is left closed.
    HResult Open(std::string portName);

    // Takes up to 255 waiting bytes at once; with none waiting, waits about 1 ms for the first.
    // count is the number of bytes stored, 0 after a failure. A port that is not open fails
    // with EBADF; a line that went away (hang-up, adapter pulled) fails with its errno or EIO.
    HResult Read(std::uint8_t* buffer, std::uint32_t& count);
    // The same with a longer wait for the first byte, for a reader that has nothing else to do.
    HResult Read(std::uint8_t* buffer, std::uint32_t& count, std::chrono::milliseconds firstByteWait);

    // Writes the error code of the last failed Open or Read as "%d" into text (>= 12 chars).
    int LastErrorText(char* text) const;
    // The same error code as a number, for explaining it in words.
    int LastError() const;

    bool IsOpen() const;
    void Close();

    // The device path that Open uses for a port name.
    static std::string DevicePath(const std::string& portName);

    // Puts an open terminal into the line settings above; 0 or the errno of the failing call.
    // The sensor simulator configures its own end with it.
    static int ConfigureLine(int fd);

private:
    HResult Fail(int errorCode);

    int handle = -1;
    // Set by a reader thread's failed read, read by the tick that reports it.
    std::atomic<int> lastError = 0;
};
