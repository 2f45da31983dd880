#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A texture: RGBA pixels, row 0 at the top. An image that was never created, or whose
// file failed to load, draws as a visible placeholder instead of failing.
class Image {
public:
    Image() = default;

    // Every pixel starts as (0, 0, 0, 0).
    void Create(int width, int height, bool withAlpha);
    void Fill(int r, int g, int b, int a);
    // Channels are clamped to 0..255; coordinates outside the image are ignored.
    void SetPixel(int x, int y, int r, int g, int b, int a);
    // Loads an uncompressed Windows bitmap. On failure the image becomes the placeholder
    // and the result is false.
    bool Load(const std::string& path);
    void Release();

    int Width() const { return width; }
    int Height() const { return height; }
    bool HasAlpha() const { return withAlpha; }
    bool IsPlaceholder() const { return texels.empty(); }
    // 0xAARRGGBB; the placeholder's own pattern when the image holds nothing.
    std::uint32_t Texel(int x, int y) const;

    static constexpr int kPlaceholderSize = 16;

private:
    std::vector<std::uint32_t> texels;
    int width = 0;
    int height = 0;
    bool withAlpha = false;
};
