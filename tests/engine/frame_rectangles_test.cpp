// The rectangles a frame is redrawn and sent in: the drawn ones never overlap (a ghost blended
// twice would show) and hold every moved tile, however scattered the tiles and however few
// rectangles are allowed; the sent ones are joined until no join is cheap.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/draw/frame_redraw.h"
#include "engine/draw/frame_signature.h"

namespace {

constexpr int kTile = FrameSignature::kTile;
// Neither side a whole number of tiles: the last column and row are cut.
constexpr int kWidth = 300;
constexpr int kHeight = 200;
constexpr int kColumns = (kWidth + kTile - 1) / kTile;
constexpr int kRows = (kHeight + kTile - 1) / kTile;

long long Area(const PixelRect& rect) {
    return rect.IsEmpty() ? 0 : static_cast<long long>(rect.right - rect.left) * (rect.bottom - rect.top);
}

PixelRect TileRect(int column, int row) {
    return PixelRect{column * kTile, row * kTile, (column + 1) * kTile, (row + 1) * kTile}.Intersect(
        {0, 0, kWidth, kHeight});
}

struct Pattern {
    const char* what;
    std::function<bool(int column, int row)> moved;
};

// What is wrong with `rects` as the moved tiles of `pattern` in at most `most` rectangles.
std::string CheckRects(const Pattern& pattern, const std::vector<PixelRect>& rects, std::size_t most) {
    if (rects.size() > most) return std::to_string(rects.size()) + " rectangles";
    for (std::size_t i = 0; i < rects.size(); ++i) {
        if (rects[i].IsEmpty() || rects[i].Intersect({0, 0, kWidth, kHeight}) != rects[i]) {
            return "a rectangle off the frame";
        }
        for (std::size_t j = i + 1; j < rects.size(); ++j) {
            if (!rects[i].Intersect(rects[j]).IsEmpty()) return "two rectangles overlap";
        }
    }
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            long long covered = 0;  // the rectangles do not overlap, so their parts add up
            for (const PixelRect& rect : rects) covered += Area(rect.Intersect(TileRect(column, row)));
            const std::string tile = "tile (" + std::to_string(column) + ", " + std::to_string(row) + ")";
            if (pattern.moved(column, row) && covered != Area(TileRect(column, row))) return tile + " not covered";
            if (!pattern.moved(column, row) && covered != 0 && most == SIZE_MAX) return tile + " covered unmoved";
        }
    }
    return {};
}

TEST(FrameRectangles, DrawnOnesHoldEveryMovedTileApartAndNoMoreThanAllowed) {
    std::mt19937 random(21);
    std::vector<bool> scattered(kColumns * kRows);
    for (std::size_t i = 0; i < scattered.size(); ++i) scattered[i] = random() % 3 == 0;
    const Pattern patterns[] = {
        {"one tile", [](int column, int row) { return column == 4 && row == 3; }},
        {"the cut corner", [](int column, int row) { return column == kColumns - 1 && row == kRows - 1; }},
        {"a checkerboard", [](int column, int row) { return (column + row) % 2 == 0; }},
        {"a ring", [](int column, int row) {
             return (column == 1 || column == 7 || row == 1 || row == 5) && column >= 1 && column <= 7 && row >= 1 &&
                    row <= 5;
         }},
        {"a staircase", [](int column, int row) { return column >= row && column <= row + 2; }},
        {"scattered", [&scattered](int column, int row) { return scattered[row * kColumns + column]; }},
        {"everything", [](int, int) { return true; }},
    };
    for (const Pattern& pattern : patterns) {
        FrameSignature before;
        FrameSignature after;
        before.Start(kWidth, kHeight);
        after.Start(kWidth, kHeight);
        for (int row = 0; row < kRows; ++row) {
            for (int column = 0; column < kColumns; ++column) {
                if (pattern.moved(column, row)) after.Add(TileRect(column, row), 1);
            }
        }
        after.Finish();
        before.Finish();
        for (const std::size_t most : {SIZE_MAX, std::size_t{12}, std::size_t{3}, std::size_t{1}}) {
            EXPECT_EQ(CheckRects(pattern, after.Differences(before, most), most), "")
                << pattern.what << ", at most " << most;
        }
    }
}

bool Holds(const PixelRect& outer, const PixelRect& inner) { return outer.Bound(inner) == outer; }

// Each join changes what the others would cost: a wrong account of it leaves cheap joins.
TEST(FrameRectangles, SentOnesAreJoinedUntilFewEnoughAndNoJoinIsCheap) {
    std::mt19937 random(7);
    const auto coordinate = [&random](int size) { return static_cast<int>(random() % size); };
    // Spread wide, and crowded so that many overlap.
    std::vector<std::pair<int, int>> sets = {{2, 1200}, {20, 1200}, {45, 1200}};
    for (int crowded = 0; crowded < 20; ++crowded) sets.emplace_back(30 + crowded, 250);
    for (const auto& [count, spread] : sets) {
        std::vector<PixelRect> rects;
        for (int i = 0; i < count; ++i) {
            const int left = coordinate(spread);
            const int top = coordinate(spread * 7 / 12);
            rects.push_back({left, top, left + 1 + coordinate(90), top + 1 + coordinate(60)});
        }
        for (const std::size_t most : {std::size_t{24}, std::size_t{5}}) {
            for (const long long joinPixels : {0LL, 2048LL, 20'000LL}) {
                SCOPED_TRACE(std::to_string(count) + " rectangles over " + std::to_string(spread) + ", at most " +
                             std::to_string(most) + ", joined for " + std::to_string(joinPixels));
                std::vector<PixelRect> joined = rects;
                JoinToFew(joined, most, joinPixels);
                EXPECT_LE(joined.size(), most);
                for (const PixelRect& rect : rects) {
                    EXPECT_TRUE(std::any_of(joined.begin(), joined.end(),
                                            [&rect](const PixelRect& j) { return Holds(j, rect); }));
                }
                for (std::size_t i = 0; i < joined.size(); ++i) {
                    for (std::size_t j = i + 1; j < joined.size(); ++j) {
                        const long long growth = Area(joined[i].Bound(joined[j])) - Area(joined[i]) - Area(joined[j]);
                        EXPECT_GT(growth, joinPixels) << "rectangles " << i << " and " << j << " join cheaply";
                    }
                }
            }
        }
    }
}

// Neighbours joined as JoinToFew's rule says, each join weighed afresh, down to kWeighedRects.
std::vector<PixelRect> NeighboursJoinedByTheRule(std::vector<PixelRect> rects) {
    const auto growth = [&rects](std::size_t i) {
        return Area(rects[i].Bound(rects[i + 1])) - Area(rects[i]) - Area(rects[i + 1]);
    };
    while (rects.size() > kWeighedRects) {
        std::size_t best = 0;
        for (std::size_t i = 1; i + 1 < rects.size(); ++i) best = growth(i) < growth(best) ? i : best;
        rects[best] = rects[best].Bound(rects[best + 1]);
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(best) + 1);
    }
    return rects;
}

// However the joins of neighbours are kept account of, each is the cheapest then, the first
// such; with no join cheap enough beyond them, they are all there is.
TEST(FrameRectangles, SentOnesJoinTheCheapestNeighboursEachTime) {
    std::mt19937 random(11);
    const auto coordinate = [&random](int size) { return static_cast<int>(random() % size); };
    for (const std::size_t count : {kWeighedRects + 1, kWeighedRects + 8, 2 * kWeighedRects, 5 * kWeighedRects}) {
        std::vector<PixelRect> rects;
        for (std::size_t i = 0; i < count; ++i) {
            const int left = coordinate(1280);
            const int top = coordinate(768);
            rects.push_back({left, top, left + 1 + coordinate(64), top + 1 + coordinate(64)});
        }
        std::vector<PixelRect> joined = rects;
        JoinToFew(joined, kWeighedRects, LLONG_MIN);
        EXPECT_EQ(joined, NeighboursJoinedByTheRule(rects)) << count << " rectangles";
    }
}

}  // namespace
