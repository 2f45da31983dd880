#pragma once

#include <cstdint>
#include <vector>

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
};

// An opaque picture, row 0 at the top, painted shape by shape. Pixel centres lie at
// (x + 0.5, y + 0.5), so a shape centred on (64, 64) is symmetric in a 128-pixel picture.
class Picture {
public:
    Picture(int width, int height, Rgb background);

    int Width() const { return width; }
    int Height() const { return height; }
    Rgb At(int x, int y) const { return pixels[Index(x, y)]; }

    // A frame `thickness` pixels wide along the edges.
    void Border(int thickness, Rgb colour);
    // An ellipse with radii rx, ry.
    void Ellipse(double cx, double cy, double rx, double ry, Rgb colour);
    // The part of a ring (radii inner..outer) whose pixels lie between the heights yFrom and
    // yTo: a smile when the band lies below the centre, a frown when above.
    void RingBand(double cx, double cy, double inner, double outer, double yFrom, double yTo, Rgb colour);
    // A quadrilateral given corner by corner in order.
    void Quad(const double (&xs)[4], const double (&ys)[4], Rgb colour);

private:
    template <typename Inside>
    void PaintWhere(Rgb colour, Inside inside);
    std::size_t Index(int x, int y) const { return static_cast<std::size_t>(y) * width + x; }

    int width;
    int height;
    std::vector<Rgb> pixels;
};
