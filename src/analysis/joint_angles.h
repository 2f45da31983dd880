#pragma once

#include <array>

class Figure;

// The arm's joint angles as a person names them, in degrees, read off the figure's sensor arm
// as it is posed (so they describe what the 3D view shows). The upper arm's direction u runs
// from the centre of box 11's shoulder end (corners 0-3) to the centre of its elbow end
// (corners 4-7); the lower arm's l the same way along box 13. World axes: z up, the figure
// facing -y, the sensor arm on its -x side.
struct JointAngles {
    double elbowFlexion = 0.0;       // between u and l: 0 = a straight arm
    double shoulderElevation = 0.0;  // between u and straight down: 0 hanging, 90 level, 180 overhead
    double shoulderPlane = 0.0;      // 0 raised forward, 90 to the side, negative across the body
    double forearmRotation = 0.0;    // the lower arm's turn psi

    static constexpr int kCount = 4;
    // The four in column order, as kJointAngleNames names them.
    std::array<double, kCount> Values() const {
        return {elbowFlexion, shoulderElevation, shoulderPlane, forearmRotation};
    }
};

// The CSV column names, in the order of JointAngles::Values.
inline constexpr std::array<const char*, JointAngles::kCount> kJointAngleNames = {
    "elbow_flexion_deg", "shoulder_elevation_deg", "shoulder_plane_deg", "forearm_rotation_deg"};

// Below this elevation the arm hangs and has no plane to speak of; the plane reads 0.
inline constexpr double kLeastElevationWithPlane = 0.01;

// Worked out in double precision from the posed corners; call after PoseShoulder and PoseElbow.
JointAngles JointAnglesOf(const Figure& figure);
