#pragma once

#include <algorithm>
#include <array>
#include <cstddef>

#include "engine/draw/pixel_rect.h"

// Where depth may have been written, as a few rectangles rather than one bound, so that a
// reset clears little more than what was drawn: a figure in the middle of the view and an
// inset in its corner stay apart.
class DepthAreas {
public:
    // Comes in as a rectangle of its own (unless one holds it already); when there is no room,
    // the two rectangles, the new one among them, whose bound adds least to what they cover
    // are joined: rectangles that overlap first, far ones last.
    void Add(const PixelRect& area) {
        if (area.IsEmpty()) return;
        for (std::size_t i = 0; i < count; ++i) {
            if (rects[i].Intersect(area) == area) return;
        }
        if (count < rects.size()) {
            rects[count++] = area;
            return;
        }
        std::array<PixelRect, kCount + 1> all;
        std::copy(rects.begin(), rects.end(), all.begin());
        all[kCount] = area;
        std::size_t first = 0;
        std::size_t second = 1;
        long long leastAdded = Added(all[0], all[1]);
        for (std::size_t i = 0; i < all.size(); ++i) {
            for (std::size_t j = i + 1; j < all.size(); ++j) {
                const long long added = Added(all[i], all[j]);
                if (added < leastAdded) {
                    leastAdded = added;
                    first = i;
                    second = j;
                }
            }
        }
        all[first] = all[first].Bound(all[second]);
        all[second] = all[kCount];
        std::copy(all.begin(), all.begin() + kCount, rects.begin());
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
    static constexpr std::size_t kCount = 4;

    static long long Size(const PixelRect& rect) {
        return static_cast<long long>(rect.right - rect.left) * (rect.bottom - rect.top);
    }
    // What joining two rectangles covers that neither did (less what they share).
    static long long Added(const PixelRect& a, const PixelRect& b) { return Size(a.Bound(b)) - Size(a) - Size(b); }

    std::array<PixelRect, kCount> rects;
    std::size_t count = 0;
};
