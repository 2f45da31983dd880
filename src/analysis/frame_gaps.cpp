/*
 * Records a gap when successive frame lines differ by more than 60: 61 after 1 leaves none, 62
 * does.
 */
#include "analysis/frame_gaps.h"

void FrameGaps::FrameOn(std::uint64_t record) {
    if (record - lastFrameRecord > kLongestQuietLines) gaps.push_back({lastFrameRecord, record});
    lastFrameRecord = record;
}
