#include "analysis/joint_angles.h"

#include <cmath>
#include <numbers>

#include "model/figure.h"

namespace {

struct Direction {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;

// From the centre of corners 0-3 to the centre of corners 4-7, of unit length.
Direction AlongBox(const Vector3 (&box)[Figure::kCornerCount]) {
    Direction d;
    for (int i = 0; i < 4; ++i) {
        d.x += static_cast<double>(box[i + 4].x) - static_cast<double>(box[i].x);
        d.y += static_cast<double>(box[i + 4].y) - static_cast<double>(box[i].y);
        d.z += static_cast<double>(box[i + 4].z) - static_cast<double>(box[i].z);
    }
    const double length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    return {d.x / length, d.y / length, d.z / length};
}

// The angle between two directions; atan2 of the cross and dot products stays exact near 0
// and 180 degrees, where acos of the dot product loses half its digits.
double DegreesBetween(const Direction& a, const Direction& b) {
    const double cx = a.y * b.z - a.z * b.y;
    const double cy = a.z * b.x - a.x * b.z;
    const double cz = a.x * b.y - a.y * b.x;
    const double dot = a.x * b.x + a.y * b.y + a.z * b.z;
    return std::atan2(std::sqrt(cx * cx + cy * cy + cz * cz), dot) * kDegreesPerRadian;
}

}  // namespace

JointAngles JointAnglesOf(const Figure& figure) {
    const Direction upper = AlongBox(figure.boxCorners[Figure::kUpperArmBox]);
    const Direction lower = AlongBox(figure.boxCorners[Figure::kLowerArmBox]);
    JointAngles angles;
    angles.elbowFlexion = DegreesBetween(upper, lower);
    angles.shoulderElevation = DegreesBetween(upper, {0.0, 0.0, -1.0});
    if (angles.shoulderElevation >= kLeastElevationWithPlane) {
        // + 0.0 makes a plane of -0 (straight forward, a hair inwards) read 0.
        angles.shoulderPlane = std::atan2(-upper.x, -upper.y) * kDegreesPerRadian + 0.0;
    }
    angles.forearmRotation = static_cast<double>(figure.elbowPsi) * kDegreesPerRadian;
    return angles;
}
