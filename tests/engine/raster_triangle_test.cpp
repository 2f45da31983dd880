// Which pixels a triangle fills, against the rule itself worked out pixel by pixel: a pixel
// is filled where its centre lies inside the triangle, corners snapped to 1/256 pixel, and a
// centre on an edge belongs to the triangle only on a top or left edge. Triangles of every
// shape: small, slivers, with level and upright edges, centres exactly on edges, far larger
// than the target and clipped.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/draw/raster_triangle.h"

namespace {

constexpr int kSide = 48;
constexpr std::uint32_t kBackground = 0xFF000000u;
constexpr std::uint32_t kFill = 0xFF00FF00u;

struct Point {
    std::int64_t x;
    std::int64_t y;
};

Point Snapped(const ScreenVertex& v) { return {std::llround(double{v.x} * 256), std::llround(double{v.y} * 256)}; }

// The rule, one pixel at a time.
bool Covers(Point a, Point b, Point c, int x, int y) {
    std::int64_t area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    if (area == 0) return false;
    if (area < 0) std::swap(b, c);
    const Point centre{x * 256 + 128, y * 256 + 128};
    const Point corners[3] = {a, b, c};
    for (int i = 0; i < 3; ++i) {
        const Point from = corners[i];
        const Point to = corners[(i + 1) % 3];
        const std::int64_t alongX = from.y - to.y;
        const std::int64_t alongY = to.x - from.x;
        const std::int64_t value = alongX * (centre.x - from.x) + alongY * (centre.y - from.y);
        const bool topOrLeft = alongX > 0 || (alongX == 0 && alongY > 0);
        if (value < (topOrLeft ? 0 : 1)) return false;
    }
    return true;
}

// The first pixel where the rasteriser and the rule disagree; empty when none does.
std::string FirstDisagreement(const ScreenVertex (&v)[3], const PixelRect& clip) {
    std::vector<std::uint32_t> color(kSide * kSide, kBackground);
    std::vector<float> depth(kSide * kSide, 0.0f);
    Paint paint;
    paint.colour = kFill;
    RasterTriangle({color.data(), depth.data(), kSide, clip, false}, v[0], v[1], v[2], paint, Facing::Both);
    const Point a = Snapped(v[0]);
    const Point b = Snapped(v[1]);
    const Point c = Snapped(v[2]);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const bool inClip = x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
            const bool filled = color[static_cast<std::size_t>(y) * kSide + x] == kFill;
            if (filled != (inClip && Covers(a, b, c, x, y))) {
                return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") " + (filled ? "filled" : "left");
            }
        }
    }
    return {};
}

ScreenVertex At(float x, float y) { return {x, y, 1.0f, 0.0f, 0.0f}; }

TEST(RasterTriangle, FillsThePixelsTheRuleSaysInEveryShape) {
    std::mt19937 random(21);
    const auto uniform = [&random](float low, float high) { return std::uniform_real_distribution<float>(low, high)(random); };
    const auto onGrid = [&random](int low, int high) { return static_cast<float>(std::uniform_int_distribution<int>(low, high)(random)) + 0.5f; };
    const PixelRect whole{0, 0, kSide, kSide};
    const PixelRect part{5, 9, 31, 40};
    for (int i = 0; i < 1200; ++i) {
        ScreenVertex v[3];
        const int shape = i % 6;
        for (ScreenVertex& corner : v) {
            switch (shape) {
                case 0: corner = At(uniform(-4, 52), uniform(-4, 52)); break;                  // anywhere near
                case 1: corner = At(onGrid(-2, 50), onGrid(-2, 50)); break;                    // on pixel centres
                case 2: corner = At(uniform(-3e4f, 3e4f), uniform(-3e4f, 3e4f)); break;        // far larger
                case 3: corner = At(std::round(uniform(-4, 52)), std::round(uniform(-4, 52))); break;  // on pixel corners
                default: corner = At(uniform(-4, 52), uniform(-4, 52)); break;
            }
        }
        if (shape == 4) v[2] = At(v[0].x + (v[1].x - v[0].x) * 0.5f + 0.01f, v[0].y + (v[1].y - v[0].y) * 0.5f);  // a sliver
        if (shape == 5) v[1].y = v[0].y, v[2].x = v[0].x;  // a level and an upright edge
        SCOPED_TRACE("triangle " + std::to_string(i) + " of shape " + std::to_string(shape));
        ASSERT_EQ(FirstDisagreement(v, i % 2 == 0 ? whole : part), "");
    }
}

}  // namespace
