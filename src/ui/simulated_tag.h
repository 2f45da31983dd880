#pragma once

#include "engine/draw/pixel_rect.h"

class Renderer;

// "SIMULATED SENSOR" under the axes inset while the port is the built-in simulator.
namespace SimulatedTag {
constexpr PixelRect kArea{380, 102, 508, 120};
extern const char* const kText;
}  // namespace SimulatedTag

// Within SimulatedTag::kArea only.
void DrawSimulatedTag(Renderer& draw);
