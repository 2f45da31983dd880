// A see-through text panel drawn with its cache against the ghost fill and the texts drawn one
// by one, over a background of varied pixels: equal pixel for pixel, on every path the panel
// can take, and after the lines have scrolled and changed.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <string_view>
#include <vector>

#include "engine/draw/draw_recorder.h"
#include "engine/draw/framebuffer.h"
#include "engine/draw/renderer.h"
#include "engine/text/font.h"
#include "engine/text/text_panel.h"
#include "support/loaded_font.h"

namespace {

// Mostly one grey, with stripes of other colours, so that both plain and varied pixels lie
// under the text.
void PaintBackground(Framebuffer& frame) {
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const bool stripe = (x / 9 + y / 5) % 4 == 0;
            frame.color[static_cast<std::size_t>(y) * frame.width + x] =
                stripe ? 0xFF000000u | static_cast<std::uint32_t>(x * 2654435761u >> 8) : 0xFF646464u;
        }
    }
}

struct Case {
    const char* what;
    PixelRect rect;
    PixelRect view;  // clips the fill, not the text
    int lineSpacing;
    std::vector<std::string> lines;
};

// The frame drawn with caching on or off, after the same background.
Framebuffer Drawn(const Case& c, TextPanelCache& cache, bool caching, DrawRecorder* recorder,
                  void (*paint)(Framebuffer&) = PaintBackground) {
    Framebuffer frame(160, 90);
    paint(frame);
    Renderer draw(frame, &LoadedFont());
    draw.SetRecorder(recorder);
    draw.SetCaching(caching);
    draw.SetViewRect(c.view.left, c.view.top, c.view.right, c.view.bottom);
    const std::vector<std::string_view> lines(c.lines.begin(), c.lines.end());
    const TextPanel panel{c.rect, {185, 223, 251}, {255, 255, 255}, c.rect.left + 10, c.rect.top + 10,
                          c.lineSpacing};
    draw.DrawTextPanel(panel, lines, cache);
    return frame;
}

// Where two frames first differ; empty when they are the same.
std::string FirstDifference(const Framebuffer& a, const Framebuffer& b) {
    for (std::size_t i = 0; i < a.color.size(); ++i) {
        if (a.color[i] != b.color[i]) {
            return "pixel (" + std::to_string(i % a.width) + ", " + std::to_string(i / a.width) + ")";
        }
    }
    return {};
}

void ExpectSameCalls(const DrawRecorder& cached, const DrawRecorder& fresh) {
    ASSERT_EQ(cached.calls.size(), fresh.calls.size());
    for (std::size_t i = 0; i < fresh.calls.size(); ++i) {
        EXPECT_EQ(cached.calls[i].kind, fresh.calls[i].kind) << i;
        EXPECT_EQ(cached.calls[i].text, fresh.calls[i].text) << i;
        EXPECT_EQ(cached.calls[i].ghost, fresh.calls[i].ghost) << i;
        EXPECT_EQ(cached.calls[i].y1, fresh.calls[i].y1) << i;
    }
}

TEST(TextPanel, CachedEqualsDrawnOneByOne) {
    const PixelRect whole{0, 0, 160, 90};
    const Case cases[] = {
        {"lines apart", {5, 5, 150, 85}, whole, 15, {"abc", "", "1000.000000, 748.0", "x y z"}},
        {"glyphs that overlap", {5, 5, 150, 85}, whole, 15, {"WWMM@@mm", "__||jj//", "{}[]()$$"}},
        {"lines sharing rows", {5, 5, 150, 85}, whole, 6, {"ggg", "Tall", "jjj", "|||"}},
        {"text out of the panel", {5, 5, 40, 30}, whole, 15, {"longer than the panel", "g"}},
        {"panel off the frame", {-20, 60, 200, 120}, whole, 15, {"left of the frame", "below"}},
        {"fill clipped by the view", {5, 5, 150, 85}, {30, 20, 90, 60}, 15, {"clipped fill", "text"}},
        {"characters the font lacks", {5, 5, 150, 85}, whole, 15, {"\x7f\x01\xff", "\t"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TextPanelCache cache;
        DrawRecorder cachedCalls;
        DrawRecorder freshCalls;
        EXPECT_EQ(FirstDifference(Drawn(c, cache, true, &cachedCalls), Drawn(c, cache, false, &freshCalls)), "");
        ExpectSameCalls(cachedCalls, freshCalls);
    }
}

// The cache holds the masks of the last lines; scrolling, replacing and repeating lines must
// each find the right ones.
TEST(TextPanel, KeepsEqualAsLinesScrollAndChange) {
    Case c{"scrolling", {5, 5, 150, 85}, {0, 0, 160, 90}, 15, {"one", "two", "three", "four"}};
    const std::vector<std::vector<std::string>> steps = {
        {"two", "three", "four", "five"},  // scrolled by one
        {"four", "five", "six", "seven"},  // by two
        {"four", "four", "four", ""},      // repeated texts
        {"new", "lines", "all", "round"},  // nothing kept
        {"round"},                         // fewer lines
    };
    TextPanelCache cache;
    EXPECT_EQ(FirstDifference(Drawn(c, cache, true, nullptr), Drawn(c, cache, false, nullptr)), "");
    for (const auto& lines : steps) {
        c.lines = lines;
        EXPECT_EQ(FirstDifference(Drawn(c, cache, true, nullptr), Drawn(c, cache, false, nullptr)), "") << lines[0];
    }
}

void FillBox(Framebuffer& frame, const PixelRect& box, std::uint32_t colour) {
    for (int y = box.top; y < box.bottom; ++y) {
        for (int x = box.left; x < box.right; ++x) frame.color[static_cast<std::size_t>(y) * frame.width + x] = colour;
    }
}

void PaintGrey(Framebuffer& frame) { FillBox(frame, {0, 0, frame.width, frame.height}, 0xFF646464u); }

// Faces of one colour each over the grey, their edges off the eight-pixel grid, one overlapping
// another, and a one-pixel line, so that blocks lie over the grey, over one other colour and
// over several.
void PaintFigure(Framebuffer& frame) {
    PaintGrey(frame);
    FillBox(frame, {23, 12, 71, 61}, 0xFFFF0000u);
    FillBox(frame, {50, 30, 97, 77}, 0xFF0000FFu);
    FillBox(frame, {101, 0, 102, 90}, 0xFF141418u);
    FillBox(frame, {110, 40, 160, 47}, 0xFFFFD700u);
}

// No two neighbours alike.
void PaintNoise(Framebuffer& frame) {
    for (std::size_t i = 0; i < frame.color.size(); ++i) {
        frame.color[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u >> 7);
    }
}

TEST(TextPanel, CachedEqualsDrawnOneByOneOverEveryKindOfUnder) {
    const PixelRect whole{0, 0, 160, 90};
    const Case cases[] = {
        {"lines apart", {5, 5, 150, 85}, whole, 15, {"abc", "", "1000.000000, 748.0", "x y z", "WWMM@@mm"}},
        {"fill starting off the grid", {3, 7, 141, 88}, whole, 13, {"1000.000000, 748.0", "{}[]()$$ gjq", "_"}},
        {"panel off the frame", {-20, 60, 200, 120}, whole, 15, {"left of the frame", "below"}},
        {"lines partly outside the fill", {5, 5, 150, 85}, {30, 20, 90, 60}, 15, {"clipped fill", "text"}},
    };
    const struct {
        const char* what;
        void (*paint)(Framebuffer&);
    } unders[] = {{"grey", PaintGrey}, {"figure", PaintFigure}, {"noise", PaintNoise}, {"stripes", PaintBackground}};
    for (const auto& under : unders) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(under.what) + ": " + c.what);
            TextPanelCache cache;
            EXPECT_EQ(FirstDifference(Drawn(c, cache, true, nullptr, under.paint),
                                      Drawn(c, cache, false, nullptr, under.paint)),
                      "");
        }
    }
}

// Composed a part at a time, as a frame drawn in several clipped passes composes it, over
// unders whose parts have different plain colours, frame after frame with the same cache; then
// over an under whose plain colour changed everywhere.
TEST(TextPanel, ComposedPartByPartEqualsDrawnOneByOne) {
    const Case c{"parts", {5, 5, 150, 85}, {0, 0, 160, 90}, 15, {"1000.000000, 748.0", "abc", "WWMM@@mm", "x y z"}};
    const std::vector<std::string_view> lines(c.lines.begin(), c.lines.end());
    const TextPanel panel{c.rect, {185, 223, 251}, {255, 255, 255}, c.rect.left + 10, c.rect.top + 10, c.lineSpacing};
    const auto halves = [](Framebuffer& frame) {
        PaintGrey(frame);
        FillBox(frame, {77, 0, 160, 90}, 0xFFFF0000u);
    };
    const auto red = [](Framebuffer& frame) { FillBox(frame, {0, 0, frame.width, frame.height}, 0xFFFF0000u); };
    const PixelRect parts[] = {{5, 5, 77, 85}, {77, 5, 150, 85}};
    TextPanelCache cache;
    for (const auto& [paint, frames] : {std::pair<void (*)(Framebuffer&), int>{halves, 3}, {red, 2}}) {
        for (int i = 0; i < frames; ++i) {
            SCOPED_TRACE(i);
            TextPanelCache fresh;
            const Framebuffer drawn = Drawn(c, fresh, false, nullptr, paint);
            Framebuffer composed(160, 90);
            paint(composed);
            for (const PixelRect& part : parts) {
                ComposeTextPanel(composed, panel, part, part, cache.LinesFor(LoadedFont(), lines),
                                 MostlyUnder(composed, part, {&part, 1}));
            }
            EXPECT_EQ(FirstDifference(composed, drawn), "");
        }
    }
}

}  // namespace
