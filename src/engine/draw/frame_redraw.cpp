#include "engine/draw/frame_redraw.h"

#include <utility>

#include "engine/draw/renderer.h"

namespace {

long long Area(const PixelRect& rect) {
    return rect.IsEmpty() ? 0 : static_cast<long long>(rect.right - rect.left) * (rect.bottom - rect.top);
}

// What joining two rectangles adds to the pixels drawn; less than nothing when they overlap.
long long Growth(const PixelRect& a, const PixelRect& b) { return Area(a.Bound(b)) - Area(a) - Area(b); }

// Past this many only neighbours in the list, which runs row by row, are weighed.
constexpr std::size_t kWeighedRects = 32;

void JoinAt(std::vector<PixelRect>& rects, std::size_t i, std::size_t j) {
    rects[i] = rects[i].Bound(rects[j]);
    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
}

}  // namespace

void JoinToFew(std::vector<PixelRect>& rects, std::size_t most, long long passPixels) {
    while (rects.size() > kWeighedRects) {
        std::size_t best = 0;
        long long bestGrowth = Growth(rects[0], rects[1]);
        for (std::size_t i = 1; i + 1 < rects.size(); ++i) {
            if (const long long growth = Growth(rects[i], rects[i + 1]); growth < bestGrowth) {
                best = i;
                bestGrowth = growth;
            }
        }
        JoinAt(rects, best, best + 1);
    }
    while (rects.size() > 1) {
        std::size_t bestI = 0;
        std::size_t bestJ = 1;
        long long bestGrowth = Growth(rects[0], rects[1]);
        for (std::size_t i = 0; i < rects.size(); ++i) {
            for (std::size_t j = i + 1; j < rects.size(); ++j) {
                if (const long long growth = Growth(rects[i], rects[j]); growth < bestGrowth) {
                    bestI = i;
                    bestJ = j;
                    bestGrowth = growth;
                }
            }
        }
        if (rects.size() <= most && bestGrowth > passPixels) return;
        JoinAt(rects, bestI, bestJ);
    }
}

void FrameRedraw::DrawWhole(Renderer& renderer, int width, int height, void (*draw)()) {
    next.Start(width, height);
    renderer.ResetDrawArea();
    renderer.SetSignature(&next, true);
    draw();
    renderer.SetSignature(nullptr, false);
    next.Finish();
}

void FrameRedraw::DrawChanged(Renderer& renderer, int width, int height, void (*draw)()) {
    next.Start(width, height);
    renderer.SetSignature(&next, false);
    draw();
    renderer.SetSignature(nullptr, false);
    next.Finish();
    Gather();
    for (const PixelRect& area : passes) {
        renderer.SetDrawArea(area);
        draw();
    }
    renderer.ResetDrawArea();
}

// A pass costs as much as many pixels, a rectangle sent little more than its own: what is
// sent is joined much less than what is drawn.
void FrameRedraw::Gather() {
    changed = next.Differences(last);
    JoinToFew(changed, kMostSent, kSentPixels);
    passes = changed;
    JoinToFew(passes, kMostPasses, kPassPixels);
}

// While most of each frame changes, as it does live, a pass that only signs would cost more
// than it saves: the frame is drawn whole, signing as it draws, and what changed sent.
const std::vector<PixelRect>& FrameRedraw::Draw(Renderer& renderer, int width, int height, void (*draw)()) {
    if (!known || !renderer.Caching()) {
        DrawWhole(renderer, width, height, draw);
        changed.assign(1, PixelRect{0, 0, width, height});
        mostlyChanging = false;  // a first frame tells nothing of the next
    } else {
        if (mostlyChanging) {
            DrawWhole(renderer, width, height, draw);
            Gather();
        } else {
            DrawChanged(renderer, width, height, draw);
        }
        long long area = 0;  // as the next frame would draw it in passes
        for (const PixelRect& rect : passes) area += Area(rect);
        mostlyChanging = area * kMostlyDenominator >= static_cast<long long>(width) * height * kMostlyNumerator;
    }
    std::swap(last, next);
    known = true;
    return changed;
}
