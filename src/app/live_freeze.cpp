/*
 * Holds copies of the graphs, numbers, angles and pose taken by Toggle, and hands out those or the
 * live ones depending on one flag. The live objects keep changing meanwhile.
 */
#include "app/live_freeze.h"

#include "engine/draw/renderer.h"
#include "ui/overlay_color.h"
#include "ui/transport_bar.h"

LiveFreeze liveFreeze;

namespace {
constexpr Color kMarkerText{255, 255, 255};
// Where a replay's transport bar would be, as wide as the word.
constexpr int kMarkerLeft = TransportBar::kLeft;
constexpr int kMarkerTop = TransportBar::kTop;
constexpr int kMarkerRight = 66;
constexpr int kMarkerBottom = TransportBar::kBottom;
constexpr int kMarkerPadding = 4;
}  // namespace

void LiveFreeze::Toggle(const std::array<Graph*, 12>& live, const LowerArm& arm, const Figure& figure) {
    frozen = !frozen;
    if (!frozen) return;
    graphs.clear();
    // Copied by value, so samples pushed to the live graphs later do not reach the held ones.
    for (const Graph* graph : live) graphs.push_back(*graph);
    numbers = ArmNumbersOf(arm);
    angles = JointAnglesOf(figure);
    pose = FigurePose::Of(figure);
}

// While frozen, the pointers lead into the held vector, so they last only until the next Toggle
// that freezes.
std::array<const Graph*, 12> LiveFreeze::ShownGraphs(const std::array<Graph*, 12>& live) {
    std::array<const Graph*, 12> shown{};
    for (std::size_t i = 0; i < live.size(); ++i) {
        if (!frozen) {
            shown[i] = live[i];
            continue;
        }
        graphs[i].SetEnabled(live[i]->enabled);
        graphs[i].SetClock(live[i]->clock);
        shown[i] = &graphs[i];
    }
    return shown;
}

ArmNumbers LiveFreeze::ShownNumbers(const LowerArm& live) const {
    return frozen ? numbers : ArmNumbersOf(live);
}

JointAngles LiveFreeze::ShownAngles(const Figure& live) const {
    return frozen ? angles : JointAnglesOf(live);
}

void LiveFreeze::DrawFigure(Figure& live) const {
    if (!frozen) {
        live.Draw();
        return;
    }
    // The figure is borrowed for the drawing: its present pose is saved, the held one drawn, and
    // the present one put back so that the model goes on from where it was.
    const FigurePose present = FigurePose::Of(live);
    pose.PutInto(live);
    live.Draw();
    present.PutInto(live);
}

void LiveFreeze::DrawMarker(Renderer& draw) const {
    if (!frozen) return;
    draw.FillRect(kOverlayBacking, kMarkerLeft, kMarkerTop, kMarkerRight, kMarkerBottom);
    draw.DrawText(kMarkerLeft + kMarkerPadding, kMarkerTop + 2, "paused", kMarkerText);
}
