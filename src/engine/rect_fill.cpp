/*
 * Fills a rectangle of the colour plane, or zeroes one in the depth plane, row by row after
 * cutting it to the target's clip.
 */
#include "engine/rect_fill.h"

#include <algorithm>

#include "engine/pixel_blend.h"

namespace {

// Right and bottom are exclusive: left 2, right 5 paints pixels 2, 3 and 4. `stride` counts
// elements, not bytes.
template <class Pixel, class Paint>
void ForEachRow(Pixel* plane, int stride, const PixelRect& area, Paint paint) {
    for (int y = area.top; y < area.bottom; ++y) {
        Pixel* row = plane + static_cast<std::size_t>(y) * stride;
        paint(row + area.left, row + area.right);
    }
}

}  // namespace

void FillRect2D(const RasterTarget& target, const PixelRect& rect, std::uint32_t colour, bool ghost) {
    // The row loop checks no bounds, so the clip must lie within the plane.
    const PixelRect area = rect.Intersect(target.clip);
    if (area.IsEmpty()) return;
    if (ghost) {
        ForEachRow(target.color, target.stride, area, [colour](std::uint32_t* first, std::uint32_t* end) {
            // Mixes with what is there, so overlapping ghost fills blend twice.
            for (std::uint32_t* pixel = first; pixel != end; ++pixel) *pixel = BlendHalf(colour, *pixel);
        });
    } else {
        ForEachRow(target.color, target.stride, area,
                   [colour](std::uint32_t* first, std::uint32_t* end) { std::fill(first, end, colour); });
    }
}

void ResetDepth(const RasterTarget& target, const PixelRect& rect) {
    const PixelRect area = rect.Intersect(target.clip);
    if (area.IsEmpty()) return;
    ForEachRow(target.depth, target.stride, area,
               [](float* first, float* end) { std::fill(first, end, 0.0f); });
}
