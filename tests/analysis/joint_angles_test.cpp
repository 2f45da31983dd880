#include "analysis/joint_angles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model/figure.h"

namespace {

// The shoulder turns 1/60 radian per degree of the upper arm's tilt, after a quarter turn that
// points the arm forward; these tilts undo or double that quarter turn.
constexpr float kQuarterTurnOfTilt = 1.570795f * 60.0f;
// The lower arm's phi that leaves it hanging straight down from the elbow.
constexpr float kLowerArmHanging = -1.570795f;

struct Pose {
    const char* name;
    float upperPhi, upperTheta, lowerPhi, lowerPsi;
    double elbowFlexion, shoulderElevation, shoulderPlane, forearmRotation;
};

// Worked out by hand from the turns the posing makes; the float geometry keeps them to a
// thousandth of a degree.
const Pose kPoses[] = {
    {"rest: the arm straight forward", 0, 0, 0, 0, 0, 90, 0, 0},
    {"arm hanging", -kQuarterTurnOfTilt, 0, kLowerArmHanging, 0, 0, 0, 0, 0},
    {"arm raised to the side, forearm hanging", 0, kQuarterTurnOfTilt, kLowerArmHanging, 0, 90, 90, 90, 0},
    {"elbow bent a quarter turn", 0, 0, kLowerArmHanging, 0, 90, 90, 0, 0},
    {"forearm turned, arm straight", 0, 0, 0, 0.5f, 0, 90, 0, 28.6478898},
    // The elbow's turn follows the shoulder's half radian inwards, the forearm's the other way:
    // a radian between them.
    {"arm forward and across the body", 0, -30, 0, 0, 57.2957795, 90, -28.6478898, 0},
    // The forearm stays pointing forward.
    {"arm overhead", kQuarterTurnOfTilt, 0, 0, 0, 90, 180, 0, 0},
    {"arm raised halfway forward, forearm hanging", -kQuarterTurnOfTilt / 2, 0, kLowerArmHanging, 0, 45, 45, 0, 0},
};

TEST(JointAngles, HandCheckedPoses) {
    Figure figure;
    for (const Pose& pose : kPoses) {
        figure.PoseShoulder(pose.upperPhi, pose.upperTheta);
        figure.PoseElbow(pose.lowerPhi, pose.lowerPsi);
        const JointAngles angles = JointAnglesOf(figure);
        EXPECT_NEAR(angles.elbowFlexion, pose.elbowFlexion, 1e-3) << pose.name;
        EXPECT_NEAR(angles.shoulderElevation, pose.shoulderElevation, 1e-3) << pose.name;
        // Straight up, the plane is whatever the last float bits make it.
        if (pose.shoulderElevation != 180) {
            EXPECT_NEAR(angles.shoulderPlane, pose.shoulderPlane, 1e-3) << pose.name;
        }
        EXPECT_NEAR(angles.forearmRotation, pose.forearmRotation, 1e-6) << pose.name;
    }
}

TEST(JointAngles, AHangingArmHasNoPlane) {
    Figure figure;
    // The shoulder's turn leaves the arm a hair off vertical, in some direction or other.
    figure.PoseShoulder(-kQuarterTurnOfTilt, 0.001f);
    figure.PoseElbow(kLowerArmHanging, 0);
    const JointAngles angles = JointAnglesOf(figure);
    ASSERT_LT(angles.shoulderElevation, kLeastElevationWithPlane);
    EXPECT_EQ(angles.shoulderPlane, 0.0);
    // Just above the threshold, the arm raised sideways a little has its plane.
    figure.PoseShoulder(-kQuarterTurnOfTilt, 0.05f);
    figure.PoseElbow(kLowerArmHanging, 0);
    const JointAngles raised = JointAnglesOf(figure);
    ASSERT_GT(raised.shoulderElevation, kLeastElevationWithPlane);
    EXPECT_NEAR(raised.shoulderPlane, 90.0, 1.0);
}

TEST(JointAngles, ANonFinitePoseGivesNonFiniteAnglesWithoutAPlane) {
    Figure figure;
    figure.PoseShoulder(std::numeric_limits<float>::quiet_NaN(), 0);
    figure.PoseElbow(0, 0);
    const JointAngles angles = JointAnglesOf(figure);
    EXPECT_TRUE(std::isnan(angles.shoulderElevation));
    EXPECT_EQ(angles.shoulderPlane, 0.0);
}

}  // namespace
