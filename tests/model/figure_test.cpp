/*
 * Checks the shape, the skins and above all the arm poses of Figure by comparing boxCorners, the
 * posed corners, with restCorners, the shape the poses start from. A test calls PoseShoulder and
 * then PoseElbow, because the elbow turn hangs the lower arm and the hand from wherever the
 * shoulder turn left the elbow. Helpers collect the 24 arm corners in a fixed order and confirm
 * that the other boxes stay at rest. Expectations from plain geometry allow a small tolerance;
 * those about identical float operations are exact.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "model/figure.h"

namespace {

// The order matters: ArmCorners joins the boxes in this order and the table of 24 expected corners
// is laid out to match, so corner i belongs to box kArmBoxes[i / 8].
constexpr int kArmBoxes[] = {Figure::kUpperArmBox, Figure::kLowerArmBox, Figure::kHandBox};
constexpr Vector3 kShoulder(-21.0f, 0.0f, 46.0f);

bool IsArmBox(int box) {
    return box == Figure::kUpperArmBox || box == Figure::kLowerArmBox || box == Figure::kHandBox;
}

// Corners 0 to 3 form the upper end of a box at rest, so their mean is the middle of that end. For
// the lower arm this is the elbow, however the arm is turned.
Vector3 EndCentre(const Vector3 (&box)[8]) {
    return (box[0] + box[1] + box[2] + box[3]) / 4.0f;
}

float Distance(Vector3 a, Vector3 b) { return (a - b).Length(); }

// A failed ASSERT_EQ leaves only this helper, so the calling test goes on. The comparison is exact
// because a box outside the arm must keep its rest values bit for bit.
void ExpectOnlyTheArmMoved(const Figure& figure) {
    for (int k = 0; k < Figure::kBoxCount; ++k) {
        if (IsArmBox(k)) continue;
        for (int c = 0; c < 8; ++c) {
            ASSERT_EQ(figure.boxCorners[k][c], figure.restCorners[k][c]) << "box " << k << " corner " << c;
        }
    }
}

// Returns copies, so a reference kept by a test does not change when the figure is posed again.
std::vector<Vector3> ArmCorners(const Figure& figure) {
    std::vector<Vector3> corners;
    for (int k : kArmBoxes) corners.insert(corners.end(), figure.boxCorners[k], figure.boxCorners[k] + 8);
    return corners;
}

// The shoulder angles are degrees that the figure divides by 60, so 90 becomes 1.5. The elbow
// angles are taken as radians, unscaled.
struct Pose {
    float shoulderPhi, shoulderTheta, elbowPhi, elbowPsi;
};

// PoseShoulder lays the whole arm out straight again, so calling it second would undo the elbow's
// bend.
void Apply(Figure& figure, const Pose& pose) {
    figure.PoseShoulder(pose.shoulderPhi, pose.shoulderTheta);
    figure.PoseElbow(pose.elbowPhi, pose.elbowPsi);
}

// The all-zero pose gives the same angles as ResetPose. The others mix signs and reach the
// extremes: a shoulder angle of 180 turns by 3.0 radians, a little short of a half turn.
const Pose kPoses[] = {
    {0, 0, 0, 0},          {30, 20, 0.4f, 0.3f},  {-60, 45, -1.2f, -1.570795f}, {90, -90, 1.570795f, 1.0f},
    {135, 10, 3.0f, -0.5f}, {-180, 180, -3.1f, 1.570795f},
};

class FigureTest : public ::testing::Test {
protected:
    // Built anew for each test, so a test starts in the reset pose whatever ran before it.
    Figure figure;
};

// In the rest shape the arm hangs straight down: the elbow is at height 15 and the wrist at -10,
// so the lower arm is 25 long. The pose tests take their numbers from these.
TEST_F(FigureTest, RestGeometry) {
    struct Corner {
        int box, corner;
        Vector3 at;
    };
    // Bit 2 picks the height, bit 1 the y side, bit 0 the x of that height's pair.
    const Corner corners[] = {
        {0, 0, {-12, -14, -90}}, {0, 7, {-2, 4, -95}},   {1, 0, {12, -14, -90}},  {1, 5, {2, -14, -95}},
        {3, 1, {12, -4, -50}},   {7, 1, {15, -4, 40}},   {7, 4, {-12, -4, 0}},    {9, 3, {2, 2, 55}},
        {10, 0, {-10, -4, 80}},  {10, 5, {7, -4, 55}},   {12, 0, {25, -4, 50}},   {13, 6, {-25, 4, -10}},
        {15, 4, {-24, -7, -25}}, {15, 3, {-18, 7, -10}}, {16, 6, {24, 7, -25}},   {16, 1, {18, -7, -10}},
    };
    // Box 13, corner 6 as an example: 6 is binary 110, so the set bit 2 takes the lower height
    // -10, the set bit 1 the y side 4, and the clear bit 0 the first x, -25.
    for (const Corner& c : corners) {
        EXPECT_EQ(figure.restCorners[c.box][c.corner], c.at) << "box " << c.box << " corner " << c.corner;
    }
    // Starting from 0 is enough, since the figure reaches below and above height 0 and to negative
    // y, which is its front.
    float lowest = 0, highest = 0, frontmost = 0;
    for (const auto& box : figure.restCorners) {
        for (const Vector3& corner : box) {
            lowest = std::min(lowest, corner.z);
            highest = std::max(highest, corner.z);
            frontmost = std::min(frontmost, corner.y);
        }
    }
    EXPECT_EQ(lowest, -95.0f);
    EXPECT_EQ(highest, 80.0f);
    EXPECT_EQ(frontmost, -14.0f);
    EXPECT_EQ(figure.restElbowPoint, Vector3(-21.5f, 0.0f, 15.0f));
    EXPECT_EQ(figure.restWristPoint, Vector3(-21.5f, 0.0f, -10.0f));
}

TEST_F(FigureTest, SkinsArePlainColoursWithABlackBorder) {
    struct Skin {
        const Image* image;
        std::uint32_t fill;
    };
    const Skin skins[] = {
        {&figure.greyImage, 0xFF969696u},
        {&figure.redImage, 0xFFFF0000u},
        {&figure.blueImage, 0xFF0000FFu},
        {&figure.yellowImage, 0xFFFAFA00u},
    };
    for (const Skin& skin : skins) {
        // The sizes are asserted, not just expected, because the texel reads below go up to
        // coordinate 127.
        ASSERT_EQ(skin.image->Width(), 128);
        ASSERT_EQ(skin.image->Height(), 128);
        EXPECT_FALSE(skin.image->HasAlpha());
        // Fill at (1, 1) and (126, 126), next to black at (0, 0) and (127, 127), pins the border
        // to a width of one texel.
        EXPECT_EQ(skin.image->Texel(1, 1), skin.fill);
        EXPECT_EQ(skin.image->Texel(64, 64), skin.fill);
        EXPECT_EQ(skin.image->Texel(126, 126), skin.fill);
        // Only the first element names its type; the bare braces after it are converted to the
        // same pair of int.
        for (const auto& [x, y] : {std::pair{0, 0}, {64, 0}, {0, 64}, {127, 64}, {64, 127}, {127, 127}}) {
            EXPECT_EQ(skin.image->Texel(x, y), 0xFF000000u) << x << ", " << y;
        }
    }
}

// The fixture hands Figure no path, so the pictures must be found by the figure's own search. The
// load error is printed to show which lookup failed.
TEST_F(FigureTest, PicturesAreFoundFromTheBuildFolder) {
    for (const Image* picture : {&figure.smileyImage, &figure.notSmileyImage, &figure.bigRedImage}) {
        EXPECT_FALSE(picture->IsPlaceholder()) << picture->LoadError();
        EXPECT_EQ(picture->Width(), 128);
    }
}

// The reset pose differs from the rest shape: the shoulder's quarter turn swings the hanging arm
// to the front, towards negative y.
TEST_F(FigureTest, RestPosePointsTheArmForward) {
    ExpectOnlyTheArmMoved(figure);
    EXPECT_EQ(figure.shoulderPhi, -1.570795f);
    EXPECT_EQ(figure.elbowPhi, -1.570795f);
    EXPECT_EQ(figure.shoulderTheta, 0.0f);
    EXPECT_EQ(figure.elbowPsi, 0.0f);

    // The elbow hangs 31 below the shoulder at rest (46 - 15), so after the quarter turn it is 31
    // in front of it, at the shoulder's height of 46.
    const Vector3 elbow = EndCentre(figure.boxCorners[Figure::kLowerArmBox]);
    EXPECT_NEAR(elbow.x, -21.5f, 0.001f);
    EXPECT_NEAR(elbow.y, -31.0f, 0.001f);
    EXPECT_NEAR(elbow.z, 46.0f, 0.001f);
    const auto& upperArm = figure.boxCorners[Figure::kUpperArmBox];
    // The upper arm starts 4 above the shoulder, at height 50, and the turn carries that end to y
    // = 4. The far ends follow by length: -31, then 25 more to -56, then 15 more to -71.
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(upperArm[c].y, 4.0f, 0.001f) << c;
    for (int c = 4; c < 8; ++c) EXPECT_NEAR(upperArm[c].y, -31.0f, 0.001f) << c;
    for (int c = 4; c < 8; ++c) EXPECT_NEAR(figure.boxCorners[Figure::kLowerArmBox][c].y, -56.0f, 0.001f) << c;
    for (int c = 4; c < 8; ++c) EXPECT_NEAR(figure.boxCorners[Figure::kHandBox][c].y, -71.0f, 0.001f) << c;
    // The hand is the thickest part, 7 to either side in y at rest. Pointing forward, that becomes
    // 7 above and below height 46.
    for (const Vector3& corner : ArmCorners(figure)) {
        EXPECT_GT(corner.z, 39.0f - 0.001f);
        EXPECT_LT(corner.z, 53.0f + 0.001f);
    }
}

// PoseElbow subtracts its first angle from -1.570795, so passing -1.570795 gives an elbowPhi of 0
// and the forearm keeps its rest direction.
TEST_F(FigureTest, ElbowAtMinusAQuarterTurnHangsTheForearmDown) {
    figure.PoseShoulder(0, 0);
    figure.PoseElbow(-1.570795f, 0);
    EXPECT_EQ(figure.elbowPhi, 0.0f);
    const auto& lowerArm = figure.boxCorners[Figure::kLowerArmBox];
    const auto& hand = figure.boxCorners[Figure::kHandBox];
    for (int c = 0; c < 8; ++c) {
        // The forearm is only shifted, by the elbow's move from y 0, height 15 to y -31, height
        // 46.
        const Vector3 hanging = figure.restCorners[Figure::kLowerArmBox][c] + Vector3(0, -31, 31);
        EXPECT_NEAR(lowerArm[c].x, hanging.x, 0.001f) << c;
        EXPECT_NEAR(lowerArm[c].y, hanging.y, 0.001f) << c;
        // From the elbow at 46 the lower arm reaches down 25 to 21, and the hand 15 more to 6.
        EXPECT_NEAR(lowerArm[c].z, c < 4 ? 46.0f : 21.0f, 0.001f) << c;
        EXPECT_NEAR(hand[c].z, c < 4 ? 21.0f : 6.0f, 0.001f) << c;
    }
}

TEST_F(FigureTest, ShoulderScaleIsASixtiethPerDegree) {
    figure.PoseShoulder(90, 60);
    // -1.5 - 1.570795 in float; a degree-to-radian scale would have given -pi - 1.570795.
    EXPECT_EQ(figure.shoulderPhi, -0x1.890fdp+1f);
    // 60 degrees gives about 1. The expectation repeats the multiplication by the float nearest to
    // a sixtieth, so that both sides round alike.
    EXPECT_EQ(figure.shoulderTheta, 60 * 0.016666668f);
}

// Corners of boxes 11, 13 and 15 after PoseShoulder(30, 20) and PoseElbow(0.4, 0.3),
// worked out independently, one float operation at a time.
TEST_F(FigureTest, PoseIsExactToTheLastFloat) {
    // Eight rows per box, in the order of kArmBoxes. Hexadecimal floats state each value without
    // decimal rounding, which an exact comparison needs.
    const Vector3 expected[24] = {
        {-0x1.77896ap+4f, 0x1.988934p+2f, 0x1.7890dap+5f},
        {-0x1.0db39cp+4f, 0x1.17e5ap+2f, 0x1.8159acp+5f},
        {-0x1.77896ap+4f, 0x1.46242ap+1f, 0x1.406688p+5f},
        {-0x1.0db39cp+4f, 0x1.137408p-1f, 0x1.492f5ap+5f},
        {-0x1.176206p+5f, -0x1.6a430ap+4f, 0x1.f76a7p+5f},
        {-0x1.c4ee3ep+4f, -0x1.8a6beep+4f, 0x1.0019ap+6f},
        {-0x1.176206p+5f, -0x1.a7a0d2p+4f, 0x1.bf401cp+5f},
        {-0x1.c4ee3ep+4f, -0x1.c7c9b6p+4f, 0x1.c808fp+5f},
        {-0x1.255dcep+5f, -0x1.a96de2p+4f, 0x1.e9fabp+5f},
        {-0x1.fd8c6ap+4f, -0x1.695eap+4f, 0x1.017268p+6f},
        {-0x1.f625ep+4f, -0x1.c8ae2p+4f, 0x1.bc8e9p+5f},
        {-0x1.a8f6acp+4f, -0x1.889edcp+4f, 0x1.d578bp+5f},
        {-0x1.d3cec6p+4f, -0x1.7155e4p+5f, 0x1.2b9c7ep+6f},
        {-0x1.869f92p+4f, -0x1.514e42p+5f, 0x1.38118ep+6f},
        {-0x1.7f3906p+4f, -0x1.80f604p+5f, 0x1.14e66cp+6f},
        {-0x1.3209d6p+4f, -0x1.60ee6p+5f, 0x1.215b7ep+6f},
        {-0x1.f386eep+4f, -0x1.6b79d8p+5f, 0x1.3420c4p+6f},
        {-0x1.a657b8p+4f, -0x1.4b7238p+5f, 0x1.4095d2p+6f},
        {-0x1.5f80e2p+4f, -0x1.86d20cp+5f, 0x1.0c6226p+6f},
        {-0x1.1251bp+4f, -0x1.66ca6cp+5f, 0x1.18d738p+6f},
        {-0x1.a12548p+4f, -0x1.c4df7p+5f, 0x1.56ae3cp+6f},
        {-0x1.5efcd4p+4f, -0x1.a96b2ep+5f, 0x1.615bb8p+6f},
        {-0x1.0d1f3cp+4f, -0x1.e037a6p+5f, 0x1.2eef9ep+6f},
        {-0x1.95ed88p+3f, -0x1.c4c362p+5f, 0x1.399d1ap+6f},
    };
    // Traced through the scales: shoulderPhi is -1.570795 - 30 / 60 = -2.070795, shoulderTheta 20
    // / 60, elbowPhi -1.570795 - 0.4 = -1.970795, and elbowPsi is stored as given.
    Apply(figure, {30, 20, 0.4f, 0.3f});
    EXPECT_EQ(figure.shoulderPhi, -0x1.090fdp+1f);
    EXPECT_EQ(figure.shoulderTheta, 0x1.555556p-2f);
    EXPECT_EQ(figure.elbowPhi, -0x1.f88606p+0f);
    EXPECT_EQ(figure.elbowPsi, 0.3f);
    const std::vector<Vector3> corners = ArmCorners(figure);
    // For i = 17 the message names kArmBoxes[2], the hand, and corner 1.
    for (int i = 0; i < 24; ++i) EXPECT_EQ(corners[i], expected[i]) << "box " << kArmBoxes[i / 8] << " corner " << i % 8;
}

// Turning a rigid part about a point keeps each corner's distance to it, so this holds for any
// angles and needs no table of results.
TEST_F(FigureTest, RotationsKeepDistancesToTheirCentres) {
    for (const Pose& pose : kPoses) {
        SCOPED_TRACE(::testing::Message() << pose.shoulderPhi << ", " << pose.shoulderTheta << ", "
                                          << pose.elbowPhi << ", " << pose.elbowPsi);
        // The previous round left the arm bent. The distances below match the rest shape only if
        // this call starts from restCorners and not from the current corners.
        figure.PoseShoulder(pose.shoulderPhi, pose.shoulderTheta);
        for (int k : kArmBoxes) {
            for (int c = 0; c < 8; ++c) {
                EXPECT_NEAR(Distance(figure.boxCorners[k][c], kShoulder),
                            Distance(figure.restCorners[k][c], kShoulder), 1e-4f);
            }
        }
        // Read after the shoulder turn and before the elbow turn, so the centre is a point that
        // PoseElbow has not yet touched.
        const Vector3 elbow = EndCentre(figure.boxCorners[Figure::kLowerArmBox]);
        figure.PoseElbow(pose.elbowPhi, pose.elbowPsi);
        for (int c = 0; c < 8; ++c) {
            // Hung from the elbow in the rest shape, with the hand's top 25 below it.
            const Vector3 lowerArmRest = figure.restCorners[Figure::kLowerArmBox][c] - figure.restElbowPoint;
            const Vector3 handRest =
                figure.restCorners[Figure::kHandBox][c] - figure.restWristPoint - Vector3(0, 0, 25);
            EXPECT_NEAR(Distance(figure.boxCorners[Figure::kLowerArmBox][c], elbow), lowerArmRest.Length(), 1e-4f);
            EXPECT_NEAR(Distance(figure.boxCorners[Figure::kHandBox][c], elbow), handRest.Length(), 1e-4f);
            // The elbow turn must leave the upper arm where the shoulder put it.
            EXPECT_NEAR(Distance(figure.boxCorners[Figure::kUpperArmBox][c], kShoulder),
                        Distance(figure.restCorners[Figure::kUpperArmBox][c], kShoulder), 1e-4f);
        }
        ExpectOnlyTheArmMoved(figure);
    }
}

// Tries every ordered pair of poses with exact equality. If a pose were built on the corners of
// the one before, rounding errors would add up and show here.
TEST_F(FigureTest, SamePoseGivesTheSameCornersWhateverCameBefore) {
    for (const Pose& target : kPoses) {
        Apply(figure, target);
        const std::vector<Vector3> reference = ArmCorners(figure);
        for (const Pose& before : kPoses) {
            Apply(figure, before);
            Apply(figure, target);
            ASSERT_EQ(ArmCorners(figure), reference);
        }
    }
    figure.ResetPose();
    // ResetPose must undo whatever the loops left, down to the state of a newly built figure.
    Figure fresh;
    EXPECT_EQ(ArmCorners(figure), ArmCorners(fresh));
}

// A pose that is not finite spoils only the arm, and the next finite pose repairs it.
TEST_F(FigureTest, NonFiniteAnglesAreRepairedByTheNextPose) {
    // Taken before any pose is applied, so this is the reset pose.
    const std::vector<Vector3> rest = ArmCorners(figure);
    // Both calls get a bad angle: NaN reaches the shoulder and infinity the elbow.
    Apply(figure, {std::numeric_limits<float>::quiet_NaN(), 0, std::numeric_limits<float>::infinity(), 0});
    ExpectOnlyTheArmMoved(figure);
    figure.ResetPose();
    EXPECT_EQ(ArmCorners(figure), rest);
}

}  // namespace

// A figure made only for posing has the drawn figure's geometry and poses exactly as it does.
TEST(UnseenFigureTest, HasTheGeometryAndPosesOfTheDrawnFigure) {
    // Both figures go through the same poses in the same order and are compared exactly, so a
    // shortcut in the unseen one that changed a single rounding would fail.
    Figure drawn;
    Figure unseen(Figure::Unseen{});
    EXPECT_NE(unseen.greyImage.Width(), drawn.greyImage.Width());  // no skins painted
    for (const Pose& pose : kPoses) {
        Apply(drawn, pose);
        Apply(unseen, pose);
        for (int k = 0; k < Figure::kBoxCount; ++k) {
            for (int c = 0; c < Figure::kCornerCount; ++c) {
                ASSERT_EQ(unseen.boxCorners[k][c], drawn.boxCorners[k][c]) << "box " << k << " corner " << c;
                ASSERT_EQ(unseen.restCorners[k][c], drawn.restCorners[k][c]);
            }
        }
        EXPECT_EQ(unseen.elbowPhi, drawn.elbowPhi);
    }
}
