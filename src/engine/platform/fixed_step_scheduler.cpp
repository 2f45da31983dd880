#include "engine/platform/fixed_step_scheduler.h"

#include <algorithm>

namespace {
constexpr long long kNanosPerSecond = 1'000'000'000;
}

FixedStepScheduler::FixedStepScheduler(int rate, int catchUpBound)
    : ticksPerSecond(std::max(rate, 1)), maxCatchUpTicks(std::max(catchUpBound, 1)) {}

void FixedStepScheduler::Start(Time now) {
    origin = now;
    ticksTaken = 0;
}

// Computed from the origin each time so that the step's rounding never adds up; rounded up
// so that a tick is due exactly when TakeDueTicks counts it.
FixedStepScheduler::Time FixedStepScheduler::DueTime(long long tickIndex) const {
    return origin + Time((tickIndex * kNanosPerSecond + ticksPerSecond - 1) / ticksPerSecond);
}

int FixedStepScheduler::TakeDueTicks(Time now, int awaited) {
    if (now < NextDue()) return 0;
    const long long lastDueIndex = (now - origin).count() * ticksPerSecond / kNanosPerSecond;
    const long long due = lastDueIndex + 1 - ticksTaken;
    const int most = maxCatchUpTicks + std::max(awaited, 0);
    if (due > most) {
        // Too far behind to catch up: run the bound now and carry on from here.
        origin = now;
        ticksTaken = 1;
        return most;
    }
    ticksTaken += due;
    return static_cast<int>(due);
}
