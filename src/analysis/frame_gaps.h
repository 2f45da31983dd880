#pragma once

#include <cstdint>
#include <vector>

// The stretches of a recording longer than a second without a frame. Line n of a recording
// begins (n - 1) / 60 s in, and the recording ends where line "last + 1" would begin.
class FrameGaps {
public:
    struct Gap {
        std::uint64_t fromRecord = 0;  // the line of the frame before, or 1 for the start
        std::uint64_t toRecord = 0;    // the line of the frame after, or the last line + 1
    };

    static constexpr std::uint64_t kLongestQuietLines = 60;

    // A line that completed at least one frame; lines come in order.
    void FrameOn(std::uint64_t record);
    // After the last line, which is `records`.
    void End(std::uint64_t records) { FrameOn(records + 1); }

    const std::vector<Gap>& Gaps() const { return gaps; }

private:
    std::uint64_t lastFrameRecord = 1;  // the start counts as a frame
    std::vector<Gap> gaps;
};
