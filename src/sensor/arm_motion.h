#pragma once

#include <optional>
#include <string_view>

#include "engine/vector3.h"
#include "sensor/frame_encoder.h"

// The movements that the sensor simulator plays.
enum class ArmMotionKind { Still, Wave };

// The arm's angles at one moment, in radians: the upper arm lifts forward and swings
// sideways; the lower arm bends at the elbow and turns sideways about the upper arm's axis.
struct ArmPose {
    double lift = 0.0;
    double swing = 0.0;
    double bend = 0.0;
    double turn = 0.0;
};

// What the two accelerometers sense, in g along their own axes. Hanging at rest each reads
// +1 g on z; the lower arm also feels the sideways acceleration of its turn on x.
struct ArmAccelerations {
    Vector3 lowerArm;  // channels 1 to 3
    Vector3 upperArm;  // channels 4 to 6
};

// A smooth, endlessly repeating arm movement and the sensor readings it produces.
struct ArmMotion {
    static constexpr int zeroLevel = 748;      // counts for no acceleration
    static constexpr double countsPerG = 252.0;

    // "still" or "wave"; none for any other name.
    static std::optional<ArmMotionKind> KindNamed(std::string_view name);

    static ArmPose PoseAt(ArmMotionKind kind, double seconds);
    static ArmAccelerations AccelerationsAt(ArmMotionKind kind, double seconds);

    // The six readings in counts, rounded, not yet clamped to what the line carries.
    static SensorReadings ReadingsOf(const ArmAccelerations& accelerations);
};
