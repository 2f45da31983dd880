/*
 * Turns packed pixels into a PNG through libpng's simplified interface. WritePng refuses an empty
 * image, has ToPngBytes lay out the channels, then takes one of two ways: straight into a device
 * or FIFO, or through a FileBeside that replaces the target only after Encode has succeeded.
 * Either way a failure comes back in `error` with the path in front.
 */
#include "engine/files/png_writer.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>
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
        // Shifts rather than a memory copy fix the order: 0x80FF2010 becomes FF 20 10, then 80
        // when alpha is kept.
        bytes.push_back(static_cast<std::uint8_t>(pixel >> 16));
        bytes.push_back(static_cast<std::uint8_t>(pixel >> 8));
        bytes.push_back(static_cast<std::uint8_t>(pixel));
        if (withAlpha) bytes.push_back(static_cast<std::uint8_t>(pixel >> 24));
    }
    return bytes;
}

// A device or a FIFO, which cannot be replaced.
bool TakesWritesAsTheyCome(const std::string& path) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    // A missing path or a folder gives false and goes to FileBeside, which makes the one and
    // refuses the other.
    return std::filesystem::exists(status) && !std::filesystem::is_regular_file(status) &&
           !std::filesystem::is_directory(status);
}

bool Encode(std::FILE* file, const std::vector<std::uint8_t>& bytes, int width, int height, bool withAlpha,
            std::string& reason) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = withAlpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    // The row stride of 0 tells libpng that rows follow each other without padding, as ToPngBytes
    // lays them out.
    const bool encoded = png_image_write_to_stdio(&image, file, 0, bytes.data(), 0, nullptr) != 0;
    // The message lies inside `image`, so it is copied out before the free.
    if (!encoded) reason = image.message;
    png_image_free(&image);
    // Flushing brings out write errors still hidden in the stdio buffer. `reason` must come in
    // empty, since text left in it would count as a failure below.
    if (encoded && std::fflush(file) != 0) reason = std::strerror(errno);
    return encoded && reason.empty();
}

}  // namespace

bool WritePng(const std::string& path, const std::uint32_t* pixels, int width, int height,
              bool withAlpha, std::string& error) {
    if (width <= 0 || height <= 0 || pixels == nullptr) {
        error = "cannot write " + path + ": the image is empty";
        return false;
    }
    // Both sides are widened before the product, which could overflow an int.
    const std::vector<std::uint8_t> bytes = ToPngBytes(
        pixels, static_cast<std::size_t>(width) * static_cast<std::size_t>(height), withAlpha);
    std::string reason;
    if (TakesWritesAsTheyCome(path)) {
        const std::unique_ptr<std::FILE, int (*)(std::FILE*)> device(std::fopen(path.c_str(), "wb"), std::fclose);
        if (device && Encode(device.get(), bytes, width, height, withAlpha, reason)) return true;
        error = "cannot write " + path + ": " + (device ? reason : std::strerror(errno));
        return false;
    }
    // Written beside and renamed into place: a failed or cut-off write leaves what was there.
    FileBeside file;
    // The order matters: PutInPlace runs only after a complete encode, and otherwise the
    // destructor of `file` removes the partial one.
    if (file.Open(path, reason) && Encode(file.Stream(), bytes, width, height, withAlpha, reason) &&
        file.PutInPlace(reason)) {
        return true;
    }
    error = "cannot write " + path + ": " + reason;
    return false;
}

bool WritePng(const std::string& path, const Framebuffer& frame, std::string& error) {
    return WritePng(path, frame.color.data(), frame.width, frame.height, false, error);
}
