#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/draw/pixel_rect.h"
#include "engine/platform/input.h"
#include "ui/view_panels.h"

class Renderer;

// One choice of the list: what it is, and a dimmer second line about it.
struct PortChooserEntry {
    std::string title;
    std::string detail;
};

// The list of ports laid over the 3D view. Up and Down (Home, End) move, Enter or a press on an
// entry chooses, P or Escape closes it without a choice. Long lists scroll to keep the chosen
// entry in sight.
class PortChooser {
public:
    enum class Answer { None, Chosen, Closed };

    void Open(std::vector<PortChooserEntry> entries, std::size_t selected);
    bool IsOpen() const { return open; }
    std::size_t Selected() const { return selected; }
    // One tick's keys and mouse while open.
    Answer Take(const InputState& input);
    // The entry shown at (x, y), or entries' size when none is.
    std::size_t EntryAt(int x, int y) const;
    // Within Area() only.
    void Draw(Renderer& draw) const;
    // The list's place over the view: as tall as the entries it shows, kVisible at most.
    PixelRect Area() const;

    static constexpr int kLeft = ViewPanels::kLeft;
    static constexpr int kTop = ViewPanels::kTop;
    static constexpr int kRight = ViewPanels::kRight;
    static constexpr int kVisible = 12;
    static constexpr int kHeaderHeight = 40;
    static constexpr int kEntryHeight = 30;
    static constexpr int kPadding = 8;

private:
    void Select(std::size_t index);

    std::vector<PortChooserEntry> entries;
    std::size_t selected = 0;
    std::size_t firstShown = 0;
    bool open = false;
    bool leftWasDown = false;
};
