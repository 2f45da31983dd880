#pragma once

#include <cairo.h>

#include <string>

// Text and colour on a report page, in points. Text is set in DejaVu Sans, found through
// fontconfig as every program finds its fonts.
namespace Ink {

struct Colour {
    double r, g, b;
};

inline constexpr Colour kBlack{0.0, 0.0, 0.0};
inline constexpr Colour kGrey{0.45, 0.45, 0.45};
inline constexpr Colour kRule{0.8, 0.8, 0.8};
inline constexpr Colour kMark{0.75, 0.1, 0.1};

enum class Align { Left, Centre, Right };

void Use(cairo_t* page, Colour colour);
void Font(cairo_t* page, double size, bool bold = false);
double Width(cairo_t* page, const std::string& text);
// `baseline` is the y of the text's base line.
void Text(cairo_t* page, double x, double baseline, const std::string& text, Align align = Align::Left);
// The text cut, with an ellipsis, to fit `width`.
std::string Fit(cairo_t* page, const std::string& text, double width);
void Line(cairo_t* page, double x0, double y0, double x1, double y1, double width);

}  // namespace Ink
