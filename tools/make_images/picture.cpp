/*
 * Paints shapes by asking, for every pixel, whether its centre lies inside. Each shape supplies
 * only that test and PaintWhere does the rest, so a later shape covers an earlier one and parts
 * beyond the edges are simply not painted.
 */
#include "picture.h"

#include <cmath>

Picture::Picture(int widthValue, int heightValue, Rgb background)
    : width(widthValue), height(heightValue),
      pixels(static_cast<std::size_t>(widthValue) * heightValue, background) {}

template <typename Inside>
void Picture::PaintWhere(Rgb colour, Inside inside) {
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (inside(x + 0.5, y + 0.5)) pixels[Index(x, y)] = colour;
        }
    }
}

void Picture::Border(int thickness, Rgb colour) {
    const double w = width;
    const double h = height;
    PaintWhere(colour, [&](double x, double y) {
        // In a picture 128 wide with thickness 3, the centres 0.5 to 2.5 and 125.5 to 127.5 match:
        // three pixels on each side.
        return x < thickness || y < thickness || x > w - thickness || y > h - thickness;
    });
}

void Picture::Ellipse(double cx, double cy, double rx, double ry, Rgb colour) {
    PaintWhere(colour, [&](double x, double y) {
        const double dx = (x - cx) / rx;
        const double dy = (y - cy) / ry;
        return dx * dx + dy * dy <= 1.0;
    });
}

void Picture::RingBand(double cx, double cy, double inner, double outer, double yFrom, double yTo,
                       Rgb colour) {
    PaintWhere(colour, [&](double x, double y) {
        const double d = std::hypot(x - cx, y - cy);
        return d >= inner && d <= outer && y >= yFrom && y <= yTo;
    });
}

// Even-odd rule: a point is inside when a ray from it crosses the outline an odd number of
// times.
void Picture::Quad(const double (&xs)[4], const double (&ys)[4], Rgb colour) {
    PaintWhere(colour, [&](double x, double y) {
        bool inside = false;
        // j trails i by one corner, starting at the last, so the closing edge is included.
        for (int i = 0, j = 3; i < 4; j = i++) {
            // A level edge never counts as crossing, so the division below cannot be by zero.
            const bool crosses = (ys[i] > y) != (ys[j] > y);
            if (crosses && x < xs[j] + (y - ys[j]) * (xs[i] - xs[j]) / (ys[i] - ys[j])) inside = !inside;
        }
        return inside;
    });
}
