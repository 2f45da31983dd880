#pragma once

#include <cstdint>
#include <cstring>

// Per-pixel colour arithmetic on 0xAARRGGBB values. The result is always opaque.

// The ghost effect: both colours at equal weight, each channel rounded up.
constexpr std::uint32_t BlendHalf(std::uint32_t over, std::uint32_t under) {
    return ((over | under) - (((over ^ under) & 0xFEFEFEFEu) >> 1)) | 0xFF000000u;
}

// `colour` (its alpha byte ignored) drawn over `under` at `coverage` (0 to 255): each channel
// the nearest whole number to (colour * coverage + under * (255 - coverage)) / 255. Red and blue
// are worked out side by side in 16-bit lanes of one word, green on its own; no lane reaches
// 65536, so none carries into the next.
constexpr std::uint32_t BlendCoverage(std::uint32_t colour, std::uint32_t under, std::uint32_t coverage) {
    const std::uint32_t inverse = 255u - coverage;
    const std::uint32_t redBlue =
        (colour & 0x00FF00FFu) * coverage + (under & 0x00FF00FFu) * inverse + 0x00800080u;
    const std::uint32_t green =
        (colour & 0x0000FF00u) * coverage + (under & 0x0000FF00u) * inverse + 0x00008000u;
    // With 128 added beforehand, (x + (x >> 8)) >> 8 is x / 255 rounded to nearest.
    const std::uint32_t roundedRedBlue = ((redBlue + ((redBlue >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    const std::uint32_t roundedGreen = ((green >> 8) + (green >> 16)) & 0x0000FF00u;
    return 0xFF000000u | roundedRedBlue | roundedGreen;
}

// `over` drawn with its own alpha byte as coverage; channels rounded to nearest.
constexpr std::uint32_t BlendAlpha(std::uint32_t over, std::uint32_t under) {
    return BlendCoverage(over, under, over >> 24);
}

// Four pixels at a time, one to each 32-bit lane of a 16-byte vector (SSE2 on x86-64, NEON on
// ARM; GCC and clang both take these types): the same arithmetic as above, so the same results
// bit for bit. Red and blue, then green and alpha, sit in 16-bit lanes, where a lane
// multiplication is one instruction on every vector unit, unlike a 32-bit one.
using PixelQuad = std::uint32_t __attribute__((vector_size(16)));
using ChannelLanes = std::uint16_t __attribute__((vector_size(16)));

inline PixelQuad LoadQuad(const std::uint32_t* pixels) {
    PixelQuad quad;
    std::memcpy(&quad, pixels, sizeof quad);
    return quad;
}

inline void StoreQuad(std::uint32_t* pixels, PixelQuad quad) { std::memcpy(pixels, &quad, sizeof quad); }

inline PixelQuad BlendHalf(PixelQuad over, PixelQuad under) {
    return ((over | under) - (((over ^ under) & 0xFEFEFEFEu) >> 1)) | 0xFF000000u;
}

// The coverages of eight pixels, each in both 16-bit halves of its pixel's lane: pixels 0 to 3
// in `low`, 4 to 7 in `high`.
struct CoverageLanes {
    ChannelLanes low;
    ChannelLanes high;
};

inline CoverageLanes LoadCoverage(const std::uint8_t* coverage) {
    using Bytes = std::uint8_t __attribute__((vector_size(8)));
    Bytes bytes;
    std::memcpy(&bytes, coverage, sizeof bytes);
    const ChannelLanes wide = __builtin_convertvector(bytes, ChannelLanes);
    return {__builtin_shufflevector(wide, wide, 0, 0, 1, 1, 2, 2, 3, 3),
            __builtin_shufflevector(wide, wide, 4, 4, 5, 5, 6, 6, 7, 7)};
}

// Four pixels' channels in 16-bit lanes: red and blue, then green and alpha.
struct QuadChannels {
    ChannelLanes redBlue;
    ChannelLanes greenAlpha;
};

inline QuadChannels SplitChannels(PixelQuad quad) {
    return {reinterpret_cast<ChannelLanes>(quad & 0x00FF00FFu), reinterpret_cast<ChannelLanes>((quad >> 8) & 0x00FF00FFu)};
}

// Channels holding 128 more than 255 times a channel value, each rounded to the nearest value as
// BlendCoverage rounds, back in pixel words.
inline PixelQuad JoinRounded(ChannelLanes redBlue, ChannelLanes greenAlpha) {
    redBlue = (redBlue + (redBlue >> 8)) >> 8;
    greenAlpha = (greenAlpha + (greenAlpha >> 8)) & 0xFF00;  // already in place
    return reinterpret_cast<PixelQuad>(redBlue | greenAlpha) | 0xFF000000u;
}

// BlendCoverage of `colour` over each pixel of `under` at its coverage (from LoadCoverage).
inline PixelQuad BlendCoverage(const QuadChannels& colour, PixelQuad under, ChannelLanes coverage) {
    const ChannelLanes inverse = 255 - coverage;
    const QuadChannels below = SplitChannels(under);
    return JoinRounded(colour.redBlue * coverage + below.redBlue * inverse + 128,
                       colour.greenAlpha * coverage + below.greenAlpha * inverse + 128);
}

// BlendCoverage of one colour over four pixels of one other colour, with what the coverage
// does not change worked out once: under * 255 + 128 + (colour - under) * coverage, the lanes
// wrapping through the negative differences to the same sums.
class CoverageOverOne {
public:
    CoverageOverOne(const QuadChannels& colour, std::uint32_t under) {
        const QuadChannels below = SplitChannels(PixelQuad{} + under);
        base = {below.redBlue * 255 + 128, below.greenAlpha * 255 + 128};
        step = {colour.redBlue - below.redBlue, colour.greenAlpha - below.greenAlpha};
    }
    PixelQuad Blend(ChannelLanes coverage) const {
        return JoinRounded(base.redBlue + step.redBlue * coverage, base.greenAlpha + step.greenAlpha * coverage);
    }

private:
    QuadChannels base;
    QuadChannels step;
};
