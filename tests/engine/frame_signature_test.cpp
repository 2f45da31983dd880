// A strip chart's curve scrolled by one sample, as a graph draws it each time a value comes:
// the tiles whose signatures move must be those where the curve's pixels moved, not every
// tile the curve spans.
#include <gtest/gtest.h>

#include <algorithm>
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

class ScrolledCurves : public testing::Test {
protected:
    // The curve's rows from sample `first` on, `kSamples` of them, as the plot shows them.
    static std::vector<std::int32_t> Rows(const ScrolledCurve& curve, int first) {
        std::vector<std::int32_t> rows;
        for (int i = first; i < first + kSamples; ++i) rows.push_back(curve.row(i));
        return rows;
    }

    void DrawCurve(const std::vector<std::int32_t>& rows) {
        draw.ClearView();
        draw.DrawLineStrip(kCurveColour, kLeft, rows);
    }

    FrameSignature Sign(const std::vector<std::int32_t>& rows) {
        FrameSignature signature;
        signature.Start(kWidth, kHeight);
        draw.SetSignature(&signature, false);
        DrawCurve(rows);
        draw.SetSignature(nullptr, false);
        signature.Finish();
        return signature;
    }

    Framebuffer Drawn(const std::vector<std::int32_t>& rows) {
        DrawCurve(rows);
        return frame;
    }

    Framebuffer frame{kWidth, kHeight};
    Renderer draw{frame, nullptr};
};

bool Holds(const PixelRect& rect, int x, int y) {
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

// What is wrong with `moved` as the tiles where `before` and `after` differ, or empty: every
// pixel that changed lies in a rectangle, and every tile of a rectangle holds one.
std::string CheckMoved(const Framebuffer& before, const Framebuffer& after, const std::vector<PixelRect>& moved) {
    constexpr int kTile = FrameSignature::kTile;
    std::vector<bool> tileChanged((kWidth / kTile) * (kHeight / kTile), false);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (before.Pixel(x, y) == after.Pixel(x, y)) continue;
            tileChanged[(y / kTile) * (kWidth / kTile) + x / kTile] = true;
            if (std::none_of(moved.begin(), moved.end(), [x, y](const PixelRect& r) { return Holds(r, x, y); })) {
                return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") changed outside";
            }
        }
    }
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

}  // namespace
