/*
 * Opens a recording and runs its lines through one decoder and one motion chain, calling whichever
 * steps the caller has set. Take gives a line, the end, or a wait that ran out, which only reports
 * progress. Counts are raised before the steps run, so they include the current line and frame.
 */
#include "export/recording_walk.h"

#include "recording/record_reader.h"

namespace {

constexpr long kProgressEvery = 1L << 16;

}  // namespace

bool OpenRecording(const std::string& recordingPath, LogFile& recording, ExportResult& result) {
    if (recording.OpenRead(recordingPath.c_str())) return true;
    result.error = "cannot open " + recordingPath + ": " + recording.OpenFailure();
    return false;
}

void WalkRecording(LogFile& recording, const RecordingSteps& steps, const ExportProgress& progress,
                   const ExportThreads& threads, ExportResult& result) {
    MotionChain chain;
    FrameDecoder decoder;
    SensorFrame frame;
    RecordReader reader(recording);
    std::span<const std::uint8_t> line;
    while (!(steps.stop && steps.stop())) {
        const RecordReader::Next next = reader.Take(line, threads.progressEvery);
        if (next == RecordReader::Next::End) break;
        if (next == RecordReader::Next::Waiting) {
            if (progress) progress(result.frames, reader.BytesRead());
            continue;
        }
        ++result.records;
        if (steps.values) steps.values(line);
        // The decoder outlives the line, so a frame split over two lines counts under the one that
        // completes it.
        for (std::uint8_t byte : line) {
            if (!decoder.Feed(byte, frame)) continue;
            chain.Take(frame);
            ++result.frames;
            if (steps.frame) steps.frame(frame, chain);
            // Reports at 65,536 frames, 131,072 and so on, even when Take never has to wait.
            if (progress && result.frames % kProgressEvery == 0) progress(result.frames, reader.BytesRead());
        }
        if (steps.line) steps.line(chain);
    }
}
