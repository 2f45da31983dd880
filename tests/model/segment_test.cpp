/*
 * Checks what a Segment does by itself: how it links to a parent, what Reset clears, which small
 * readings the dead band removes, and the ball picture it holds from construction. The tests build
 * segments directly and share no state.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "model/segment.h"

namespace {

// Because the root is its own parent, a child can read parent->position without a null check. A
// walk up the chain has to stop where a segment is its own parent, as it never meets null.
TEST(SegmentTest, NullParentMakesTheSegmentItsOwnParent) {
    Segment root(Vector3(0, 0, 0), 0, nullptr);
    EXPECT_EQ(root.parent, &root);
    Segment child(Vector3(1, 2, 3), 30, &root);
    EXPECT_EQ(child.parent, &root);
    EXPECT_EQ(child.length, 30);
    EXPECT_EQ(child.position, Vector3(1, 2, 3));
    EXPECT_EQ(child.velocity, Vector3());
    EXPECT_EQ(child.acceleration, Vector3());
    EXPECT_EQ(child.phi, 0.0f);
    EXPECT_EQ(child.theta, 0.0f);
    EXPECT_EQ(child.psi, 0.0f);
}

TEST(SegmentTest, ResetClearsMotionAndAnglesButKeepsLengthParentAndBall) {
    Segment root(Vector3(), 0, nullptr);
    // Position and length start out nonzero, so the checks can tell a cleared field from one that
    // was kept. Reset moves the position to the origin, not back to (4, 5, 6).
    Segment segment(Vector3(4, 5, 6), 30, &root);
    segment.velocity = Vector3(1, 1, 1);
    segment.acceleration = Vector3(2, 2, 2);
    segment.phi = 1.0f;
    segment.theta = 2.0f;
    segment.psi = 3.0f;
    segment.Reset();
    EXPECT_EQ(segment.position, Vector3());
    EXPECT_EQ(segment.velocity, Vector3());
    EXPECT_EQ(segment.acceleration, Vector3());
    EXPECT_EQ(segment.phi, 0.0f);
    EXPECT_EQ(segment.theta, 0.0f);
    EXPECT_EQ(segment.psi, 0.0f);
    EXPECT_EQ(segment.length, 30);
    EXPECT_EQ(segment.parent, &root);
    EXPECT_EQ(segment.ballImage.Width(), 128);
}

// A y or z strictly between -2 and 2 becomes 0: 1.999 is cleared and 2 stays. Each is judged
// alone.
TEST(SegmentTest, DeadBandZeroesSmallYAndZOnly) {
    struct Case {
        Vector3 in;
        Vector3 out;
    };
    const Case cases[] = {
        {{0.5f, 1.0f, -1.0f}, {0.5f, 0.0f, 0.0f}},         // x is never touched
        {{-1.0f, 1.999f, -1.999f}, {-1.0f, 0.0f, 0.0f}},
        {{0.0f, 2.0f, -2.0f}, {0.0f, 2.0f, -2.0f}},         // strictly below 2
        {{3.0f, -2.5f, 250.0f}, {3.0f, -2.5f, 250.0f}},
    };
    for (const Case& c : cases) {
        // ApplyDeadBand changes its argument in place, so it gets a copy and the message can still
        // print the input.
        Vector3 v = c.in;
        Segment::ApplyDeadBand(v);
        EXPECT_EQ(v, c.out) << c.in.x << ", " << c.in.y << ", " << c.in.z;
    }
}

TEST(SegmentTest, BallIsAShadedDiscWithTransparentCorners) {
    const Segment root(Vector3(), 0, nullptr);
    const Image& ball = root.ballImage;
    ASSERT_EQ(ball.Width(), 128);
    ASSERT_EQ(ball.Height(), 128);
    EXPECT_TRUE(ball.HasAlpha());
    struct Case {
        int x, y;
        std::uint32_t argb;
    };
    // Texels within 64 of (64, 64) get the colour, the rest are 0. For (120, 80): red 120, green
    // 80, blue 200, alpha 192 - 40 = 152, which is 0x987850C8. Inside the disc x + y stays below
    // 219, so only alpha needs clamping.
    const Case cases[] = {
        {64, 64, 0xC0404080u},   // (x, y, x + y, 192 + y - x)
        {100, 100, 0xC06464C8u},
        {120, 80, 0x987850C8u},
        {1, 64, 0xFF014041u},    // alpha 255 from y - x = 63 on
        {30, 100, 0xFF1E6482u},  // 262 clamped to 255
        {0, 64, 0x00000000u},    // distance exactly 64: outside
        {0, 0, 0x00000000u},
        {127, 127, 0x00000000u},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ball.Texel(c.x, c.y), c.argb) << c.x << ", " << c.y;
    }
}

}  // namespace
