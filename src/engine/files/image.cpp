/*
 * Keeps textures in memory, filled pixel by pixel or from a bitmap file, and shows a built-in
 * pattern while there are none. An empty texel vector is the sign for that state, and width and
 * height then hold the pattern's size, so Texel and Texels serve both cases alike. Create and Load
 * begin with Release, so a return on bad input leaves the placeholder. Changes take a new stamp
 * from one counter shared by all images.
 */
#include "engine/files/image.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <fstream>
#include <utility>

#include "engine/files/bmp_decoder.h"
#include "engine/files/data_path.h"

namespace {

// Magenta and black squares of 4 x 4 texels: unmistakable on any face it covers.
constexpr int kPlaceholderCell = 4;
constexpr auto kPlaceholder = [] {
    std::array<std::uint32_t, Image::kPlaceholderSize * Image::kPlaceholderSize> pattern{};
    for (int y = 0; y < Image::kPlaceholderSize; ++y) {
        for (int x = 0; x < Image::kPlaceholderSize; ++x) {
            // Texel (5, 0) lies in cells 1 and 0, sum 1, and is black; (5, 6) lies in cells 1 and
            // 1, sum 2, and is magenta.
            const bool lit = (x / kPlaceholderCell + y / kPlaceholderCell) % 2 == 0;
            pattern[y * Image::kPlaceholderSize + x] = lit ? 0xFFFF00FFu : 0xFF000000u;
        }
    }
    return pattern;
}();

// A file larger than any bitmap of kMaxSide x kMaxSide at 32 bits is not one of ours.
constexpr std::streamoff kMaxFileBytes =
    std::streamoff{Image::kMaxSide} * Image::kMaxSide * 4 + 65536;

// Clamping keeps a channel from spilling into its neighbours: (300, -5, 16, 255) packs to
// 0xFFFF0010.
std::uint32_t PackClamped(int r, int g, int b, int a) {
    auto channel = [](int v) { return static_cast<std::uint32_t>(std::clamp(v, 0, 255)); };
    return channel(a) << 24 | channel(r) << 16 | channel(g) << 8 | channel(b);
}

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        error = "cannot be opened";
        return false;
    }
    // The stream was opened at its end, so its position is the file's size. It is checked before
    // the resize, so an oversized file costs no memory.
    const std::streamoff size = in.tellg();
    if (size < 0 || size > kMaxFileBytes) {
        error = "too large for a bitmap";
        return false;
    }
    bytes.resize(static_cast<std::size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) {
        error = "cannot be read";
        return false;
    }
    return true;
}

}  // namespace

void Image::Restamp() {
    // Counting up before use makes the first stamp 1, which leaves 0 to images as constructed.
    static std::atomic<std::uint64_t> lastStamp{0};
    stamp = ++lastStamp;
}

void Image::Create(int newWidth, int newHeight, bool alpha) {
    Release();
    if (newWidth < 1 || newHeight < 1 || newWidth > kMaxSide || newHeight > kMaxSide) return;
    texels.assign(static_cast<std::size_t>(newWidth) * newHeight, 0u);
    width = newWidth;
    height = newHeight;
    withAlpha = alpha;
}

void Image::Fill(int r, int g, int b, int a) {
    Restamp();
    std::fill(texels.begin(), texels.end(), PackClamped(r, g, b, a));
}

void Image::SetPixel(int x, int y, int r, int g, int b, int a) {
    if (IsPlaceholder() || x < 0 || y < 0 || x >= width || y >= height) return;
    Restamp();
    texels[static_cast<std::size_t>(y) * width + x] = PackClamped(r, g, b, a);
}

bool Image::Load(const std::string& path) {
    Release();
    const std::string found = FindDataFile(path);
    std::vector<std::uint8_t> bytes;
    DecodedBitmap bitmap;
    std::string error;
    if (!ReadWholeFile(found, bytes, error) || !DecodeBmp(bytes, bitmap, error)) {
        loadError = found + ": " + error;
        return false;
    }
    // Release has already taken the new stamp for this change, so none is taken here.
    texels = std::move(bitmap.pixels);
    width = bitmap.width;
    height = bitmap.height;
    withAlpha = bitmap.withAlpha;
    return true;
}

void Image::Release() {
    Restamp();
    texels.clear();
    // clear alone would keep the memory of a large texture.
    texels.shrink_to_fit();
    width = kPlaceholderSize;
    height = kPlaceholderSize;
    withAlpha = false;
    loadError.clear();
}

std::uint32_t Image::Texel(int x, int y) const {
    // clamp needs an upper bound not below the lower, so both sides must be at least 1. On the 16
    // x 16 placeholder, (-3, 20) reads texel (0, 15).
    const int cx = std::clamp(x, 0, width - 1);
    const int cy = std::clamp(y, 0, height - 1);
    return Texels()[static_cast<std::size_t>(cy) * width + cx];
}

const std::uint32_t* Image::Texels() const {
    return IsPlaceholder() ? kPlaceholder.data() : texels.data();
}
