/*
 * Turns one study into the content of its pages. DrawFacts writes names and values through
 * FactLines, which keeps the height of the next line. RangeOfMotionTable only builds a table and
 * draws nothing. DrawAngles and DrawChannels make one TimePlot per quantity, each with the
 * recording's full length and the same marks so that the plots can be read against each other, and
 * hand them to DrawPlotColumn to be stacked.
 */
#include "recording_pages.h"

#include <cinttypes>
#include <cstdio>

#include "analysis/segment_span.h"
#include "page_layout.h"
#include "recording_study.h"
#include "time_plot.h"

namespace {

using namespace PageLayout;

// Keeps the facts within the body: eight facts, twelve gaps and the "more" line are 21 lines of 17
// points, the last at 90 + 20 * 17 = 430, above kBodyBottom at 559.28.
constexpr std::size_t kGapsListed = 12;
constexpr double kFactFont = 10.0;
constexpr double kFactLine = 17.0;
constexpr double kValueColumn = 210.0;

std::string Number(std::uint64_t value) { return std::to_string(value); }

std::string Format(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof(text), format, value);
    return text;
}

std::string GapText(const FrameGaps::Gap& gap) {
    // Records count from 1, so n - 1 lines come before record n. A gap from 601 to 721 runs from
    // 10 s to 12 s and lasts 120 / 60 = 2.0 s.
    return Clock(gap.fromRecord - 1) + " to " + Clock(gap.toRecord - 1) + ", " +
           Format("%.1f s", static_cast<double>(gap.toRecord - gap.fromRecord) / 60.0);
}

std::string MarksText(const RecordingStudy& study) {
    const MarksRead& read = study.marks;
    // The error is tested before found, so marks that could not be read are given with the reason
    // and not as absent.
    if (!read.error.empty()) return "none: " + read.error;
    if (!read.found) return "none (no " + study.marksPath + ")";
    std::string text = Number(read.marks.size()) + ", from " + study.marksPath;
    if (!read.badLines.empty()) text += " (" + Number(read.badLines.size()) + " malformed lines left out)";
    return text;
}

class FactLines {
public:
    explicit FactLines(cairo_t* page_) : page(page_) {}

    void Add(const std::string& name, const std::string& value) {
        // The name is drawn without moving y, since More puts the value on the same line and then
        // steps down.
        Ink::Font(page, kFactFont, true);
        Ink::Text(page, kMargin, y, name);
        More(value);
    }
    // A further line of the value above.
    void More(const std::string& value) {
        Ink::Font(page, kFactFont);
        Ink::Text(page, kMargin + kValueColumn, y, Ink::Fit(page, value, kBodyWidth - kValueColumn));
        y += kFactLine;
    }

private:
    cairo_t* page;
    double y = kBodyTop + 12.0;
};

std::vector<TimePlot::Mark> PlotMarks(const RecordingStudy& study) {
    std::vector<TimePlot::Mark> marks;
    for (const Mark& mark : study.marks.marks) marks.push_back({mark.line, mark.label});
    return marks;
}

void DrawPlotColumn(cairo_t* page, std::vector<TimePlot>& plots) {
    // The body is 481.28 points high: four plots get 120.32 each and three about 160.43, less 4
    // points that keep neighbours apart.
    const double height = (kBodyBottom - kBodyTop) / static_cast<double>(plots.size());
    for (std::size_t i = 0; i < plots.size(); ++i) {
        plots[i].Draw(page, kMargin, kBodyTop + static_cast<double>(i) * height, kBodyWidth, height - 4.0);
    }
}

std::vector<std::string> RangeCells(const RangeOfMotion::Ranges& ranges) {
    std::vector<std::string> cells;
    for (const AngleRange& range : ranges) {
        const bool any = !range.Empty();
        for (double value : {range.Min(), range.Max(), range.Range(), range.Mean()}) {
            // An empty range gives four dashes, so the cells after it stay under their own
            // columns.
            cells.push_back(Degrees(any ? value : 0.0, any));
        }
    }
    return cells;
}

}  // namespace

namespace RecordingPages {

void DrawFacts(cairo_t* page, const RecordingStudy& study) {
    const PlayTotals& totals = study.totals;
    const double seconds = static_cast<double>(totals.lines) / 60.0;
    // FactLines sets only the font, so the colour has to be set before it draws.
    Ink::Use(page, Ink::kBlack);
    FactLines facts(page);
    facts.Add("File", study.path);
    facts.Add("Length", Clock(totals.lines) + " (mm:ss.s)");
    facts.Add("Lines", Number(totals.lines));
    facts.Add("Frames", Number(totals.frames));
    facts.Add("Frames per second", Format("%.1f", static_cast<double>(totals.frames) / seconds));
    facts.Add("Bytes not part of a frame", Number(totals.strayBytes) + " of " + Number(totals.bytes));
    facts.Add("Gaps over 1 s without data", Number(study.gaps.size()));
    for (std::size_t i = 0; i < study.gaps.size() && i < kGapsListed; ++i) facts.More(GapText(study.gaps[i]));
    if (study.gaps.size() > kGapsListed) facts.More("and " + Number(study.gaps.size() - kGapsListed) + " more");
    facts.Add("Marks", MarksText(study));
}

Table RangeOfMotionTable(const RecordingStudy& study) {
    Table table;
    table.fontSize = 7.5;
    table.columns = {{"Part", 30, Ink::Align::Left},  {"Label", 96, Ink::Align::Left},
                     {"From", 40, Ink::Align::Right}, {"To", 40, Ink::Align::Right},
                     {"Frames", 44, Ink::Align::Right}};
    for (std::size_t a = 0; a < kAngleTitles.size(); ++a) {
        // Taken before the four columns are added, columns.size() is the index of the group's
        // first one: 5, 9, 13, then 17. The titles must stay in the order of the values in
        // RangeCells.
        table.groups.push_back({std::string(kAngleTitles[a]) + ", degrees", table.columns.size(), 4});
        for (const char* title : {"Min", "Max", "Range", "Mean"}) table.columns.push_back({title, 33, Ink::Align::Right});
    }
    const auto add = [&](std::string part, std::string label, SegmentSpan span, const RangeOfMotion::Ranges& ranges) {
        std::vector<std::string> row = {std::move(part), std::move(label), Clock(span.fromLine - 1),
                                        Clock(span.toLine - 1), Number(static_cast<std::uint64_t>(ranges[0].Count()))};
        for (std::string& cell : RangeCells(ranges)) row.push_back(std::move(cell));
        table.rows.push_back(std::move(row));
    };
    const std::vector<Mark>& marks = study.marks.marks;
    // The end is exclusive, hence lines + 1: a recording of 3600 lines runs from 0 to 60 s.
    add("All", "whole recording", {1, study.totals.lines + 1}, study.ranges.Whole());
    const std::vector<RangeOfMotion::Ranges>& segments = study.ranges.Segments();
    // Without marks the rows by segment are left out. Segment s starts at mark s - 1, so segment 2
    // takes its label from marks[1], and segment 0 has no mark to name it.
    for (std::size_t s = 0; s < segments.size() && !marks.empty(); ++s) {
        add(Number(s), s == 0 ? "before the first mark" : marks[s - 1].label,
            SpanOfSegment(marks, s, study.totals.lines), segments[s]);
    }
    return table;
}

void DrawAngles(cairo_t* page, const RecordingStudy& study) {
    std::vector<TimePlot> plots;
    for (std::size_t a = 0; a < study.angles.size(); ++a) {
        plots.push_back({kAngleTitles[a], "degrees", study.totals.lines,
                         {{&study.angles[a], kAngleColours[a], kAngleTitles[a]}}, PlotMarks(study)});
    }
    DrawPlotColumn(page, plots);
}

void DrawChannels(cairo_t* page, const RecordingStudy& study, std::size_t firstChannel) {
    static constexpr const char* kAxes[] = {"x", "y", "z"};
    const char* arm = firstChannel == 0 ? "lower arm" : "upper arm";
    std::vector<TimePlot> plots;
    // With firstChannel 3 this takes channels[3] to channels[5], titled Channel 4 to Channel 6, as
    // x, y and z of the upper arm.
    for (std::size_t c = firstChannel; c < firstChannel + 3; ++c) {
        const std::string title = "Channel " + Number(c + 1) + ": " + arm + " " + kAxes[c - firstChannel];
        plots.push_back({title, "counts", study.totals.lines, {{&study.channels[c], Ink::kBlack, title}},
                         PlotMarks(study)});
    }
    DrawPlotColumn(page, plots);
}

}  // namespace RecordingPages
