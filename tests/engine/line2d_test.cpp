// The one-pixel lines against their rule worked out a pixel at a time, in every direction and
// clipped every way, and the strips of a curve against their segments drawn as lines.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/draw/line2d.h"
#include "engine/draw/pixel_blend.h"

namespace {

constexpr int kWidth = 40;
constexpr int kHeight = 32;
constexpr std::uint32_t kColour = 0xFF20E040u;

using Pixels = std::vector<std::uint32_t>;

// Every pixel different, so that a ghost blend shows where it fell.
Pixels Background() {
    Pixels pixels(static_cast<std::size_t>(kWidth) * kHeight);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u);
    return pixels;
}

RasterTarget Target(Pixels& pixels, const PixelRect& clip) { return {pixels.data(), nullptr, kWidth, clip, false}; }

// The rule: from the first end along the longer axis (x when both are as long), the other
// coordinate moved by i * minor / major rounded half up, each pixel inside the clip painted.
void RuleLine(Pixels& pixels, const PixelRect& clip, int x1, int y1, int x2, int y2, bool ghost) {
    const long long dx = x2 - x1;
    const long long dy = y2 - y1;
    const bool alongX = std::llabs(dx) >= std::llabs(dy);
    const long long major = alongX ? std::llabs(dx) : std::llabs(dy);
    const long long minor = alongX ? std::llabs(dy) : std::llabs(dx);
    const long long stepX = dx < 0 ? -1 : 1;
    const long long stepY = dy < 0 ? -1 : 1;
    for (long long i = 0; i <= major; ++i) {
        const long long offset = major == 0 ? 0 : (2 * i * minor + major) / (2 * major);
        const long long x = x1 + stepX * (alongX ? i : offset);
        const long long y = y1 + stepY * (alongX ? offset : i);
        if (x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom) continue;
        std::uint32_t& pixel = pixels[static_cast<std::size_t>(y * kWidth + x)];
        pixel = ghost ? BlendHalf(kColour, pixel) : kColour;
    }
}

// The first pixel where they differ, or empty.
std::string FirstDifference(const Pixels& drawn, const Pixels& wanted) {
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        if (drawn[i] != wanted[i]) {
            return "pixel (" + std::to_string(i % kWidth) + ", " + std::to_string(i / kWidth) + ") differs";
        }
    }
    return {};
}

const PixelRect kClips[] = {
    {0, 0, kWidth, kHeight},   // the whole frame
    {5, 4, 30, 27},            // inside it, cutting lines on every side
    {12, 0, 13, kHeight},      // one column
    {0, 20, kWidth, 21},       // one row
    {10, 10, 10, 20},          // none
};

TEST(LinePixels, EveryLineFillsThePixelsItsRuleSaysInEveryDirectionAndClip) {
    // Ends inside, on and beyond each clip's edges: every direction, level and upright lines,
    // dots, and slopes of every steepness between.
    const int xs[] = {-9, 0, 4, 5, 12, 13, 29, 39, 47};
    const int ys[] = {-7, 0, 3, 4, 20, 26, 31, 40};
    const Pixels background = Background();
    Pixels drawn;
    Pixels wanted;
    for (const PixelRect& clip : kClips) {
        for (int x1 : xs) {
            for (int y1 : ys) {
                for (int x2 : xs) {
                    for (int y2 : ys) {
                        const bool ghost = (x1 + y1 + x2 + y2) % 2 != 0;  // about half the lines, of every kind
                        drawn = background;
                        wanted = background;
                        DrawLine2D(Target(drawn, clip), x1, y1, x2, y2, kColour, ghost);
                        RuleLine(wanted, clip, x1, y1, x2, y2, ghost);
                        if (drawn == wanted) continue;
                        FAIL() << FirstDifference(drawn, wanted) << " for (" << x1 << ", " << y1 << ") to (" << x2 << ", "
                               << y2 << "), clip from x " << clip.left << " y " << clip.top << (ghost ? ", ghost" : "");
                    }
                }
            }
        }
    }
}

struct Strip {
    const char* name;
    int left;
    std::vector<std::int32_t> rows;
};

TEST(LinePixels, AStripIsItsSegmentsDrawnAsLinesTheFirstAloneGhosted) {
    const Strip strips[] = {
        {"level", 2, {10, 10, 10, 10}},
        {"a row at a time, up and down", 3, {10, 11, 12, 11, 10, 9, 9, 10}},
        {"steep, even and odd lengths, both ways", 1, {2, 4, 7, 11, 16, 22, 15, 9, 4, 0, 1, 30, 3}},
        {"turning back at once, and level", 4, {10, 20, 11, 25, 5, 5, 5, 6, 6}},
        {"beyond the top and the bottom", 6, {-20, 5, 50, -3, 31, 32, 0, -1, 28}},
        {"from left of the frame", -5, {3, 9, 14, 20, 25, 19, 12, 6, 1, 7, 13}},
        {"past its right edge", 33, {5, 25, 6, 24, 7, 23, 8, 22, 9, 21}},
        {"absurd rows, drawn as the lines shorten them", 10,
         {INT_MIN, 12, INT_MAX, (1 << 24) + 1, 14, -(1 << 24) - 1, 1 << 24, -(1 << 24), 3, INT_MIN, INT_MIN}},
        {"ends far beyond, their middles in view", 10, {-(1 << 30), (1 << 30) + 40, -(1 << 30) + 20, (1 << 30)}},
        {"one point a column far left", -(1 << 25), std::vector<std::int32_t>(40, 8)},
    };
    const Pixels background = Background();
    Pixels drawn;
    Pixels wanted;
    for (const Strip& strip : strips) {
        for (const PixelRect& clip : kClips) {
            for (bool ghost : {false, true}) {
                drawn = background;
                wanted = background;
                DrawStrip2D(Target(drawn, clip), strip.left, strip.rows, kColour, ghost);
                for (std::size_t i = 0; i + 1 < strip.rows.size(); ++i) {
                    const long long x = static_cast<long long>(strip.left) + static_cast<long long>(i);
                    if (x + 1 < 0) continue;  // no pixel of it could be drawn, and it fits no int
                    DrawLine2D(Target(wanted, clip), static_cast<int>(x), strip.rows[i], static_cast<int>(x + 1),
                               strip.rows[i + 1], kColour, ghost && i == 0);
                }
                EXPECT_EQ(FirstDifference(drawn, wanted), "")
                    << strip.name << ", clip from x " << clip.left << " y " << clip.top << (ghost ? ", ghost" : "");
            }
        }
    }
}

}  // namespace
