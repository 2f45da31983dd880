#pragma once

#include <cstdint>

#include "engine/draw/raster_triangle.h"

// A one-pixel line with both end pixels, Bresenham-stepped along its longer axis; only
// the pixels inside target.clip are visited, so a line far outside costs nothing. Depth
// is not used.
void DrawLine2D(const RasterTarget& target, int x1, int y1, int x2, int y2, std::uint32_t colour,
                bool ghost);
