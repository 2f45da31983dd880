#pragma once

#include <algorithm>

// A rectangle of pixels; right and bottom are exclusive. Empty when either side is not
// positive.
struct PixelRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    constexpr bool IsEmpty() const { return right <= left || bottom <= top; }
    constexpr PixelRect Intersect(const PixelRect& o) const {
        return {std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
                std::min(bottom, o.bottom)};
    }
    // The smallest rectangle holding both.
    constexpr PixelRect Bound(const PixelRect& o) const {
        if (IsEmpty()) return o;
        if (o.IsEmpty()) return *this;
        return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right),
                std::max(bottom, o.bottom)};
    }
    constexpr bool operator==(const PixelRect&) const = default;
};

// Hands `each` the parts of `rect` outside `hole`: at most four rectangles, none overlapping.
template <class Each>
void EachPartOutside(const PixelRect& rect, const PixelRect& hole, Each each) {
    const PixelRect cut = rect.Intersect(hole);
    if (cut.IsEmpty()) {
        if (!rect.IsEmpty()) each(rect);
        return;
    }
    const PixelRect parts[] = {{rect.left, rect.top, rect.right, cut.top},
                               {rect.left, cut.bottom, rect.right, rect.bottom},
                               {rect.left, cut.top, cut.left, cut.bottom},
                               {cut.right, cut.top, rect.right, cut.bottom}};
    for (const PixelRect& part : parts) {
        if (!part.IsEmpty()) each(part);
    }
}
