#include "app/live_freeze.h"

#include <algorithm>
#include <utility>

#include "engine/renderer.h"
#include "ui/transport_bar.h"

LiveFreeze liveFreeze;

namespace {
constexpr Color kMarkerBacking{20, 20, 24};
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
    for (const Graph* graph : live) graphs.push_back(*graph);
    numbers = ArmNumbersOf(arm);
    pose.shoulderPhi = figure.shoulderPhi;
    pose.shoulderTheta = figure.shoulderTheta;
    pose.elbowPhi = figure.elbowPhi;
    pose.elbowPsi = figure.elbowPsi;
    std::copy(&figure.boxCorners[0][0], &figure.boxCorners[0][0] + Figure::kBoxCount * Figure::kCornerCount,
              &pose.boxCorners[0][0]);
}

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

void LiveFreeze::DrawFigure(Figure& live) {
    if (!frozen) {
        live.Draw();
        return;
    }
    SwapPose(live);
    live.Draw();
    SwapPose(live);
}

void LiveFreeze::SwapPose(Figure& figure) {
    std::swap(pose.shoulderPhi, figure.shoulderPhi);
    std::swap(pose.shoulderTheta, figure.shoulderTheta);
    std::swap(pose.elbowPhi, figure.elbowPhi);
    std::swap(pose.elbowPsi, figure.elbowPsi);
    std::swap(pose.boxCorners, figure.boxCorners);
}

void LiveFreeze::DrawMarker(Renderer& draw) const {
    if (!frozen) return;
    draw.FillRect(kMarkerBacking, kMarkerLeft, kMarkerTop, kMarkerRight, kMarkerBottom);
    draw.DrawText(kMarkerLeft + kMarkerPadding, kMarkerTop + 2, "paused", kMarkerText);
}
