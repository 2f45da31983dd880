#include <gtest/gtest.h>

#include <vector>

#include "engine/float_math.h"
#include "model/lower_arm.h"
#include "model/upper_arm.h"

namespace {

constexpr float kQuarterTurn = 1.570795f;

// The program's chain: root, upper arm, lower arm. Each fixture builds a new lower arm,
// which also resets the high-pass filter that all lower arms share.
class LowerArmTest : public ::testing::Test {
protected:
    Segment root{Vector3(0, 0, 0), 0, nullptr};
    UpperArm upper{Vector3(0, 0, -30), 30, &root};
    LowerArm arm{Vector3(0, -60, -30), 30, &upper};
};

// One sample's expected state. The values were worked out independently, operation by
// operation in 32-bit float, from the channel readings.
struct TurnRow {
    int channelX;  // channel 1; channels 2 and 3 read 900 and 1000
    float filteredX;
    float mean;
    float rate;
    bool blockNegative;
    bool blockPositive;
    int quietCount;
    float psi;
};

using TurnTable = std::vector<TurnRow>;

void ExpectTurnRow(const LowerArm& arm, const TurnRow& row, int sample) {
    SCOPED_TRACE(::testing::Message() << "sample " << sample);
    EXPECT_EQ(arm.acceleration.x, row.filteredX);
    EXPECT_EQ(arm.avgAccX, row.mean);
    EXPECT_EQ(arm.velocity.x, row.rate);
    EXPECT_EQ(arm.blockNegative, row.blockNegative);
    EXPECT_EQ(arm.blockPositive, row.blockPositive);
    EXPECT_EQ(arm.quietCount, row.quietCount);
    EXPECT_EQ(arm.psi, row.psi);
}

void Feed(LowerArm& arm, const TurnTable& rows) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        arm.Update(Vector3(static_cast<float>(rows[i].channelX), 900, 1000));
        ExpectTurnRow(arm, rows[i], static_cast<int>(i) + 1);
    }
}

// A constant x of 10 from construction: the filter passes 10, 1, 0.1, ...; the rate grows
// for four samples and passes 0.5 on the fourth (blocking negative rates); the first value
// leaves the ring on the fifth and the mean turns quiet; the seventh falls into the rate's
// dead band and its quiet sample, the third, releases the lock. psi then stays put.
const TurnTable kConstantTen = {
    {758, 0x1.4p+3f, 0x1.4p+1f, 0x1.0090dcp-3f, false, false, 0, 0x1.11ab96p-10f},
    {758, 0x1p+0f, 0x1.6p+1f, 0x1.07a178p-2f, false, false, 0, 0x1.a20a9p-9f},
    {758, 0x1.99999ap-4f, 0x1.633334p+1f, 0x1.8fa8bp-2f, false, false, 0, 0x1.a62c0cp-8f},
    {758, 0x1.47ae16p-7f, 0x1.63852p+1f, 0x1.0be0a2p-1f, true, false, 0, 0x1.61f43ap-7f},
    {758, 0x1.0624dep-10f, 0x1.1c6a8ap-2f, 0x1.c0aecp-5f, true, false, 1, 0x1.70e8fcp-7f},
    {758, 0x1.a36e3p-14f, 0x1.c7117cp-6f, 0x1.78e68ep-8f, true, false, 2, 0x1.727b02p-7f},
    {758, 0x1.4f8b5ap-17f, 0x1.6c12f2p-9f, 0.0f, false, false, 0, 0x1.727b02p-7f},
    {758, 0x1.0c6f7cp-20f, 0x1.2369fcp-12f, 0.0f, false, false, 1, 0x1.727b02p-7f},
    {758, 0x1.ad7f2ep-24f, 0x1.d4bd4p-16f, 0.0f, false, false, 2, 0x1.727b02p-7f},
    {758, 0x1.5798f2p-27f, 0x1.8ace66p-19f, 0.0f, false, false, 0, 0x1.727b02p-7f},
};

TEST_F(LowerArmTest, ConstructorReplacesTheLengthAndStartsAtRest) {
    EXPECT_EQ(arm.length, 120);
    EXPECT_EQ(arm.parent, &upper);
    EXPECT_EQ(arm.position, Vector3(0, -60, -30));
    EXPECT_EQ(arm.avgAccX, 0.0f);
    EXPECT_EQ(arm.ringIndex, 0);
    EXPECT_EQ(arm.quietCount, 0);
    EXPECT_FALSE(arm.blockNegative);
    EXPECT_FALSE(arm.blockPositive);
    for (float slot : arm.accRing) EXPECT_EQ(slot, 0.0f);
}

TEST_F(LowerArmTest, ConstantXOfTenSampleBySample) {
    Feed(arm, kConstantTen);
}

TEST_F(LowerArmTest, ConstantXOfZeroNeverTurns) {
    for (int sample = 0; sample < 50; ++sample) {
        arm.Update(Vector3(748, 900, 1000));
        ASSERT_EQ(arm.psi, 0.0f);
        ASSERT_EQ(arm.velocity.x, 0.0f);
        ASSERT_EQ(arm.avgAccX, 0.0f);
    }
}

TEST_F(LowerArmTest, EndPointFollowsTiltAndTurnAtTheArmsLength) {
    const Vector3 expected[] = {
        {0x1.00a278p-3f, 0x1.9b2732p+6f, 0x1.fec7ccp+4f},
        {0x1.8700fp-2f, 0x1.9b6caap+6f, 0x1.fcf5a4p+4f},
        {0x1.89adeep-1f, 0x1.9bd458p+6f, 0x1.fa337cp+4f},
        {0x1.48cc5cp+0f, 0x1.9c5c4p+6f, 0x1.f681ep+4f},
    };
    for (const Vector3& position : expected) {
        arm.Update(Vector3(758, 900, 1000));
        EXPECT_EQ(arm.phi, 0x1.15e364p-1f);  // atan2(152, 252)
        EXPECT_EQ(arm.theta, 0x1.87f87p+0f);  // atan2(252, 10)
        EXPECT_EQ(arm.position, position);
    }
}

// A rate that stays positive (negative) drives psi to the quarter turn and no further.
TEST_F(LowerArmTest, PsiStopsAtExactlyAQuarterTurn) {
    for (const float direction : {1.0f, -1.0f}) {
        SCOPED_TRACE(direction);
        LowerArm turning(Vector3(0, -60, -30), 30, &upper);
        int samplesAtLimit = 0;
        for (int sample = 1; sample <= 200; ++sample) {
            // A steadily rising reading keeps the high-passed x, and so the mean, large.
            turning.Update(Vector3(748.0f + direction * 40.0f * static_cast<float>(sample), 900, 1000));
            ASSERT_LE(turning.psi, kQuarterTurn);
            ASSERT_GE(turning.psi, -kQuarterTurn);
            if (turning.psi == direction * kQuarterTurn) ++samplesAtLimit;
        }
        EXPECT_GT(samplesAtLimit, 100);
        EXPECT_EQ(turning.psi, direction * kQuarterTurn);
    }
}

// Reset keeps the locks and the filter's memory: a lock set before it blocks its
// direction afterwards and is released only by three quiet samples after the reset.
TEST_F(LowerArmTest, LockSurvivesReset) {
    Feed(arm, TurnTable(kConstantTen.begin(), kConstantTen.begin() + 6));
    ASSERT_TRUE(arm.blockNegative);
    ASSERT_EQ(arm.quietCount, 2);  // one more quiet sample would release the lock
    arm.Reset();
    EXPECT_TRUE(arm.blockNegative);
    EXPECT_EQ(arm.quietCount, 0);
    Feed(arm, {
        // The filter still remembers the 10s: a drop to -20 passes as -30. The rate of
        // -0.21 it causes is blocked.
        {728, -0x1.dffff6p+4f, -0x1.dffff6p+2f, 0.0f, true, false, 0, 0.0f},
        {758, 0x1.bp+4f, -0x1.7fffbp-1f, 0.0f, true, false, 0, 0.0f},
        {758, 0x1.59999ap+1f, -0x1.3330bp-4f, 0.0f, true, false, 1, 0.0f},
        // Two quiet samples after the reset: without it the lock would be gone by now.
        {758, 0x1.147ae2p-2f, -0x1.eb5cep-8f, 0.0f, true, false, 2, 0.0f},
    });
}

TEST_F(LowerArmTest, ResetClearsTheMeanAndTheQuietCount) {
    Feed(arm, TurnTable(kConstantTen.begin(), kConstantTen.begin() + 6));
    arm.Reset();
    EXPECT_EQ(arm.position, Vector3());
    EXPECT_EQ(arm.velocity, Vector3());
    EXPECT_EQ(arm.psi, 0.0f);
    EXPECT_EQ(arm.avgAccX, 0.0f);
    EXPECT_EQ(arm.ringIndex, 0);
    for (float slot : arm.accRing) EXPECT_EQ(slot, 0.0f);
    EXPECT_EQ(arm.length, 120);
    Feed(arm, {
        {758, 0x1.4f8b5ap-17f, 0x1.4f8b5ap-19f, 0.0f, true, false, 1, 0.0f},
        {758, 0x1.0c6f7cp-20f, 0x1.71194ap-19f, 0.0f, true, false, 2, 0.0f},
        {758, 0x1.ad7f2ep-24f, 0x1.747448p-19f, 0.0f, false, false, 0, 0.0f},
    });
}

// The quiet count is not reset when a lock is set: two quiet samples left over from before
// let a single quiet sample release a new lock.
TEST_F(LowerArmTest, LeftoverQuietSamplesReleaseANewLockEarly) {
    TurnTable rows(kConstantTen.begin(), kConstantTen.begin() + 9);
    rows.insert(rows.end(), {
        // The reading drops to 0: a fast negative turn blocks positive rates.
        {0, -0x1.7bp+9f, -0x1.7bp+7f, -0x1.0cc83ep-1f, false, true, 2, 0x1.c6428ep-8f},
        {0, -0x1.2f3334p+6f, -0x1.a0e666p+7f, -0x1.0f35bcp+0f, false, true, 2, -0x1.f148d8p-10f},
        {0, -0x1.e51ebap+2f, -0x1.a4b0a4p+7f, -0x1.98426p+0f, false, true, 2, -0x1.f1a31cp-7f},
        {0, -0x1.841896p-1f, -0x1.a511aap+7f, -0x1.10aa72p+1f, false, true, 2, -0x1.0dd4cp-5f},
        {0, -0x1.367a12p-4f, -0x1.50daeep+4f, -0x1.38432p+1f, false, true, 2, -0x1.b45ef4p-5f},
        {0, -0x1.f0c35p-8f, -0x1.0d7be8p+1f, -0x1.46c426p+1f, false, true, 2, -0x1.3152b8p-4f},
        // The first quiet sample since the lock is the third since the last release.
        {0, -0x1.8d690ep-11f, -0x1.af2c0ap-3f, -0x1.075e94p-2f, false, false, 0, -0x1.3a1a24p-4f},
    });
    Feed(arm, rows);
}

TEST_F(LowerArmTest, StaysAtTheArmsLengthFromTheUpperArmWithOnlyAnXRate) {
    const Vector3 upperReadings[] = {{748, 748, 1000}, {1000, 748, 1000}, {600, 300, 748}, {748, 1000, 500}};
    int sample = 0;
    for (const Vector3& upperReading : upperReadings) {
        for (float x = 0; x <= 1023; x += 31) {
            for (float y = 0; y <= 1023; y += 93) {
                const float z = static_cast<float>((sample * 37) % 1024);
                ++sample;
                upper.Update(upperReading);
                arm.Update(Vector3(x, y, z));
                const float distance = (arm.position - upper.position).Length();
                ASSERT_NEAR(distance, 120.0f, 1e-4f) << x << ", " << y << ", " << z;
                ASSERT_EQ(arm.velocity.y, 0.0f);
                ASSERT_EQ(arm.velocity.z, 0.0f);
            }
        }
    }
}

TEST_F(LowerArmTest, TiltIsTakenBeforeTheDeadBand) {
    arm.Update(Vector3(748, 749, 760));
    EXPECT_EQ(arm.phi, FAtan2(1.0f, 12.0f));
    EXPECT_EQ(arm.theta, FAtan2(12.0f, 0.0f));
    EXPECT_EQ(arm.acceleration.y, 0.0f);
    EXPECT_EQ(arm.acceleration.z, 12.0f);
}

}  // namespace
