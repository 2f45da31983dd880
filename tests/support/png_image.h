#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/color.h"

// A PNG read back for checking screenshots: RGBA, row 0 at the top.
struct PngImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0xAARRGGBB

    Color At(int x, int y) const { return UnpackColor(pixels[static_cast<std::size_t>(y) * width + x]); }
};

// false with the reason in `error` when the file is not a readable PNG.
bool ReadPng(const std::string& path, PngImage& image, std::string& error);
