// One decoded sensor frame through the motion model: both segment updates and both poses
// of the figure, as a tick does it for each frame. Goal: at most 5 microseconds.

#include <benchmark/benchmark.h>

#include "model/figure.h"
#include "model/lower_arm.h"
#include "model/upper_arm.h"

namespace {

void BM_FrameThroughModelAndPose(benchmark::State& state) {
    Segment root(Vector3(0, 0, 0), 0, nullptr);
    UpperArm upperArm(Vector3(0, 0, -30), 30, &root);
    LowerArm lowerArm(Vector3(0, -60, -30), 30, &upperArm);
    Figure figure;
    float wobble = 0.0f;
    for (auto _ : state) {
        // Readings that change each frame, so the turn integration does real work.
        wobble = wobble > 40.0f ? 0.0f : wobble + 1.0f;
        upperArm.Update(Vector3(760.0f + wobble, 900.0f, 980.0f - wobble));
        lowerArm.Update(Vector3(748.0f + wobble, 820.0f, 1000.0f));
        figure.PoseShoulder(upperArm.phi, upperArm.theta);
        figure.PoseElbow(lowerArm.phi, lowerArm.psi);
        benchmark::DoNotOptimize(figure.boxCorners);
    }
}
BENCHMARK(BM_FrameThroughModelAndPose);

}  // namespace
