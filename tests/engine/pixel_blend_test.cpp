#include "engine/draw/pixel_blend.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// The blend as it was first written, one channel at a time; every picture drawn so far used it.
std::uint32_t ChannelByChannelBlend(std::uint32_t over, std::uint32_t under) {
    const std::uint32_t alpha = over >> 24;
    const std::uint32_t inverse = 255u - alpha;
    auto channel = [&](int shift) {
        const std::uint32_t mixed =
            ((over >> shift) & 0xFFu) * alpha + ((under >> shift) & 0xFFu) * inverse + 128u;
        return ((mixed + (mixed >> 8)) >> 8) << shift;
    };
    return 0xFF000000u | channel(16) | channel(8) | channel(0);
}

// Every (colour channel, background channel, coverage) meets every channel position: the
// three channels carry different values, each running through all 256 as o and u do, so that a
// carry from one lane into the next would show. The background's alpha byte varies too.
TEST(PixelBlend, AlphaBlendIsTheChannelByChannelOneForEveryColourBackgroundAndCoverage) {
    long mismatches = 0;
    std::uint32_t firstOver = 0;
    std::uint32_t firstUnder = 0;
    for (std::uint32_t a = 0; a < 256; ++a) {
        for (std::uint32_t o = 0; o < 256; ++o) {
            const std::uint32_t over = a << 24 | o << 16 | (o ^ 0x5Au) << 8 | (255u - o);
            for (std::uint32_t u = 0; u < 256; ++u) {
                const std::uint32_t under = (u ^ 0xC3u) << 24 | (255u - u) << 16 | u << 8 | (u ^ 0xA5u);
                if (BlendAlpha(over, under) == ChannelByChannelBlend(over, under)) continue;
                if (mismatches++ == 0) {
                    firstOver = over;
                    firstUnder = under;
                }
            }
        }
    }
    EXPECT_EQ(mismatches, 0) << std::hex << "first at over 0x" << firstOver << ", under 0x" << firstUnder;
}

TEST(PixelBlend, CoverageBlendIgnoresTheColoursAlphaByte) {
    for (const std::uint32_t alphaByte : {0x00000000u, 0x7F000000u, 0xFF000000u}) {
        for (const std::uint32_t coverage : {0u, 1u, 128u, 254u, 255u}) {
            const std::uint32_t colour = alphaByte | 0x1080F0u;
            EXPECT_EQ(BlendCoverage(colour, 0xFF336699u, coverage),
                      ChannelByChannelBlend(coverage << 24 | 0x1080F0u, 0xFF336699u))
                << std::hex << alphaByte << " " << coverage;
        }
    }
}

}  // namespace
