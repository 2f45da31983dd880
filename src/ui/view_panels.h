#pragma once

// Where the panels laid over the 3D view lie under the readouts.
namespace ViewPanels {
// The joint angles' four lines, under the readouts' four at their pitch.
constexpr int kJointTop = 70;
constexpr int kJointLinePitch = 15;
constexpr int kJointPadding = 3;
constexpr int kJointBottom = kJointTop + 4 * kJointLinePitch + kJointPadding;

// The key help and the port list, below the joint angles, across the view.
constexpr int kLeft = 10;
constexpr int kTop = kJointBottom + 7;
constexpr int kRight = 502;
}  // namespace ViewPanels
