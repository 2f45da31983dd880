#include "model/lower_arm.h"

#include "engine/float_math.h"

namespace {

constexpr int kLowerArmLength = 120;
constexpr int kRingSize = 4;
constexpr float kRingWeight = 4.0f;         // each sample enters the mean as 1/4
constexpr float kResponseDivisor = 10.0f;   // rate change = ln(1 + |mean|) / 10
constexpr float kRateDeadBand = 0.01f;
constexpr float kQuietBand = 0.4f;
constexpr float kQuietDamping = 0.1f;
constexpr float kLockThreshold = 0.5f;
constexpr int kQuietSamplesToRelease = 3;
constexpr float kQuarterTurn = 1.570795f;

// The high-pass filter's memory: one set for the program, set up by the constructor.
float filterPrevIn = 0.0f;
float filterPrevOut = 0.0f;
float filterCoefficient = 0.0f;

// Removes the constant part of the reading; a steady input decays by the coefficient
// each sample after its first step.
float HighPass(float x) {
    const float filtered = (x - filterPrevIn) + filterCoefficient * filterPrevOut;
    filterPrevOut = filtered;
    filterPrevIn = x;
    return filtered;
}

}  // namespace

LowerArm::LowerArm(Vector3 positionValue, int lengthValue, Segment* parentSegment)
    : Segment(positionValue, lengthValue, parentSegment) {
    filterPrevOut = 0.0f;
    filterPrevIn = 0.0f;
    filterCoefficient = 0.1f;
    length = kLowerArmLength;
}

void LowerArm::Reset() {
    Segment::Reset();
    avgAccX = 0.0f;
    quietCount = 0;
    ringIndex = 0;
    for (float& slot : accRing) slot = 0.0f;
}

LowerArm::FilterMemory LowerArm::Filter() {
    return {filterPrevIn, filterPrevOut, filterCoefficient};
}

void LowerArm::SetFilter(const FilterMemory& memory) {
    filterPrevIn = memory.prevIn;
    filterPrevOut = memory.prevOut;
    filterCoefficient = memory.coefficient;
}

void LowerArm::Update(Vector3 v) {
    acceleration = v - Vector3(kZeroLevel, kZeroLevel, kZeroLevel);
    // The tilt is taken from the readings before the dead band.
    phi = FAtan2(acceleration.y, acceleration.z);
    theta = FAtan2(acceleration.z, acceleration.x);
    ApplyDeadBand(acceleration);
    UpdateTurn();
    PlaceEndPoint();
}

void LowerArm::UpdateTurn() {
    acceleration.x = HighPass(acceleration.x);
    UpdateMean(acceleration.x);
    float rate = RespondToMean(velocity.x);
    if (rate > -kRateDeadBand && rate < kRateDeadBand) rate = 0.0f;
    rate = DampWhenQuiet(rate);
    UpdateLocks(rate);
    rate = ApplyLocks(rate);
    velocity.x = rate;

    psi = psi + rate / static_cast<float>(length);
    if (psi <= -kQuarterTurn) psi = -kQuarterTurn;
    if (psi >= kQuarterTurn) psi = kQuarterTurn;
}

// Kept incrementally: the sample leaving the ring is taken out, the new one put in.
void LowerArm::UpdateMean(float filteredX) {
    avgAccX = avgAccX - accRing[ringIndex] / kRingWeight;
    accRing[ringIndex] = filteredX;
    avgAccX = avgAccX + filteredX / kRingWeight;
    ringIndex = ringIndex + 1;
    if (ringIndex == kRingSize) ringIndex = 0;
}

// The mean changes the rate, logarithmically, with its own sign.
float LowerArm::RespondToMean(float rate) const {
    if (avgAccX >= 0.0f) return rate + FLog(avgAccX + 1.0f) / kResponseDivisor;
    if (avgAccX < 0.0f) return rate - FLog(1.0f - avgAccX) / kResponseDivisor;
    return rate;
}

float LowerArm::DampWhenQuiet(float rate) {
    if (avgAccX > -kQuietBand && avgAccX < kQuietBand) {
        quietCount = quietCount + 1;
        return rate * kQuietDamping;
    }
    return rate;
}

// A fast turn one way blocks turns the other way until enough quiet samples were seen.
// The count is of quiet samples since the last release, not consecutive ones.
void LowerArm::UpdateLocks(float rate) {
    if (rate < -kLockThreshold && !blockNegative) {
        blockPositive = true;
    } else if (rate > kLockThreshold && !blockPositive) {
        blockNegative = true;
    } else if (quietCount >= kQuietSamplesToRelease) {
        blockNegative = false;
        blockPositive = false;
        quietCount = 0;
    }
}

float LowerArm::ApplyLocks(float rate) const {
    if (rate > 0.0f && blockPositive) rate = 0.0f;
    if (rate < 0.0f && blockNegative) rate = 0.0f;
    return rate;
}

// The direction comes from the angles; the end point is then set at exactly the arm's
// length from the parent, since that offset's own length varies with the angles.
void LowerArm::PlaceEndPoint() {
    const float armLength = static_cast<float>(length);
    position.x = armLength * FCos(psi - kQuarterTurn);
    position.y = armLength * FCos(phi) + armLength * FSin(psi);
    position.z = armLength * FSin(phi);
    position = parent->position + position;
    const Vector3 d = position - parent->position;
    position = parent->position + d * (armLength / d.Length());
}
