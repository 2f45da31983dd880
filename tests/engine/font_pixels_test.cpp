// Text pixel by pixel: each is the text colour blended over what was there by the glyph's
// coverage, and clipping keeps exactly the part of the text inside the framebuffer.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/draw/framebuffer.h"
#include "engine/draw/pixel_blend.h"
#include "engine/text/font.h"

namespace {

constexpr Color kWhite{255, 255, 255};

struct LoadedFont {
    Font font;
    std::string error;
    bool loaded = font.Load(error);
};

const LoadedFont& TheFont() {
    static const LoadedFont font;
    return font;
}

// A background where neighbouring pixels differ in every channel.
std::uint32_t PatternAt(int x, int y) {
    const std::uint32_t hash =
        (static_cast<std::uint32_t>(x) * 2654435761u) ^ (static_cast<std::uint32_t>(y) * 2246822519u);
    return 0xFF000000u | ((hash ^ (hash >> 13)) & 0x00FFFFFFu);
}

// The pattern shifted so that the frame's (0, 0) shows the pattern's (-left, -top).
Framebuffer PatternedFrame(int width, int height, int left = 0, int top = 0) {
    Framebuffer frame(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            frame.color[static_cast<std::size_t>(y) * width + x] = PatternAt(x - left, y - top);
        }
    }
    return frame;
}

TEST(FontPixels, EachPixelIsTheColourBlendedByTheGlyphsCoverage) {
    const LoadedFont& loaded = TheFont();
    ASSERT_TRUE(loaded.loaded) << loaded.error;
    const Color colour{200, 90, 15};
    for (char character = '!'; character <= '~'; ++character) {
        // White over black gives each pixel's coverage as its value.
        Framebuffer coverage(40, 30);
        loaded.font.Draw(coverage, 10, 5, std::string(1, character), kWhite);
        Framebuffer drawn = PatternedFrame(40, 30);
        loaded.font.Draw(drawn, 10, 5, std::string(1, character), colour);
        for (int y = 0; y < drawn.height; ++y) {
            for (int x = 0; x < drawn.width; ++x) {
                const std::uint32_t covered = coverage.Pixel(x, y) & 0xFFu;
                ASSERT_EQ(drawn.Pixel(x, y), BlendCoverage(colour.Packed(), PatternAt(x, y), covered))
                    << "'" << character << "' at " << x << "," << y << ", coverage " << covered;
            }
        }
    }
}

// The same text drawn into a small frame at every offset across its edges and into a larger
// frame that holds it whole: the small frame must show exactly the matching window.
TEST(FontPixels, ClippedTextIsTheVisiblePartOfTheWholeText) {
    const LoadedFont& loaded = TheFont();
    ASSERT_TRUE(loaded.loaded) << loaded.error;
    constexpr int kWidth = 24;
    constexpr int kHeight = 12;
    constexpr int kMargin = 50;
    const std::string text = "M@gj|W";
    const Color colour{30, 220, 140};
    for (int top = -16; top <= kHeight + 1; ++top) {
        for (int left = -45; left <= kWidth + 1; left += 2) {
            Framebuffer clipped = PatternedFrame(kWidth, kHeight);
            loaded.font.Draw(clipped, left, top, text, colour);
            Framebuffer whole = PatternedFrame(kWidth + 2 * kMargin, kHeight + 2 * kMargin, kMargin, kMargin);
            loaded.font.Draw(whole, left + kMargin, top + kMargin, text, colour);
            for (int y = 0; y < kHeight; ++y) {
                for (int x = 0; x < kWidth; ++x) {
                    ASSERT_EQ(clipped.Pixel(x, y), whole.Pixel(x + kMargin, y + kMargin))
                        << "text at " << left << "," << top << ", pixel " << x << "," << y;
                }
            }
        }
    }
}

// Pixels a text leaves blank are not touched at all, not even given an opaque alpha byte.
TEST(FontPixels, BlankPixelsKeepEveryBit) {
    const LoadedFont& loaded = TheFont();
    ASSERT_TRUE(loaded.loaded) << loaded.error;
    Framebuffer coverage(60, 20);
    loaded.font.Draw(coverage, 3, 2, "i.l|'W", kWhite);
    Framebuffer drawn(60, 20);
    drawn.color.assign(drawn.color.size(), 0x12345678u);
    loaded.font.Draw(drawn, 3, 2, "i.l|'W", Color{200, 90, 15});
    for (int y = 0; y < drawn.height; ++y) {
        for (int x = 0; x < drawn.width; ++x) {
            if ((coverage.Pixel(x, y) & 0xFFu) == 0) {
                ASSERT_EQ(drawn.Pixel(x, y), 0x12345678u) << x << "," << y;
            }
        }
    }
}

}  // namespace
