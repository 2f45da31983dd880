#pragma once

#include <cairo.h>

#include <string>
#include <vector>

#include "ink.h"

// A table of text on a report page: a header row, optional titles spanning groups of columns
// above it, and the rows, every other one shaded; a cell too long for its column is cut.
struct Table {
    struct Column {
        std::string title;
        double width;
        Ink::Align align;
    };
    struct Group {
        std::string title;
        std::size_t firstColumn;
        std::size_t columnCount;
    };

    std::vector<Column> columns;
    std::vector<Group> groups;
    std::vector<std::vector<std::string>> rows;
    double fontSize = 8.0;

    double RowHeight() const { return fontSize * 1.75; }
    // The height of the header and `rowCount` rows.
    double Height(std::size_t rowCount) const;
    // Draws rows [first, first + count) under the header with its top-left corner at (x, y).
    void Draw(cairo_t* page, double x, double y, std::size_t first, std::size_t count) const;
};
