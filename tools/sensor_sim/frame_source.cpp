/*
 * Makes simulated sensor frames by sampling the arm's motion at a given time, adding noise and
 * packing the result. The random generator moves on with each noisy frame, so equal options give
 * equal frames only if the calls come in the same order.
 */
#include "frame_source.h"

#include <cmath>

#include "sensor/frame_decoder.h"

FrameSource::FrameSource(const SimOptions& options)
    : motion(options.motion), rate(options.Rate()), noise(options.noise), sync(options.sync),
      random(options.seed) {}

WireFrame FrameSource::FrameAt(long index) {
    const FramePayload payload =
        FrameEncoder::Pack(NoisyReadings(static_cast<double>(index) / rate));
    WireFrame frame;
    if (sync) frame.bytes[frame.size++] = FrameDecoder::SYNC;
    for (const std::uint8_t b : payload) frame.bytes[frame.size++] = b;
    return frame;
}

SensorReadings FrameSource::NoisyReadings(double seconds) {
    SensorReadings readings = ArmMotion::ReadingsOf(ArmMotion::AccelerationsAt(motion, seconds));
    // The distribution needs a deviation above zero.
    if (noise <= 0.0) return readings;
    std::normal_distribution<double> deviation(0.0, noise);
    // Each reading gets its own deviation, rounded to a whole count.
    for (int& reading : readings) reading += static_cast<int>(std::lround(deviation(random)));
    return readings;
}
