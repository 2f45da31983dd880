#pragma once

#include <cstdint>

// An opaque colour, 0 to 255 per channel.
struct Color {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;

    constexpr bool operator==(const Color&) const = default;
    // Framebuffer pixels are 0xAARRGGBB with the alpha byte always 0xFF.
    constexpr std::uint32_t Packed() const {
        return 0xFF000000u | (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | std::uint32_t{b};
    }
};

constexpr Color UnpackColor(std::uint32_t pixel) {
    return {static_cast<std::uint8_t>(pixel >> 16), static_cast<std::uint8_t>(pixel >> 8),
            static_cast<std::uint8_t>(pixel)};
}
