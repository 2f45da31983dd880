#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "analysis/frame_gaps.h"
#include "analysis/joint_angles.h"
#include "analysis/marks.h"
#include "analysis/range_of_motion.h"
#include "analysis/recording_walk.h"
#include "envelope.h"

// What the report says of one recording, gathered in one pass over it.
struct RecordingStudy {
    std::string path;
    std::string problem;  // why the recording cannot be reported; empty when it can
    PlayTotals totals;
    std::vector<FrameGaps::Gap> gaps;
    std::string marksPath;
    MarksRead marks;
    RangeOfMotion ranges{0};
    std::array<Envelope, JointAngles::kCount> angles;
    std::array<Envelope, 6> channels;  // 1-3 the lower arm's x, y, z, 4-6 the upper arm's
};

// Plays the recording and reads the marks beside it. `progress` is called now and then with
// how far into the file the reading has got, in bytes.
RecordingStudy StudyRecording(const std::string& path, const std::function<void(std::uint64_t bytesRead)>& progress);
