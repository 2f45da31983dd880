#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A texture: RGBA pixels, row 0 at the top. An image that was never created, or whose
// file failed to load, draws as a visible placeholder instead of failing.
class Image {
public:
    Image() = default;

    // Every pixel starts as (0, 0, 0, 0). A side below 1 or above kMaxSide leaves the
    // placeholder.
    void Create(int width, int height, bool withAlpha);
    void Fill(int r, int g, int b, int a);
    // Channels are clamped to 0..255; coordinates outside the image are ignored.
    void SetPixel(int x, int y, int r, int g, int b, int a);
    // Loads an uncompressed Windows bitmap, found as FindDataFile finds it. On failure the
    // image becomes the placeholder and the result is false.
    bool Load(const std::string& path);
    // Why the last Load failed; empty after a successful one.
    const std::string& LoadError() const { return loadError; }
    void Release();

    int Width() const { return width; }
    int Height() const { return height; }
    bool HasAlpha() const { return withAlpha; }
    bool IsPlaceholder() const { return texels.empty(); }
    // 0xAARRGGBB; the placeholder's own pattern when the image holds nothing.
    // Coordinates outside the image are clamped to its edge.
    std::uint32_t Texel(int x, int y) const;
    // Width() * Height() texels, row by row from the top: the placeholder's when empty.
    const std::uint32_t* Texels() const;

    // Taken anew by every change of the texels or the size, and never the same for two
    // images that differ, so that what was drawn with an image can be kept while it lasts.
    std::uint64_t Stamp() const { return stamp; }

    static constexpr int kPlaceholderSize = 16;
    static constexpr int kMaxSide = 16384;

private:
    void Restamp();

    std::vector<std::uint32_t> texels;
    // The placeholder's size while the image holds nothing.
    int width = kPlaceholderSize;
    int height = kPlaceholderSize;
    bool withAlpha = false;
    std::string loadError;
    std::uint64_t stamp = 0;  // 0: the placeholder as constructed
};
