#pragma once

#include <array>
#include <cstdint>

// Six readings in channel order 1 to 6, in counts.
using SensorReadings = std::array<int, 6>;
// The eight payload bytes of one frame, without the SYNC byte in front.
using FramePayload = std::array<std::uint8_t, 8>;

// The inverse of FrameDecoder: what the sensor unit does with its six readings.
struct FrameEncoder {
    static constexpr int maxReading = 1023;

    // The readings as they can travel: each clamped to 0..1023, then moved off the values that
    // would put a SYNC byte into the payload (the decoder would take it for the start of a
    // frame). A reading whose low byte is SYNC gains one count; the rare packing byte that
    // would be SYNC is avoided by the smallest move of one reading across a 256 boundary.
    static SensorReadings Carriable(SensorReadings readings);

    // The payload of Carriable(readings); no byte of it is SYNC and the unused bits are 0.
    static FramePayload Pack(const SensorReadings& readings);
};
