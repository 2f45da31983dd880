#include "app/joint_panel.h"

#include <cstdio>

#include "engine/gamex.h"
#include "ui/overlay_color.h"

bool jointPanelShown = false;

namespace {

constexpr Color kTextColour{255, 255, 255};
// Under the readouts' four lines, at their pitch.
constexpr int kLeft = 5;
constexpr int kTop = 70;
constexpr int kLinePitch = 15;
constexpr int kPadding = 3;
constexpr int kWidth = 200;

}  // namespace

void DrawJointPanel(const JointAngles& angles) {
    Renderer& draw = GameX.Draw();
    const char* const names[JointAngles::kCount] = {"elbow flexion", "shoulder elevation", "shoulder plane",
                                                    "forearm rotation"};
    const auto values = angles.Values();
    draw.FillRect(kOverlayBacking, kLeft - kPadding, kTop - kPadding, kLeft + kWidth,
                  kTop + JointAngles::kCount * kLinePitch + kPadding);
    for (int i = 0; i < JointAngles::kCount; ++i) {
        char text[96];
        std::snprintf(text, sizeof(text), "%s: %.1f deg", names[i], values[static_cast<std::size_t>(i)]);
        draw.DrawText(kLeft, kTop + i * kLinePitch, text, kTextColour);
    }
}
