#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sensor/arm_motion.h"

enum class SimOutput { None, Pty, Device, Recording };

struct SimOptions {
    SimOutput output = SimOutput::None;
    std::string path;  // the device, or the recording file
    std::optional<double> rate;  // frames per second; none: as fast as the line carries them
    std::optional<double> seconds;
    std::optional<long> frames;
    ArmMotionKind motion = ArmMotionKind::Wave;
    double noise = 1.0;  // standard deviation, counts
    std::uint64_t seed = 1;
    bool sync = true;
    bool help = false;
    bool version = false;

    std::size_t BytesPerFrame() const { return sync ? 9 : 8; }
    // The frames per second sent: the given rate, or the line's own, as the real unit streams.
    double Rate() const;
    // How many frames to produce; none means until stopped.
    std::optional<long> FrameLimit() const;
};

struct ParsedOptions {
    SimOptions options;
    std::string error;  // empty when the command line is good
};

// At 9600 baud with one start and one stop bit the line carries 960 bytes per second.
inline constexpr double lineBytesPerSecond = 9600.0 / 10.0;

inline double SimOptions::Rate() const {
    return rate.value_or(lineBytesPerSecond / static_cast<double>(BytesPerFrame()));
}
// Bounds that keep every frame's due time and count within the clock's and a long's range:
// a frame at least every ten seconds, a run of at most a year.
inline constexpr double minimumRate = 0.1;
inline constexpr double longestRunSeconds = 365.0 * 24 * 3600;

ParsedOptions ParseSimOptions(const std::vector<std::string>& arguments);

const char* SimUsage();
