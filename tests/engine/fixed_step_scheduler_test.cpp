#include "engine/platform/fixed_step_scheduler.h"

#include <gtest/gtest.h>

namespace {

using Time = FixedStepScheduler::Time;

constexpr Time Millis(long long ms) { return Time(ms * 1'000'000); }

TEST(FixedStepScheduler, RunsTheFirstTickAtOnceThenOnTheStep) {
    FixedStepScheduler scheduler(60, 5);
    scheduler.Start(Millis(1000));
    EXPECT_EQ(scheduler.TakeDueTicks(Millis(1000)), 1);
    EXPECT_EQ(scheduler.TakeDueTicks(Millis(1016)), 0);
    EXPECT_EQ(scheduler.NextDue(), Millis(1000) + Time(16'666'667));
    EXPECT_EQ(scheduler.TakeDueTicks(scheduler.NextDue()), 1);
    EXPECT_EQ(scheduler.TakeDueTicks(Millis(1034)), 1);  // tick 2 was due at 1033.3 ms
}

TEST(FixedStepScheduler, KeepsSixtyTicksPerSecondWithoutDrift) {
    FixedStepScheduler scheduler(60, 5);
    scheduler.Start(Time(0));
    long long ticks = 0;
    // Waking exactly when told, for ten minutes of ticks.
    for (Time now(0); now < Millis(600'000); now = scheduler.NextDue()) ticks += scheduler.TakeDueTicks(now);
    EXPECT_EQ(ticks, 36'000);
}

TEST(FixedStepScheduler, CatchesUpALittleLateness) {
    FixedStepScheduler scheduler(60, 5);
    scheduler.Start(Time(0));
    ASSERT_EQ(scheduler.TakeDueTicks(Time(0)), 1);
    EXPECT_EQ(scheduler.TakeDueTicks(Millis(50)), 3);  // ticks due at 16.7, 33.3 and 50 ms
    EXPECT_EQ(scheduler.NextDue(), Time(66'666'667));
}

TEST(FixedStepScheduler, BoundsTheCatchUpAndDropsTheRestOfTheBacklog) {
    FixedStepScheduler scheduler(60, 5);
    scheduler.Start(Time(0));
    ASSERT_EQ(scheduler.TakeDueTicks(Time(0)), 1);
    // Two seconds of stall (a modal dialog): 120 ticks due, only 5 run.
    EXPECT_EQ(scheduler.TakeDueTicks(Millis(2000)), 5);
    EXPECT_EQ(scheduler.TakeDueTicks(Millis(2000)), 0);
    EXPECT_EQ(scheduler.NextDue(), Millis(2000) + Time(16'666'667));
    EXPECT_EQ(scheduler.TakeDueTicks(Millis(2017)), 1);
}

// A quarter of a second waited through on purpose runs whole; woken far later than meant (the
// machine suspended meanwhile), the backlog past both bounds is dropped.
TEST(FixedStepScheduler, TicksWaitedThroughOnPurposeAreTakenBeyondTheCatchUpBound) {
    FixedStepScheduler scheduler(60, 5);
    scheduler.Start(Time(0));
    ASSERT_EQ(scheduler.TakeDueTicks(Time(0)), 1);
    EXPECT_EQ(scheduler.NextDue(14), Millis(250));
    EXPECT_EQ(scheduler.TakeDueTicks(Millis(250), 15), 15);
    EXPECT_EQ(scheduler.NextDue(), Time(266'666'667));
    EXPECT_EQ(scheduler.TakeDueTicks(Millis(60'000), 15), 20);
    EXPECT_EQ(scheduler.NextDue(), Millis(60'000) + Time(16'666'667));
}

TEST(FixedStepScheduler, ABoundBelowOneStillRunsOneTick) {
    FixedStepScheduler scheduler(60, 0);
    scheduler.Start(Time(0));
    EXPECT_EQ(scheduler.TakeDueTicks(Millis(1000)), 1);
}

}  // namespace
