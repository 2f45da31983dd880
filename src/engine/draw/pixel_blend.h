#pragma once

#include <cstdint>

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
