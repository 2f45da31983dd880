#include "ui/simulated_tag.h"

#include "engine/color.h"
#include "engine/draw/renderer.h"
#include "ui/overlay_color.h"

namespace {
constexpr Color kTextColor{255, 220, 110};
}  // namespace

const char* const SimulatedTag::kText = "SIMULATED SENSOR";

void DrawSimulatedTag(Renderer& draw) {
    using namespace SimulatedTag;
    draw.FillRect(kOverlayBacking, kLeft, kTop, kRight, kBottom);
    draw.DrawText(kLeft + 3, kTop + 1, kText, kTextColor);
}
