#include "engine/float_math.h"
#include "model/figure.h"

namespace {

constexpr Vector3 rotatePoint(-21.0f, 0.0f, 46.0f);  // the shoulder
// The shoulder turns 1/60 radian per degree of upper-arm tilt, which is what the arm on
// screen was tuned to; it is not a degree-to-radian conversion.
constexpr float kShoulderScale = 0.016666668f;
constexpr float kNegativeShoulderScale = -0.016666668f;
constexpr float kQuarterTurn = 1.570795f;
constexpr float kWristDrop = 25.0f;
constexpr int kShoulderBoxes[] = {Figure::kUpperArmBox, Figure::kLowerArmBox, Figure::kHandBox};

}  // namespace

void Figure::RotateAboutX(Vector3& out, Vector3 point, Vector3 centre, float angle) {
    const float c = FCos(angle);
    const float s = FSin(angle);
    const Vector3 vPos = point - centre;
    const Vector3 vNewPosition(vPos.x, c * vPos.y - s * vPos.z, s * vPos.y + c * vPos.z);
    out = centre + vNewPosition;
}

void Figure::RotateAboutY(Vector3& out, Vector3 point, Vector3 centre, float angle) {
    const float c = FCos(angle);
    const float s = FSin(angle);
    const Vector3 vPos = point - centre;
    const Vector3 vNewPosition(c * vPos.x + s * vPos.z, vPos.y, c * vPos.z - s * vPos.x);
    out = centre + vNewPosition;
}

// Rodrigues' rotation matrix, term by term.
void Figure::RotateAboutAxis(Vector3& point, Vector3 centre, float angle, Vector3 axis) {
    const float c = FCos(angle);
    const float s = FSin(angle);
    const float t = 1.0f - c;
    const float ax = axis.x;
    const float ay = axis.y;
    const float az = axis.z;
    const Vector3 vPos = point - centre;
    const Vector3 vNewPosition(
        (t * ax * ax + c) * vPos.x + (t * ax * ay - s * az) * vPos.y + (t * ax * az + s * ay) * vPos.z,
        (t * ax * ay + s * az) * vPos.x + (t * ay * ay + c) * vPos.y + (t * ay * az - s * ax) * vPos.z,
        (t * ax * az - s * ay) * vPos.x + (t * ay * az + s * ax) * vPos.y + (t * az * az + c) * vPos.z);
    point = centre + vNewPosition;
}

void Figure::PoseShoulder(float phi, float theta) {
    const float thetaAngle = theta * kShoulderScale;
    const float phiAngle = phi * kNegativeShoulderScale - kQuarterTurn;
    for (int i = 0; i < kCornerCount; ++i) {
        for (int k : kShoulderBoxes) RotateAboutY(boxCorners[k][i], restCorners[k][i], rotatePoint, thetaAngle);
    }
    for (int i = 0; i < kCornerCount; ++i) {
        for (int k : kShoulderBoxes) RotateAboutX(boxCorners[k][i], boxCorners[k][i], rotatePoint, phiAngle);
    }
    shoulderPhi = phiAngle;
    shoulderTheta = thetaAngle;
}

// The lower arm and the hand are first hung straight down from the elbow in their rest
// shape, then turned together as one piece about the elbow.
void Figure::PoseElbow(float phi, float psi) {
    const float phiAngle = phi * -1.0f - kQuarterTurn;
    const Vector3 loArmRotatePoint = EndCentre(boxCorners[kLowerArmBox]);
    const Vector3 handRotatePoint = loArmRotatePoint - Vector3(0.0f, 0.0f, kWristDrop);
    const Vector3 rotatePhiAxis(FCos(shoulderTheta), FSin(shoulderTheta), 0.0f);
    const Vector3 rotatePsiAxis =
        (boxCorners[kUpperArmBox][4] - boxCorners[kUpperArmBox][0]).Normalized();
    for (int i = 0; i < kCornerCount; ++i) {
        boxCorners[kLowerArmBox][i] = restCorners[kLowerArmBox][i] + (loArmRotatePoint - restElbowPoint);
        boxCorners[kHandBox][i] = restCorners[kHandBox][i] + (handRotatePoint - restWristPoint);
        RotateAboutAxis(boxCorners[kLowerArmBox][i], loArmRotatePoint, phiAngle, rotatePhiAxis);
        RotateAboutAxis(boxCorners[kHandBox][i], loArmRotatePoint, phiAngle, rotatePhiAxis);
    }
    for (int j = 0; j < kCornerCount; ++j) {
        RotateAboutAxis(boxCorners[kLowerArmBox][j], loArmRotatePoint, psi, rotatePsiAxis);
        RotateAboutAxis(boxCorners[kHandBox][j], loArmRotatePoint, psi, rotatePsiAxis);
    }
    elbowPhi = phiAngle;
    elbowPsi = psi;
}

void Figure::ResetPose() {
    PoseShoulder(0.0f, 0.0f);
    PoseElbow(0.0f, 0.0f);
}
