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

// Cuts the triangle at the camera's near plane (nothing is drawn when it lies wholly
// before it), projects what is left through the camera once and rasterises it within
// target.clip in each of `areas`, rectangles that do not overlap. Returns a rectangle
// holding every pixel that may have changed.
PixelRect DrawViewTriangle(const RasterTarget& target, std::span<const PixelRect> areas, const Camera& camera,
                           const ViewVertex& a, const ViewVertex& b, const ViewVertex& c, const Paint& paint,
                           Facing facing);
