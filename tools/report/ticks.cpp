#include "ticks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

AxisTicks TicksFor(double low, double high, int most) {
    if (!(high > low)) {  // a flat line, or nothing: a band of two around it
        const double middle = std::isfinite(low) ? low : 0.0;
        low = middle - 1.0;
        high = middle + 1.0;
    }
    const double rough = (high - low) / most;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    AxisTicks ticks;
    ticks.step = power * 10.0;
    for (double factor : {1.0, 2.0, 5.0}) {
        if (power * factor >= rough) {
            ticks.step = power * factor;
            break;
        }
    }
    // A bit of slack so that a value a rounding error past a step stays on it.
    ticks.low = std::floor(low / ticks.step + 1e-9) * ticks.step;
    ticks.high = std::ceil(high / ticks.step - 1e-9) * ticks.step;
    ticks.decimals = std::max(0, static_cast<int>(-std::floor(std::log10(ticks.step) + 1e-9)));
    return ticks;
}

std::vector<double> AxisTicks::Values() const {
    std::vector<double> values;
    const long count = std::lround((high - low) / step);
    for (long i = 0; i <= count; ++i) values.push_back(low + static_cast<double>(i) * step);
    return values;
}

std::string AxisTicks::Label(double value) const {
    char text[32];
    // No "-0" for a tick that lands a rounding error below zero.
    if (std::fabs(value) < step * 1e-6) value = 0.0;
    std::snprintf(text, sizeof(text), "%.*f", decimals, value);
    return text;
}
