#pragma once

// A pseudo-terminal that the program under measurement opens as its sensor port, and the
// bytes the simulated sensor would send down it.

#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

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
// never hangs up and the waiting bytes can be counted.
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

    // Writes the bytes and waits until all of them are readable at the slave end.
    bool Deliver(const std::vector<std::uint8_t>& bytes) const {
        if (!Write(bytes)) return false;
        for (int attempt = 0; attempt < 1000; ++attempt) {
            int waiting = 0;
            if (ioctl(slave, FIONREAD, &waiting) != 0) return false;
            if (waiting >= static_cast<int>(bytes.size())) return true;
            pollfd readable{slave, POLLIN, 0};
            poll(&readable, 1, 1);
        }
        return false;
    }

private:
    int master = -1;
    int slave = -1;
    std::string slavePath;
};
