/*
 * Writes the studies as CSV text, one row per segment and then one for the whole recording.
 * SummaryCsv builds the header from the angle names and takes the rows from each study's ranges,
 * while AddRow keeps the fields in the header's order. A change to the statistics has to be made
 * in both places.
 */
#include "summary_csv.h"

#include <cstdio>

#include "analysis/segment_span.h"
#include "recording_study.h"

namespace {

// Quotes inside are doubled: a,"b" becomes "a,""b""".
std::string Field(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

// The longest result, such as -1.7976931348623157e+308, has 24 characters, so 32 are enough.
std::string Exact(double value) {
    char text[32];
    std::snprintf(text, sizeof(text), "%.17g", value);
    return text;
}

void AddRow(std::string& csv, const RecordingStudy& study, const std::string& segment, const std::string& label,
            SegmentSpan span, const RangeOfMotion::Ranges& ranges) {
    // The frame count is read from the first angle's range.
    csv += Field(study.path) + "," + segment + "," + Field(label) + "," + Exact(span.StartSeconds()) + "," +
           Exact(span.EndSeconds()) + "," + std::to_string(ranges[0].Count());
    for (const AngleRange& range : ranges) {
        for (double value : {range.Min(), range.Max(), range.Range(), range.Mean()}) {
            // The comma is written even for an empty range, so later columns keep their places.
            csv += ",";
            if (!range.Empty()) csv += Exact(value);
        }
    }
    csv += "\n";
}

}  // namespace

std::string SummaryCsv(const std::vector<const RecordingStudy*>& studies) {
    std::string csv = "recording,segment,label,start_s,end_s,frames";
    for (const char* name : kJointAngleNames) {
        for (const char* statistic : {"_min", "_max", "_range", "_mean"}) csv += std::string(",") + name + statistic;
    }
    csv += "\n";
    for (const RecordingStudy* study : studies) {
        const std::vector<Mark>& marks = study->marks.marks;
        const std::uint64_t records = study->totals.lines;
        const std::vector<RangeOfMotion::Ranges>& segments = study->ranges.Segments();
        for (std::size_t s = 0; s < segments.size(); ++s) {
            // Segment 0 precedes the first mark and has no label; segment s begins at mark s - 1.
            AddRow(csv, *study, std::to_string(s), s == 0 ? "" : marks[s - 1].label,
                   SpanOfSegment(marks, s, records), segments[s]);
        }
        // The span ends one past the last line: 600 records give 1 to 601.
        AddRow(csv, *study, "all", "", {1, records + 1}, study->ranges.Whole());
    }
    return csv;
}
