#include "engine/draw/pixel_blend.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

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

// The four-at-a-time blends against BlendCoverage for every coverage and every channel value of
// the colour, over unders whose channels all differ and differ from lane to lane, so that a
// lane mixed up with its neighbour or a sum wrapping wrongly would show.
TEST(PixelBlend, FourAtATimeEqualsOneAtATime) {
    long mismatches = 0;
    std::string first;
    const auto check = [&](PixelQuad got, std::uint32_t colour, const std::uint32_t* unders, const std::uint8_t* coverage) {
        for (int k = 0; k < 4; ++k) {
            if (got[k] == BlendCoverage(colour, unders[k], coverage[k])) continue;
            if (mismatches++ == 0) {
                std::ostringstream where;
                where << std::hex << "colour 0x" << colour << ", under 0x" << unders[k] << ", coverage 0x" << +coverage[k];
                first = where.str();
            }
        }
    };
    std::uint8_t coverage[256];
    for (int c = 0; c < 256; ++c) coverage[c] = static_cast<std::uint8_t>(c * 37);  // every value, shuffled
    for (std::uint32_t o = 0; o < 256; ++o) {
        const std::uint32_t colour = (o ^ 0x3Cu) << 24 | o << 16 | (o ^ 0x5Au) << 8 | (255u - o);
        const QuadChannels colours = SplitChannels(PixelQuad{} + colour);
        for (std::uint32_t u = 0; u < 256; u += 5) {
            std::uint32_t unders[4];
            for (std::uint32_t k = 0; k < 4; ++k) {
                const std::uint32_t v = (u + 64 * k) & 0xFFu;
                unders[k] = (v ^ 0xC3u) << 24 | (255u - v) << 16 | v << 8 | (v ^ 0xA5u);
            }
            const std::uint32_t same[4] = {unders[0], unders[0], unders[0], unders[0]};
            const CoverageOverOne overOne(colours, unders[0]);
            for (int c = 0; c < 256; c += 8) {
                const CoverageLanes lanes = LoadCoverage(coverage + c);
                check(BlendCoverage(colours, LoadQuad(unders), lanes.low), colour, unders, coverage + c);
                check(BlendCoverage(colours, LoadQuad(unders), lanes.high), colour, unders, coverage + c + 4);
                check(overOne.Blend(lanes.low), colour, same, coverage + c);
                check(overOne.Blend(lanes.high), colour, same, coverage + c + 4);
            }
        }
    }
    EXPECT_EQ(mismatches, 0) << "first at " << first;
}

TEST(PixelBlend, GhostFourAtATimeEqualsOneAtATime) {
    for (std::uint32_t v = 0; v < 256; ++v) {
        const std::uint32_t over = v << 24 | (v ^ 0x5Au) << 16 | (255u - v) << 8 | v;
        const std::uint32_t unders[4] = {0x00000000u | v, 0xFFFFFF00u | v, v << 16 | 0x80u, (255u - v) << 8 | 0x7F000000u};
        const PixelQuad ghosted = BlendHalf(PixelQuad{} + over, LoadQuad(unders));
        for (int k = 0; k < 4; ++k) EXPECT_EQ(ghosted[k], BlendHalf(over, unders[k])) << std::hex << over << " " << unders[k];
    }
}

}  // namespace
