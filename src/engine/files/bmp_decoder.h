#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Pixels of a decoded Windows bitmap, 0xAARRGGBB, row 0 at the top.
struct DecodedBitmap {
    int width = 0;
    int height = 0;
    bool withAlpha = false;  // only 32-bit files whose bit fields name an alpha mask
    std::vector<std::uint32_t> pixels;
};

// Decodes an uncompressed bitmap file held in memory: 24-bit, 32-bit (plain or with bit
// fields) and 8-bit palettised, bottom-up or top-down, with an info header of 40 bytes or
// one of its longer versions. Every offset and size is checked against the file before it
// is read. false with the reason in `error` for anything else.
bool DecodeBmp(std::span<const std::uint8_t> file, DecodedBitmap& out, std::string& error);
