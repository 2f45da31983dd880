/*
 * Blends a ready-made text mask into a framebuffer in one colour. DrawTextMask takes the mask's
 * rows first and its overdraws last; a caller going row by row has to keep that order, because
 * each blend depends on what the pixel already holds. The clip has to lie within the framebuffer,
 * as nothing else bounds the writes.
 */
#include "engine/text/text_mask.h"

#include <algorithm>

#include "engine/draw/framebuffer.h"
#include "engine/draw/pixel_blend.h"

void BlendTextMaskRow(Framebuffer& target, const PixelRect& clip, int left, int top, const TextMask& mask,
                      int frameY, Color colour) {
    // Takes off both the text's top and the mask's own offset: with top 100 and bounds.top 3,
    // frame row 105 is mask row 2.
    const int maskRow = frameY - top - mask.bounds.top;
    if (frameY < clip.top || frameY >= clip.bottom || maskRow < 0 || maskRow >= mask.Height()) return;
    const int originX = left + mask.bounds.left;
    const int first = std::max(0, clip.left - originX);
    const int end = std::min(mask.Width(), clip.right - originX);
    const std::uint8_t* coverage = mask.coverage.data() + static_cast<std::size_t>(maskRow) * mask.Width();
    std::uint32_t* pixels = target.color.data() + static_cast<std::size_t>(frameY) * target.width + originX;
    const std::uint32_t solid = colour.Packed();
    for (int column = first; column < end; ++column) {
        if (coverage[column] != 0) pixels[column] = BlendCoverage(solid, pixels[column], coverage[column]);
    }
}

void BlendTextMaskOverdraws(Framebuffer& target, const PixelRect& clip, int left, int top, const TextMask& mask,
                            Color colour) {
    const std::uint32_t solid = colour.Packed();
    for (const TextMask::Overdraw& overdraw : mask.overdraws) {
        // Overdraws are placed from the text's corner, not from the corner of the mask's bounds as
        // the coverage is.
        const int x = left + overdraw.x;
        const int y = top + overdraw.y;
        if (x < clip.left || y < clip.top || x >= clip.right || y >= clip.bottom) continue;
        std::uint32_t& pixel = target.color[static_cast<std::size_t>(y) * target.width + x];
        pixel = BlendCoverage(solid, pixel, overdraw.coverage);
    }
}

void DrawTextMask(Framebuffer& target, const PixelRect& clip, int left, int top, const TextMask& mask,
                  Color colour) {
    for (int y = top + mask.bounds.top; y < top + mask.bounds.bottom; ++y) {
        BlendTextMaskRow(target, clip, left, top, mask, y, colour);
    }
    BlendTextMaskOverdraws(target, clip, left, top, mask, colour);
}
