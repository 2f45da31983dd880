#pragma once

#include "model/arm_chain.h"
#include "model/lower_arm.h"
#include "model/segment.h"
#include "model/upper_arm.h"
#include "sensor/frame_decoder.h"

// The same chain of segments the program builds at start-up, for the exports to replay a
// recording's frames through.
struct MotionChain {
    Segment root{kRootStart.position, kRootStart.length, nullptr};
    UpperArm upper{kUpperArmStart.position, kUpperArmStart.length, &root};
    LowerArm lower{kLowerArmStart.position, kLowerArmStart.length, &upper};

    MotionChain() { lower.Reset(); }

    void Take(const SensorFrame& frame) {
        upper.Update(frame.accel2);
        lower.Update(frame.accel1);
    }
};
