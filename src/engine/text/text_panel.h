#pragma once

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

// The colours a panel line's box was composed with over a plain under.
struct PlainUnder {
    std::uint32_t under = 0;
    std::uint32_t background = 0;
    std::uint32_t text = 0;
    bool operator==(const PlainUnder&) const = default;
};

// One line of a panel: the mask of its text, and its box as composed over the plain under:
// most of a panel lies over one colour, where a line's pixels can be copied instead of blended.
struct PanelLine {
    std::string text;
    TextMask mask;
    std::vector<std::uint32_t> overPlain;  // empty until needed
    PlainUnder plain;
    PlainUnder missed;  // the other plain under asked for last, if any
};

// The lines of a panel, each rasterised once and kept while its text stays on the panel:
// lines that scroll keep theirs, only new texts are rasterised.
class TextPanelCache {
public:
    // One entry per line, valid until the next call.
    std::span<PanelLine* const> LinesFor(const Font& font, std::span<const std::string_view> lines);

private:
    const Font* maskFont = nullptr;
    std::vector<PanelLine> entries;  // the lines of the last call, in order
    std::vector<PanelLine> spare;
    std::vector<PanelLine*> shown;
};

// The colour most of the left edges of the fill's parts in `areas` hold, by majority vote: most
// of a panel lies over one colour, whose blends a line keeps. The fill lies within the frame.
std::uint32_t MostlyUnder(const Framebuffer& target, const PixelRect& fillArea, std::span<const PixelRect> areas);

// The panel, ghost-filled within `fillArea`, and its lines within `textClip` (a rectangle in
// the framebuffer holding the fill), pixel for pixel as the fill and the font would draw them;
// in one pass over the rows where the lines lie inside the fill and no two of them share a row.
// Where the under is `plainUnder`, the lines' blends over it are copied; any colour gives the
// same pixels, and one that most of the under holds the fewest blends.
void ComposeTextPanel(Framebuffer& target, const TextPanel& panel, const PixelRect& fillArea,
                      const PixelRect& textClip, std::span<PanelLine* const> lines, std::uint32_t plainUnder);

// As ComposeTextPanel with each of `parts` (inside `fill`, which holds every line, and not
// overlapping) as both its fill and its text clip; the lines are placed once for all of them.
void ComposeTextPanelParts(Framebuffer& target, const TextPanel& panel, const PixelRect& fill,
                           std::span<const PixelRect> parts, std::span<PanelLine* const> lines,
                           std::uint32_t plainUnder);
