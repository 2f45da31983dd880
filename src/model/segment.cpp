/*
 * Supplies what the arm links share: a painted marker ball, a parent link, a motion reset and a
 * noise filter that the derived Update methods run on readings already taken relative to the zero
 * level.
 */
#include "model/segment.h"

#include <cmath>

namespace {

constexpr int kBallSize = 128;
constexpr int kBallCentre = 64;
constexpr int kBallRadius = 64;

// A disc shaded by position, fully transparent outside; more opaque towards the
// bottom-left.
void PaintBall(Image& image) {
    image.Create(kBallSize, kBallSize, true);
    for (int x = 0; x < kBallSize; ++x) {
        for (int y = 0; y < kBallSize; ++y) {
            const int d = (x - kBallCentre) * (x - kBallCentre) + (y - kBallCentre) * (y - kBallCentre);
            // The strict test leaves out the rim: at (0, 64) d is 4096, so the disc starts at x =
            // 1.
            if (d < kBallRadius * kBallRadius) {
                image.SetPixel(x, y, x, y, x + y, 192 + y - x);
            }
        }
    }
}

}  // namespace

// With the fallback to itself, derived code can read parent->position without a null check.
Segment::Segment(Vector3 positionValue, int lengthValue, Segment* parentSegment)
    : parent(parentSegment != nullptr ? parentSegment : this),
      length(lengthValue),
      position(positionValue) {
    PaintBall(ballImage);
}

void Segment::Reset() {
    position = Vector3();
    velocity = Vector3();
    acceleration = Vector3();
    phi = 0.0f;
    theta = 0.0f;
    psi = 0.0f;
}

// x passes unchanged; a y reading of 749 becomes 0, while 750 gives 2 and is kept.
void Segment::ApplyDeadBand(Vector3& v) {
    constexpr float kNoise = 2.0f;
    if (std::fabs(v.y) < kNoise) v.y = 0.0f;
    if (std::fabs(v.z) < kNoise) v.z = 0.0f;
}
