// Random bytes as a bitmap file: decoding never reads outside the file and never crashes; a
// picture it accepts has a size within the image's limits and one pixel for every place, an
// opaque one unless the file carries alpha; a file it refuses says why.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "engine/files/bmp_decoder.h"
#include "engine/files/image.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    DecodedBitmap bitmap;
    std::string error;
    if (!DecodeBmp(std::span<const std::uint8_t>(data, size), bitmap, error)) {
        FuzzCheck(!error.empty(), "a refused file says why");
        return 0;
    }
    FuzzCheck(error.empty(), "an accepted file has no error");
    FuzzCheck(bitmap.width >= 1 && bitmap.width <= Image::kMaxSide, "the width is within limits");
    FuzzCheck(bitmap.height >= 1 && bitmap.height <= Image::kMaxSide, "the height is within limits");
    FuzzCheck(bitmap.pixels.size() == static_cast<std::size_t>(bitmap.width) * bitmap.height,
              "one pixel for every place");
    if (!bitmap.withAlpha) {
        for (const std::uint32_t pixel : bitmap.pixels) FuzzCheck(pixel >> 24 == 0xFF, "without alpha every pixel is opaque");
    }
    return 0;
}
