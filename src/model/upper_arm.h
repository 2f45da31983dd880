#pragma once

#include "engine/vector3.h"
#include "model/segment.h"

// The segment driven by the upper-arm accelerometer. After an update phi (tilt about x)
// and theta (tilt towards x) are in degrees, ready for the figure's shoulder.
class UpperArm : public Segment {
public:
    UpperArm(Vector3 position, int length, Segment* parent);

    // v: the raw readings of the upper-arm channels as x, y, z.
    void Update(Vector3 v);
};
