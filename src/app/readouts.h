#pragma once

#include "engine/vector3.h"

class LowerArm;

// What the readout panel shows of the lower arm.
struct ArmNumbers {
    Vector3 position;
    Vector3 velocity;
    Vector3 acceleration;  // x unused: the panel shows the mean in its place
    float avgAccX = 0.0f;
    float phi = 0.0f;
    float psi = 0.0f;
    float theta = 0.0f;
};

ArmNumbers ArmNumbersOf(const LowerArm& arm);

// The dividers, the axes inset and the four lines of the lower arm's numbers.
void DrawReadouts(const ArmNumbers& numbers);
