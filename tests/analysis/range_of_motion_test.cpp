/*
 * Checks three summaries of a recording: the extremes and mean of each joint angle, the stretches
 * without a frame, and the lines and seconds a segment covers. The latter two take 60 lines to a
 * second, so line n begins (n - 1)/60 s in. Their end is the line after the last one covered,
 * which makes it N + 1 for a stretch that reaches the end of N lines.
 */
#include "analysis/range_of_motion.h"

#include <gtest/gtest.h>

#include <vector>

#include "analysis/frame_gaps.h"
#include "analysis/segment_span.h"

namespace {

JointAngles Angles(double elbow, double elevation, double plane, double forearm) {
    return {elbow, elevation, plane, forearm};
}

TEST(RangeOfMotion, TakesEachAngleIntoTheWholeAndItsSegment) {
    // An argument of 2 gives three segments, 0 to 2. Nothing is added to segment 1, which must
    // still be there, empty.
    RangeOfMotion ranges(2);
    ranges.Add(0, Angles(10, 20, -5, 0));
    ranges.Add(0, Angles(30, 40, 5, -90));
    ranges.Add(2, Angles(-4, 100, 0, 45));

    const RangeOfMotion::Ranges& whole = ranges.Whole();
    EXPECT_EQ(whole[0].Count(), 3);
    // The negative angle counts with its sign: the range is 30 - (-4) = 34 and the mean (10 + 30 -
    // 4) / 3 = 12.
    EXPECT_DOUBLE_EQ(whole[0].Min(), -4);
    EXPECT_DOUBLE_EQ(whole[0].Max(), 30);
    EXPECT_DOUBLE_EQ(whole[0].Range(), 34);
    EXPECT_DOUBLE_EQ(whole[0].Mean(), 12);
    EXPECT_DOUBLE_EQ(whole[1].Max(), 100);
    EXPECT_DOUBLE_EQ(whole[3].Range(), 135);

    const std::vector<RangeOfMotion::Ranges>& segments = ranges.Segments();
    ASSERT_EQ(segments.size(), 3u);
    EXPECT_EQ(segments[0][2].Count(), 2);
    EXPECT_DOUBLE_EQ(segments[0][2].Min(), -5);
    EXPECT_DOUBLE_EQ(segments[0][2].Mean(), 0);
    EXPECT_TRUE(segments[1][0].Empty());
    EXPECT_DOUBLE_EQ(segments[2][1].Min(), 100);
    EXPECT_DOUBLE_EQ(segments[2][1].Range(), 0);
}

struct GapCase {
    const char* what;
    std::vector<std::uint64_t> frameLines;
    std::uint64_t records;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> gaps;
};

TEST(FrameGaps, FindsStretchesOfMoreThanASecondWithoutAFrame) {
    const GapCase cases[] = {
        {"frames throughout", {1, 2, 61, 121}, 180, {}},
        // Line 62 begins 61/60 s after line 1.
        {"a quiet second and a line", {1, 62}, 62, {{1, 62}}},
        {"a slow start", {62, 63}, 63, {{1, 62}}},
        {"a start just in time", {61}, 61, {}},
        // The recording of 130 lines ends where line 131 would begin.
        {"a quiet end", {1, 50, 70}, 130, {{70, 131}}},
        {"an end just in time", {1, 50, 70}, 129, {}},
        {"two gaps", {1, 100, 101, 300}, 300, {{1, 100}, {101, 300}}},
        {"no frame at all", {}, 200, {{1, 201}}},
    };
    for (const GapCase& c : cases) {
        FrameGaps gaps;
        for (std::uint64_t line : c.frameLines) gaps.FrameOn(line);
        gaps.End(c.records);
        std::vector<std::pair<std::uint64_t, std::uint64_t>> found;
        for (const FrameGaps::Gap& gap : gaps.Gaps()) found.emplace_back(gap.fromRecord, gap.toRecord);
        EXPECT_EQ(found, c.gaps) << c.what;
    }
}

TEST(SegmentSpan, RunsFromMarkToMarkAndEndsAtTheRecordingsEnd) {
    // The third mark lies past the 180 lines, so segment 3 is held to 181 at both ends and is
    // empty.
    const std::vector<Mark> marks = {{61, "Mark 1"}, {121, "Mark 2"}, {500, "past the end"}};
    struct Case {
        std::size_t segment;
        std::uint64_t from, to;
        double startSeconds, endSeconds;
    };
    const Case cases[] = {
        {0, 1, 61, 0.0, 1.0},
        {1, 61, 121, 1.0, 2.0},
        {2, 121, 181, 2.0, 3.0},  // the recording of 180 lines ends 3 s in
        {3, 181, 181, 3.0, 3.0},
    };
    for (const Case& c : cases) {
        const SegmentSpan span = SpanOfSegment(marks, c.segment, 180);
        EXPECT_EQ(span.fromLine, c.from) << c.segment;
        EXPECT_EQ(span.toLine, c.to) << c.segment;
        EXPECT_DOUBLE_EQ(span.StartSeconds(), c.startSeconds) << c.segment;
        EXPECT_DOUBLE_EQ(span.EndSeconds(), c.endSeconds) << c.segment;
    }
    const SegmentSpan unmarked = SpanOfSegment({}, 0, 90);
    EXPECT_EQ(unmarked.fromLine, 1u);
    EXPECT_EQ(unmarked.toLine, 91u);
}

}  // namespace
