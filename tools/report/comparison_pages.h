#pragma once

#include <cairo.h>

#include <vector>

#include "table.h"

struct RecordingStudy;

// The comparison of several recordings, in the order given: the range of motion of each
// joint angle per recording as a table and as bars from its least to its greatest value.
namespace ComparisonPages {

Table RangeTable(const std::vector<const RecordingStudy*>& studies);
void DrawBars(cairo_t* page, const std::vector<const RecordingStudy*>& studies, double top);

}  // namespace ComparisonPages
