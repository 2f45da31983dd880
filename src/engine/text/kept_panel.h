#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/draw/pixel_rect.h"
#include "engine/text/text_panel.h"

class Font;
struct Framebuffer;

// A see-through panel's lines and what lies under them, kept from one frame to the next, so
// that a frame in which only some characters changed composes those characters' boxes alone,
// over the kept under, instead of drawing everything beneath the whole panel again.
//
// Kept only while the panel is drawn every frame in the same place and way, its lines inside
// its fill and each line's glyphs in rows of its own: then each pixel of the fill depends on
// the under and the one line whose rows hold it, and only through the characters whose glyph
// box holds the pixel.
class KeptPanel {
public:
    // Whether a panel with these lines can be kept.
    static bool Keepable(const TextPanel& panel, const PixelRect& fill, std::span<const std::string_view> lines,
                         const Font& font);

    // Starts frame number `frame` with the panel; true when the frame before kept this same
    // panel, so that the fill shows the kept lines over the kept under. Otherwise the keeping
    // starts afresh under a new generation: the frame is to draw the whole fill.
    bool Continue(const TextPanel& panel, const PixelRect& fill, const Font& font, std::uint64_t frame);
    void Drop() { kept = false; }
    // Changes whenever the keeping starts afresh.
    std::uint64_t Generation() const { return generation; }

    // The boxes, inside the fill and not overlapping, of the characters in which `lines`
    // differ from the kept ones.
    std::vector<PixelRect> ChangedBoxes(std::span<const std::string_view> lines) const;
    // The boxes stood one above another where their columns overlap and few lines lie between,
    // to be sent: the characters that change from frame to frame stand at the same places line
    // after line (the digits of numbers that move), and a column costs about as much to send
    // as one of its boxes. Composed, a box's rows each cost a read from memory: those stay
    // apart.
    std::vector<PixelRect> Stacked(const std::vector<PixelRect>& boxes) const;

    // The frame's pixels within `part` (inside the fill) as the under there.
    void TakeUnder(const Framebuffer& frame, const PixelRect& part);
    // The kept under back into the frame within `part`.
    void PutUnder(Framebuffer& frame, const PixelRect& part) const;
    void KeepLines(std::span<const std::string_view> lines);

    // The colour most of the under holds, as last found over a whole fill.
    std::uint32_t plain = 0;

private:
    bool SameAs(const TextPanel& other, const PixelRect& otherFill, const Font& otherFont) const;

    bool kept = false;
    std::uint64_t lastFrame = 0;
    std::uint64_t generation = 0;
    TextPanel panel;
    PixelRect fill;
    const Font* font = nullptr;
    std::vector<std::uint32_t> under;  // the fill's pixels, row by row
    std::vector<std::string> lines;
};
