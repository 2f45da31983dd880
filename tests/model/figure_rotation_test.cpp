// The figure's numbers are exact single-precision results. The rotations below are written out
// the plain way, one call per point with its own sine and cosine and Rodrigues' matrix term by
// term; the figure, which works out what it can once per pose, must give the same bits for
// every point and angle.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/float_math.h"
#include "model/figure.h"

namespace {

constexpr int kArmBoxes[] = {Figure::kUpperArmBox, Figure::kLowerArmBox, Figure::kHandBox};
// The point both shoulder turns go through. The expected corners match bit for bit only while the
// figure turns about the same point.
constexpr Vector3 kShoulder(-21.0f, 0.0f, 46.0f);
constexpr float kWristDrop = 25.0f;

// Turns the offset from the centre and adds the centre back last; another order of operations
// could round differently. About the origin, a quarter turn takes (0, 1, 0) to about (0, 0, 1).
Vector3 PlainAboutX(Vector3 point, Vector3 centre, float angle) {
    const float c = FCos(angle);
    const float s = FSin(angle);
    const Vector3 p = point - centre;
    return centre + Vector3(p.x, c * p.y - s * p.z, s * p.y + c * p.z);
}

// The signs of s are the other way round from the turn about X: a quarter turn about the origin
// takes (1, 0, 0) to about (0, 0, -1).
Vector3 PlainAboutY(Vector3 point, Vector3 centre, float angle) {
    const float c = FCos(angle);
    const float s = FSin(angle);
    const Vector3 p = point - centre;
    return centre + Vector3(c * p.x + s * p.z, p.y, c * p.z - s * p.x);
}

// The axis must have unit length, or the matrix also stretches the point. With the axis (1, 0, 0)
// the terms reduce to those of PlainAboutX.
Vector3 PlainAboutAxis(Vector3 point, Vector3 centre, float angle, Vector3 axis) {
    const float c = FCos(angle);
    const float s = FSin(angle);
    const float t = 1.0f - c;
    const float x = axis.x;
    const float y = axis.y;
    const float z = axis.z;
    const Vector3 p = point - centre;
    return centre + Vector3((t * x * x + c) * p.x + (t * x * y - s * z) * p.y + (t * x * z + s * y) * p.z,
                            (t * x * y + s * z) * p.x + (t * y * y + c) * p.y + (t * y * z - s * x) * p.z,
                            (t * x * z - s * y) * p.x + (t * y * z + s * x) * p.y + (t * z * z + c) * p.z);
}

// The shoulder angles are drawn as degrees and the elbow angles as radians.
struct Pose {
    float shoulderPhi, shoulderTheta, elbowPhi, elbowPsi;
};

// Whole and quarter turns and tiny angles, then angles drawn over several turns both ways.
std::vector<Pose> SweptPoses() {
    std::vector<Pose> poses = {
        {0, 0, 0, 0}, {90, -90, 1.570795f, -1.570795f}, {-180, 180, -3.1415927f, 3.1415927f},
        {360, -360, 6.2831855f, -6.2831855f}, {1e-6f, -1e-6f, 1e-7f, -1e-7f},
    };
    // The fixed seed gives both pose tests the same list on every run, so a failing pose comes up
    // again.
    std::mt19937 random(20240611);
    std::uniform_real_distribution<float> degrees(-400.0f, 400.0f);
    std::uniform_real_distribution<float> radians(-8.0f, 8.0f);
    for (int i = 0; i < 2000; ++i) {
        poses.push_back({degrees(random), degrees(random), radians(random), radians(random)});
    }
    return poses;
}

::testing::Message Describe(const Pose& pose, int box, int corner) {
    return ::testing::Message() << "pose " << pose.shoulderPhi << ", " << pose.shoulderTheta << ", "
                                << pose.elbowPhi << ", " << pose.elbowPsi << ", box " << box
                                << " corner " << corner;
}

TEST(FigureRotationTest, PublicRotationsGiveThePlainResults) {
    Figure figure;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-100.0f, 100.0f);
    std::uniform_real_distribution<float> angle(-8.0f, 8.0f);
    for (int i = 0; i < 5000; ++i) {
        const Vector3 point(coordinate(random), coordinate(random), coordinate(random));
        const Vector3 centre(coordinate(random), coordinate(random), coordinate(random));
        // Normalized because PlainAboutAxis needs a unit axis.
        const Vector3 axis = Vector3(coordinate(random), coordinate(random), coordinate(random)).Normalized();
        const float a = angle(random);
        SCOPED_TRACE(::testing::Message() << "case " << i << ", angle " << a);
        Vector3 turned;
        figure.RotateAboutX(turned, point, centre, a);
        ASSERT_EQ(turned, PlainAboutX(point, centre, a));
        figure.RotateAboutY(turned, point, centre, a);
        ASSERT_EQ(turned, PlainAboutY(point, centre, a));
        // RotateAboutAxis turns its first argument in place, so the point is copied in first; the
        // X and Y calls take the source separately.
        turned = point;
        figure.RotateAboutAxis(turned, centre, a, axis);
        ASSERT_EQ(turned, PlainAboutAxis(point, centre, a, axis));
    }
}

TEST(FigureRotationTest, ShoulderPoseIsTheTurnAboutYThenAboutX) {
    // One figure goes through all the poses, so anything a pose wrongly left behind would show up
    // in the next.
    Figure figure;
    for (const Pose& pose : SweptPoses()) {
        figure.PoseShoulder(pose.shoulderPhi, pose.shoulderTheta);
        for (int k : kArmBoxes) {
            for (int c = 0; c < Figure::kCornerCount; ++c) {
                // Starts from the rest corners, not the last pose, and takes the angles from the
                // figure after PoseShoulder has set them. The two turns do not commute, so Y must
                // come before X.
                const Vector3 aboutY = PlainAboutY(figure.restCorners[k][c], kShoulder, figure.shoulderTheta);
                ASSERT_EQ(figure.boxCorners[k][c], PlainAboutX(aboutY, kShoulder, figure.shoulderPhi))
                    << Describe(pose, k, c);
            }
        }
    }
}

// The lower arm and the hand hung from the elbow in their rest shape, then turned about the
// shoulder's phi axis and about the upper arm.
TEST(FigureRotationTest, ElbowPoseIsTheTurnAboutThePhiAxisThenAboutTheUpperArm) {
    Figure figure;
    for (const Pose& pose : SweptPoses()) {
        figure.PoseShoulder(pose.shoulderPhi, pose.shoulderTheta);
        // A reference, not a copy: PoseElbow moves these corners, so the elbow has to be worked
        // out before that call.
        const Vector3(&lowerArm)[8] = figure.boxCorners[Figure::kLowerArmBox];
        // The elbow is the mean of the lower arm's first four corners as the shoulder pose left
        // them.
        const Vector3 elbow = (lowerArm[0] + lowerArm[1] + lowerArm[2] + lowerArm[3]) / 4.0f;
        // The X axis turned by theta in the XY plane: theta 0 gives (1, 0, 0).
        const Vector3 phiAxis(FCos(figure.shoulderTheta), FSin(figure.shoulderTheta), 0.0f);
        const Vector3(&upperArm)[8] = figure.boxCorners[Figure::kUpperArmBox];
        // Runs along the upper arm's edge from corner 0 to corner 4, made unit length for
        // PlainAboutAxis.
        const Vector3 psiAxis = (upperArm[4] - upperArm[0]).Normalized();
        // Shifts that hang each box unturned: the first brings the rest elbow to the posed one,
        // the second puts the wrist 25 straight below it. The order must match b in the loop
        // below.
        const Vector3 hangOffsets[] = {elbow - figure.restElbowPoint,
                                       elbow - Vector3(0.0f, 0.0f, kWristDrop) - figure.restWristPoint};
        figure.PoseElbow(pose.elbowPhi, pose.elbowPsi);
        for (int b = 0; b < 2; ++b) {
            const int k = b == 0 ? Figure::kLowerArmBox : Figure::kHandBox;
            for (int c = 0; c < Figure::kCornerCount; ++c) {
                const Vector3 hung = figure.restCorners[k][c] + hangOffsets[b];
                const Vector3 aboutPhiAxis = PlainAboutAxis(hung, elbow, figure.elbowPhi, phiAxis);
                // Both turns go through the elbow, and psiAxis stays as the shoulder pose set it;
                // the phi turn does not carry it along.
                const Vector3 expected = PlainAboutAxis(aboutPhiAxis, elbow, pose.elbowPsi, psiAxis);
                ASSERT_EQ(figure.boxCorners[k][c], expected) << Describe(pose, k, c);
            }
        }
    }
}

}  // namespace
