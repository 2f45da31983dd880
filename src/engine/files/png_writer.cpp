#include "engine/files/png_writer.h"

#include <png.h>

#include <cstdio>

#include <vector>

#include "engine/draw/framebuffer.h"
#include "engine/files/file_beside.h"

namespace {

// The pixels in the byte order PNG wants, whatever the machine's word order.
std::vector<std::uint8_t> ToPngBytes(const std::uint32_t* pixels, std::size_t count,
                                     bool withAlpha) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(count * (withAlpha ? 4 : 3));
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t pixel = pixels[i];
        bytes.push_back(static_cast<std::uint8_t>(pixel >> 16));
        bytes.push_back(static_cast<std::uint8_t>(pixel >> 8));
        bytes.push_back(static_cast<std::uint8_t>(pixel));
        if (withAlpha) bytes.push_back(static_cast<std::uint8_t>(pixel >> 24));
    }
    return bytes;
}

}  // namespace

bool WritePng(const std::string& path, const std::uint32_t* pixels, int width, int height,
              bool withAlpha, std::string& error) {
    if (width <= 0 || height <= 0 || pixels == nullptr) {
        error = "cannot write " + path + ": the image is empty";
        return false;
    }
    const std::vector<std::uint8_t> bytes = ToPngBytes(
        pixels, static_cast<std::size_t>(width) * static_cast<std::size_t>(height), withAlpha);
    // Written beside and renamed into place: a failed or cut-off write leaves what was there.
    FileBeside file;
    std::string reason;
    if (!file.Open(path, reason)) {
        error = "cannot write " + path + ": " + reason;
        return false;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = withAlpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    const bool encoded = png_image_write_to_stdio(&image, file.Stream(), 0, bytes.data(), 0, nullptr) != 0;
    const std::string encodeError = encoded ? "" : image.message;
    png_image_free(&image);
    if (encoded && file.PutInPlace(reason)) return true;
    error = "cannot write " + path + ": " + (encoded ? reason : encodeError);
    return false;
}

bool WritePng(const std::string& path, const Framebuffer& frame, std::string& error) {
    return WritePng(path, frame.color.data(), frame.width, frame.height, false, error);
}
