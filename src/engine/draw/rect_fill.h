#pragma once

#include <cstdint>

#include "engine/draw/pixel_rect.h"
#include "engine/draw/raster_triangle.h"

// Paints the part of `rect` inside target.clip with one colour, or half over what is there
// when `ghost`. Depth is not used.
void FillRect2D(const RasterTarget& target, const PixelRect& rect, std::uint32_t colour,
                bool ghost);

// Sets the depth of the part of `rect` inside target.clip to infinitely far.
void ResetDepth(const RasterTarget& target, const PixelRect& rect);
