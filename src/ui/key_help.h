#pragma once

#include <string>
#include <vector>

class Renderer;

// The panel F1 shows over the 3D view: every key and mouse control, grouped, and the one dim
// line the graph area shows while the graphs are hidden.
namespace KeyHelp {
constexpr int kLeft = 10;
constexpr int kTop = 124;
constexpr int kRight = 502;

// The hint's place: one line across the middle of the graph area.
constexpr int kHintLeft = 512;
constexpr int kHintTop = 376;
constexpr int kHintRight = 1280;
constexpr int kHintBottom = 391;
extern const char* const kGraphAreaHint;

struct Group {
    const char* title;
    std::vector<std::string> lines;
};
const std::vector<Group>& Groups();
// The panel's lower edge: as tall as its lines.
int Bottom();
}  // namespace KeyHelp

// Within kLeft, kTop, kRight and Bottom() of KeyHelp only.
void DrawKeyHelp(Renderer& draw);
// Within the hint's rectangle only.
void DrawGraphAreaHint(Renderer& draw);
