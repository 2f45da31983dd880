#pragma once

#include "analysis/joint_angles.h"

// The small panel of the four joint angles under the readouts, shown and hidden with G.
extern bool jointPanelShown;

void DrawJointPanel(const JointAngles& angles);
