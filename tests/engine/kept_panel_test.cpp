// A see-through text panel over a moving under, redrawn only where its frame changed: the
// panel's lines change a few characters at a time, scroll, grow and shrink, the block under it
// moves, and now and then a box is drawn over the panel after it. Every frame equals the same
// frame drawn from scratch, what it says changed holds every pixel that did, and a frame in
// which one character changed sends little more than that character's box.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/draw/frame_redraw.h"
#include "engine/draw/framebuffer.h"
#include "engine/draw/renderer.h"
#include "support/loaded_font.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 200;
constexpr PixelRect kPanelRect{10, 10, 300, 190};
constexpr int kLineSpacing = 15;
constexpr std::size_t kMostLines = 11;

// What the frame's drawing shows; the drawing is a plain function, as the program's is.
struct Scene {
    std::vector<std::string> lines;
    PixelRect block{100, 60, 160, 120};
    bool coverLater = false;  // a box over the panel drawn after it
};
Scene scene;
Renderer* drawing = nullptr;
TextPanelCache* panelCache = nullptr;

void DrawScene() {
    Renderer& draw = *drawing;
    draw.FillView({100, 100, 100});
    draw.FillRect({200, 40, 40}, scene.block.left, scene.block.top, scene.block.right, scene.block.bottom);
    const std::vector<std::string_view> lines(scene.lines.begin(), scene.lines.end());
    const TextPanel panel{kPanelRect, {185, 223, 251}, {255, 255, 255}, kPanelRect.left + 10, kPanelRect.top + 10,
                          kLineSpacing};
    draw.DrawTextPanel(panel, lines, *panelCache);
    if (scene.coverLater) draw.FillRect({0, 0, 255}, 150, 30, 230, 80);
}

std::string FirstDifference(const Framebuffer& a, const Framebuffer& b) {
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            if (a.Pixel(x, y) != b.Pixel(x, y)) return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
        }
    }
    return {};
}

bool Holds(const std::vector<PixelRect>& rects, int x, int y) {
    for (const PixelRect& r : rects) {
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
    }
    return false;
}

std::string ChangeOutside(const Framebuffer& before, const Framebuffer& now, const std::vector<PixelRect>& sent) {
    for (int y = 0; y < now.height; ++y) {
        for (int x = 0; x < now.width; ++x) {
            if (before.Pixel(x, y) != now.Pixel(x, y) && !Holds(sent, x, y)) {
                return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") changed outside";
            }
        }
    }
    return {};
}

long long SentPixels(const std::vector<PixelRect>& sent) {
    long long pixels = 0;
    for (const PixelRect& r : sent) pixels += static_cast<long long>(r.right - r.left) * (r.bottom - r.top);
    return pixels;
}

std::string RandomLine(std::mt19937& random) {
    std::uniform_int_distribution<int> length(0, 38);
    std::uniform_int_distribution<int> character(0, 12);
    std::string line(static_cast<std::size_t>(length(random)), ' ');
    for (char& c : line) c = "0123456789.,-"[character(random)];
    return line;
}

class KeptPanels : public testing::Test {
protected:
    void SetUp() override {
        drawing = &draw;
        panelCache = &cache;
        scene = {};
        std::mt19937 random(7);
        for (std::size_t i = 0; i < kMostLines; ++i) scene.lines.push_back(RandomLine(random));
    }
    void TearDown() override {
        drawing = nullptr;
        panelCache = nullptr;
    }

    // The frame redrawn where it changed; what it sent.
    std::vector<PixelRect> Redraw() { return redraw.Draw(draw, kWidth, kHeight, DrawScene); }

    std::string CompareWithScratch() {
        drawing = &scratchDraw;
        panelCache = &scratchCache;
        scratchDraw.SetCaching(false);
        DrawScene();
        drawing = &draw;
        panelCache = &cache;
        return FirstDifference(frame, scratch);
    }

    Framebuffer frame{kWidth, kHeight};
    Renderer draw{frame, &LoadedFont()};
    TextPanelCache cache;
    FrameRedraw redraw;
    Framebuffer scratch{kWidth, kHeight};
    Renderer scratchDraw{scratch, &LoadedFont()};
    TextPanelCache scratchCache;
};

TEST_F(KeptPanels, FramesEqualFramesFromScratchAndSayWhereTheyChanged) {
    std::mt19937 random(20261226);
    std::uniform_int_distribution<int> percent(0, 99);
    std::uniform_int_distribution<int> move(-20, 20);
    Redraw();
    for (int step = 0; step < 300; ++step) {
        SCOPED_TRACE(step);
        const Framebuffer before = frame;
        const int pick = percent(random);
        std::uniform_int_distribution<std::size_t> anyLine(0, scene.lines.size() - 1);
        std::string& line = scene.lines[anyLine(random)];
        if (pick < 40 && !line.empty()) {
            std::uniform_int_distribution<std::size_t> anyCharacter(0, line.size() - 1);
            line[anyCharacter(random)] = "0123456789"[percent(random) % 10];
        } else if (pick < 55) {
            scene.lines.erase(scene.lines.begin(), scene.lines.begin() + std::min<std::ptrdiff_t>(2, std::ssize(scene.lines)));
            while (scene.lines.size() < kMostLines) scene.lines.push_back(RandomLine(random));
        } else if (pick < 65) {
            line = RandomLine(random);
        } else if (pick < 70 && scene.lines.size() > 1) {
            scene.lines.pop_back();
        } else if (pick < 85) {
            const int dx = move(random);
            const int dy = move(random);
            scene.block = {scene.block.left + dx, scene.block.top + dy, scene.block.right + dx, scene.block.bottom + dy};
        } else if (pick < 92) {
            scene.coverLater = !scene.coverLater;
        }
        const std::vector<PixelRect> sent = Redraw();
        ASSERT_EQ(CompareWithScratch(), "");
        ASSERT_EQ(ChangeOutside(before, frame, sent), "");
    }
}

TEST_F(KeptPanels, OneCharacterChangedSendsLittleMoreThanItsBox) {
    scene.lines[4] = "123.000000, 456.000000";
    Redraw();
    Redraw();
    for (const bool covered : {false, true}) {
        SCOPED_TRACE(covered ? "with a box drawn over the panel after it" : "alone");
        scene.coverLater = covered;
        Redraw();
        scene.lines[4][2] = scene.lines[4][2] == '3' ? '4' : '3';
        const std::vector<PixelRect> sent = Redraw();
        ASSERT_EQ(CompareWithScratch(), "");
        // A character's box is about 9 by 15 pixels; its tile is 32 by 32.
        EXPECT_GT(SentPixels(sent), 0);
        EXPECT_LE(SentPixels(sent), 2 * FrameSignature::kTile * FrameSignature::kTile);
    }
}

}  // namespace
