/*
 * Plays the recording ahead of the visible replay through a reader of its own and stores the
 * model's state at regular line numbers, so that a seek can start near its target. Extend puts the
 * index's own state into the shared model objects, plays lines with PlayLineQuietly, then puts the
 * live replay's state back. frontier carries the indexing position from one call to the next.
 */
#include "recording/replay_index.h"

#include <algorithm>

#include "app/app_state.h"
#include "app/frame_step.h"

bool PlayLineQuietly(LogFile& file, std::uint64_t clockBase) {
    std::uint8_t bytes[256];
    const std::int32_t count = file.ReadRecord(bytes, kReplayBytesPerTick);
    if (file.AtEnd()) return false;
    if (file.LineUnfinished()) return true;  // the rest of an over-long line comes with the next call
    ++replayLineNumber;
    // The clock moves before the line's bytes are decoded, so that its samples are stamped with
    // this line and not the one before.
    SetGraphClock(clockBase + replayLineNumber);
    for (std::int32_t i = 0; i < count; ++i) {
        if (!frameDecoder.Feed(bytes[i], sensorFrame)) continue;
        ++replayFrameNumber;
        MoveArms(sensorFrame);
        PushGraphValues();
    }
    return true;
}

bool ReplayIndex::Begin(const std::string& recordingPath, const ReplaySnapshot& start) {
    Clear();
    frontier = start;
    path = recordingPath;
    if (!reader.OpenRead(path.c_str())) return false;
    complete = false;
    AddCheckpoint();
    return true;
}

void ReplayIndex::Clear() {
    reader.Close();
    checkpoints.clear();
    spacing = firstSpacing;
    complete = true;
    frontier.line = 0;
    endOffset = 0;
    path.clear();
}

void ReplayIndex::Resume() {
    if (!complete || path.empty() || !reader.OpenRead(path.c_str())) return;
    reader.SeekTo(endOffset);
    complete = false;
}

void ReplayIndex::Extend(std::uint64_t maxLines) {
    if (complete || maxLines == 0) return;
    const ReplaySnapshot live = ReplaySnapshot::Capture();
    // The index keeps time in lines: its samples' ages are lines played since.
    frontier.RestoreAt(frontier.line);
    for (std::uint64_t n = 0; n < maxLines; ++n) {
        if (!PlayLineQuietly(reader, 0)) {
            complete = true;
            endOffset = reader.LineStart();
            reader.Close();
            break;
        }
        // An over-long line is indexed a piece per call, so a tick stays short.
        if (reader.LineUnfinished()) break;
        if (replayLineNumber % spacing == 0) {
            // Captured first, because AddCheckpoint stores frontier beside the reader's position
            // and the two must describe the same line boundary.
            frontier = ReplaySnapshot::Capture();
            AddCheckpoint();
        }
    }
    frontier = ReplaySnapshot::Capture();
    live.Restore();
}

void ReplayIndex::AddCheckpoint() {
    checkpoints.push_back({reader.Position(), frontier});
    if (checkpoints.size() > maxCheckpoints) Thin();
}

// Every other checkpoint goes, the first (the replay's start) always stays.
void ReplayIndex::Thin() {
    spacing *= 2;
    const auto off = std::remove_if(checkpoints.begin(), checkpoints.end(), [this](const Checkpoint& c) {
        return c.state.line % spacing != 0;
    });
    checkpoints.erase(off, checkpoints.end());
}

const ReplayIndex::Checkpoint& ReplayIndex::Before(std::uint64_t line) const {
    const auto after = std::upper_bound(checkpoints.begin(), checkpoints.end(), line,
                                        [](std::uint64_t l, const Checkpoint& c) { return l < c.state.line; });
    return *(after - 1);
}
