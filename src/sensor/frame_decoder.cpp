/*
 * Collects payload bytes and, with the eighth, joins each channel's low byte to its two high bits
 * from bytes 6 and 7.
 */
#include "sensor/frame_decoder.h"

bool FrameDecoder::Feed(std::uint8_t b, SensorFrame& frame) {
    if (b == SYNC) {
        framePosition = 0;
        return false;
    }
    frameBytes[framePosition] = b;
    ++framePosition;
    if (framePosition < payloadSize) return false;
    framePosition = 0;
    const int* f = frameBytes;
    // The factor lifts the masked bits to 256 and 512: f[0] = 5 with f[6] = 0x40 gives 5 + 64 * 4
    // = 261.
    frame.accel1 = Vector3(static_cast<float>(f[0] + (f[6] & 0xC0) * 4),
                           static_cast<float>(f[1] + (f[6] & 0x30) * 16),
                           static_cast<float>(f[2] + (f[6] & 0x0C) * 64));
    frame.accel2 = Vector3(static_cast<float>(f[3] + (f[6] & 0x03) * 256),
                           static_cast<float>(f[4] + (f[7] & 0xC0) * 4),
                           static_cast<float>(f[5] + (f[7] & 0x30) * 16));
    return true;
}
