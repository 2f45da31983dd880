#include "analysis/recording_walk.h"

#include <vector>

#include "export/recording_walk.h"
#include "model/figure.h"

namespace {

// Counts the bytes that end up in no frame beside the walk's decoding, framing them as the
// decoder does without decoding them again: a sync byte starts a frame, and after its payload
// the next one starts by itself. A frame's bytes are its payload and the sync byte that began
// it; whatever a sync byte cuts short is stray.
class FrameTally {
public:
    void Take(std::span<const std::uint8_t> values, PlayTotals& totals) {
        totals.bytes += values.size();
        for (std::uint8_t byte : values) {
            if (byte == FrameDecoder::SYNC) {
                totals.strayBytes += pending;
                pending = 1;
                payload = 0;
                continue;
            }
            ++pending;
            if (++payload < FrameDecoder::payloadSize) continue;
            pending = 0;
            payload = 0;
        }
    }
    void End(PlayTotals& totals) const { totals.strayBytes += pending; }

private:
    std::uint64_t pending = 0;  // bytes of the frame begun, sync included
    int payload = 0;            // of those, payload bytes
};

}  // namespace

bool WalkRecording(const std::string& path, const std::function<void(const WalkedLine&)>& visit,
                   PlayTotals& totals, std::string& error,
                   const std::function<void(std::uint64_t frames, std::uint64_t bytesRead)>& progress) {
    LogFile recording;
    ExportResult result;
    if (!OpenRecording(path, recording, result)) {
        error = result.error;
        return false;
    }
    Figure figure(Figure::Unseen{});
    FrameTally tally;
    std::vector<WalkedFrame> frames;
    RecordingSteps steps;
    steps.values = [&](std::span<const std::uint8_t> values) { tally.Take(values, totals); };
    steps.frame = [&](const SensorFrame& sensor, const MotionChain& chain) {
        figure.PoseShoulder(chain.upper.phi, chain.upper.theta);
        figure.PoseElbow(chain.lower.phi, chain.lower.psi);
        frames.push_back({static_cast<std::uint64_t>(result.frames), sensor, JointAnglesOf(figure)});
    };
    steps.line = [&](const MotionChain&) {
        visit({static_cast<std::uint64_t>(result.records), frames});
        frames.clear();
    };
    ExportProgress exportProgress;
    if (progress) {
        exportProgress = [&progress](long done, std::uint64_t bytesRead) {
            progress(static_cast<std::uint64_t>(done), bytesRead);
        };
    }
    WalkRecording(recording, steps, exportProgress, {}, result);
    tally.End(totals);
    totals.lines = static_cast<std::uint64_t>(result.records);
    totals.frames = static_cast<std::uint64_t>(result.frames);
    return true;
}
