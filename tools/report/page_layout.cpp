/*
 * Draws the heading and puts times and angles into words for the pages. Heading sets the font
 * before each text, because Ink::Fit measures with the font then selected on the page.
 */
#include "page_layout.h"

#include <cstdio>

#include "ui/transport_bar.h"

namespace PageLayout {

void Heading(cairo_t* page, const std::string& title, const std::string& subtitle) {
    Ink::Use(page, Ink::kBlack);
    Ink::Font(page, 16.0, true);
    Ink::Text(page, kMargin, kMargin + 14.0, Ink::Fit(page, title, kBodyWidth));
    Ink::Use(page, Ink::kGrey);
    Ink::Font(page, 9.0);
    Ink::Text(page, kMargin, kMargin + 30.0, Ink::Fit(page, subtitle, kBodyWidth));
    Ink::Use(page, Ink::kRule);
    // The rule lies at 32 + 37 = 69 points, 9 above kBodyTop, where the body starts.
    Ink::Line(page, kMargin, kMargin + 37.0, PageFiles::kWidth - kMargin, kMargin + 37.0, 0.8);
}

std::string Clock(std::uint64_t lines) { return ReplayClock(lines); }

std::string Degrees(double value, bool any) {
    if (!any) return "\u2013";
    char text[32];
    std::snprintf(text, sizeof(text), "%.1f", value);
    // No "-0.0" for a value a hair below zero.
    return std::string(text) == "-0.0" ? "0.0" : text;
}

}  // namespace PageLayout
