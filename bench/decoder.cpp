/*
 * Measures how fast a FrameDecoder takes in a sensor stream fed to it byte by byte. FrameStream
 * packs the whole stream before timing starts, and one decoder serves all iterations; since the
 * stream ends on a whole frame, each pass begins at a frame boundary.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "sensor/frame_decoder.h"
#include "sensor/frame_encoder.h"

namespace {

// About a minute of the sensor at its fastest: SYNC and eight payload bytes per frame.
std::vector<std::uint8_t> FrameStream() {
    std::vector<std::uint8_t> stream;
    for (int frame = 0; frame < 6000; ++frame) {
        // Climbs from 0 to 199 and starts again, which keeps the readings between 648 and 1000.
        const int wobble = frame % 200;
        const FramePayload payload =
            FrameEncoder::Pack({648 + wobble, 748, 1000 - wobble, 748 + wobble, 700, 900});
        stream.push_back(FrameDecoder::SYNC);
        stream.insert(stream.end(), payload.begin(), payload.end());
    }
    return stream;
}

void DecodeStream(benchmark::State& state) {
    const std::vector<std::uint8_t> stream = FrameStream();
    FrameDecoder decoder;
    SensorFrame frame;
    for (auto _ : state) {
        long frames = 0;
        for (const std::uint8_t b : stream) frames += decoder.Feed(b, frame) ? 1 : 0;
        benchmark::DoNotOptimize(frames);
        benchmark::DoNotOptimize(frame);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(stream.size()));
}
BENCHMARK(DecodeStream);

}  // namespace
