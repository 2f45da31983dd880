/*
 * Draws 2D rectangles, lines and text into a small black frame and compares the exact set of
 * painted pixels with an expected set. The fixture owns the frame and the renderer that writes to
 * it, and reads results back as coordinate sets, so a missing pixel and a stray one both fail.
 * State set on the renderer carries over from call to call: the view rectangle stays until
 * changed, while the ghost effect is used up by one operation. Calls are also checked through a
 * recorder, which logs them even when they paint nothing.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "engine/draw/draw_recorder.h"
#include "engine/draw/framebuffer.h"
#include "engine/draw/renderer.h"
#include "engine/text/font.h"

namespace {

constexpr Color kWhite{255, 255, 255};
constexpr Color kRed{255, 0, 0};
constexpr std::uint32_t kBlackPixel = 0xFF000000u;

using PixelSet = std::set<std::pair<int, int>>;

// GoogleTest builds a new fixture for each test, so every test starts with a black frame, the full
// view rectangle and no ghost effect pending.
class Renderer2DTest : public ::testing::Test {
protected:
    // Declared before draw because members are initialised in declaration order and the renderer
    // is handed this frame.
    Framebuffer frame{64, 48};
    Renderer draw{frame, nullptr};

    // The pixels that are not black.
    PixelSet Painted() const {
        // A set drops duplicates and order, so tests compare which pixels were painted, not how
        // often or in what sequence.
        PixelSet painted;
        for (int y = 0; y < frame.height; ++y) {
            for (int x = 0; x < frame.width; ++x) {
                if (frame.Pixel(x, y) != kBlackPixel) painted.insert({x, y});
            }
        }
        return painted;
    }
    void Clear() {
        // The reset has to come first: ClearView blackens only the view rectangle, so a smaller
        // one left by the previous case would leave old pixels standing.
        draw.ResetViewRect();
        draw.ClearView();
    }
};

// Right and bottom are exclusive, as in FillRect: (10, 5, 14, 8) gives 4 columns by 3 rows, 12
// pixels.
PixelSet RectPixels(int left, int top, int right, int bottom) {
    PixelSet pixels;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) pixels.insert({x, y});
    }
    return pixels;
}

TEST_F(Renderer2DTest, FillRectLeavesRightAndBottomEdgesOut) {
    draw.FillRect(kRed, 10, 5, 14, 8);
    EXPECT_EQ(Painted(), RectPixels(10, 5, 14, 8));
    EXPECT_EQ(frame.ColorAt(10, 5), kRed);
}

TEST_F(Renderer2DTest, EmptyAndOutsideRectanglesPaintNothing) {
    // In order: zero width, zero height, right before left, wholly above and left of the frame,
    // starting at the first column past it, starting at the first row below it.
    const int rects[][4] = {{10, 10, 10, 20},   {10, 10, 20, 10}, {20, 10, 10, 20},
                            {-30, -30, -1, -1}, {64, 0, 100, 48}, {0, 48, 64, 100}};
    for (const auto& r : rects) draw.FillRect(kRed, r[0], r[1], r[2], r[3]);
    EXPECT_TRUE(Painted().empty());
}

TEST_F(Renderer2DTest, HugeRectangleIsClippedToTheFrame) {
    // The width here is 4,000,000,000, more than a 32-bit int holds, so the edges must be clipped
    // before any size is worked out from them.
    draw.FillRect(kRed, -2000000000, -2000000000, 2000000000, 2000000000);
    EXPECT_EQ(Painted().size(), 64u * 48u);
}

TEST_F(Renderer2DTest, LinesDrawBothEnds) {
    struct LineCase {
        int x1, y1, x2, y2;
        PixelSet pixels;
    };
    // Lines step along their longer axis and round the other one, halves going up: for (0,0) to
    // (4,2), y is 0.5 at x = 1 and 1.5 at x = 3, giving rows 1 and 2. Swapping the ends of the
    // level line must give the same pixels.
    const LineCase cases[] = {
        {3, 4, 3, 4, {{3, 4}}},
        {2, 5, 6, 5, {{2, 5}, {3, 5}, {4, 5}, {5, 5}, {6, 5}}},
        {6, 5, 2, 5, {{2, 5}, {3, 5}, {4, 5}, {5, 5}, {6, 5}}},
        {7, 1, 7, 4, {{7, 1}, {7, 2}, {7, 3}, {7, 4}}},
        {1, 1, 4, 4, {{1, 1}, {2, 2}, {3, 3}, {4, 4}}},
        {4, 1, 1, 4, {{4, 1}, {3, 2}, {2, 3}, {1, 4}}},
        {0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
        {0, 0, 2, 6, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 5}, {2, 6}}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x1 << "," << c.y1 << " -> " << c.x2 << "," << c.y2);
        Clear();
        draw.DrawLine(kWhite, c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(Painted(), c.pixels);
    }
}

TEST_F(Renderer2DTest, ViewRectClipsLinesToTheSamePixels) {
    // Clipping must not bend a line. The last one changes row only once in 2000 columns, so a
    // slope recomputed from clipped ends would move that step.
    const int lines[][4] = {
        {-20, -7, 80, 41}, {60, -5, 3, 47}, {10, 30, 50, 2}, {-1000, 20, 1000, 21}};
    for (const auto& l : lines) {
        // The reference frame is wide enough to hold the lines uncut from side to side: shifted by
        // 1100, x from -1000 to 1000 becomes 100 to 2100.
        Framebuffer bigger(2200, 48);
        Renderer reference(bigger, nullptr);
        reference.DrawLine(kWhite, l[0] + 1100, l[1], l[2] + 1100, l[3]);
        PixelSet expected;
        // Only the pixels inside the view rectangle set below are expected, moved back by the same
        // 1100 columns.
        for (int y = 12; y < 30; ++y) {
            for (int x = 8; x < 40; ++x) {
                if (bigger.Pixel(x + 1100, y) != kBlackPixel) expected.insert({x, y});
            }
        }
        Clear();
        draw.SetViewRect(8, 12, 40, 30);
        draw.DrawLine(kWhite, l[0], l[1], l[2], l[3]);
        EXPECT_EQ(Painted(), expected) << l[0] << "," << l[1] << " -> " << l[2] << "," << l[3];
        // Guards the comparison above, which two empty sets would also pass.
        EXPECT_FALSE(expected.empty());
    }
}

TEST_F(Renderer2DTest, AbsurdlyLongLinesStayCheapAndClipped) {
    draw.DrawLine(kWhite, -2000000000, 10, 2000000000, 10);
    // The smallest int is written as -2147483647 - 1 because 2147483648 by itself does not fit an
    // int. The distance between the ends, 4294967295, does not fit one either.
    draw.DrawLine(kWhite, 20, 2147483647, 20, -2147483647 - 1);
    PixelSet expected = RectPixels(0, 10, 64, 11);
    const PixelSet column = RectPixels(20, 0, 21, 48);
    expected.insert(column.begin(), column.end());
    EXPECT_EQ(Painted(), expected);
}

TEST_F(Renderer2DTest, ViewRectClipsFillsAndClearView) {
    draw.SetViewRect(10, 10, 20, 20);
    draw.FillRect(kRed, 0, 0, 64, 48);
    EXPECT_EQ(Painted(), RectPixels(10, 10, 20, 20));
    draw.ResetViewRect();
    // With the view reset, this covers the red square too, so the frame is wholly white before
    // columns 12 to 29 are cleared.
    draw.FillView(kWhite);
    draw.SetViewRect(12, 0, 30, 48);
    draw.ClearView();
    PixelSet expected = RectPixels(0, 0, 64, 48);
    for (const auto& p : RectPixels(12, 0, 30, 48)) expected.erase(p);
    EXPECT_EQ(Painted(), expected);
}

TEST_F(Renderer2DTest, ViewRectOutsideTheFrameIsHarmless) {
    draw.SetViewRect(-100, -100, 5000, 5000);
    draw.FillView(kRed);
    EXPECT_EQ(Painted().size(), 64u * 48u);
    // Right and bottom lie before left and top, which makes the view empty: the clear that follows
    // must leave all 3072 red pixels.
    draw.SetViewRect(30, 30, 10, 10);
    draw.ClearView();
    EXPECT_EQ(Painted().size(), 64u * 48u);
}

TEST_F(Renderer2DTest, GhostBlendsHalfForOneOperationOnly) {
    draw.FillRect(Color{200, 100, 0}, 0, 0, 64, 48);
    draw.SetGhost();
    draw.FillRect(Color{0, 0, 255}, 0, 0, 10, 10);
    // Each channel is the mean of old and new, halves rounded up: (200 + 0) / 2 = 100, (100 + 0) /
    // 2 = 50, (0 + 255) / 2 = 127.5, so 128.
    EXPECT_EQ(frame.ColorAt(5, 5), (Color{100, 50, 128}));
    draw.FillRect(Color{0, 0, 255}, 20, 0, 30, 10);
    // The effect was spent on the previous rectangle, so this one is solid.
    EXPECT_EQ(frame.ColorAt(25, 5), (Color{0, 0, 255}));
    draw.SetGhost();
    draw.DrawLine(kWhite, 0, 20, 63, 20);
    EXPECT_EQ(frame.ColorAt(40, 20), (Color{228, 178, 128}));
}

// A strip is its segments as lines, whatever part of the frame may be drawn: the ghost effect
// on the first segment only, and steep segments (more rows than columns) included.
TEST_F(Renderer2DTest, LineStripDrawsAsItsLinesInEveryDrawArea) {
    // Twelve rows make eleven segments over columns 25 to 36. The drops from 40 to 2 and 3 to 47
    // are steep, and -5 and 60 lie off the frame.
    const std::int32_t rows[] = {40, 40, 2, 3, 47, 20, 21, 21, 22, -5, 60, 30};
    constexpr int kLeft = 25;
    // The areas cut the strip at different places: whole, its start, a single column, a window in
    // the middle, its last column only, just past its end, and an empty area.
    const PixelRect areas[] = {{0, 0, 64, 48}, {0, 0, 27, 48}, {27, 0, 28, 48}, {29, 10, 33, 30},
                               {36, 0, 64, 48}, {37, 0, 40, 48}, {30, 30, 30, 40}};
    Framebuffer lines{64, 48};
    for (const PixelRect& area : areas) {
        for (Framebuffer* target : {&frame, &lines}) {
            // A new renderer for each area keeps the draw area and ghost effect of one round out
            // of the next.
            Renderer renderer{*target, nullptr};
            // Filled before the draw area is set, so the whole frame is repainted. The coloured
            // ground also makes half-blended pixels differ from solid ones.
            renderer.FillRect(Color{200, 100, 0}, 0, 0, 64, 48);
            renderer.SetDrawArea(area);
            renderer.SetGhost();
            if (target == &frame) {
                renderer.DrawLineStrip(kWhite, kLeft, rows);
                continue;
            }
            for (std::size_t i = 0; i + 1 < std::size(rows); ++i) {
                const int x = kLeft + static_cast<int>(i);
                renderer.DrawLine(kWhite, x, rows[i], x + 1, rows[i + 1]);
            }
        }
        // Compares whole frames, so a pixel painted outside the draw area fails as well.
        EXPECT_EQ(frame.color, lines.color) << "draw area from x " << area.left << " to " << area.right;
    }
}

TEST_F(Renderer2DTest, NotAcceptingIgnoresEverything) {
    DrawRecorder recorder;
    draw.SetRecorder(&recorder);
    draw.SetAccepting(false);
    draw.SetViewRect(0, 0, 10, 10);
    draw.FillView(kRed);
    draw.FillRect(kRed, 0, 0, 64, 48);
    draw.DrawLine(kRed, 0, 0, 63, 47);
    draw.SetGhost();
    draw.DrawText(0, 0, "hidden", kRed);
    EXPECT_TRUE(Painted().empty());
    EXPECT_TRUE(recorder.calls.empty());
    draw.SetAccepting(true);
    draw.FillRect(kRed, 0, 0, 64, 48);  // the view rectangle was not changed either
    // If the 10 by 10 view rectangle had been taken, only 100 pixels would be red.
    EXPECT_EQ(Painted().size(), 64u * 48u);
    EXPECT_EQ(frame.ColorAt(30, 30), kRed);  // nor the ghost effect set
}

TEST_F(Renderer2DTest, RecorderLogsEveryCallInOrder) {
    DrawRecorder recorder;
    draw.SetRecorder(&recorder);
    draw.ClearView();
    draw.SetViewRect(1, 2, 3, 4);
    draw.FillView(kRed);
    draw.ResetViewRect();
    draw.BeginScene();
    draw.DrawLine(kWhite, 100, 100, 200, 200);  // off the frame: logged all the same
    draw.SetGhost();
    draw.FillRect(kRed, 5, 6, 7, 8);
    draw.DrawText(10, 20, "hello", kWhite);
    draw.SetDrawSize(5.0f);
    draw.EndScene();
    using K = DrawCall::Kind;
    const std::vector<K> kinds = {K::ClearView,  K::SetViewRect, K::FillView, K::ResetViewRect,
                                  K::BeginScene, K::Line,        K::Ghost,    K::FillRect,
                                  K::Text,       K::DrawSize,    K::EndScene};
    // Must be an ASSERT: the loop below indexes calls by the positions in kinds.
    ASSERT_EQ(recorder.calls.size(), kinds.size());
    for (std::size_t i = 0; i < kinds.size(); ++i) EXPECT_EQ(recorder.calls[i].kind, kinds[i]) << i;
    const DrawCall rect = recorder.Of(K::FillRect).at(0);
    EXPECT_EQ(rect.color, kRed);
    EXPECT_EQ((std::vector<int>{rect.x1, rect.y1, rect.x2, rect.y2}),
              (std::vector<int>{5, 6, 7, 8}));
    // The flag belongs to the one call that used the effect, so the rectangle has it and the text
    // after it does not.
    EXPECT_TRUE(rect.ghost);
    EXPECT_FALSE(recorder.Of(K::Text).at(0).ghost);
    EXPECT_EQ(recorder.Of(K::SetViewRect).at(0).y2, 4);
    EXPECT_EQ(recorder.Of(K::Line).at(0).x2, 200);
    EXPECT_EQ(recorder.Of(K::DrawSize).at(0).size, 5.0f);
    const auto texts = recorder.Texts("hello");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].x1, 10);
    EXPECT_EQ(texts[0].y1, 20);
    EXPECT_EQ(texts[0].color, kWhite);
    // Texts matches the whole string, not a prefix.
    EXPECT_TRUE(recorder.Texts("hell").empty());
}

TEST_F(Renderer2DTest, TextWithoutAFontIsLoggedAndPaintsNothing) {
    DrawRecorder recorder;
    draw.SetRecorder(&recorder);
    draw.SetViewRect(0, 0, 5, 5);
    draw.DrawText(30, 30, "outside the view", kWhite);
    EXPECT_EQ(recorder.Texts("outside the view").size(), 1u);
    EXPECT_TRUE(Painted().empty());
}

// Text ignores the view rectangle: drawn with the view shrunk to nothing, it still shows.
TEST_F(Renderer2DTest, TextIsNotClippedByTheViewRect) {
    Font font;
    std::string error;
    // Without a loadable font there is nothing to measure, so the test is skipped, not failed.
    if (!font.Load(error)) GTEST_SKIP() << error;
    draw.SetFont(&font);
    draw.SetViewRect(0, 0, 1, 1);
    draw.DrawText(20, 10, "W", kWhite);
    const PixelSet painted = Painted();
    ASSERT_FALSE(painted.empty());
    for (const auto& [x, y] : painted) {
        EXPECT_GE(x, 20);
        // One glyph must stay within two advances and one line height of the given point, which is
        // therefore the top left of the text.
        EXPECT_LT(x, 20 + 2 * font.Advance());
        EXPECT_GE(y, 10);
        EXPECT_LT(y, 10 + font.LineHeight());
    }
}

}  // namespace
