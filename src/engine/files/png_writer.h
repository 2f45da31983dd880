#pragma once

#include <cstdint>
#include <string>

struct Framebuffer;

// Writes 0xAARRGGBB pixels (row 0 at the top, `width` pixels per row) as an 8-bit PNG: RGBA
// when `withAlpha`, otherwise RGB with the alpha byte dropped. false with the reason.
bool WritePng(const std::string& path, const std::uint32_t* pixels, int width, int height,
              bool withAlpha, std::string& error);

// The framebuffer as an RGB PNG.
bool WritePng(const std::string& path, const Framebuffer& frame, std::string& error);
