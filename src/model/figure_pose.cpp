#include "engine/float_math.h"
#include "model/figure.h"

namespace {

// The shoulder turns 1/60 radian per degree of upper-arm tilt, which is what the arm on
// screen was tuned to; it is not a degree-to-radian conversion.
constexpr float kShoulderScale = 0.016666668f;
constexpr float kNegativeShoulderScale = -0.016666668f;
constexpr float kQuarterTurn = 1.570795f;
constexpr float kWristDrop = 25.0f;
constexpr int kShoulderBoxes[] = {Figure::kUpperArmBox, Figure::kLowerArmBox, Figure::kHandBox};

// The cosine and sine of one angle, worked out once for all the points a pose turns by it.
struct Turn {
    float c;
    float s;
    explicit Turn(float angle) : c(FCos(angle)), s(FSin(angle)) {}
};

Vector3 TurnedAboutX(Vector3 point, Vector3 centre, Turn turn) {
    const float c = turn.c;
    const float s = turn.s;
    const Vector3 vPos = point - centre;
    const Vector3 vNewPosition(vPos.x, c * vPos.y - s * vPos.z, s * vPos.y + c * vPos.z);
    return centre + vNewPosition;
}

Vector3 TurnedAboutY(Vector3 point, Vector3 centre, Turn turn) {
    const float c = turn.c;
    const float s = turn.s;
    const Vector3 vPos = point - centre;
    const Vector3 vNewPosition(c * vPos.x + s * vPos.z, vPos.y, c * vPos.z - s * vPos.x);
    return centre + vNewPosition;
}

// Rodrigues' rotation matrix, term by term, for turning many points about one unit axis.
class AxisTurn {
public:
    AxisTurn(Turn turn, Vector3 axis) {
        const float c = turn.c;
        const float s = turn.s;
        const float t = 1.0f - c;
        const float ax = axis.x;
        const float ay = axis.y;
        const float az = axis.z;
        rows[0] = Vector3(t * ax * ax + c, t * ax * ay - s * az, t * ax * az + s * ay);
        rows[1] = Vector3(t * ax * ay + s * az, t * ay * ay + c, t * ay * az - s * ax);
        rows[2] = Vector3(t * ax * az - s * ay, t * ay * az + s * ax, t * az * az + c);
    }

    Vector3 Turned(Vector3 point, Vector3 centre) const {
        const Vector3 vPos = point - centre;
        return centre + Vector3(Dot(rows[0], vPos), Dot(rows[1], vPos), Dot(rows[2], vPos));
    }

private:
    Vector3 rows[3];
};

}  // namespace

void Figure::RotateAboutX(Vector3& out, Vector3 point, Vector3 centre, float angle) {
    out = TurnedAboutX(point, centre, Turn(angle));
}

void Figure::RotateAboutY(Vector3& out, Vector3 point, Vector3 centre, float angle) {
    out = TurnedAboutY(point, centre, Turn(angle));
}

void Figure::RotateAboutAxis(Vector3& point, Vector3 centre, float angle, Vector3 axis) {
    point = AxisTurn(Turn(angle), axis).Turned(point, centre);
}

void Figure::PoseShoulder(float phi, float theta) {
    const float thetaAngle = theta * kShoulderScale;
    const float phiAngle = phi * kNegativeShoulderScale - kQuarterTurn;
    const Turn thetaTurn(thetaAngle);
    const Turn phiTurn(phiAngle);
    // Each corner turned about y, then about x.
    for (int k : kShoulderBoxes) {
        for (int i = 0; i < kCornerCount; ++i) {
            const Vector3 turnedAboutY = TurnedAboutY(restCorners[k][i], rotatePoint, thetaTurn);
            boxCorners[k][i] = TurnedAboutX(turnedAboutY, rotatePoint, phiTurn);
        }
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
    const AxisTurn phiTurn(Turn(phiAngle), rotatePhiAxis);
    const AxisTurn psiTurn(Turn(psi), rotatePsiAxis);
    for (int i = 0; i < kCornerCount; ++i) {
        const Vector3 lowerArmHung = restCorners[kLowerArmBox][i] + (loArmRotatePoint - restElbowPoint);
        const Vector3 handHung = restCorners[kHandBox][i] + (handRotatePoint - restWristPoint);
        boxCorners[kLowerArmBox][i] = phiTurn.Turned(lowerArmHung, loArmRotatePoint);
        boxCorners[kHandBox][i] = phiTurn.Turned(handHung, loArmRotatePoint);
    }
    for (int j = 0; j < kCornerCount; ++j) {
        boxCorners[kLowerArmBox][j] = psiTurn.Turned(boxCorners[kLowerArmBox][j], loArmRotatePoint);
        boxCorners[kHandBox][j] = psiTurn.Turned(boxCorners[kHandBox][j], loArmRotatePoint);
    }
    elbowPhi = phiAngle;
    elbowPsi = psi;
}

void Figure::ResetPose() {
    PoseShoulder(0.0f, 0.0f);
    PoseElbow(0.0f, 0.0f);
}
