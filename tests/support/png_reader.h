#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A PNG file's pixels as 0xAARRGGBB, row 0 at the top (opaque where the file has no alpha).
struct PngPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t Pixel(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};

// false with the reason when the file is missing or not a PNG.
bool ReadPng(const std::string& path, PngPixels& result, std::string& error);
