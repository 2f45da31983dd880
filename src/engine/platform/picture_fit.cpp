/*
 * Works out in whole pixels where a picture sits in an area, which bars surround it and how large
 * a window starts, with StartSize reusing FitPicture to scale down.
 */
#include "engine/platform/picture_fit.h"

#include <algorithm>

PixelRect FitPicture(int areaWidth, int areaHeight, int pictureWidth, int pictureHeight) {
    if (areaWidth <= 0 || areaHeight <= 0 || pictureWidth <= 0 || pictureHeight <= 0) return {};
    const long long areaW = areaWidth;
    const long long areaH = areaHeight;
    int width = areaWidth;
    int height = areaHeight;
    // Compares the proportions by cross-multiplying, in long long against overflow. A 640 x 360
    // picture in 800 x 600: 288000 <= 384000, so the width stays 800, the height becomes 450 and
    // the top 75.
    if (areaW * pictureHeight <= areaH * pictureWidth) {
        height = static_cast<int>(areaW * pictureHeight / pictureWidth);
    } else {
        width = static_cast<int>(areaH * pictureWidth / pictureHeight);
    }
    const int left = (areaWidth - width) / 2;
    const int top = (areaHeight - height) / 2;
    return {left, top, left + width, top + height};
}

std::array<PixelRect, 4> BarsAround(int areaWidth, int areaHeight, const PixelRect& picture) {
    // The side bars take the full height, the other two only the picture's width, so none overlap.
    return {{{0, 0, picture.left, areaHeight},
             {picture.right, 0, areaWidth, areaHeight},
             {picture.left, 0, picture.right, picture.top},
             {picture.left, picture.bottom, picture.right, areaHeight}}};
}

WindowSize StartSize(int pictureWidth, int pictureHeight, int roomWidth, int roomHeight) {
    if (pictureWidth <= roomWidth && pictureHeight <= roomHeight) return {pictureWidth, pictureHeight};
    const PixelRect fitted =
        FitPicture(std::max(roomWidth, 1), std::max(roomHeight, 1), pictureWidth, pictureHeight);
    return {std::max(fitted.right - fitted.left, 1), std::max(fitted.bottom - fitted.top, 1)};
}
