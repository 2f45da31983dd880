#pragma once

#include <array>

#include "engine/draw/pixel_rect.h"

// The largest rectangle with the picture's proportions that fits an area, centred in it; the
// rest of the area shows as bars (at the sides of a wide area, above and below a tall one).
PixelRect FitPicture(int areaWidth, int areaHeight, int pictureWidth, int pictureHeight);

// The parts of the area outside `picture`: left, right, top and bottom, each possibly empty.
std::array<PixelRect, 4> BarsAround(int areaWidth, int areaHeight, const PixelRect& picture);

struct WindowSize {
    int width = 0;
    int height = 0;

    bool operator==(const WindowSize&) const = default;
};

// The size a window starts at: the picture's own, or, where that does not fit the room the
// screen leaves for it, scaled down to fit with the picture's proportions (at least 1 x 1).
WindowSize StartSize(int pictureWidth, int pictureHeight, int roomWidth, int roomHeight);
