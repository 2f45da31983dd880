#pragma once

#include <cstdint>
#include <limits>

// The least, the greatest and the mean of a run of angles, in degrees.
class AngleRange {
public:
    void Add(double degrees) {
        if (degrees < least) least = degrees;
        if (degrees > greatest) greatest = degrees;
        sum += degrees;
        ++count;
    }

    bool Empty() const { return count == 0; }
    std::int64_t Count() const { return count; }
    // Meaningful only when not Empty.
    double Min() const { return least; }
    double Max() const { return greatest; }
    double Range() const { return greatest - least; }
    double Mean() const { return sum / static_cast<double>(count); }

private:
    double least = std::numeric_limits<double>::infinity();
    double greatest = -std::numeric_limits<double>::infinity();
    double sum = 0.0;
    std::int64_t count = 0;
};
