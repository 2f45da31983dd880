#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "analysis/joint_angles.h"
#include "sensor/frame_decoder.h"

// A recording played through the program's decoder, arm chain and figure as the exports play
// it, line by line, so that what comes out is what a replay of it shows.

struct PlayTotals {
    std::uint64_t lines = 0;
    std::uint64_t frames = 0;
    std::uint64_t bytes = 0;       // values on the lines
    std::uint64_t strayBytes = 0;  // of those, not part of a decoded frame (noise, torn frames)
};

// One frame of a walk: the six channels and the joint angles of the figure posed after it.
struct WalkedFrame {
    std::uint64_t frame;  // 1 = the first
    SensorFrame sensor;   // accel1 = channels 1-3 (lower arm), accel2 = channels 4-6 (upper arm)
    JointAngles angles;
};

struct WalkedLine {
    std::uint64_t record;  // 1 = the first
    std::span<const WalkedFrame> frames;  // the frames the line completed, maybe none
};

// Calls `visit` for every line of the recording in order; `progress` now and then, also while
// a long line is read, with the frames so far and the bytes of the file read so far. false
// with the reason when the recording cannot be opened.
bool WalkRecording(const std::string& path, const std::function<void(const WalkedLine&)>& visit,
                   PlayTotals& totals, std::string& error,
                   const std::function<void(std::uint64_t frames, std::uint64_t bytesRead)>& progress = {});
