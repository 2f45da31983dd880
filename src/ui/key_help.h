#pragma once

#include <string>
#include <vector>

#include "engine/draw/pixel_rect.h"

class Renderer;

// The panel F1 shows over the 3D view: every key and mouse control, grouped, and the one dim
// line the graph area shows while the graphs are hidden.
namespace KeyHelp {
struct Group {
    const char* title;
    std::vector<std::string> lines;
};
const std::vector<Group>& Groups();
// The panel's place: below the readouts and the joint angles, as tall as its lines.
PixelRect Area();

// The hint's place: one line across the middle of the graph area.
constexpr PixelRect kHintArea{512, 376, 1280, 391};
extern const char* const kGraphAreaHint;
}  // namespace KeyHelp

// Within KeyHelp::Area() only.
void DrawKeyHelp(Renderer& draw);
// Within KeyHelp::kHintArea only.
void DrawGraphAreaHint(Renderer& draw);
