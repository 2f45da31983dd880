/*
 * Carries one decoded frame into the model: the arms move, the figure takes over their angles, and
 * the graphs sample the lower arm. The last two steps read what MoveArms left behind, so it has to
 * run first.
 */
#include "app/frame_step.h"

#include <array>

#include "app/app_state.h"
#include "model/figure.h"
#include "model/lower_arm.h"
#include "model/upper_arm.h"
#include "ui/graph.h"

namespace {

// The value each graph takes per frame, in the graphs' order.
std::array<float, 12> GraphValues(const LowerArm& arm) {
    // Must match GraphsInOrder entry by entry: index 9, for example, is psi here and psiGraph
    // there.
    return {arm.avgAccX,     arm.acceleration.y, arm.acceleration.z, arm.velocity.x,
            arm.velocity.y,  arm.velocity.z,     arm.position.x,     arm.position.y,
            arm.position.z,  arm.psi,            arm.phi,            arm.theta};
}

}  // namespace

void MoveArms(const SensorFrame& frame) {
    upperArmSegment->Update(frame.accel2);
    lowerArmSegment->Update(frame.accel1);
}

void PoseFigureFromArms() {
    figure->PoseShoulder(upperArmSegment->phi, upperArmSegment->theta);
    figure->PoseElbow(lowerArmSegment->phi, lowerArmSegment->psi);
}

void PushGraphValues() {
    const auto values = GraphValues(*lowerArmSegment);
    const auto graphs = GraphsInOrder();
    for (std::size_t i = 0; i < graphs.size(); ++i) graphs[i]->Push(values[i]);
}
