#pragma once

#include <cstdint>

// Per-pixel colour arithmetic on 0xAARRGGBB values. The result is always opaque.

// The ghost effect: both colours at equal weight, each channel rounded up.
constexpr std::uint32_t BlendHalf(std::uint32_t over, std::uint32_t under) {
    return ((over | under) - (((over ^ under) & 0xFEFEFEFEu) >> 1)) | 0xFF000000u;
}

// `over` drawn with its own alpha byte as coverage; channels rounded to nearest.
constexpr std::uint32_t BlendAlpha(std::uint32_t over, std::uint32_t under) {
    const std::uint32_t alpha = over >> 24;
    const std::uint32_t inverse = 255u - alpha;
    auto channel = [&](int shift) {
        const std::uint32_t mixed =
            ((over >> shift) & 0xFFu) * alpha + ((under >> shift) & 0xFFu) * inverse + 128u;
        return ((mixed + (mixed >> 8)) >> 8) << shift;
    };
    return 0xFF000000u | channel(16) | channel(8) | channel(0);
}
