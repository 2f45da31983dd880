/*
 * Drives the silence detector tick by tick, passing the number of frames each tick brought. A run
 * of limitTicks ticks without a frame begins a silence, and the next frame ends it. Each change is
 * returned by just the one tick on which it happens.
 */
#include "sensor/frame_silence.h"

#include <gtest/gtest.h>

namespace {

using Change = FrameSilence::Change;

// The change of each of `ticks` ticks without a frame, counted by kind.
struct Counted {
    int began = 0;
    int ended = 0;
};

// Changes are summed over the whole run, so one reported twice shows up as 2 instead of being
// hidden by a later tick.
Counted QuietTicks(FrameSilence& silence, int ticks) {
    Counted counted;
    for (int i = 0; i < ticks; ++i) {
        const Change change = silence.Tick(0);
        counted.began += change == Change::Began ? 1 : 0;
        counted.ended += change == Change::Ended ? 1 : 0;
    }
    return counted;
}

TEST(FrameSilence, SaysOnceAfter180QuietTicksAndEndsWithTheNextFrame) {
    FrameSilence silence;
    EXPECT_EQ(QuietTicks(silence, FrameSilence::limitTicks - 1).began, 0);
    EXPECT_FALSE(silence.Silent());
    EXPECT_EQ(silence.Tick(0), Change::Began);
    EXPECT_TRUE(silence.Silent());
    const Counted later = QuietTicks(silence, 1000);
    EXPECT_EQ(later.began + later.ended, 0) << "said more than once";
    EXPECT_EQ(silence.Tick(2), Change::Ended);
    EXPECT_EQ(silence.Tick(1), Change::None);
    // A new silence counts from its own start.
    EXPECT_EQ(QuietTicks(silence, FrameSilence::limitTicks).began, 1);
}

TEST(FrameSilence, AFrameOrARestartCountsAfresh) {
    FrameSilence silence;
    QuietTicks(silence, FrameSilence::limitTicks - 1);
    EXPECT_EQ(silence.Tick(1), Change::None);
    EXPECT_EQ(QuietTicks(silence, FrameSilence::limitTicks - 1).began, 0);
    silence.Restart();
    // Without the restart, the two runs of limitTicks - 1 quiet ticks would add up and pass the
    // limit here.
    EXPECT_EQ(QuietTicks(silence, FrameSilence::limitTicks - 1).began, 0);
    EXPECT_EQ(silence.Tick(0), Change::Began);
    silence.Restart();
    EXPECT_FALSE(silence.Silent());
}

}  // namespace
