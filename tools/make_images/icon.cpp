#include "icon.h"

#include <cmath>

#include "palette.h"

namespace {

constexpr double kDesignSide = 128.0;
constexpr Rgb kNight{28, 52, 96};
constexpr Rgb kSensorGreen{60, 220, 120};

// Shapes are placed on a 128-unit design square and scaled to the picture's side.
class IconCanvas {
public:
    explicit IconCanvas(int side) : picture(side, side, kNight), scale(side / kDesignSide) {}

    void Disc(double cx, double cy, double radius, Rgb colour) {
        picture.Ellipse(cx * scale, cy * scale, radius * scale, radius * scale, colour);
    }
    // A bar of the given width from (x0, y0) to (x1, y1).
    void Bar(double x0, double y0, double x1, double y1, double width, Rgb colour) {
        const double length = std::hypot(x1 - x0, y1 - y0);
        const double nx = -(y1 - y0) / length * width / 2;
        const double ny = (x1 - x0) / length * width / 2;
        const double xs[4] = {(x0 + nx) * scale, (x1 + nx) * scale, (x1 - nx) * scale, (x0 - nx) * scale};
        const double ys[4] = {(y0 + ny) * scale, (y1 + ny) * scale, (y1 - ny) * scale, (y0 - ny) * scale};
        picture.Quad(xs, ys, colour);
    }
    Picture Take() { return picture; }

private:
    Picture picture;
    double scale;
};

}  // namespace

// The figure with its sensor arm raised: a smiling head, the red torso, the arm bent at the
// elbow with the two sensors on it.
Picture DrawIcon(int side) {
    IconCanvas icon(side);
    icon.Disc(56, 30, 19, kBlack);
    icon.Disc(56, 30, 16, kFaceYellow);
    icon.Bar(56, 54, 56, 116, 34, kEmblemRed);
    icon.Bar(40, 62, 30, 104, 10, kEmblemRed);
    icon.Bar(72, 62, 98, 78, 11, kFaceYellow);
    icon.Bar(98, 78, 106, 34, 10, kFaceYellow);
    icon.Disc(86, 71, 6, kSensorGreen);
    icon.Disc(103, 52, 6, kSensorGreen);
    return icon.Take();
}
