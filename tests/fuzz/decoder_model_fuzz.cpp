// Random bytes as the sensor's stream, through the frame decoder and the motion chain in the
// order each tick handles a frame. Like the program, the fuzzer builds the chain and the figure
// once and keeps them, so the chain carries its filter, locks and turn from one input to the
// next as it does from tick to tick. Building a chain per input would paint three ball pictures
// each time, which cut the runs per second fiftyfold. The price: a fault that needs what
// earlier inputs left behind may not repeat when the saved input runs alone. The figure
// carries nothing, as every pose starts again from its rest corners; each input gets a fresh
// decoder, so no frame straddles two inputs.

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "fuzz_check.h"
#include "model/arm_chain.h"
#include "model/figure.h"
#include "model/lower_arm.h"
#include "model/segment.h"
#include "model/upper_arm.h"
#include "sensor/frame_decoder.h"

namespace {

constexpr float kQuarterTurn = 1.570795f;
constexpr float kLowerArmLength = 120.0f;

bool IsFinite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool IsReading(float value) {
    return value >= 0.0f && value <= 1023.0f && std::floor(value) == value;
}

void CheckFrame(const SensorFrame& frame) {
    for (const Vector3& v : {frame.accel1, frame.accel2}) {
        FuzzCheck(IsReading(v.x) && IsReading(v.y) && IsReading(v.z),
                  "readings are whole numbers 0 to 1023");
    }
}

void CheckSegment(const Segment& segment) {
    FuzzCheck(std::isfinite(segment.phi) && std::isfinite(segment.theta) &&
                  std::isfinite(segment.psi),
              "segment angles are finite");
    FuzzCheck(IsFinite(segment.position) && IsFinite(segment.velocity) &&
                  IsFinite(segment.acceleration),
              "segment vectors are finite");
}

void CheckFigure(const Figure& figure) {
    FuzzCheck(std::isfinite(figure.shoulderPhi) && std::isfinite(figure.shoulderTheta) &&
                  std::isfinite(figure.elbowPhi) && std::isfinite(figure.elbowPsi),
              "figure angles are finite");
    for (const auto& box : figure.boxCorners) {
        for (const Vector3& corner : box) FuzzCheck(IsFinite(corner), "figure corners are finite");
    }
}

// The program's chain: the root at the origin, the upper arm below it, the lower arm below that.
struct Chain {
    Segment root{kRootStart.position, kRootStart.length, nullptr};
    UpperArm upper{kUpperArmStart.position, kUpperArmStart.length, &root};
    LowerArm lower{kLowerArmStart.position, kLowerArmStart.length, &upper};

    Chain() { lower.Reset(); }

    void Take(const SensorFrame& frame, Figure& figure) {
        upper.Update(frame.accel2);
        lower.Update(frame.accel1);
        figure.PoseShoulder(upper.phi, upper.theta);
        figure.PoseElbow(lower.phi, lower.psi);
    }

    void Check() const {
        CheckSegment(upper);
        CheckSegment(lower);
        FuzzCheck(lower.psi >= -kQuarterTurn && lower.psi <= kQuarterTurn,
                  "psi stays within a quarter turn");
        const float distance = (lower.position - upper.position).Length();
        FuzzCheck(std::fabs(distance - kLowerArmLength) <= 1e-4f * kLowerArmLength,
                  "the lower arm ends 120 from the upper arm");
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Figure figure;
    static Chain chain;
    FrameDecoder decoder;
    SensorFrame frame;
    for (std::size_t i = 0; i < size; ++i) {
        const bool completed = decoder.Feed(data[i], frame);
        FuzzCheck(decoder.framePosition >= 0 && decoder.framePosition < FrameDecoder::payloadSize,
                  "the frame position stays 0 to 7");
        if (!completed) continue;
        CheckFrame(frame);
        chain.Take(frame, figure);
        chain.Check();
        CheckFigure(figure);
    }
    return 0;
}
