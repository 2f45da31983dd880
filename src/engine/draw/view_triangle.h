#pragma once

#include <span>

#include "engine/draw/camera.h"
#include "engine/draw/raster_triangle.h"
#include "engine/vector3.h"

// A triangle corner in the camera's view space, with its texture coordinates in texels.
struct ViewVertex {
    Vector3 position;
    float u = 0.0f;
    float v = 0.0f;
};

// The box of the screen points put in it, and the pixels a polygon with its corners there may
// change: those whose centres the box holds, and one more each way. A point that is not a
// number, or lies beyond 2^24 pixels, leaves every pixel to the rasteriser's own clipping.
class ScreenBox {
public:
    void Add(float x, float y);
    PixelRect Pixels() const;

private:
    float left = 0.0f;
    float top = 0.0f;
    float right = -1.0f;
    float bottom = -1.0f;
    bool any = false;
    bool unbounded = false;
};

// Cuts the triangle at the camera's near plane (nothing is drawn when it lies wholly
// before it), projects what is left through the camera once and rasterises it within
// target.clip in each of `areas`, rectangles that do not overlap. Returns a rectangle
// holding every pixel that may have changed.
PixelRect DrawViewTriangle(const RasterTarget& target, std::span<const PixelRect> areas, const Camera& camera,
                           const ViewVertex& a, const ViewVertex& b, const ViewVertex& c, const Paint& paint,
                           Facing facing);
