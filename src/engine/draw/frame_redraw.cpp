#include "engine/draw/frame_redraw.h"

#include <algorithm>
#include <climits>
#include <tuple>
#include <utility>

#include "engine/draw/renderer.h"

namespace {

long long Area(const PixelRect& rect) {
    return rect.IsEmpty() ? 0 : static_cast<long long>(rect.right - rect.left) * (rect.bottom - rect.top);
}

// What joining two rectangles adds to the pixels drawn; less than nothing when they overlap.
long long Growth(const PixelRect& a, const PixelRect& b) { return Area(a.Bound(b)) - Area(a) - Area(b); }

void JoinAt(std::vector<PixelRect>& rects, std::size_t i, std::size_t j) {
    rects[i] = rects[i].Bound(rects[j]);
    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
}

// Of each rectangle, the partner after it in the list that adds the fewest pixels, the first
// such; kept up to date through joins, so that a join weighs a few pairs, not all of them.
class CheapestPartners {
public:
    explicit CheapestPartners(const std::vector<PixelRect>& joined)
        : rects(joined), areas(joined.size()), best(joined.size()) {
        for (std::size_t i = 0; i < rects.size(); ++i) areas[i] = Area(rects[i]);
        for (std::size_t i = 0; i < best.size(); ++i) Weigh(i);
    }
    // The rectangle whose join adds the fewest pixels, the first such (not the last, which
    // has no partner).
    std::size_t Cheapest() const {
        std::size_t cheapest = 0;
        for (std::size_t i = 1; i + 1 < best.size(); ++i) {
            if (best[i].growth < best[cheapest].growth) cheapest = i;
        }
        return cheapest;
    }
    std::size_t PartnerOf(std::size_t i) const { return best[i].partner; }
    long long GrowthOf(std::size_t i) const { return best[i].growth; }
    // After rectangle i took in rectangle j (i before j), which left the list.
    void Joined(std::size_t i, std::size_t j) {
        best.erase(best.begin() + static_cast<std::ptrdiff_t>(j));
        areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(j));
        areas[i] = Area(rects[i]);
        for (std::size_t k = 0; k < best.size(); ++k) {
            Best& each = best[k];
            if (each.partner == i || each.partner == j) {
                Weigh(k);
                continue;
            }
            if (each.partner > j) --each.partner;
            if (k >= i) continue;
            if (const long long growth = GrowthOfPair(k, i); growth < each.growth) each = {i, growth};
        }
        Weigh(i);
    }

private:
    struct Best {
        std::size_t partner = 0;
        long long growth = LLONG_MAX;
    };
    void Weigh(std::size_t i) {
        best[i] = {};
        for (std::size_t j = i + 1; j < rects.size(); ++j) {
            if (const long long growth = GrowthOfPair(i, j); growth < best[i].growth) best[i] = {j, growth};
        }
    }
    // Growth with the areas the rectangles have kept.
    long long GrowthOfPair(std::size_t i, std::size_t j) const {
        return Area(rects[i].Bound(rects[j])) - areas[i] - areas[j];
    }

    const std::vector<PixelRect>& rects;
    std::vector<long long> areas;  // of each rectangle
    std::vector<Best> best;
};

// While there are more than kWeighedRects, the neighbours whose join adds the fewest pixels,
// the first such, are joined. A join changes only the growths beside it.
void JoinNeighbours(std::vector<PixelRect>& rects) {
    if (rects.size() <= kWeighedRects) return;
    std::vector<long long> growths(rects.size() - 1);  // of each rectangle and the next
    for (std::size_t i = 0; i < growths.size(); ++i) growths[i] = Growth(rects[i], rects[i + 1]);
    while (rects.size() > kWeighedRects) {
        const auto cheapest = std::min_element(growths.begin(), growths.end());
        const auto best = static_cast<std::size_t>(cheapest - growths.begin());
        JoinAt(rects, best, best + 1);
        growths.erase(growths.begin() + static_cast<std::ptrdiff_t>(best));
        if (best < growths.size()) growths[best] = Growth(rects[best], rects[best + 1]);
        if (best > 0) growths[best - 1] = Growth(rects[best - 1], rects[best]);
    }
}

}  // namespace

void JoinToFew(std::vector<PixelRect>& rects, std::size_t most, long long joinPixels) {
    JoinNeighbours(rects);
    if (rects.size() < 2) return;
    CheapestPartners partners(rects);
    while (rects.size() > 1) {
        const std::size_t i = partners.Cheapest();
        if (rects.size() <= most && partners.GrowthOf(i) > joinPixels) return;
        const std::size_t j = partners.PartnerOf(i);
        JoinAt(rects, i, j);
        partners.Joined(i, j);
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
    Gather(renderer);
    if (areas.empty() && renderer.ChangedBeyondTiles().empty()) return;
    renderer.SetDrawAreas(areas);
    draw();
    renderer.ResetDrawArea();
}

// The areas drawn must not overlap; what is sent may, and is joined where a copy of a few
// pixels more costs less than another rectangle.
void FrameRedraw::Gather(const Renderer& renderer) {
    changed = next.Differences(last);
    areas = changed.size() <= kMostAreas ? changed : next.Differences(last, kMostAreas);
    // Column by column: a panel's changed characters stand above one another from line to
    // line, and the first joins weigh neighbours in the list.
    const std::size_t tiles = changed.size();
    const std::vector<PixelRect>& beyond = renderer.ChangedBeyondTiles();
    changed.insert(changed.end(), beyond.begin(), beyond.end());
    std::sort(changed.begin() + static_cast<std::ptrdiff_t>(tiles), changed.end(),
              [](const PixelRect& a, const PixelRect& b) { return std::tie(a.left, a.top) < std::tie(b.left, b.top); });
    JoinToFew(changed, kMostSent, kSentPixels);
}

// While nearly all of each frame changes, a pass that only signs would cost more than it
// saves: the frame is drawn whole, signing as it draws, and what changed sent.
const std::vector<PixelRect>& FrameRedraw::Draw(Renderer& renderer, int width, int height, void (*draw)()) {
    if (!known || !renderer.Caching()) {
        DrawWhole(renderer, width, height, draw);
        changed.assign(1, PixelRect{0, 0, width, height});
        mostlyChanging = false;  // a first frame tells nothing of the next
    } else {
        if (mostlyChanging) {
            DrawWhole(renderer, width, height, draw);
            Gather(renderer);
        } else {
            DrawChanged(renderer, width, height, draw);
        }
        long long area = 0;  // as the next frame would draw it in parts
        for (const PixelRect& rect : areas) area += Area(rect);
        mostlyChanging = area * kMostlyDenominator >= static_cast<long long>(width) * height * kMostlyNumerator;
    }
    std::swap(last, next);
    known = true;
    return changed;
}
