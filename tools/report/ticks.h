#pragma once

#include <string>
#include <vector>

// Round values for an axis from low to high: steps of 1, 2 or 5 times a power of ten, at most
// `most` of them, with the axis widened to whole steps.
struct AxisTicks {
    double low = 0.0;   // the axis's ends, whole steps
    double high = 0.0;
    double step = 1.0;
    int decimals = 0;   // what the step needs to be written exactly

    std::vector<double> Values() const;
    std::string Label(double value) const;
};

AxisTicks TicksFor(double low, double high, int most);
