#include <gtest/gtest.h>

#include "model/upper_arm.h"

namespace {

// Expected values worked out sample by sample in 32-bit float (each operation rounded to
// float, sine, cosine, arc sine and arc tangent taken in double from the float argument).
struct UpperArmCase {
    Vector3 channels;
    Vector3 acceleration;
    float phiDegrees;
    float thetaDegrees;
    Vector3 offset;  // position minus the parent's position, also held in velocity
};

const UpperArmCase kCases[] = {
    // Arm hanging: only gravity along z.
    {{748, 748, 1000}, {0, 0, 252}, 0.0f, 0.0f, {0.0f, 30.0f, 0.0f}},
    // 45 degrees about x; the radian value is rounded to float before the scaling.
    {{748, 1000, 1000}, {0, 252, 252}, 0x1.680014p+5f, 0.0f, {0.0f, 0x1.536948p+4f, 0x1.536948p+4f}},
    // 45 degrees towards x, from the arc sine: not the same float as the one from atan2.
    {{1000, 748, 1000}, {252, 0, 252}, 0.0f, 0x1.680016p+5f, {0x1.53694ap+4f, 30.0f, 0.0f}},
    // y and z of exactly 2 survive the dead band.
    {{748, 750, 746}, {0, 2, -2}, 0x1.0e000ep+7f, 0.0f, {0.0f, -0x1.536948p+4f, 0x1.536948p+4f}},
    // An x of 1 is never dead-banded.
    {{749, 748, 900}, {1, 0, 152}, 0.0f, 0x1.81fcc4p-2f, {0x1.9433a8p-3f, 30.0f, 0.0f}},
    // A quarter turn about x reads slightly more than 90 degrees; cos of the float quarter
    // turn is not quite 0.
    {{748, 1000, 748}, {0, 252, 0}, 0x1.680014p+6f, 0.0f, {0.0f, -0x1.6002b6p-20f, 30.0f}},
    // A quarter turn towards x: the offset is 30 * sqrt(2) long, not 30.
    {{1000, 748, 748}, {252, 0, 0}, 0.0f, 0x1.680014p+6f, {30.0f, 30.0f, 0.0f}},
    {{500, 748, 748}, {-248, 0, 0}, 0.0f, -0x1.680014p+6f, {-30.0f, 30.0f, 0.0f}},
};

class UpperArmTest : public ::testing::TestWithParam<UpperArmCase> {
protected:
    Segment root{Vector3(0, 0, 0), 0, nullptr};
    UpperArm arm{Vector3(0, 0, -30), 30, &root};
};

TEST_P(UpperArmTest, AnglesInDegreesAndPositionAtTheOffsetFromTheParent) {
    const UpperArmCase& c = GetParam();
    arm.Update(c.channels);
    EXPECT_EQ(arm.acceleration, c.acceleration);
    EXPECT_EQ(arm.phi, c.phiDegrees);
    EXPECT_EQ(arm.theta, c.thetaDegrees);
    EXPECT_EQ(arm.velocity, c.offset);
    EXPECT_EQ(arm.position, c.offset);
    EXPECT_EQ(arm.psi, 0.0f);
}

TEST_P(UpperArmTest, ResultDoesNotDependOnEarlierReadingsOrOnTheParentsPlace) {
    const UpperArmCase& c = GetParam();
    root.position = Vector3(1.5f, -2.0f, 4.0f);
    arm.Update(Vector3(900, 600, 800));
    arm.Update(c.channels);
    EXPECT_EQ(arm.phi, c.phiDegrees);
    EXPECT_EQ(arm.theta, c.thetaDegrees);
    EXPECT_EQ(arm.velocity, c.offset);
    EXPECT_EQ(arm.position, root.position + c.offset);
}

INSTANTIATE_TEST_SUITE_P(Readings, UpperArmTest, ::testing::ValuesIn(kCases));

// All-zero readings after the dead band give no direction (the arc sine would be of 0/0):
// the arm keeps the angles and the place of the last reading that had one.
TEST(UpperArmZeroReadingTest, KeepsTheLastPoseAndNeverBecomesNaN) {
    Segment root(Vector3(0, 0, 0), 0, nullptr);
    UpperArm arm(Vector3(0, 0, -30), 30, &root);
    arm.Update(Vector3(748, 749, 747));
    EXPECT_EQ(arm.acceleration, Vector3(0, 0, 0));
    EXPECT_EQ(arm.position, Vector3(0, 0, -30));
    EXPECT_EQ(arm.phi, 0.0f);
    EXPECT_EQ(arm.theta, 0.0f);

    arm.Update(Vector3(748, 1000, 1000));
    const float phi = arm.phi;
    const float theta = arm.theta;
    const Vector3 position = arm.position;
    const Vector3 offset = arm.velocity;
    for (const Vector3 zero : {Vector3(748, 749, 747), Vector3(748, 748, 748), Vector3(748, 746.5f, 749.9f)}) {
        arm.Update(zero);
        EXPECT_EQ(arm.acceleration, Vector3(0, 0, 0));
        EXPECT_EQ(arm.phi, phi);
        EXPECT_EQ(arm.theta, theta);
        EXPECT_EQ(arm.position, position);
        EXPECT_EQ(arm.velocity, offset);
    }
}

}  // namespace
