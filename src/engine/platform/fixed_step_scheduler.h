#pragma once

#include <chrono>

// When ticks are due on a fixed step, and how many may run back to back when the loop is late:
// at most `maxCatchUpTicks` before the next frame, beyond the ticks the loop waited through on
// purpose; a longer backlog is dropped and the step starts again from the moment of the
// catch-up. Times are read from any monotonic clock.
class FixedStepScheduler {
public:
    using Time = std::chrono::nanoseconds;

    FixedStepScheduler(int ticksPerSecond, int maxCatchUpTicks);

    // The first tick is due at `now`.
    void Start(Time now);
    // The number of ticks to run now (0 up to the catch-up bound, plus `awaited`: ticks the
    // caller chose to wait through); they count as run.
    int TakeDueTicks(Time now, int awaited = 0);
    // When the next tick is due.
    Time NextDue() const { return NextDue(0); }
    // When the tick `later` ticks after the next one is due.
    Time NextDue(long long later) const { return DueTime(ticksTaken + later); }

private:
    Time DueTime(long long tickIndex) const;

    long long ticksPerSecond;
    int maxCatchUpTicks;
    Time origin{0};
    long long ticksTaken = 0;  // counted from origin
};
