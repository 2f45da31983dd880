#include "recording/replay_seek.h"

#include <algorithm>

#include "app/app_state.h"
#include "recording/replay_snapshot.h"
#include "ui/graph.h"

void ReplaySeek::Start(std::uint64_t line) {
    pending = true;
    playing = false;
    target = line;
}

ReplaySeek::Step ReplaySeek::Advance(ReplayIndex& index, LogFile& recording, std::uint64_t budget) {
    if (!pending) return Step::Landed;
    // The tick's own clock: the quiet play below moves the graphs' clock as it goes.
    const std::uint64_t tickClock = avgAccXGraph->clock;
    if (!playing) {
        if (!IndexReaches(index, budget)) return Step::Pending;
        pastEnd = index.Complete() && target >= index.Lines();
        playTo = std::min(target, index.Lines());
        if (index.Checkpoints().empty()) {  // a file that could not be read: nothing to play
            pending = false;
            return pastEnd ? Step::LandedAtEnd : Step::Landed;
        }
        BeginPlaying(index, recording, tickClock);
    }
    bool dataLeft = true;
    for (std::uint64_t n = 0; n < budget && replayLineNumber < playTo && dataLeft; ++n) {
        dataLeft = PlayLineQuietly(recording, clockBase);
    }
    if (replayLineNumber < playTo && dataLeft) {
        SetGraphClock(tickClock);
        return Step::Pending;
    }
    return Land(tickClock);
}

// Indexes on toward the target line with what the budget allows, and takes what that used.
bool ReplaySeek::IndexReaches(ReplayIndex& index, std::uint64_t& budget) const {
    if (index.Complete() || target < index.Lines()) return true;
    const std::uint64_t before = index.Lines();
    index.Extend(std::min(budget, target - index.Lines() + 1));
    budget -= std::min(budget, index.Lines() - before);
    return index.Complete() || target < index.Lines();
}

void ReplaySeek::BeginPlaying(const ReplayIndex& index, LogFile& recording, std::uint64_t tickClock) {
    playing = true;
    clockBase = tickClock - playTo;
    const ReplayIndex::Checkpoint& checkpoint = index.Before(playTo);
    checkpoint.state.RestoreAt(clockBase + checkpoint.state.line);
    recording.SeekTo(checkpoint.offset);
}

// Played over several ticks, the samples were stamped for a landing at the first of them;
// they are aged to this one.
ReplaySeek::Step ReplaySeek::Land(std::uint64_t tickClock) {
    pending = false;
    playing = false;
    SetGraphClock(clockBase + playTo);
    if (clockBase + playTo != tickClock) ReplaySnapshot::Capture().RestoreAt(tickClock);
    SetGraphClock(tickClock);
    return pastEnd ? Step::LandedAtEnd : Step::Landed;
}
