/*
 * Draws a time plot by fitting axes to the data and then laying traces and marks over them. Draw
 * picks the time unit and the value range and puts them into an Area, which turns values into page
 * coordinates for the helpers. Lines of the recording become time through linesPerUnit, which must
 * be the same for the axis, the traces and the marks. Traces and marks are clipped to the plot,
 * with the marks drawn last so that they stay visible.
 */
#include "time_plot.h"

#include <algorithm>
#include <array>

#include "analysis/frame_gaps.h"
#include "ticks.h"

namespace {

constexpr double kLinesPerSecond = 60.0;
// Longer recordings are plotted in minutes.
constexpr double kLongestInSeconds = 300.0;
constexpr double kLeftMargin = 44.0;
constexpr double kBottomMargin = 20.0;
constexpr double kTopMargin = 13.0;
constexpr double kTickFont = 7.0;
constexpr double kMarkFont = 6.5;
// Labels that would collide are spread over this many rows at the top of the plot.
constexpr std::size_t kMarkLabelRows = 3;

struct Area {
    double left, top, width, height;
    double xLow, xHigh;  // in the time axis's unit
    double yLow, yHigh;

    // Both ranges must be wider than zero, or the division fails; Draw sees to that before it
    // builds an Area.
    double X(double value) const { return left + (value - xLow) / (xHigh - xLow) * width; }
    // Subtracted from the bottom, because page coordinates grow downwards while values grow
    // upwards.
    double Y(double value) const { return top + height - (value - yLow) / (yHigh - yLow) * height; }
    double Right() const { return left + width; }
    double Bottom() const { return top + height; }
};

// Joins the envelope's columns into one path. Within a column the line goes from the first value
// to the least, the greatest and the last, so short peaks stay visible however many lines a column
// covers, and the next column goes on from the last value.
void DrawTrace(cairo_t* page, const Area& area, const TimePlot::Trace& trace, double linesPerUnit) {
    const std::vector<Envelope::Column>& columns = trace.envelope->Columns();
    const std::uint64_t width = trace.envelope->LinesPerColumn();
    const double halfColumn = static_cast<double>(width - 1) / 2.0;
    Ink::Use(page, trace.colour);
    cairo_set_line_width(page, 0.6);
    // Round caps also make a dot of a path without length, so a lone column with a single value
    // still shows.
    cairo_set_line_cap(page, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(page, CAIRO_LINE_JOIN_ROUND);
    std::size_t previous = 0;
    bool drawing = false;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const Envelope::Column& column = columns[i];
        // A column without frames leaves `previous` alone, so the next filled one measures the
        // whole distance back.
        if (!column.any) continue;
        const double x = area.X((static_cast<double>(i * width) + halfColumn) / linesPerUnit);
        // A stretch without frames longer than a gap breaks the line.
        const bool joined = drawing && (i - previous) * width <= FrameGaps::kLongestQuietLines;
        if (joined) {
            cairo_line_to(page, x, area.Y(column.first));
        } else {
            // Starts a new piece of the path; the line to the same point gives it a segment even
            // if all four values are equal.
            cairo_move_to(page, x, area.Y(column.first));
            cairo_line_to(page, x, area.Y(column.first));
        }
        cairo_line_to(page, x, area.Y(column.least));
        cairo_line_to(page, x, area.Y(column.greatest));
        cairo_line_to(page, x, area.Y(column.last));
        previous = i;
        drawing = true;
    }
    // The whole trace is stroked at once, with its pieces left unconnected.
    cairo_stroke(page);
}

void DrawAxes(cairo_t* page, const Area& area, const AxisTicks& xTicks, const AxisTicks& yTicks,
              const std::string& xUnit, const std::string& yUnit) {
    Ink::Font(page, kTickFont);
    // Each value gets a pale line across the plot, a short black tick outside it and a label.
    for (double value : yTicks.Values()) {
        const double y = area.Y(value);
        Ink::Use(page, Ink::kRule);
        Ink::Line(page, area.left, y, area.Right(), y, 0.3);
        Ink::Use(page, Ink::kBlack);
        Ink::Line(page, area.left - 3.0, y, area.left, y, 0.5);
        Ink::Text(page, area.left - 5.0, y + 2.5, yTicks.Label(value), Ink::Align::Right);
    }
    for (double value : xTicks.Values()) {
        // The ticks may run past the recording's end, where the plot stops: 130 s gives steps of
        // 20 up to 140, and 140 is left out. The small slack keeps a tick that falls on the end
        // itself.
        if (value > area.xHigh + xTicks.step * 1e-6) break;
        const double x = area.X(value);
        Ink::Use(page, Ink::kRule);
        Ink::Line(page, x, area.top, x, area.Bottom(), 0.3);
        Ink::Use(page, Ink::kBlack);
        Ink::Line(page, x, area.Bottom(), x, area.Bottom() + 3.0, 0.5);
        Ink::Text(page, x, area.Bottom() + 11.0, xTicks.Label(value), Ink::Align::Centre);
    }
    // The frame comes after the grid lines, so that they do not run over it.
    Ink::Use(page, Ink::kBlack);
    cairo_set_line_width(page, 0.6);
    cairo_rectangle(page, area.left, area.top, area.width, area.height);
    cairo_stroke(page);
    Ink::Text(page, area.Right(), area.Bottom() + 19.0, "time, " + xUnit, Ink::Align::Right);
    cairo_save(page);
    cairo_translate(page, area.left - 34.0, area.top + area.height / 2.0);
    // A quarter turn anticlockwise makes the unit read upwards, centred on the axis; the restore
    // below undoes the move and the turn.
    cairo_rotate(page, -1.5707963267948966);
    Ink::Text(page, 0.0, 0.0, yUnit, Ink::Align::Centre);
    cairo_restore(page);
}

// Draws each mark as a dashed line and puts its label in the first row with room. Only the right
// end of the latest label in each row is remembered, so the placing relies on marks running from
// left to right.
void DrawMarks(cairo_t* page, const Area& area, const std::vector<TimePlot::Mark>& marks, double linesPerUnit) {
    Ink::Font(page, kMarkFont);
    std::array<double, kMarkLabelRows> rowEnds;
    // Far left of the page, so that the first label fits in any row.
    rowEnds.fill(-1e9);
    const std::array<double, 2> dashes = {2.0, 1.5};
    for (const TimePlot::Mark& mark : marks) {
        const double time = static_cast<double>(mark.line - 1) / linesPerUnit;
        if (time < area.xLow || time > area.xHigh) continue;
        const double x = area.X(time);
        Ink::Use(page, Ink::kMark);
        cairo_set_dash(page, dashes.data(), static_cast<int>(dashes.size()), 0.0);
        Ink::Line(page, x, area.top, x, area.Bottom(), 0.6);
        // Dashing stays in force until it is changed, so it is switched off for whatever is
        // stroked next.
        cairo_set_dash(page, nullptr, 0, 0.0);
        const std::string label = Ink::Fit(page, mark.label, 120.0);
        const double labelWidth = Ink::Width(page, label);
        // Near the right edge the label moves left to stay inside the plot, and may then cross its
        // own line.
        const double labelX = std::min(x + 2.0, area.Right() - labelWidth - 1.0);
        for (std::size_t row = 0; row < kMarkLabelRows; ++row) {
            // If a row's last label ends at 140, one starting at 141 goes a row lower, as more
            // than 2 must lie between them. When no row has room, the mark keeps its line but gets
            // no label.
            if (labelX <= rowEnds[row] + 2.0) continue;
            const double baseline = area.top + 7.0 + static_cast<double>(row) * 7.5;
            // On a pale ground, so that the trace under it does not hide it.
            cairo_set_source_rgba(page, 1.0, 1.0, 1.0, 0.8);
            cairo_rectangle(page, labelX - 0.5, baseline - 5.5, labelWidth + 1.0, 7.0);
            cairo_fill(page);
            Ink::Use(page, Ink::kMark);
            Ink::Text(page, labelX, baseline, label);
            rowEnds[row] = labelX + labelWidth;
            break;
        }
    }
}

// Works leftwards from `right`, taking the traces in reverse so that they read in their own order
// from left to right.
void DrawLegend(cairo_t* page, const std::vector<TimePlot::Trace>& traces, double right, double baseline) {
    Ink::Font(page, kTickFont);
    for (auto trace = traces.rbegin(); trace != traces.rend(); ++trace) {
        const double width = Ink::Width(page, trace->name);
        Ink::Use(page, Ink::kBlack);
        Ink::Text(page, right, baseline, trace->name, Ink::Align::Right);
        Ink::Use(page, trace->colour);
        Ink::Line(page, right - width - 16.0, baseline - 2.5, right - width - 3.0, baseline - 2.5, 1.5);
        // The name, its line sample and the space between take the width plus 16, which leaves 10
        // before the next entry.
        right -= width + 26.0;
    }
}

}  // namespace

void TimePlot::Draw(cairo_t* page, double x, double y, double width, double height) const {
    const double seconds = static_cast<double>(records) / kLinesPerSecond;
    // Exactly 300 s is still plotted in seconds; 36000 records are 600 s and become 10 min.
    const bool inMinutes = seconds > kLongestInSeconds;
    const double linesPerUnit = kLinesPerSecond * (inMinutes ? 60.0 : 1.0);
    float least = 0.0f;
    float greatest = 0.0f;
    bool any = false;
    for (const Trace& trace : traces) {
        float traceLeast = 0.0f;
        float traceGreatest = 0.0f;
        // An envelope without values is skipped, so its zeros do not stretch the axis. If none has
        // values, 0 to 0 goes to TicksFor, which makes it -1 to 1.
        if (!trace.envelope->Extremes(traceLeast, traceGreatest)) continue;
        least = any ? std::min(least, traceLeast) : traceLeast;
        greatest = any ? std::max(greatest, traceGreatest) : traceGreatest;
        any = true;
    }
    const AxisTicks yTicks = TicksFor(least, greatest, 5);
    // The tiny least length keeps the time range above zero for a recording without lines.
    const double xHigh = std::max(static_cast<double>(records) / linesPerUnit, 1e-9);
    const AxisTicks xTicks = TicksFor(0.0, xHigh, 10);
    // The value axis is widened to whole ticks, while the time axis ends exactly with the
    // recording.
    const Area area{x + kLeftMargin, y + kTopMargin, width - kLeftMargin, height - kTopMargin - kBottomMargin,
                    0.0, xHigh, yTicks.low, yTicks.high};

    Ink::Use(page, Ink::kBlack);
    Ink::Font(page, 9.0, true);
    Ink::Text(page, area.left, y + 9.0, title);
    if (traces.size() > 1) DrawLegend(page, traces, area.Right(), y + 9.0);
    DrawAxes(page, area, xTicks, yTicks, inMinutes ? "min" : "s", unit);
    // The clip lasts until the restore, so a label or line reaching past the plot is cut at its
    // edge.
    cairo_save(page);
    cairo_rectangle(page, area.left, area.top, area.width, area.height);
    cairo_clip(page);
    for (const Trace& trace : traces) DrawTrace(page, area, trace, linesPerUnit);
    DrawMarks(page, area, marks, linesPerUnit);
    cairo_restore(page);
}
