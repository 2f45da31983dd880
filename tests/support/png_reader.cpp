/*
 * Reads a PNG as RGBA bytes with libpng's simplified API, then packs each pixel into one
 * 0xAARRGGBB word with shifts, so the result does not depend on the machine's byte order.
 */
#include "support/png_reader.h"

#include <png.h>

bool ReadPng(const std::string& path, PngPixels& result, std::string& error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        error = "cannot read " + path + ": " + image.message;
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> bytes(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr) == 0) {
        error = "cannot read " + path + ": " + image.message;
        png_image_free(&image);
        return false;
    }
    result.width = static_cast<int>(image.width);
    result.height = static_cast<int>(image.height);
    result.pixels.clear();
    // Four bytes make one pixel: 0x11, 0x22, 0x33, 0xFF (R, G, B, A) become 0xFF112233.
    for (std::size_t i = 0; i + 3 < bytes.size(); i += 4) {
        result.pixels.push_back(std::uint32_t{bytes[i + 3]} << 24 | std::uint32_t{bytes[i]} << 16 |
                                std::uint32_t{bytes[i + 1]} << 8 | std::uint32_t{bytes[i + 2]});
    }
    return true;
}
