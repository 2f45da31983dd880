/*
 * Keeps a scrolling list of choices, turns each tick's input into a selection or an answer, and
 * draws the list. Open() fills it, Take() then runs once a tick until it answers Chosen or Closed,
 * and after Chosen Selected() gives the index. The selection moves through Select(), which also
 * scrolls; EntryAt() and Draw() both count rows from firstShown, so a press hits the row that is
 * seen.
 */
#include "ui/port_chooser.h"

#include <algorithm>
#include <utility>

#include "engine/color.h"
#include "engine/draw/renderer.h"
#include "ui/overlay_color.h"
#include "ui/text_fit.h"

namespace {

constexpr Color kTitleColor{255, 220, 110};
constexpr Color kEntryColor{230, 230, 230};
constexpr Color kDetailColor{150, 150, 160};
constexpr Color kSelectedBacking{60, 70, 110};
constexpr int kLineSpacing = 15;

// What fits on a line of the list.
std::string CutToLine(const std::string& text) {
    return CutToFit(text, CharactersIn(PortChooser::kRight - PortChooser::kLeft - 2 * PortChooser::kPadding));
}

}  // namespace

void PortChooser::Open(std::vector<PortChooserEntry> list, std::size_t current) {
    entries = std::move(list);
    open = true;
    // Reset before Select(), which scrolls on from the present firstShown.
    firstShown = 0;
    Select(current < entries.size() ? current : 0);
}

void PortChooser::Select(std::size_t index) {
    if (entries.empty()) return;
    selected = std::min(index, entries.size() - 1);
    const auto visible = static_cast<std::size_t>(kVisible);
    // Scrolls no further than needed: with 12 rows and firstShown at 0, selecting entry 15 makes
    // firstShown 4, so entries 4 to 15 show.
    if (selected < firstShown) firstShown = selected;
    if (selected >= firstShown + visible) firstShown = selected + 1 - visible;
}

PortChooser::Answer PortChooser::Take(const InputState& input) {
    const bool leftDown = input.MouseDown(0);
    const bool pressed = leftDown && !leftWasDown;
    // Noted even while the list is closed, so that a button already held when it opens does not
    // count as a press on an entry.
    leftWasDown = leftDown;
    if (!open) return Answer::None;
    if (input.KeyPressed(KeyCode::P) || input.KeyPressed(KeyCode::Escape)) {
        open = false;
        return Answer::Closed;
    }
    // At entry 0, selected - 1 would wrap to the largest value and Select() would clamp that to
    // the last entry.
    if (input.KeyPressed(KeyCode::Up) && selected > 0) Select(selected - 1);
    if (input.KeyPressed(KeyCode::Down)) Select(selected + 1);
    if (input.KeyPressed(KeyCode::Home)) Select(0);
    if (input.KeyPressed(KeyCode::End)) Select(entries.size());
    // entries.size() stands for "no entry", both without a new press and for a press outside the
    // rows; then only Enter can choose.
    const std::size_t pointed = pressed ? EntryAt(input.mouseX, input.mouseY) : entries.size();
    if (pointed < entries.size()) Select(pointed);
    if (entries.empty() || (!input.KeyPressed(KeyCode::Enter) && pointed == entries.size())) return Answer::None;
    open = false;
    return Answer::Chosen;
}

std::size_t PortChooser::EntryAt(int x, int y) const {
    const int listTop = kTop + kHeaderHeight;
    if (x < kLeft || x >= kRight || y < listTop) return entries.size();
    // y is not above listTop here, so the quotient is never negative before the cast; 65 pixels
    // below listTop is row 2.
    const auto row = static_cast<std::size_t>((y - listTop) / kEntryHeight);
    const std::size_t index = firstShown + row;
    if (row >= static_cast<std::size_t>(kVisible) || index >= entries.size()) return entries.size();
    return index;
}

PixelRect PortChooser::Area() const {
    const auto shown = std::min(entries.size(), static_cast<std::size_t>(kVisible));
    return {kLeft, kTop, kRight, kTop + kHeaderHeight + static_cast<int>(shown) * kEntryHeight + 4};
}

void PortChooser::Draw(Renderer& draw) const {
    draw.FillRect(kOverlayBacking, kLeft, kTop, kRight, Area().bottom);
    const int x = kLeft + kPadding;
    draw.DrawText(x, kTop + 5, "Choose the sensor's port", kTitleColor);
    draw.DrawText(x, kTop + 5 + kLineSpacing, "Up, Down, Enter or a click opens it; P or Escape: no change",
                  kDetailColor);
    const std::size_t end = std::min(entries.size(), firstShown + static_cast<std::size_t>(kVisible));
    for (std::size_t i = firstShown; i < end; ++i) {
        const int top = kTop + kHeaderHeight + static_cast<int>(i - firstShown) * kEntryHeight;
        if (i == selected) draw.FillRect(kSelectedBacking, kLeft + 2, top, kRight - 2, top + kEntryHeight - 1);
        draw.DrawText(x, top, CutToLine(entries[i].title), kEntryColor);
        draw.DrawText(x + 12, top + kLineSpacing - 1, CutToLine(entries[i].detail), kDetailColor);
    }
}
