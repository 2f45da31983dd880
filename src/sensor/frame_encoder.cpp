#include "sensor/frame_encoder.h"

#include <algorithm>
#include <cstdlib>

#include "sensor/frame_decoder.h"

namespace {

// Byte 6 of the payload: the high bits of channels 1 to 4.
int HighBitsByte(const SensorReadings& r) {
    return (r[0] >> 8) << 6 | (r[1] >> 8) << 4 | (r[2] >> 8) << 2 | (r[3] >> 8);
}

// Byte 6 is SYNC only when channels 1 to 3 are below 256 and channel 4 is in 256..511. Moving
// channel 4 out of that band, or one of the others up to 256, clears it; take the nearest.
void MoveOffSyncHighBits(SensorReadings& r) {
    int* best = &r[3];
    int bestValue = r[3] - 256 < 512 - r[3] ? 255 : 512;
    for (int channel = 0; channel < 3; ++channel) {
        if (256 - r[channel] < std::abs(bestValue - *best)) {
            best = &r[channel];
            bestValue = 256;
        }
    }
    *best = bestValue;
}

}  // namespace

SensorReadings FrameEncoder::Carriable(SensorReadings readings) {
    for (int& reading : readings) {
        reading = std::clamp(reading, 0, maxReading);
        if ((reading & 0xFF) == FrameDecoder::SYNC) ++reading;
    }
    if (HighBitsByte(readings) == FrameDecoder::SYNC) MoveOffSyncHighBits(readings);
    return readings;
}

FramePayload FrameEncoder::Pack(const SensorReadings& readings) {
    const SensorReadings r = Carriable(readings);
    FramePayload payload{};
    for (std::size_t channel = 0; channel < r.size(); ++channel) {
        payload[channel] = static_cast<std::uint8_t>(r[channel] & 0xFF);
    }
    payload[6] = static_cast<std::uint8_t>(HighBitsByte(r));
    payload[7] = static_cast<std::uint8_t>((r[4] >> 8) << 6 | (r[5] >> 8) << 4);
    return payload;
}
