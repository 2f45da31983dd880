/*
 * Compares recordings by the range each joint angle covers, as a table and as bar charts.
 * RangeTable gives every recording a row, while DrawBars sets one panel per angle side by side and
 * leaves each to DrawPanel. Both number the recordings by their place in `studies`, so the two
 * must get the same order for a bar to be found in the table.
 */
#include "comparison_pages.h"

#include <algorithm>

#include "page_layout.h"
#include "recording_study.h"
#include "ticks.h"

namespace {

using namespace PageLayout;

constexpr double kPanelGap = 14.0;
constexpr double kAxisWidth = 34.0;
constexpr double kLeastLabelSpacing = 16.0;

void DrawPanel(cairo_t* page, const std::vector<const RecordingStudy*>& studies, std::size_t angle, double x,
               double y, double width, double height) {
    double least = 0.0;
    double greatest = 0.0;
    for (std::size_t i = 0; i < studies.size(); ++i) {
        const AngleRange& range = studies[i]->ranges.Whole()[angle];
        // The first recording sets the limits, so the zeros above do not pull the axis towards 0.
        least = i == 0 ? range.Min() : std::min(least, range.Min());
        greatest = i == 0 ? range.Max() : std::max(greatest, range.Max());
    }
    const AxisTicks ticks = TicksFor(least, greatest, 6);
    const double left = x + kAxisWidth;
    const double top = y + 24.0;
    const double plotWidth = width - kAxisWidth;
    const double plotHeight = height - 40.0;
    // Page heights grow downwards, so the scale is turned over: ticks.low lands on the bottom edge
    // and ticks.high on the top. With ticks from 0 to 90 and a plot 180 high, 45 lies 90 below the
    // top.
    const auto Y = [&](double value) { return top + plotHeight - (value - ticks.low) / (ticks.high - ticks.low) * plotHeight; };

    Ink::Use(page, Ink::kBlack);
    Ink::Font(page, 9.0, true);
    Ink::Text(page, left, y + 9.0, kAngleTitles[angle]);
    Ink::Font(page, 7.0);
    for (double value : ticks.Values()) {
        Ink::Use(page, Ink::kRule);
        Ink::Line(page, left, Y(value), left + plotWidth, Y(value), 0.3);
        Ink::Use(page, Ink::kBlack);
        Ink::Text(page, left - 4.0, Y(value) + 2.5, ticks.Label(value), Ink::Align::Right);
    }
    const double slot = plotWidth / static_cast<double>(studies.size());
    // Numbers too close to read are thinned out to every second, fifth, ... recording.
    std::size_t labelEvery = 1;
    // With slots 5 wide, every number (5) and every second (10) are closer than 16, every fifth
    // (25) is not, so labelEvery ends at 5. It goes no further than 100.
    for (std::size_t every : {2, 5, 10, 20, 50, 100}) {
        if (slot * static_cast<double>(labelEvery) >= kLeastLabelSpacing) break;
        labelEvery = every;
    }
    for (std::size_t i = 0; i < studies.size(); ++i) {
        const AngleRange& range = studies[i]->ranges.Whole()[angle];
        const double centre = left + slot * (static_cast<double>(i) + 0.5);
        // Leaves a gap between neighbours, and the cap keeps a few recordings from becoming broad
        // blocks.
        const double barWidth = std::min(slot * 0.6, 24.0);
        Ink::Use(page, kAngleColours[angle]);
        // At least a hairline, so a range of nothing still shows where it lies.
        cairo_rectangle(page, centre - barWidth / 2.0, Y(range.Max()), barWidth,
                        std::max(Y(range.Min()) - Y(range.Max()), 0.8));
        cairo_fill(page);
        Ink::Use(page, Ink::kBlack);
        // The first recording is numbered even when thinning would skip it: 1, 5, 10 and so on.
        if ((i + 1) % labelEvery == 0 || i == 0) {
            Ink::Text(page, centre, top + plotHeight + 10.0, std::to_string(i + 1), Ink::Align::Centre);
        }
    }
    cairo_set_line_width(page, 0.6);
    cairo_rectangle(page, left, top, plotWidth, plotHeight);
    cairo_stroke(page);
    Ink::Text(page, left + plotWidth, top + plotHeight + 19.0, "recording", Ink::Align::Right);
    Ink::Use(page, Ink::kGrey);
    Ink::Text(page, left, y + 19.0, "degrees, least to greatest");
}

}  // namespace

namespace ComparisonPages {

Table RangeTable(const std::vector<const RecordingStudy*>& studies) {
    Table table;
    table.fontSize = 7.5;
    table.columns = {{"No.", 26, Ink::Align::Right}, {"Recording", 248, Ink::Align::Left}};
    for (std::size_t a = 0; a < kAngleTitles.size(); ++a) {
        // The group notes the index of its first column, so it must be added before its three
        // columns: the groups start at 2, 5, 8 and so on.
        table.groups.push_back({std::string(kAngleTitles[a]) + ", degrees", table.columns.size(), 3});
        for (const char* title : {"Min", "Max", "Range"}) table.columns.push_back({title, 42, Ink::Align::Right});
    }
    for (std::size_t i = 0; i < studies.size(); ++i) {
        std::vector<std::string> row = {std::to_string(i + 1), studies[i]->path};
        // The cells follow the order of Whole(), the headings that of kAngleTitles; the two have
        // to agree.
        for (const AngleRange& range : studies[i]->ranges.Whole()) {
            for (double value : {range.Min(), range.Max(), range.Range()}) row.push_back(Degrees(value));
        }
        table.rows.push_back(std::move(row));
    }
    return table;
}

void DrawBars(cairo_t* page, const std::vector<const RecordingStudy*>& studies, double top) {
    const double count = static_cast<double>(kAngleTitles.size());
    // n panels have n - 1 gaps between them: three panels in a body 508 wide would get (508 - 28)
    // / 3 = 160 each.
    const double width = (kBodyWidth - kPanelGap * (count - 1.0)) / count;
    for (std::size_t a = 0; a < kAngleTitles.size(); ++a) {
        DrawPanel(page, studies, a, kMargin + static_cast<double>(a) * (width + kPanelGap), top, width,
                  kBodyBottom - top);
    }
}

}  // namespace ComparisonPages
