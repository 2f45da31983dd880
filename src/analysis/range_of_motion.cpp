/*
 * Feeds one frame's joint angles into two sets of ranges, the whole recording's and its segment's;
 * at() throws for a segment above the mark count.
 */
#include "analysis/range_of_motion.h"

namespace {

void AddTo(RangeOfMotion::Ranges& ranges, const std::array<double, JointAngles::kCount>& values) {
    for (std::size_t i = 0; i < values.size(); ++i) ranges[i].Add(values[i]);
}

}  // namespace

void RangeOfMotion::Add(std::size_t segment, const JointAngles& angles) {
    const auto values = angles.Values();
    AddTo(whole, values);
    AddTo(segments.at(segment), values);
}
