#include "sensor/arm_motion.h"

#include <cmath>
#include <numbers>

namespace {

// mean + amplitude * sin(2 pi t / period + phase)
struct Oscillation {
    double mean = 0.0;
    double amplitude = 0.0;
    double period = 1.0;
    double phase = 0.0;

    double Angular() const { return 2.0 * std::numbers::pi / period; }
    double At(double t) const { return mean + amplitude * std::sin(Angular() * t + phase); }
    double SecondDerivativeAt(double t) const {
        return -amplitude * Angular() * Angular() * std::sin(Angular() * t + phase);
    }
};

struct MotionScript {
    Oscillation lift, swing, bend, turn;
};

constexpr double fromRest = -std::numbers::pi / 2.0;  // starts at its lowest point, at rest

// An arm that rises in front of the body and waves: the upper arm lifts to about 80 degrees
// and back every 8 s while swinging a little; the forearm waves at the elbow every 2 s and
// turns sideways every 3 s.
const MotionScript waveScript{
    {0.7, 0.7, 8.0, fromRest}, {0.0, 0.35, 6.0, 0.0}, {0.8, 0.8, 2.0, fromRest}, {0.0, 0.6, 3.0, 0.0}};
const MotionScript stillScript{};

// Distance of the lower arm's sensor from the axis it turns about, in metres.
constexpr double turnRadius = 0.25;
constexpr double standardGravity = 9.80665;

const MotionScript& ScriptOf(ArmMotionKind kind) {
    return kind == ArmMotionKind::Wave ? waveScript : stillScript;
}

struct Direction {
    double x, y, z;
};

// What a sensor senses of a fixed direction after the sensor turned by angle about its axis.
Direction SensedAfterTurnAboutX(const Direction& d, double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    return {d.x, c * d.y + s * d.z, c * d.z - s * d.y};
}

Direction SensedAfterTurnAboutY(const Direction& d, double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    return {c * d.x + s * d.z, d.y, c * d.z - s * d.x};
}

Direction SensedAfterTurnAboutZ(const Direction& d, double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    return {c * d.x + s * d.y, c * d.y - s * d.x, d.z};
}

Vector3 InG(const Direction& d) {
    return {static_cast<float>(d.x), static_cast<float>(d.y), static_cast<float>(d.z)};
}

int Counts(float g) {
    return ArmMotion::zeroLevel + static_cast<int>(std::lround(static_cast<double>(g) * ArmMotion::countsPerG));
}

}  // namespace

std::optional<ArmMotionKind> ArmMotion::KindNamed(std::string_view name) {
    if (name == "still") return ArmMotionKind::Still;
    if (name == "wave") return ArmMotionKind::Wave;
    return std::nullopt;
}

ArmPose ArmMotion::PoseAt(ArmMotionKind kind, double seconds) {
    const MotionScript& script = ScriptOf(kind);
    return {script.lift.At(seconds), script.swing.At(seconds), script.bend.At(seconds),
            script.turn.At(seconds)};
}

ArmAccelerations ArmMotion::AccelerationsAt(ArmMotionKind kind, double seconds) {
    const ArmPose pose = PoseAt(kind, seconds);
    const Direction up{0.0, 0.0, 1.0};
    const Direction upper = SensedAfterTurnAboutY(SensedAfterTurnAboutX(up, pose.lift), pose.swing);
    Direction lower = SensedAfterTurnAboutX(SensedAfterTurnAboutZ(upper, pose.turn), pose.bend);
    lower.x += turnRadius * ScriptOf(kind).turn.SecondDerivativeAt(seconds) / standardGravity;
    return {InG(lower), InG(upper)};
}

SensorReadings ArmMotion::ReadingsOf(const ArmAccelerations& a) {
    return {Counts(a.lowerArm.x), Counts(a.lowerArm.y), Counts(a.lowerArm.z),
            Counts(a.upperArm.x), Counts(a.upperArm.y), Counts(a.upperArm.z)};
}
