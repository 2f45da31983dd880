#pragma once

#include <cstdint>
#include <vector>

// A quantity over a recording's lines, kept for plotting as at most kMostColumns columns of
// equal width with the least, greatest, first and last value in each. When the columns run
// out, neighbours merge and each column covers twice the lines, so an hour takes no more room
// than a minute and every extreme is kept.
class Envelope {
public:
    static constexpr std::size_t kMostColumns = 2048;

    struct Column {
        float least = 0.0f;
        float greatest = 0.0f;
        float first = 0.0f;
        float last = 0.0f;
        bool any = false;
    };

    // A value on line `record` (1 = the first); lines come in order.
    void Add(std::uint64_t record, float value);

    std::uint64_t LinesPerColumn() const { return linesPerColumn; }
    const std::vector<Column>& Columns() const { return columns; }
    // The least and the greatest value of all; false when there is none.
    bool Extremes(float& least, float& greatest) const;

private:
    void Halve();

    std::uint64_t linesPerColumn = 1;
    std::vector<Column> columns;
};
