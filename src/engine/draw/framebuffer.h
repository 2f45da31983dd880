/*
 * Holds a surface's colour and depth, one entry of each per pixel, starting as opaque black with
 * depth 0.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "engine/color.h"
#include "engine/draw/pixel_plane.h"

// The drawing surface: 32-bit pixels 0xAARRGGBB and a depth per pixel.
struct Framebuffer {
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 768;

    explicit Framebuffer(int w = kWidth, int h = kHeight)
        : width(w), height(h), color(static_cast<std::size_t>(w) * h, 0xFF000000u),
          depth(static_cast<std::size_t>(w) * h, 0.0f) {}

    // Needs x and y inside the surface; at width 1280, pixel (5, 2) is entry 2565.
    std::uint32_t Pixel(int x, int y) const { return color[static_cast<std::size_t>(y) * width + x]; }
    Color ColorAt(int x, int y) const { return UnpackColor(Pixel(x, y)); }

    int width;
    int height;
    PixelPlane color;
    std::vector<float> depth;
};
