#pragma once

#include <cstdint>
#include <span>

#include "engine/draw/raster_triangle.h"

// A one-pixel line with both end pixels, Bresenham-stepped along its longer axis; only
// the pixels inside target.clip are visited, so a line far outside costs nothing. Depth
// is not used.
void DrawLine2D(const RasterTarget& target, int x1, int y1, int x2, int y2, std::uint32_t colour,
                bool ghost);

// As DrawLine2D from (left + i, rows[i]) to (left + i + 1, rows[i + 1]) for each i in turn, the
// first segment ghosted when `firstGhost` and the others not. Each segment is an upright run
// in each of its two columns, and each column of the curve one run through its point, so only
// the columns that meet the clip are visited and each is painted without stepping.
void DrawStrip2D(const RasterTarget& target, int left, std::span<const std::int32_t> rows, std::uint32_t colour,
                 bool firstGhost);
