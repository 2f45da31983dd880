#pragma once

// An hour of the sensor at 100 frames per second (360,000 frames), recorded as the program
// records, one line per 1/60 s tick (216,000 lines), made once in a temporary directory that
// is removed at exit; or a shorter stretch of the same.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "sensor/arm_motion.h"
#include "sensor/frame_decoder.h"
#include "sensor/frame_encoder.h"

namespace hour_recording {

inline constexpr long kFrameRate = 100;
inline constexpr long kFrames = 3600 * kFrameRate;
inline constexpr long kTickRate = 60;
inline constexpr long kLineBytesPerSecond = 960;  // 9600 baud, ten bits a byte
inline constexpr int kFrameBytes = 1 + FrameDecoder::payloadSize;

// The tick that takes in byte `index` of frame `frame`: the first tick at or after the
// moment its last bit arrived, in whole numbers to stay exact.
inline long TickOfByte(long frame, int index) {
    const long unit = kFrameRate * kLineBytesPerSecond;  // one unit is 1/unit s
    const long arrival = frame * kLineBytesPerSecond + (index + 1) * kFrameRate;
    return (arrival * kTickRate + unit - 1) / unit;
}

// The simulated arm's wave with a small, repeatable jitter, as SYNC and payload.
inline void FrameBytes(long frame, std::uint8_t (&bytes)[kFrameBytes]) {
    SensorReadings readings = ArmMotion::ReadingsOf(
        ArmMotion::AccelerationsAt(ArmMotionKind::Wave, static_cast<double>(frame) / kFrameRate));
    for (int c = 0; c < 6; ++c) readings[c] += static_cast<int>((frame * 7919 + c * 104729) % 5) - 2;
    const FramePayload payload = FrameEncoder::Pack(readings);
    bytes[0] = FrameDecoder::SYNC;
    for (int i = 0; i < FrameDecoder::payloadSize; ++i) bytes[i + 1] = payload[i];
}

// Each tick's bytes on one line, each as "%d ", then "\n"; the closing empty line at the end.
// A shorter stretch of the same wave starts `firstFrame` into it.
inline bool WriteRecording(const std::string& path, long frames = kFrames, long firstFrame = 0) {
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) return false;
    long lineTick = -1;
    for (long frame = 0; frame < frames; ++frame) {
        std::uint8_t bytes[kFrameBytes];
        FrameBytes(firstFrame + frame, bytes);
        for (int i = 0; i < kFrameBytes; ++i) {
            const long tick = TickOfByte(frame, i);
            if (tick != lineTick && lineTick >= 0) std::fputc('\n', file);
            lineTick = tick;
            std::fprintf(file, "%d ", bytes[i]);
        }
    }
    std::fputs("\n\n", file);
    const bool written = std::ferror(file) == 0;
    return std::fclose(file) == 0 && written;
}

class HourRecording {
public:
    explicit HourRecording(long frames = kFrames, long firstFrame = 0) {
        char pattern[] = "/tmp/tarvane-bench-XXXXXX";
        if (mkdtemp(pattern) == nullptr) return;
        directory = pattern;
        if (WriteRecording(directory + "/hour.txt", frames, firstFrame)) path = directory + "/hour.txt";
    }
    ~HourRecording() {
        std::error_code ignored;
        if (!directory.empty()) std::filesystem::remove_all(directory, ignored);
    }
    HourRecording(const HourRecording&) = delete;
    HourRecording& operator=(const HourRecording&) = delete;

    const std::string& Path() const { return path; }  // empty when it could not be written

private:
    std::string directory;
    std::string path;
};

}  // namespace hour_recording

using hour_recording::HourRecording;
