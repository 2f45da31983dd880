#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "analysis/angle_range.h"
#include "analysis/joint_angles.h"

// How far each joint angle went over a whole recording and over each of its segments, the
// stretches between its marks (segment 0 runs up to the first mark).
class RangeOfMotion {
public:
    using Ranges = std::array<AngleRange, JointAngles::kCount>;

    explicit RangeOfMotion(std::size_t markCount) : segments(markCount + 1) {}

    // One frame's angles, in the segment its line lies in (0 to the number of marks).
    void Add(std::size_t segment, const JointAngles& angles);

    const Ranges& Whole() const { return whole; }
    const std::vector<Ranges>& Segments() const { return segments; }

private:
    Ranges whole;
    std::vector<Ranges> segments;
};
