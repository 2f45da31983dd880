#pragma once

#include <cstdint>
#include <vector>

#include "engine/color.h"
#include "engine/draw/pixel_rect.h"

struct Framebuffer;

// What a text's glyphs leave, kept so that the text can be laid over any background again
// without rasterising it: the coverage of the first glyph over each pixel, and, in drawing
// order, the coverage of every later glyph that reaches a pixel already drawn over.
// Positions are relative to the text's top-left corner.
struct TextMask {
    struct Overdraw {
        int x;
        int y;
        std::uint8_t coverage;
    };

    PixelRect bounds;
    std::vector<std::uint8_t> coverage;  // bounds' width times height, row by row
    std::vector<Overdraw> overdraws;

    int Width() const { return bounds.right - bounds.left; }
    int Height() const { return bounds.bottom - bounds.top; }
    // Adds one glyph pixel; 0 leaves the pixel as it is and 255 over 255 changes nothing.
    void Cover(int x, int y, std::uint8_t amount) {
        if (amount == 0) return;
        std::uint8_t& cell = coverage[static_cast<std::size_t>(y - bounds.top) * Width() + (x - bounds.left)];
        if (cell == 0) {
            cell = amount;
        } else if (cell != 255) {
            overdraws.push_back({x, y, amount});
        }
    }
};

// The mask's pixels in row `frameY` of the framebuffer, with the text's corner at (left, top),
// blended in `colour` as the font blends them (first glyphs only). Clipped to `clip`, which
// lies within the framebuffer.
void BlendTextMaskRow(Framebuffer& target, const PixelRect& clip, int left, int top, const TextMask& mask,
                      int frameY, Color colour);
// The later glyphs, after every row has had its first.
void BlendTextMaskOverdraws(Framebuffer& target, const PixelRect& clip, int left, int top, const TextMask& mask,
                            Color colour);
// The whole text, pixel for pixel as the font draws it, within `clip`.
void DrawTextMask(Framebuffer& target, const PixelRect& clip, int left, int top, const TextMask& mask,
                  Color colour);
