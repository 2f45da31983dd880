/*
 * Sets rectangles of the colour or depth plane row by row. Both entry points clip to target.clip
 * first and stop when nothing is left, then hand a per-row painter to one shared loop, which
 * checks no bounds itself.
 */
#include "engine/draw/rect_fill.h"

#include <algorithm>

#include "engine/draw/pixel_span.h"

namespace {

template <class Pixel, class PaintRow>
void ForEachRow(Pixel* plane, int stride, const PixelRect& area, PaintRow paintRow) {
    // The area must not be empty: a negative width would wrap round to a huge count.
    const std::size_t width = static_cast<std::size_t>(area.right - area.left);
    for (int y = area.top; y < area.bottom; ++y) {
        // With a stride of 640, row 2 and left 5 start at element 2 * 640 + 5 = 1285.
        paintRow(plane + static_cast<std::size_t>(y) * stride + area.left, width);
    }
}

}  // namespace

void FillRect2D(const RasterTarget& target, const PixelRect& rect, std::uint32_t colour,
                bool ghost) {
    const PixelRect area = rect.Intersect(target.clip);
    if (area.IsEmpty()) return;
    if (ghost) {
        ForEachRow(target.color, target.stride, area,
                   [colour](std::uint32_t* row, std::size_t width) {
                       BlendHalfPixels(row, width, colour);
                   });
    } else {
        ForEachRow(
            target.color, target.stride, area,
            [colour](std::uint32_t* row, std::size_t width) { FillPixels(row, width, colour); });
    }
}

void ResetDepth(const RasterTarget& target, const PixelRect& rect) {
    const PixelRect area = rect.Intersect(target.clip);
    if (area.IsEmpty()) return;
    ForEachRow(target.depth, target.stride, area,
               [](float* row, std::size_t width) { std::fill(row, row + width, 0.0f); });
}
