#include "model/upper_arm.h"

#include "engine/float_math.h"

namespace {

constexpr float kDegreesPerRadian = 57.295826f;

}  // namespace

UpperArm::UpperArm(Vector3 positionValue, int lengthValue, Segment* parentSegment)
    : Segment(positionValue, lengthValue, parentSegment) {}

void UpperArm::Update(Vector3 v) {
    acceleration = v - Vector3(kZeroLevel, kZeroLevel, kZeroLevel);
    ApplyDeadBand(acceleration);
    const float magnitude = acceleration.Length();
    // All-zero readings give no direction (theta would be 0/0): the arm stays where the
    // last reading put it.
    if (magnitude == 0.0f) return;

    const float phiRadians = FAtan2(acceleration.y, acceleration.z);
    const float thetaRadians = FAsin(acceleration.x / magnitude);
    const float armLength = static_cast<float>(length);
    // Not a unit direction times the length: the offset grows when both angles are large.
    velocity = Vector3(armLength * FSin(thetaRadians), armLength * FCos(phiRadians),
                       armLength * FSin(phiRadians));
    position = parent->position + velocity;
    phi = phiRadians * kDegreesPerRadian;
    theta = thetaRadians * kDegreesPerRadian;
}
