#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A pseudo-terminal pair for serial-line tests: the test plays the sensor on the master side,
// the code under test opens SlavePath() as its port.
class PseudoTerminal {
public:
    PseudoTerminal();  // throws std::runtime_error when none can be made
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    const std::string& SlavePath() const { return slavePath; }
    int SlaveFd() const { return slave; }

    // Writes all bytes to the master side; throws when it cannot.
    void Send(const std::vector<std::uint8_t>& bytes);
    // Writes what the line takes at once and drops the rest, as a sender that cannot wait;
    // returns how many bytes were taken.
    std::size_t SendWhatFits(const std::uint8_t* bytes, std::size_t count);
    // What the slave side wrote: everything that arrives until nothing more comes for `quiet`.
    std::vector<std::uint8_t> Receive(std::chrono::milliseconds quiet = std::chrono::milliseconds(200));
    // Waits until the slave side has at least count bytes ready to read.
    bool AwaitWaiting(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // The sensor goes away: the slave side hangs up.
    void CloseMaster();

private:
    int master = -1;
    int slave = -1;
    std::string slavePath;
};
