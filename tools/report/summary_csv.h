#pragma once

#include <string>
#include <vector>

struct RecordingStudy;

// The report's numbers as CSV: `recording,segment,label,start_s,end_s,frames`, then for each
// joint angle NAME_min, NAME_max, NAME_range and NAME_mean; one row per segment (0, 1, ...)
// and a row `all` per recording. Numbers are written as "%.17g" writes them, so they read
// back exactly; a segment without frames has its angle fields empty. Text with a comma, a
// quote or a line break is quoted.
std::string SummaryCsv(const std::vector<const RecordingStudy*>& studies);
