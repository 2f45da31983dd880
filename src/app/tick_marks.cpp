#include "app/tick_marks.h"

#include <cstdint>
#include <string>
#include <utility>

#include "app/app_state.h"
#include "app/serial_link.h"
#include "engine/gamex.h"
#include "ui/graph.h"

namespace {

// What the picture shows of the state that changes without input, as a tick leaves it.
struct Unprompted {
    RecordingState recording = RecordingState::Idle;
    bool replayFinished = false;
    std::uint64_t liveFrames = 0;
    std::uint64_t replayFrames = 0;
    std::uint64_t replayLine = 0;
    std::string portName;

    bool operator==(const Unprompted&) const = default;
};

Unprompted Now() {
    return {recordingState, replayFinished, liveFrameNumber, replayFrameNumber, replayLineNumber, OpenedPortName()};
}

Unprompted last;

// The readout answers the pointer a little above and below the plot; this reaches further.
constexpr int kReadoutReach = 16;

}  // namespace

bool GraphReadoutMayShow() {
    if (graphsHidden) return false;
    const int x = GameX.MouseX();
    const int y = GameX.MouseY();
    for (const Graph* graph : GraphsInOrder()) {
        if (graph->enabled && x >= graph->innerLeft && x < graph->innerRight &&
            y >= graph->innerTop - kReadoutReach && y < graph->innerBottom + kReadoutReach) {
            return true;
        }
    }
    return false;
}

void MarkTickChanges() {
    Unprompted now = Now();
    if (now != last || now.recording != RecordingState::Idle || byteCount > 0 || GraphReadoutMayShow()) {
        GameX.MarkChanged();
    }
    last = std::move(now);
}
