#pragma once

#include <cstdint>

#include "recording/logfile.h"
#include "recording/replay_index.h"

// A seek of a running replay, done a bounded amount of work at a time so that no tick waits
// for it: the index is taken on up to the line, then the recording is played quietly from the
// last checkpoint before it. It lands exactly where a straight replay from the replay's start
// would be, its samples as old as such a replay at x1 would have them at the landing.
class ReplaySeek {
public:
    enum class Step { Pending, Landed, LandedAtEnd };

    // Replaces a seek still pending.
    void Start(std::uint64_t line);
    void Cancel() { pending = false; }
    bool Pending() const { return pending; }
    std::uint64_t Target() const { return target; }
    // Still taking the index on up to its line.
    bool WaitsForIndex() const { return pending && !playing; }
    // At most `budget` lines of work on `index` and `recording`. LandedAtEnd: the line was at
    // or past the end of the data, which the caller ends the replay at.
    Step Advance(ReplayIndex& index, LogFile& recording, std::uint64_t budget);

private:
    bool IndexReaches(ReplayIndex& index, std::uint64_t& budget) const;
    void BeginPlaying(const ReplayIndex& index, LogFile& recording, std::uint64_t tickClock);
    Step Land(std::uint64_t tickClock);

    bool pending = false;
    bool playing = false;
    bool pastEnd = false;
    std::uint64_t target = 0;
    std::uint64_t playTo = 0;     // the target, within the data
    std::uint64_t clockBase = 0;  // the graphs' clock of line 0 while playing
};
