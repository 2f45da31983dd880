/*
 * Finds which parts of a kept panel changed since the frame before, and copies pixels between the
 * frame and the kept under. A frame calls Continue first; when that returns false, the under is
 * all zeros and no lines are kept, so TakeUnder and KeepLines have to fill them again. When it
 * returns true, ChangedBoxes has to run before KeepLines, which overwrites the lines it compares
 * with. The copies check no bounds and rely on parts lying inside the fill.
 */
#include "engine/text/kept_panel.h"

#include <algorithm>

#include "engine/draw/framebuffer.h"
#include "engine/text/font.h"

namespace {

// Changed characters this close together share a box: another box costs its rows a few calls.
constexpr int kJoinedGap = 8;
// Changed boxes this many lines apart, or fewer, in overlapping columns share a box.
constexpr int kStackedLines = 3;

bool SamePanel(const TextPanel& a, const TextPanel& b) {
    return a.rect == b.rect && a.background == b.background && a.textColour == b.textColour &&
           a.textLeft == b.textLeft && a.firstTop == b.firstTop && a.lineSpacing == b.lineSpacing;
}

}  // namespace

bool KeptPanel::Keepable(const TextPanel& panel, const PixelRect& fill, std::span<const std::string_view> lines,
                         const Font& font) {
    // The box around every glyph at the origin. Its height has to fit the line spacing, or
    // neighbouring lines could share pixel rows: ink from row 2 to row 14 needs a spacing of at
    // least 12. A font not yet loaded gives an empty box, so nothing is kept.
    const PixelRect ink = font.Reach(0, 0, 1);
    if (fill.IsEmpty() || ink.IsEmpty() || panel.lineSpacing < ink.bottom - ink.top) return false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        const PixelRect reach = font.Reach(panel.textLeft, panel.LineTop(i), lines[i].size());
        if (reach.Intersect(fill) != reach) return false;
    }
    return true;
}

bool KeptPanel::SameAs(const TextPanel& other, const PixelRect& otherFill, const Font& otherFont) const {
    return kept && SamePanel(panel, other) && fill == otherFill && font == &otherFont;
}

bool KeptPanel::Continue(const TextPanel& newPanel, const PixelRect& newFill, const Font& newFont,
                         std::uint64_t frame) {
    // A skipped frame breaks the chain, since the pixels beneath may have changed meanwhile: after
    // frame 7 only frame 8 continues, and frame 9 starts afresh.
    const bool continues = SameAs(newPanel, newFill, newFont) && lastFrame + 1 == frame;
    lastFrame = frame;
    if (continues) return true;
    ++generation;
    kept = true;
    panel = newPanel;
    fill = newFill;
    font = &newFont;
    under.assign(static_cast<std::size_t>(fill.right - fill.left) * (fill.bottom - fill.top), 0);
    lines.clear();
    return false;
}

std::vector<PixelRect> KeptPanel::Stacked(const std::vector<PixelRect>& boxes) const {
    const int reach = kStackedLines * panel.lineSpacing;
    std::vector<PixelRect> stacks;
    for (const PixelRect& box : boxes) {
        // Only the distance downwards is tested, which relies on the boxes coming top to bottom,
        // as ChangedBoxes gives them. With a line spacing of 15, a stack ending at row 30 takes a
        // box starting no lower than row 75.
        const auto below = std::find_if(stacks.begin(), stacks.end(), [&](const PixelRect& stack) {
            return stack.left < box.right && box.left < stack.right && box.top <= stack.bottom + reach;
        });
        if (below == stacks.end()) {
            stacks.push_back(box);
        } else {
            *below = below->Bound(box);
        }
    }
    return stacks;
}

std::vector<PixelRect> KeptPanel::ChangedBoxes(std::span<const std::string_view> newLines) const {
    std::vector<PixelRect> boxes;
    const int advance = font->Advance();
    for (std::size_t i = 0; i < std::max(lines.size(), newLines.size()); ++i) {
        const std::string_view before = i < lines.size() ? std::string_view(lines[i]) : std::string_view();
        const std::string_view now = i < newLines.size() ? newLines[i] : std::string_view();
        const std::size_t length = std::max(before.size(), now.size());
        // Characters past the end of the shorter line count as changed, so that what a shortened
        // line leaves behind gets a box too. From "12:05" to "12:17" characters 3 and 4 differ and
        // form one run.
        const auto differs = [&](std::size_t c) { return c >= before.size() || c >= now.size() || before[c] != now[c]; };
        PixelRect line;  // the box of the line's changes so far
        for (std::size_t c = 0; c < length; ++c) {
            if (!differs(c)) continue;
            const std::size_t first = c;
            while (c < length && differs(c)) ++c;
            const PixelRect box =
                font->Reach(panel.textLeft + static_cast<int>(first) * advance, panel.LineTop(i), c - first).Intersect(fill);
            if (box.IsEmpty()) continue;
            // Glyphs may reach beyond their advance, so boxes of nearby runs can overlap; joining
            // them keeps the line's boxes apart.
            if (!line.IsEmpty() && box.left > line.right + kJoinedGap) {
                boxes.push_back(line);
                line = {};
            }
            line = line.Bound(box);
        }
        if (!line.IsEmpty()) boxes.push_back(line);
    }
    return boxes;
}

void KeptPanel::TakeUnder(const Framebuffer& frame, const PixelRect& part) {
    const std::size_t width = static_cast<std::size_t>(fill.right - fill.left);
    for (int y = part.top; y < part.bottom; ++y) {
        const std::uint32_t* row = frame.color.data() + static_cast<std::size_t>(y) * frame.width;
        // The under is indexed from the fill's corner: in a fill 100 wide at (10, 20), frame pixel
        // (15, 22) is entry 205.
        std::copy(row + part.left, row + part.right,
                  under.begin() + static_cast<std::ptrdiff_t>((y - fill.top) * width + (part.left - fill.left)));
    }
}

void KeptPanel::PutUnder(Framebuffer& frame, const PixelRect& part) const {
    const std::size_t width = static_cast<std::size_t>(fill.right - fill.left);
    for (int y = part.top; y < part.bottom; ++y) {
        const auto from = under.begin() + static_cast<std::ptrdiff_t>((y - fill.top) * width + (part.left - fill.left));
        std::copy(from, from + (part.right - part.left),
                  frame.color.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * frame.width + part.left));
    }
}

void KeptPanel::KeepLines(std::span<const std::string_view> newLines) {
    lines.resize(newLines.size());
    for (std::size_t i = 0; i < newLines.size(); ++i) {
        if (lines[i] != newLines[i]) lines[i].assign(newLines[i]);
    }
}
