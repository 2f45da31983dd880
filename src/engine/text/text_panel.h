#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/color.h"
#include "engine/draw/pixel_rect.h"
#include "engine/text/text_mask.h"

class Font;
struct Framebuffer;

// Lines of text over a see-through panel: what a ghost fill of the panel followed by one text
// per line leaves, line i with its top-left corner at (textLeft, firstTop + i * lineSpacing).
struct TextPanel {
    PixelRect rect;
    Color background;
    Color textColour;
    int textLeft = 0;
    int firstTop = 0;
    int lineSpacing = 0;

    int LineTop(std::size_t line) const { return firstTop + static_cast<int>(line) * lineSpacing; }
};

// What a panel line over one pixel colour, `under`, turns into: most of a panel lies over a
// plain background, where a line's pixels can be copied instead of blended.
struct PlainUnder {
    std::uint32_t under = 0;
    std::uint32_t background = 0;
    std::uint32_t text = 0;
    bool operator==(const PlainUnder&) const = default;
};

// Every coverage of the text over one under pixel, ghost-filled first.
using UnderTable = std::array<std::uint32_t, 256>;
UnderTable MakeUnderTable(const PlainUnder& under);

// Tables for the colours that keep turning up under a panel's text (the flat faces of a
// figure, say), so that a run of pixels over one colour is looked up instead of blended.
class UnderTables {
public:
    // The table for `under`, or null the first time a colour misses its slot: a colour is
    // worth a table only once it comes again.
    const UnderTable* Find(const PlainUnder& under);
    // The table for `under` if there is one, leaving the slots as they are.
    const UnderTable* Peek(const PlainUnder& under) const;

private:
    struct Slot {
        PlainUnder key;
        bool filled = false;
        std::uint32_t waiting = 0;  // the colour that missed last
        UnderTable table;
    };
    static constexpr int kSlotBits = 6;
    static std::size_t SlotOf(std::uint32_t colour) { return (colour * 2654435761u) >> (32 - kSlotBits); }
    std::array<Slot, std::size_t{1} << kSlotBits> slots;
};

// One line of a panel: the mask of its text, and its box as composed over the plain under.
struct PanelLine {
    std::string text;
    TextMask mask;
    std::vector<std::uint32_t> overPlain;  // empty until needed
    PlainUnder plain;
};

// The lines of a panel, each rasterised once and kept while its text stays on the panel:
// lines that scroll keep theirs, only new texts are rasterised.
class TextPanelCache {
public:
    // One entry per line, valid until the next call.
    std::span<PanelLine* const> LinesFor(const Font& font, std::span<const std::string_view> lines);
    UnderTables& Tables() { return tables; }

private:
    const Font* maskFont = nullptr;
    std::vector<PanelLine> entries;  // the lines of the last call, in order
    std::vector<PanelLine> spare;
    std::vector<PanelLine*> shown;
    UnderTables tables;
};

// The panel, ghost-filled within `fillArea`, and its lines within `textClip` (a rectangle in
// the framebuffer holding the fill), pixel for pixel as the fill and the font would draw them;
// in one pass over the rows where the lines lie inside the fill and no two of them share a row.
void ComposeTextPanel(Framebuffer& target, const TextPanel& panel, const PixelRect& fillArea,
                      const PixelRect& textClip, std::span<PanelLine* const> lines, UnderTables& tables);
