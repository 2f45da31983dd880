#include "engine/draw/frame_redraw.h"

#include <utility>

#include "engine/draw/renderer.h"

namespace {

long long Area(const PixelRect& rect) {
    return rect.IsEmpty() ? 0 : static_cast<long long>(rect.right - rect.left) * (rect.bottom - rect.top);
}

// Past this many the pairs are not worth weighing.
constexpr std::size_t kWeighedRects = 48;

}  // namespace

void JoinToFew(std::vector<PixelRect>& rects, std::size_t most) {
    if (rects.size() <= most) return;
    if (rects.size() > kWeighedRects || most <= 1) {
        PixelRect all;
        for (const PixelRect& rect : rects) all = all.Bound(rect);
        rects.assign(1, all);
        return;
    }
    while (rects.size() > most) {
        std::size_t bestI = 0;
        std::size_t bestJ = 1;
        long long bestGrowth = -1;
        for (std::size_t i = 0; i < rects.size(); ++i) {
            for (std::size_t j = i + 1; j < rects.size(); ++j) {
                const long long growth = Area(rects[i].Bound(rects[j])) - Area(rects[i]) - Area(rects[j]);
                if (bestGrowth < 0 || growth < bestGrowth) {
                    bestGrowth = growth;
                    bestI = i;
                    bestJ = j;
                }
            }
        }
        rects[bestI] = rects[bestI].Bound(rects[bestJ]);
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(bestJ));
    }
}

void FrameRedraw::DrawWhole(Renderer& renderer, int width, int height, void (*draw)()) {
    next.Start(width, height);
    renderer.ResetDrawArea();
    renderer.SetSignature(&next, true);
    draw();
    renderer.SetSignature(nullptr, false);
    changed.assign(1, PixelRect{0, 0, width, height});
}

const std::vector<PixelRect>& FrameRedraw::Draw(Renderer& renderer, int width, int height, void (*draw)()) {
    if (!known || !renderer.Caching()) {
        DrawWhole(renderer, width, height, draw);
    } else {
        next.Start(width, height);
        renderer.SetSignature(&next, false);
        draw();
        renderer.SetSignature(nullptr, false);
        changed = next.Differences(last);
        JoinToFew(changed, kMostPasses);
        for (const PixelRect& area : changed) {
            renderer.SetDrawArea(area);
            draw();
        }
        renderer.ResetDrawArea();
    }
    std::swap(last, next);
    known = true;
    return changed;
}
