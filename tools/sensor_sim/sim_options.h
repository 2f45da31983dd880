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
    double rate = 50.0;  // frames per second
    std::optional<double> seconds;
    std::optional<long> frames;
    ArmMotionKind motion = ArmMotionKind::Wave;
    double noise = 1.0;  // standard deviation, counts
    std::uint64_t seed = 1;
    bool sync = true;
    bool help = false;
    bool version = false;

    std::size_t BytesPerFrame() const { return sync ? 9 : 8; }
    // How many frames to produce; none means until stopped.
    std::optional<long> FrameLimit() const;
};

struct ParsedOptions {
    SimOptions options;
    std::string error;  // empty when the command line is good
};

// At 9600 baud with one start and one stop bit the line carries 960 bytes per second.
inline constexpr double lineBytesPerSecond = 9600.0 / 10.0;
// Bounds that keep every frame's due time and count within the clock's and a long's range:
// a frame at least every ten seconds, a run of at most a year.
inline constexpr double minimumRate = 0.1;
inline constexpr double longestRunSeconds = 365.0 * 24 * 3600;

ParsedOptions ParseSimOptions(const std::vector<std::string>& arguments);

const char* SimUsage();
