/*
 * Draws a range of a table's rows with the header repeated above it, so that a long table can be
 * spread over several pages. Height and Draw must agree on the rows the header takes, since
 * callers plan page breaks with one and draw with the other. Draw works downwards, moving y on by
 * a row height after each row.
 */
#include "table.h"

namespace {

constexpr double kPadding = 3.0;
constexpr Ink::Colour kShade{0.93, 0.93, 0.93};

// Gives the point the text is anchored at: its left end, middle or right end, to match the
// alignment passed to Ink::Text.
double CellX(const Table::Column& column, double left) {
    switch (column.align) {
    case Ink::Align::Left:
        return left + kPadding;
    case Ink::Align::Centre:
        return left + column.width / 2.0;
    case Ink::Align::Right:
        break;
    }
    return left + column.width - kPadding;
}

}  // namespace

double Table::Height(std::size_t rowCount) const {
    // Group titles add a second header row even if they cover only some columns.
    const std::size_t headerRows = groups.empty() ? 1 : 2;
    return RowHeight() * static_cast<double>(headerRows + rowCount);
}

void Table::Draw(cairo_t* page, double x, double y, std::size_t first, std::size_t count) const {
    const double rowHeight = RowHeight();
    // Measured down from the row's top: 9.52 of 14 at font size 8.
    const double baseline = rowHeight * 0.68;
    double width = 0.0;
    for (const Column& column : columns) width += column.width;
    std::vector<double> lefts;
    for (double left = x; const Column& column : columns) {
        lefts.push_back(left);
        left += column.width;
    }
    Ink::Font(page, fontSize, true);
    Ink::Use(page, Ink::kBlack);
    if (!groups.empty()) {
        for (const Group& group : groups) {
            double span = 0.0;
            // A group's columns must all exist, as the indices are not checked.
            for (std::size_t c = 0; c < group.columnCount; ++c) span += columns[group.firstColumn + c].width;
            const double left = lefts[group.firstColumn];
            Ink::Text(page, left + span / 2.0, y + baseline, Ink::Fit(page, group.title, span - 2 * kPadding),
                      Ink::Align::Centre);
            // The rule under a title stops short by the padding at both ends, which keeps
            // neighbouring groups apart; black is set again for the next title.
            Ink::Use(page, Ink::kGrey);
            Ink::Line(page, left + kPadding, y + rowHeight - 1.0, left + span - kPadding, y + rowHeight - 1.0, 0.5);
            Ink::Use(page, Ink::kBlack);
        }
        y += rowHeight;
    }
    for (std::size_t c = 0; c < columns.size(); ++c) {
        Ink::Text(page, CellX(columns[c], lefts[c]), y + baseline,
                  Ink::Fit(page, columns[c].title, columns[c].width - 2 * kPadding), columns[c].align);
    }
    y += rowHeight;
    Ink::Line(page, x, y, x + width, y, 0.8);
    Ink::Font(page, fontSize);
    // Stops at the end of the rows, so `count` may reach past it.
    for (std::size_t r = first; r < first + count && r < rows.size(); ++r) {
        // Counted from the first row drawn, so each page starts with an unshaded row.
        if ((r - first) % 2 == 1) {
            // The shade is filled before the text, which it would otherwise cover.
            Ink::Use(page, kShade);
            cairo_rectangle(page, x, y, width, rowHeight);
            cairo_fill(page);
        }
        Ink::Use(page, Ink::kBlack);
        // A short row leaves its last cells blank, and cells beyond the columns are not drawn.
        for (std::size_t c = 0; c < columns.size() && c < rows[r].size(); ++c) {
            Ink::Text(page, CellX(columns[c], lefts[c]), y + baseline,
                      Ink::Fit(page, rows[r][c], columns[c].width - 2 * kPadding), columns[c].align);
        }
        y += rowHeight;
    }
    Ink::Line(page, x, y, x + width, y, 0.8);
}
