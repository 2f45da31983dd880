/*
 * Sorts a recording's values into columns as they arrive. Add finds the column from the line
 * number, and while that index is past the limit Halve merges neighbours and doubles the width.
 * Columns that got no value keep any false, and Merged and Extremes pass over them.
 */
#include "envelope.h"

#include <algorithm>

namespace {

Envelope::Column Merged(const Envelope::Column& a, const Envelope::Column& b) {
    if (!a.any) return b;
    if (!b.any) return a;
    return {std::min(a.least, b.least), std::max(a.greatest, b.greatest), a.first, b.last, true};
}

}  // namespace

void Envelope::Add(std::uint64_t record, float value) {
    std::uint64_t index = (record - 1) / linesPerColumn;
    // With one line a column, record 2049 gives index 2048; one Halve makes it 2048 / 2 = 1024,
    // which fits.
    while (index >= kMostColumns) {
        Halve();
        index = (record - 1) / linesPerColumn;
    }
    if (index >= columns.size()) columns.resize(index + 1);
    Column& column = columns[index];
    if (!column.any) {
        column = {value, value, value, value, true};
        return;
    }
    column.least = std::min(column.least, value);
    column.greatest = std::max(column.greatest, value);
    column.last = value;
}

void Envelope::Halve() {
    std::vector<Column> merged((columns.size() + 1) / 2);
    for (std::size_t i = 0; i < columns.size(); ++i) merged[i / 2] = Merged(merged[i / 2], columns[i]);
    columns = std::move(merged);
    linesPerColumn *= 2;
}

bool Envelope::Extremes(float& least, float& greatest) const {
    bool found = false;
    for (const Column& column : columns) {
        if (!column.any) continue;
        least = found ? std::min(least, column.least) : column.least;
        greatest = found ? std::max(greatest, column.greatest) : column.greatest;
        found = true;
    }
    return found;
}
