#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "export/motion_chain.h"
#include "export/recording_export.h"
#include "recording/logfile.h"
#include "sensor/frame_decoder.h"

// Replays a recording's lines through the decoder and the program's chain of segments, as
// the exports do, counting its frames and lines in `result`.
struct RecordingSteps {
    // Before each line's frames, the line's values.
    std::function<void(std::span<const std::uint8_t>)> values;
    // After each decoded frame has moved the chain.
    std::function<void(const SensorFrame&, const MotionChain&)> frame;
    // After each line, once its frames are done.
    std::function<void(const MotionChain&)> line;
    // Asked before each line: true ends the walk there.
    std::function<bool()> stop;
};

// false, with the reason in result.error, when the recording cannot be opened.
bool OpenRecording(const std::string& recordingPath, LogFile& recording, ExportResult& result);

void WalkRecording(LogFile& recording, const RecordingSteps& steps, const ExportProgress& progress,
                   const ExportThreads& threads, ExportResult& result);
