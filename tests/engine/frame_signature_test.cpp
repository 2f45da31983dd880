// A strip chart's curve scrolled by one sample, as a graph draws it each time a value comes:
// the tiles whose signatures move must be those where the curve's pixels moved, not every
// tile the curve spans.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/draw/frame_signature.h"
#include "engine/draw/framebuffer.h"
#include "engine/draw/renderer.h"

namespace {

constexpr Color kCurveColour{0, 255, 0};
constexpr int kWidth = 320;
constexpr int kHeight = 128;
constexpr int kLeft = 20;
constexpr int kSamples = 240;

struct ScrolledCurve {
    const char* name;
    std::function<int(int sample)> row;
};

// Where and how a curve is drawn.
struct Strip {
    int left = kLeft;
    bool ghost = false;
    PixelRect view{0, 0, kWidth, kHeight};
};

class ScrolledCurves : public testing::Test {
protected:
    // The curve's rows from sample `first` on, `kSamples` of them, as the plot shows them.
    static std::vector<std::int32_t> Rows(const ScrolledCurve& curve, int first) {
        std::vector<std::int32_t> rows;
        for (int i = first; i < first + kSamples; ++i) rows.push_back(curve.row(i));
        return rows;
    }

    // The frame cleared and the curve drawn held to `view`, its first segment ghosted when asked.
    void DrawCurve(const std::vector<std::int32_t>& rows, const Strip& strip) {
        draw.ClearView();
        draw.SetViewRect(strip.view.left, strip.view.top, strip.view.right, strip.view.bottom);
        if (strip.ghost) draw.SetGhost();
        draw.DrawLineStrip(kCurveColour, strip.left, rows);
        draw.ResetViewRect();
    }

    FrameSignature Sign(const std::vector<std::int32_t>& rows, const Strip& strip = {}) {
        FrameSignature signature;
        signature.Start(kWidth, kHeight);
        draw.SetSignature(&signature, false);
        DrawCurve(rows, strip);
        draw.SetSignature(nullptr, false);
        signature.Finish();
        return signature;
    }

    Framebuffer Drawn(const std::vector<std::int32_t>& rows, const Strip& strip = {}) {
        DrawCurve(rows, strip);
        return frame;
    }

    Framebuffer frame{kWidth, kHeight};
    Renderer draw{frame, nullptr};
};

bool Holds(const PixelRect& rect, int x, int y) {
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

constexpr int kTile = FrameSignature::kTile;

// Each tile, row by row: whether a pixel of it differs.
std::vector<bool> ChangedTiles(const Framebuffer& before, const Framebuffer& after) {
    std::vector<bool> changed((kWidth / kTile) * (kHeight / kTile), false);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (before.Pixel(x, y) != after.Pixel(x, y)) changed[(y / kTile) * (kWidth / kTile) + x / kTile] = true;
        }
    }
    return changed;
}

// A changed tile that no rectangle of `moved` holds, or empty.
std::string ChangedOutside(const std::vector<bool>& changed, const std::vector<PixelRect>& moved) {
    for (std::size_t tile = 0; tile < changed.size(); ++tile) {
        const int x = static_cast<int>(tile) % (kWidth / kTile) * kTile;
        const int y = static_cast<int>(tile) / (kWidth / kTile) * kTile;
        if (changed[tile] && std::none_of(moved.begin(), moved.end(), [x, y](const PixelRect& r) { return Holds(r, x, y); })) {
            return "the tile at (" + std::to_string(x) + ", " + std::to_string(y) + ") changed outside";
        }
    }
    return {};
}

// What is wrong with `moved` as the tiles where `before` and `after` differ, or empty: every
// pixel that changed lies in a rectangle, and every tile of a rectangle holds one.
std::string CheckMoved(const Framebuffer& before, const Framebuffer& after, const std::vector<PixelRect>& moved) {
    const std::vector<bool> tileChanged = ChangedTiles(before, after);
    if (std::string outside = ChangedOutside(tileChanged, moved); !outside.empty()) return outside;
    for (const PixelRect& rect : moved) {
        for (int y = rect.top; y < rect.bottom; y += kTile) {
            for (int x = rect.left; x < rect.right; x += kTile) {
                if (!tileChanged[(y / kTile) * (kWidth / kTile) + x / kTile]) {
                    return "the tile at (" + std::to_string(x) + ", " + std::to_string(y) + ") moved unchanged";
                }
            }
        }
    }
    return {};
}

TEST_F(ScrolledCurves, MoveOnlyTheTilesWhereTheirPixelsMoved) {
    const ScrolledCurve curves[] = {
        {"flat", [](int) { return 60; }},
        {"slowly rising", [](int i) { return 110 - i / 9; }},
        {"a step", [](int i) { return i < 150 ? 40 : 90; }},
        {"a blip", [](int i) { return i == 100 ? 57 : 61; }},
        {"off the frame", [](int i) { return i < 120 ? -50 : 200; }},
    };
    for (const ScrolledCurve& curve : curves) {
        const std::vector<std::int32_t> before = Rows(curve, 0);
        const std::vector<std::int32_t> after = Rows(curve, 1);
        const std::vector<PixelRect> moved = Sign(after).Differences(Sign(before));
        EXPECT_EQ(CheckMoved(Drawn(before), Drawn(after), moved), "") << curve.name;
    }
}

// Whatever changes in a curve's drawing moves every tile where its pixels changed.
TEST_F(ScrolledCurves, MoveTheTilesOfEveryChangeToACurve) {
    struct Change {
        const char* name;
        std::vector<std::int32_t> rowsBefore;
        Strip before;
        std::vector<std::int32_t> rowsAfter;
        Strip after;
    };
    std::vector<std::int32_t> teeth;  // alike in every column of tiles
    for (int i = 0; i < kSamples; ++i) teeth.push_back(40 + 2 * (i % FrameSignature::kTile));
    std::vector<std::int32_t> wave = Rows({"wave", [](int i) { return 64 + static_cast<int>(40 * std::sin(i * 0.2)); }}, 0);
    std::vector<std::int32_t> oneMore = wave;
    oneMore.push_back(20);
    std::vector<std::int32_t> onePointUp = wave;
    onePointUp[100] -= 1;
    const std::vector<std::int32_t> flat(kSamples, 50);
    std::vector<std::int32_t> intoTheNextRow = flat;
    intoTheNextRow[100] = 2 * FrameSignature::kTile;  // the first row of the tiles below
    const std::vector<std::int32_t> shortOne = {10, 50, 20};
    std::vector<std::int32_t> offTheFrame = wave;
    offTheFrame[50] = -400;
    const Change changes[] = {
        {"moved a tile to the right", teeth, {}, teeth, {.left = kLeft + FrameSignature::kTile}},
        {"moved a column to the left", wave, {}, wave, {.left = kLeft - 1}},
        {"a short curve moved a column to the right", shortOne, {}, shortOne, {.left = kLeft + 1}},
        {"one point a row up", wave, {}, onePointUp, {}},
        {"one point down to the tiles below", flat, {}, intoTheNextRow, {}},
        {"one point more", wave, {}, oneMore, {}},
        {"one point off the frame", wave, {}, offTheFrame, {}},
        {"the first segment ghosted", wave, {}, wave, {.ghost = true}},
        {"the view cut", wave, {}, wave, {.view = {40, 30, 300, 100}}},
    };
    for (const Change& change : changes) {
        const std::vector<PixelRect> moved =
            Sign(change.rowsAfter, change.after).Differences(Sign(change.rowsBefore, change.before));
        const std::vector<bool> changed = ChangedTiles(Drawn(change.rowsBefore, change.before), Drawn(change.rowsAfter, change.after));
        EXPECT_NE(std::count(changed.begin(), changed.end(), true), 0) << change.name;
        EXPECT_EQ(ChangedOutside(changed, moved), "") << change.name;
    }
}

}  // namespace
