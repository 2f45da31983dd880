#pragma once

// A pseudo-terminal that the program under measurement opens as its sensor port, and the
// bytes the simulated sensor would send down it.

#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "app/app_state.h"
#include "sensor/arm_motion.h"
#include "sensor/frame_decoder.h"
#include "sensor/frame_encoder.h"

// `count` frames of the simulated arm's wave starting at `seconds`, 100 frames a second, each
// SYNC and its payload.
inline std::vector<std::uint8_t> WaveFrameBytes(int count, double seconds) {
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < count; ++i) {
        const double t = seconds + i / 100.0;
        const FramePayload payload = FrameEncoder::Pack(
            ArmMotion::ReadingsOf(ArmMotion::AccelerationsAt(ArmMotionKind::Wave, t)));
        bytes.push_back(FrameDecoder::SYNC);
        bytes.insert(bytes.end(), payload.begin(), payload.end());
    }
    return bytes;
}

// The sensor's end of a pseudo-terminal. The slave end stays open here too, so that the line
// never hangs up.
class PtyLine {
public:
    PtyLine() {
        char name[256];
        if (openpty(&master, &slave, name, nullptr, nullptr) == 0) slavePath = name;
    }
    ~PtyLine() {
        if (master >= 0) close(master);
        if (slave >= 0) close(slave);
    }
    PtyLine(const PtyLine&) = delete;
    PtyLine& operator=(const PtyLine&) = delete;

    const std::string& SlavePath() const { return slavePath; }

    bool Write(const std::vector<std::uint8_t>& bytes) const {
        return write(master, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    }

    // Writes the bytes and waits until the program's next read finds them: waiting on the
    // line, or in the reader's queue (both of which the caller has left empty); false after
    // a second.
    bool Deliver(const std::vector<std::uint8_t>& bytes) const {
        if (!Write(bytes)) return false;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (Readable() < bytes.size()) {
            if (std::chrono::steady_clock::now() > giveUp) return false;
            std::this_thread::yield();
        }
        return true;
    }

private:
    // The queue first: bytes the reader moves meanwhile are then counted in neither, never twice.
    std::size_t Readable() const {
        const std::size_t queued = serialReader.Queued();
        int waiting = 0;
        if (ioctl(slave, FIONREAD, &waiting) != 0) waiting = 0;
        return queued + static_cast<std::size_t>(waiting);
    }

    int master = -1;
    int slave = -1;
    std::string slavePath;
};

// Why the program started on `line` (with `programError` from its start) cannot be measured;
// empty when its reader thread reads the line.
inline std::string ReadingError(const PtyLine& line, const std::string& programError) {
    if (line.SlavePath().empty()) return "no pseudo-terminal";
    if (!programError.empty()) return programError;
    if (!serialReader.Running()) return "the program is not reading " + line.SlavePath();
    return {};
}
