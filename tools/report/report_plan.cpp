/*
 * Lays out a report as a list of drawing functions and runs one of them for each page asked for.
 * The constructor decides all page breaks from table heights, so the page count is known before
 * DrawPage writes the first foot. The functions hold pointers to the studies, not copies, so the
 * studies must outlive the plan. Tables are built once and shared by the pages that show parts of
 * them.
 */
#include "report_plan.h"

#include <filesystem>
#include <memory>

#include "comparison_pages.h"
#include "page_layout.h"
#include "recording_pages.h"
#include "recording_study.h"

namespace {

using namespace PageLayout;

// The least height the comparison's bars need under its table on the same page.
constexpr double kLeastBarsHeight = 220.0;
constexpr double kTableGap = 18.0;

// The header is taken off first: at font size 8 with group titles, a row is 14 high and the header
// 28, so a height of 300 gives 272 / 14 = 19.4, cut to 19 rows. The result is at least 1, because
// the callers step through the rows by it and a step of 0 would never end.
std::size_t RowsThatFit(const Table& table, double height) {
    const double rows = (height - table.Height(0)) / table.RowHeight();
    return rows < 1.0 ? 1 : static_cast<std::size_t>(rows);
}

std::string NameOf(const std::string& path) { return std::filesystem::path(path).filename().string(); }

void DrawFoot(cairo_t* page, const std::string& about, int number, int count) {
    const double baseline = PageFiles::kHeight - 18.0;
    Ink::Use(page, Ink::kGrey);
    Ink::Font(page, 7.0);
    // The 80 held back from the width keep a long name clear of the page number on the right.
    Ink::Text(page, kMargin, baseline, Ink::Fit(page, "Tarvane session report \u2013 " + about, kBodyWidth - 80.0));
    Ink::Text(page, PageFiles::kWidth - kMargin, baseline,
              "page " + std::to_string(number) + " of " + std::to_string(count), Ink::Align::Right);
}

}  // namespace

ReportPlan::ReportPlan(const std::vector<const RecordingStudy*>& studies) {
    for (const RecordingStudy* study : studies) {
        const std::string name = NameOf(study->path);
        Add(name, [study, name](cairo_t* page) {
            Heading(page, "Session report: " + name, "Facts of the recording");
            RecordingPages::DrawFacts(page, *study);
        });
        // Shared ownership keeps the table alive after the constructor returns, as long as a page
        // function still refers to it.
        const auto table = std::make_shared<const Table>(RecordingPages::RangeOfMotionTable(*study));
        const std::size_t rowsPerPage = RowsThatFit(*table, kBodyBottom - kBodyTop);
        // Each round adds one page starting at row `first`; the last may ask for more rows than
        // are left, which Draw allows. A table without rows adds no page.
        for (std::size_t first = 0; first < table->rows.size(); first += rowsPerPage) {
            const bool continued = first > 0;
            Add(name, [table, first, rowsPerPage, name, continued](cairo_t* page) {
                Heading(page, continued ? "Range of motion (continued)" : "Range of motion",
                        name + ": the whole recording and each segment between its marks");
                table->Draw(page, kMargin, kBodyTop, first, rowsPerPage);
            });
        }
        Add(name, [study, name](cairo_t* page) {
            Heading(page, "Joint angles", name + ": the four angles over time, marks as dashed lines");
            RecordingPages::DrawAngles(page, *study);
        });
        Add(name, [study, name](cairo_t* page) {
            Heading(page, "Lower arm sensor", name + ": channels 1 to 3, raw readings (748 counts = no acceleration)");
            RecordingPages::DrawChannels(page, *study, 0);
        });
        Add(name, [study, name](cairo_t* page) {
            Heading(page, "Upper arm sensor", name + ": channels 4 to 6, raw readings (748 counts = no acceleration)");
            // The last argument is the first channel counted from 0, so 3 starts at channel 4.
            RecordingPages::DrawChannels(page, *study, 3);
        });
    }
    // A comparison needs at least two recordings.
    if (studies.size() < 2) return;

    const std::string about = std::to_string(studies.size()) + " recordings";
    const auto table = std::make_shared<const Table>(ComparisonPages::RangeTable(studies));
    const double tableBottom = kBodyTop + table->Height(table->rows.size());
    const std::size_t rowsPerPage = RowsThatFit(*table, kBodyBottom - kBodyTop);
    // True only when the whole table, the gap and the least height of the bars fit on one page.
    const bool barsBelow = tableBottom + kTableGap + kLeastBarsHeight <= kBodyBottom;
    const std::string subtitle = "Range of motion of each angle over each whole recording, in the order given";
    // Runs only when the bars do not fit below: the table then gets pages of its own, split like
    // the ones above.
    for (std::size_t first = 0; !barsBelow && first < table->rows.size(); first += rowsPerPage) {
        Add(about, [table, first, rowsPerPage, subtitle](cairo_t* page) {
            Heading(page, first > 0 ? "Comparison (continued)" : "Comparison", subtitle);
            table->Draw(page, kMargin, kBodyTop, first, rowsPerPage);
        });
    }
    // The closing page holds the bars in either case, under the table or from the top of the body.
    // The vector of pointers is copied into the function, so the caller's vector need not last.
    Add(about, [table, studies, barsBelow, tableBottom, subtitle](cairo_t* page) {
        Heading(page, "Comparison", subtitle);
        double top = kBodyTop;
        if (barsBelow) {
            table->Draw(page, kMargin, kBodyTop, 0, table->rows.size());
            top = tableBottom + kTableGap;
        }
        ComparisonPages::DrawBars(page, studies, top);
    });
}

// `index` counts from 0 and must be below PageCount(), as it is not checked; the foot shows it
// counted from 1.
void ReportPlan::DrawPage(cairo_t* page, int index) const {
    const Page& drawn = pages[static_cast<std::size_t>(index)];
    // Saving and restoring keeps a page's clip, colours or transforms from reaching the foot.
    cairo_save(page);
    drawn.draw(page);
    cairo_restore(page);
    DrawFoot(page, drawn.about, index + 1, PageCount());
}
