#pragma once

#include <array>
#include <cstdint>
#include <random>

#include "sim_options.h"

// One frame as it goes onto the line: SYNC and the payload, or the payload alone.
struct WireFrame {
    std::array<std::uint8_t, 9> bytes{};
    std::size_t size = 0;
};

// The sensor unit's frames: the motion sampled at the frame rate, plus noise, encoded.
class FrameSource {
public:
    explicit FrameSource(const SimOptions& options);

    // The frame sent at index / rate seconds. Noise makes each call differ.
    WireFrame FrameAt(long index);

private:
    SensorReadings NoisyReadings(double seconds);

    ArmMotionKind motion;
    double rate;
    double noise;
    bool sync;
    std::mt19937_64 random;
};
