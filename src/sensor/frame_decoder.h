#pragma once

#include <cstdint>

#include "engine/vector3.h"

// One decoded frame: six raw readings, 0 to 1023 counts each.
struct SensorFrame {
    Vector3 accel1;  // channels 1, 2, 3 (lower arm)
    Vector3 accel2;  // channels 4, 5, 6 (upper arm)
};

// Turns the sensor's byte stream into frames, one byte at a time. A SYNC byte starts a new
// frame; after eight payload bytes the next frame starts by itself. The state carries over
// between calls, so a frame may be split over any number of them.
struct FrameDecoder {
    static constexpr std::uint8_t SYNC = 0x01;
    static constexpr int payloadSize = 8;

    int frameBytes[payloadSize] = {};
    int framePosition = 0;  // index of the next payload byte, 0 to 7 between calls

    // True when b completed a frame, which is then written to frame (untouched otherwise).
    bool Feed(std::uint8_t b, SensorFrame& frame);
};
