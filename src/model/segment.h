#pragma once

#include "engine/files/image.h"
#include "engine/vector3.h"

// One link of the arm chain. The root is a plain Segment at the origin that is its own
// parent; UpperArm and LowerArm hang below it and bring their own Update and Reset.
class Segment {
public:
    // Every axis of the sensor reads this many counts when it feels no acceleration.
    static constexpr float kZeroLevel = 748.0f;

    // A null parent makes the segment its own parent (the root).
    Segment(Vector3 position, int length, Segment* parent);
    // The parent pointer of the root points at the object itself, so a copy would hang
    // from the original.
    Segment(const Segment&) = delete;
    Segment& operator=(const Segment&) = delete;

    // Back to the origin with no motion and no angles; length, parent and ball stay.
    void Reset();
    // Readings of y or z within one count of the zero level are noise.
    static void ApplyDeadBand(Vector3& v);
    // The marker: a grey line to the parent and the ball image at the position.
    void Draw() const;

    Image ballImage;
    Segment* parent;
    int length;
    Vector3 position;
    Vector3 velocity;
    Vector3 acceleration;
    float phi = 0.0f;
    float theta = 0.0f;
    float psi = 0.0f;
};
