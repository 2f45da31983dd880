/*
 * Draws the joint angles as rows of text over a backing, at a place shared with the view's other
 * panels through ViewPanels.
 */
#include "app/joint_panel.h"

#include <cstdio>

#include "engine/gamex.h"
#include "ui/overlay_color.h"
#include "ui/view_panels.h"

bool jointPanelShown = false;

namespace {

constexpr Color kTextColour{255, 255, 255};
constexpr int kLeft = 5;
constexpr int kTop = ViewPanels::kJointTop;
constexpr int kLinePitch = ViewPanels::kJointLinePitch;
constexpr int kPadding = ViewPanels::kJointPadding;
constexpr int kWidth = 200;
// Stops the build if the row count, pitch or padding changes and kJointBottom does not follow,
// which would leave the backing too short or too long.
static_assert(ViewPanels::kJointBottom == kTop + JointAngles::kCount * kLinePitch + kPadding);

}  // namespace

void DrawJointPanel(const JointAngles& angles) {
    Renderer& draw = GameX.Draw();
    // Names and values are paired by index, so this order must stay that of JointAngles::Values().
    const char* const names[JointAngles::kCount] = {"elbow flexion", "shoulder elevation", "shoulder plane",
                                                    "forearm rotation"};
    const auto values = angles.Values();
    draw.FillRect(kOverlayBacking, kLeft - kPadding, kTop - kPadding, kLeft + kWidth, ViewPanels::kJointBottom);
    for (int i = 0; i < JointAngles::kCount; ++i) {
        char text[96];
        std::snprintf(text, sizeof(text), "%s: %.1f deg", names[i], values[static_cast<std::size_t>(i)]);
        draw.DrawText(kLeft, kTop + i * kLinePitch, text, kTextColour);
    }
}
