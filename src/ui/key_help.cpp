/*
 * Holds the key and mouse help as a table of groups and draws it as a panel, and draws a separate
 * one-line hint. The table drives both the panel's size and its content: the height comes from
 * counting its lines, and drawing walks the same table with the same spacing, so a line added to a
 * group makes the panel taller by itself.
 */
#include "ui/key_help.h"

#include <string_view>

#include "console.h"
#include "engine/color.h"
#include "engine/draw/renderer.h"
#include "ui/overlay_color.h"
#include "ui/view_panels.h"

namespace {

constexpr Color kTitleColor{255, 220, 110};
constexpr Color kLineColor{230, 230, 230};
constexpr Color kHintColor{90, 90, 90};
constexpr int kPadding = 8;
constexpr int kLineSpacing = 15;
constexpr int kIndent = 12;
constexpr int kLeft = ViewPanels::kLeft;
constexpr int kTop = ViewPanels::kTop;
constexpr int kRight = ViewPanels::kRight;

}  // namespace

const char* const KeyHelp::kGraphAreaHint = "Press 0 to show the graphs, 9 to switch them all on, F1 for every key";

const std::vector<KeyHelp::Group>& KeyHelp::Groups() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and later calls build nothing.
    static const std::vector<Group> groups = {
        {"View",
         {"right button held + move: turn the camera", "right button held + wheel: zoom",
          "Space (no replay): freeze the picture, Space again: go on", "P: choose the sensor's port",
          "G: show or hide the joint angles", "F1: show or hide this help", "F12: save a screenshot",
          "Escape, Ctrl+Q, Alt+F4: quit"}},
        {"Graphs",
         {"0: show or hide the graphs", "9: switch all graphs on, or all off",
          "1 2 3 / Q W E / A S D / Z X C: switch one graph",
          "pointer over a graph: the value under it and its age"}},
        {"Console", {"` (grave accent): show or hide the console"}},
        {"Recording",
         {"Start Log: record the sensor's bytes", "Save Log: stop and save the recording",
          "Run Log: replay a recording", "Reset: put the arm back to its rest pose",
          "M: mark the present moment (also in a replay)"}},
        {"Replay",
         {"Space: pause, resume   . (period): one line on", "Right / Left: 5 s on / back",
          "Page Down / Page Up: 60 s on / back", "Home / End: to the start / to the end",
          "] / [: faster / slower   Backspace: stop", "N / B: to the next / the previous mark",
          "click or drag on the track: seek there"}},
    };
    return groups;
}

PixelRect KeyHelp::Area() {
    int lines = 0;
    // One line for the title plus the group's own: the groups hold 8, 4, 1, 5 and 7 lines, 30 with
    // their titles, so the panel is 2 * 8 + 30 * 15 = 466 pixels high.
    for (const Group& group : Groups()) lines += 1 + static_cast<int>(group.lines.size());
    return {kLeft, kTop, kRight, kTop + 2 * kPadding + lines * kLineSpacing};
}

void DrawKeyHelp(Renderer& draw) {
    using namespace KeyHelp;
    const PixelRect area = Area();
    draw.FillRect(kOverlayBacking, area.left, area.top, area.right, area.bottom);
    // The steps of y must match the count in Area(), one kLineSpacing for a title and one for a
    // line, or the text runs past the backing.
    int y = kTop + kPadding;
    for (const Group& group : Groups()) {
        draw.DrawText(kLeft + kPadding, y, group.title, kTitleColor);
        y += kLineSpacing;
        for (const std::string& line : group.lines) {
            draw.DrawText(kLeft + kPadding + kIndent, y, line, kLineColor);
            y += kLineSpacing;
        }
    }
}

// Centred, counted with the console's generous character width.
void DrawGraphAreaHint(Renderer& draw) {
    using namespace KeyHelp;
    const std::string_view hint = kGraphAreaHint;
    const int width = static_cast<int>(static_cast<double>(hint.size()) * Console::kCharWidth);
    // Half of the width left over goes before the text: in the 768 pixels of the area, a width of
    // 600 leaves 168, so the text starts 84 pixels in, at x = 596.
    draw.DrawText(kHintArea.left + (kHintArea.right - kHintArea.left - width) / 2, kHintArea.top, hint, kHintColor);
}
