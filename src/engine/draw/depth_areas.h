#pragma once

#include <array>
#include <cstddef>

#include "engine/draw/pixel_rect.h"

// Where depth may have been written, as a few rectangles rather than one bound, so that a
// reset clears little more than what was drawn: a figure in the middle of the view and an
// inset in its corner stay apart.
class DepthAreas {
public:
    // Joins the first rectangle it overlaps, or comes in as one of its own while there is room.
    void Add(const PixelRect& area) {
        if (area.IsEmpty()) return;
        for (std::size_t i = 0; i < count; ++i) {
            if (!rects[i].Intersect(area).IsEmpty()) {
                rects[i] = rects[i].Bound(area);
                return;
            }
        }
        if (count < rects.size()) {
            rects[count++] = area;
        } else {
            rects[count - 1] = rects[count - 1].Bound(area);
        }
    }

    // Hands each part within `area` to `reset`, and forgets the rectangles wholly within it.
    template <class Reset>
    void Take(const PixelRect& area, Reset reset) {
        for (std::size_t i = 0; i < count;) {
            const PixelRect part = rects[i].Intersect(area);
            if (!part.IsEmpty()) reset(part);
            if (part == rects[i]) {
                rects[i] = rects[--count];
            } else {
                ++i;
            }
        }
    }

private:
    std::array<PixelRect, 4> rects;
    std::size_t count = 0;
};
