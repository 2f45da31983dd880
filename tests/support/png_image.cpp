/*
 * Decodes a PNG with libpng's simplified API in two steps: the header gives the size, then the
 * pixels go straight into the image's words.
 */
#include "support/png_image.h"

#include <png.h>

bool ReadPng(const std::string& path, PngImage& image, std::string& error) {
    png_image reader{};
    reader.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&reader, path.c_str()) == 0) {
        error = reader.message;
        return false;
    }
    reader.format = PNG_FORMAT_BGRA;  // little-endian 0xAARRGGBB words
    image.width = static_cast<int>(reader.width);
    image.height = static_cast<int>(reader.height);
    // libpng writes into this buffer, so it needs its full size first.
    image.pixels.assign(static_cast<std::size_t>(image.width) * image.height, 0);
    if (png_image_finish_read(&reader, nullptr, image.pixels.data(), 0, nullptr) == 0) {
        error = reader.message;
        png_image_free(&reader);
        return false;
    }
    return true;
}
