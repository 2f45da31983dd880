#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sensor/frame_encoder.h"
#include "support/pseudo_terminal.h"

// The sensor unit for end-to-end runs: a pseudo-terminal in raw mode from the start, so that
// bytes written before the program under test opens SlavePath() reach it unchanged (no echo,
// no CR translation, no line buffering).
class SensorLine {
public:
    SensorLine();  // throws std::runtime_error when no pseudo-terminal can be made
    const std::string& SlavePath() const { return pty.SlavePath(); }

    void Send(const std::vector<std::uint8_t>& bytes) { pty.Send(bytes); }
    std::size_t SendWhatFits(const std::uint8_t* bytes, std::size_t count) { return pty.SendWhatFits(bytes, count); }
    // Sends the bytes and waits until the program has read every one of them; false when it
    // did not within `timeoutSeconds`.
    bool SendAndAwaitRead(const std::vector<std::uint8_t>& bytes, double timeoutSeconds = 10.0);
    // Whether a program has claimed the line for itself (the terminal's exclusive flag).
    bool HeldExclusively() const;
    // The sensor goes away: the program's side of the line hangs up.
    void HangUp() { pty.CloseMaster(); }

private:
    std::size_t Waiting() const;

    PseudoTerminal pty;
};

// SYNC and the payload of one frame per set of readings, back to back.
std::vector<std::uint8_t> FrameBytes(const std::vector<SensorReadings>& frames);
// The console line the program prints for a frame of these readings.
std::string FrameConsoleLine(const SensorReadings& readings);
// Whether a console line is one the program prints for a frame.
bool IsFrameLine(const std::string& line);
// The frame lines of a console copy, in order.
std::vector<std::string> FrameLinesOf(const std::vector<std::string>& console);
// Waits until the console copy at `consolePath` shows `count` frame lines in all. The copy
// gets a tick's lines once the tick is over, so the frames were then handled, not only read
// off the line (the program reads the line on a thread of its own).
bool AwaitFrameLines(const std::string& consolePath, std::size_t count, double timeoutSeconds = 10.0);
// `count` frames of slowly changing readings, different from each other.
std::vector<SensorReadings> SampleFrames(int count);
