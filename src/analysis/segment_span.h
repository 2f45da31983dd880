#pragma once

#include <cstdint>
#include <span>

#include "analysis/marks.h"

// Where a recording's segment lies, in lines: line n begins (n - 1) / 60 s in, and the
// recording of `records` lines ends where line "records + 1" would begin. Segment 0 runs
// from the start to the first mark, segment k from mark k to the next mark or the end. A mark
// past the end (written by hand) is taken as at the end.
struct SegmentSpan {
    std::uint64_t fromLine;
    std::uint64_t toLine;

    double StartSeconds() const { return static_cast<double>(fromLine - 1) / 60.0; }
    double EndSeconds() const { return static_cast<double>(toLine - 1) / 60.0; }
};

inline SegmentSpan SpanOfSegment(std::span<const Mark> marks, std::size_t segment, std::uint64_t records) {
    const std::uint64_t end = records + 1;
    const auto at = [&](std::size_t mark) { return marks[mark].line < end ? marks[mark].line : end; };
    const std::uint64_t from = segment == 0 ? 1 : at(segment - 1);
    const std::uint64_t to = segment < marks.size() ? at(segment) : end;
    return {from, to};
}
