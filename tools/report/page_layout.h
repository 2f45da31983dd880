#pragma once

#include <cairo.h>

#include <array>
#include <string>

#include "analysis/joint_angles.h"
#include "ink.h"
#include "page_files.h"

// The frame shared by every page of a report, in points.
namespace PageLayout {

inline constexpr double kMargin = 32.0;
inline constexpr double kBodyTop = 78.0;                          // below the heading
inline constexpr double kBodyBottom = PageFiles::kHeight - 36.0;  // above the foot
inline constexpr double kBodyWidth = PageFiles::kWidth - 2 * kMargin;

// The page's heading: a title and, under it, what it is about.
void Heading(cairo_t* page, const std::string& title, const std::string& subtitle);

// The joint angles as a person names them, in the order of JointAngles::Values, and the
// colour each is drawn in.
inline constexpr std::array<const char*, JointAngles::kCount> kAngleTitles = {
    "Elbow flexion", "Shoulder elevation", "Shoulder plane", "Forearm rotation"};
inline constexpr std::array<Ink::Colour, JointAngles::kCount> kAngleColours = {
    Ink::Colour{0.0, 0.35, 0.7}, Ink::Colour{0.8, 0.4, 0.0}, Ink::Colour{0.1, 0.55, 0.2},
    Ink::Colour{0.5, 0.2, 0.6}};

// A time in a recording of lines of 1/60 s, as "mm:ss.s".
std::string Clock(std::uint64_t lines);
// Degrees with one decimal, or a dash for none.
std::string Degrees(double value, bool any = true);

}  // namespace PageLayout
