#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

#include "envelope.h"
#include "ink.h"

// One quantity (or a few) over a recording's time on a report page: axes with ticks and
// units, a line per trace, and the marks as labelled vertical lines.
struct TimePlot {
    struct Trace {
        const Envelope* envelope;
        Ink::Colour colour;
        std::string name;  // shown in a legend when there are several traces
    };
    struct Mark {
        std::uint64_t line;  // the recording's line the mark precedes, 1 = the first
        std::string label;
    };

    std::string title;
    std::string unit;        // of the values, as the axis names it
    std::uint64_t records;   // the recording's length in lines of 1/60 s
    std::vector<Trace> traces;
    std::vector<Mark> marks;

    void Draw(cairo_t* page, double x, double y, double width, double height) const;
};
