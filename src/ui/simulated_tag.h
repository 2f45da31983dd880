#pragma once

class Renderer;

// "SIMULATED SENSOR" under the axes inset while the port is the built-in simulator.
namespace SimulatedTag {
constexpr int kLeft = 380;
constexpr int kTop = 102;
constexpr int kRight = 508;
constexpr int kBottom = 120;
extern const char* const kText;
}  // namespace SimulatedTag

// Within SimulatedTag's rectangle only.
void DrawSimulatedTag(Renderer& draw);
