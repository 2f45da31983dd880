/*
 * Follows a simulated arm movement along its path to the wire: a motion kind and a time give
 * accelerations, these give six channel readings, and the readings are packed into a frame
 * payload. Time is passed in as a number, so the tests can sample a whole minute at 50 frames a
 * second without waiting. The wave is held to limits between neighbouring frames and over the
 * entire minute.
 */
#include "sensor/arm_motion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "sensor/frame_decoder.h"

namespace {

constexpr double frameRate = 50.0;
constexpr int framesInAMinute = 3000;

TEST(ArmMotion, KnowsItsMotionsByName) {
    EXPECT_EQ(ArmMotion::KindNamed("still"), ArmMotionKind::Still);
    EXPECT_EQ(ArmMotion::KindNamed("wave"), ArmMotionKind::Wave);
    EXPECT_FALSE(ArmMotion::KindNamed("Wave"));
    EXPECT_FALSE(ArmMotion::KindNamed(""));
}

TEST(ArmMotion, StillnessReadsOneGOnZ) {
    for (const double t : {0.0, 1.5, 100.0}) {
        // A channel reads 748 at zero g and 1000 at one g, so one g spans 252 counts. The three
        // times show that stillness does not drift.
        EXPECT_EQ(ArmMotion::ReadingsOf(ArmMotion::AccelerationsAt(ArmMotionKind::Still, t)),
                  (SensorReadings{748, 748, 1000, 748, 748, 1000}));
    }
}

TEST(ArmMotion, TheWaveStartsAtRestAndMovesSmoothly) {
    const ArmMotionKind wave = ArmMotionKind::Wave;
    EXPECT_EQ(ArmMotion::ReadingsOf(ArmMotion::AccelerationsAt(wave, 0.0)),
              (SensorReadings{748, 748, 1000, 748, 748, 1000}));
    SensorReadings previous = ArmMotion::ReadingsOf(ArmMotion::AccelerationsAt(wave, 0.0));
    SensorReadings lowest = previous, highest = previous;
    for (int frame = 1; frame < framesInAMinute; ++frame) {
        const double t = frame / frameRate;
        const ArmAccelerations a = ArmMotion::AccelerationsAt(wave, t);
        ASSERT_NEAR(a.upperArm.Length(), 1.0f, 1e-5f) << "the upper arm feels gravity only";
        ASSERT_NEAR(a.lowerArm.Length(), 1.0f, 0.1f) << "the turn adds a little sideways";
        const SensorReadings readings = ArmMotion::ReadingsOf(a);
        for (std::size_t c = 0; c < readings.size(); ++c) {
            // Twenty counts are about 0.08 g (20 / 252), the largest step allowed within one
            // fiftieth of a second.
            ASSERT_LE(std::abs(readings[c] - previous[c]), 20) << "jump on channel " << c + 1 << " at " << t;
            lowest[c] = std::min(lowest[c], readings[c]);
            highest[c] = std::max(highest[c], readings[c]);
        }
        previous = readings;
    }
    for (std::size_t c = 0; c < lowest.size(); ++c) {
        EXPECT_GT(highest[c] - lowest[c], 40) << "channel " << c + 1 << " hardly moves";
        // 300 counts either way is about 1.2 g, which also keeps the wave well inside the ten-bit
        // range of 0 to 1023.
        EXPECT_GE(lowest[c], 748 - 300);
        EXPECT_LE(highest[c], 748 + 300);
    }
}

TEST(ArmMotion, ItsFramesNeverCarrySync) {
    for (int frame = 0; frame < framesInAMinute; ++frame) {
        const FramePayload payload = FrameEncoder::Pack(
            ArmMotion::ReadingsOf(ArmMotion::AccelerationsAt(ArmMotionKind::Wave, frame / frameRate)));
        ASSERT_EQ(std::count(payload.begin(), payload.end(), FrameDecoder::SYNC), 0) << frame;
    }
}

}  // namespace
