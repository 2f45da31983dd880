/*
 * Draws a fixed label on a dark backing; both are placed from kArea, so moving that rectangle
 * moves the whole tag.
 */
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
    draw.FillRect(kOverlayBacking, kArea.left, kArea.top, kArea.right, kArea.bottom);
    draw.DrawText(kArea.left + 3, kArea.top + 1, kText, kTextColor);
}
