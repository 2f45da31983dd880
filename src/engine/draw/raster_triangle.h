#pragma once

#include <cstdint>

#include "engine/draw/pixel_rect.h"

// Where triangles land: the framebuffer's colour and depth planes and the pixels that may
// change. Depth holds 1 / view depth, so larger is nearer and 0 is infinitely far.
struct RasterTarget {
    std::uint32_t* color = nullptr;
    float* depth = nullptr;
    int stride = 0;  // pixels from one row to the next, in both planes
    PixelRect clip;
    bool depthTested = true;  // off: drawn in call order, depth left alone
};

// A projected vertex: screen position in pixels (pixel (x, y) has its centre at x + 0.5,
// y + 0.5) and the attributes that vary linearly across the screen.
struct ScreenVertex {
    float x = 0.0f;
    float y = 0.0f;
    float inverseDepth = 0.0f;
    float uOverDepth = 0.0f;  // texture coordinates in texels, divided by depth
    float vOverDepth = 0.0f;
};

// What a triangle is painted with: a texture sampled at the nearest texel, or one colour.
struct Paint {
    const std::uint32_t* texels = nullptr;  // null: `colour` everywhere
    // When set, the same texture as `texels` in a quarter of the memory: texel i is
    // indexColours[indices[i]].
    const std::uint8_t* indices = nullptr;
    const std::uint32_t* indexColours = nullptr;
    int width = 0;
    int height = 0;
    std::uint32_t colour = 0xFF000000u;
    bool alphaBlended = false;  // the texels' alpha bytes are coverage; 0 leaves the pixel
    bool ghost = false;         // half over what is there
};

enum class Facing {
    Clockwise,  // drawn only when clockwise on screen
    Both,
};

// Screen coordinates beyond this many pixels from the origin are not drawn: callers clip
// to a guard band first so that the fixed-point edge arithmetic cannot overflow.
constexpr float kRasterCoordinateLimit = 1 << 20;

// Fills the pixels whose centres lie inside the triangle, shared edges by the top-left
// rule so that neighbouring triangles never paint a pixel twice. Texturing is
// perspective-correct; depth-tested pixels must be strictly nearer than what is there.
// Returns a rectangle holding every pixel that may have changed.
PixelRect RasterTriangle(const RasterTarget& target, const ScreenVertex& a, const ScreenVertex& b,
                         const ScreenVertex& c, const Paint& paint, Facing facing);

// The attributes along one row of a triangle: their values at the centre of the span's first
// pixel and their steps from one pixel to the next.
struct SpanAttributes {
    float inverseDepth = 0.0f;
    float inverseDepthStep = 0.0f;
    float u = 0.0f;  // over depth, as in ScreenVertex
    float uStep = 0.0f;
    float v = 0.0f;
    float vStep = 0.0f;
};

// Pixels firstX..lastX of row y, painted as RasterTriangle paints a triangle's row: some kinds
// of paint several pixels at a time.
void FillSpan(const RasterTarget& target, const Paint& paint, const SpanAttributes& along, int y, int firstX,
              int lastX);

// The same one pixel at a time: the rule FillSpan keeps bit for bit.
void FillSpanPixelByPixel(const RasterTarget& target, const Paint& paint, const SpanAttributes& along, int y,
                          int firstX, int lastX);
