#pragma once

#include <cairo.h>

#include "table.h"

struct RecordingStudy;

// What the report shows of one recording, drawn in the body of a page.
namespace RecordingPages {

// The recording's file, length, lines, frames, frame rate, stray bytes, gaps and marks.
void DrawFacts(cairo_t* page, const RecordingStudy& study);
// "Range of motion": a row for the whole recording, then one for each segment between marks.
Table RangeOfMotionTable(const RecordingStudy& study);
// The four joint angles over time.
void DrawAngles(cairo_t* page, const RecordingStudy& study);
// Three of the six raw channels over time, from `firstChannel` (0 or 3).
void DrawChannels(cairo_t* page, const RecordingStudy& study, std::size_t firstChannel);

}  // namespace RecordingPages
