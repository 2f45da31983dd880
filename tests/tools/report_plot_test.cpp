/*
 * Checks the two calculations behind a plot against values worked out separately: an envelope that
 * condenses a long series of numbered lines into columns, and the axis ticks that frame a range of
 * values. The envelope tests feed values through Add in rising line order and compare Columns,
 * LinesPerColumn and Extremes with a plain scan or with known numbers. The tick test runs a table
 * of ranges through TicksFor and compares the limits, the step and the label texts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "envelope.h"
#include "ticks.h"

namespace {

// A value for each line that no neighbour repeats, so that a column's extremes say which
// lines it took.
float ValueOn(std::uint64_t line) { return static_cast<float>((line * 7919) % 1000) - 500.0f; }

TEST(ReportEnvelope, KeepsEveryLinesExtremesInBoundedColumns) {
    for (const std::uint64_t lines : {std::uint64_t{10}, std::uint64_t{2048}, std::uint64_t{2049}, std::uint64_t{216000}}) {
        Envelope envelope;
        for (std::uint64_t line = 1; line <= lines; ++line) {
            envelope.Add(line, ValueOn(line));
            // The second value is 0.5 higher, so on such a line it must supply the greatest and
            // the last, while the first stays the plain value.
            if (line % 3 == 0) envelope.Add(line, ValueOn(line) + 0.5f);  // a second frame on the line
        }
        const std::vector<Envelope::Column>& columns = envelope.Columns();
        ASSERT_LE(columns.size(), Envelope::kMostColumns) << lines;
        const std::uint64_t width = envelope.LinesPerColumn();
        ASSERT_GE(columns.size() * width, lines) << lines;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const std::uint64_t first = i * width + 1;
            const std::uint64_t last = std::min(lines, first + width - 1);
            float least = ValueOn(first);
            float greatest = least;
            for (std::uint64_t line = first; line <= last; ++line) {
                const float high = ValueOn(line) + (line % 3 == 0 ? 0.5f : 0.0f);
                least = std::min(least, ValueOn(line));
                greatest = std::max(greatest, high);
            }
            ASSERT_TRUE(columns[i].any) << lines << " column " << i;
            EXPECT_EQ(columns[i].least, least) << lines << " column " << i;
            EXPECT_EQ(columns[i].greatest, greatest) << lines << " column " << i;
            EXPECT_EQ(columns[i].first, ValueOn(first)) << lines << " column " << i;
            EXPECT_EQ(columns[i].last, ValueOn(last) + (last % 3 == 0 ? 0.5f : 0.0f)) << lines << " column " << i;
        }
    }
}

TEST(ReportEnvelope, LeavesLinesWithoutValuesEmpty) {
    Envelope envelope;
    envelope.Add(2, 5.0f);
    envelope.Add(5, -3.0f);
    ASSERT_EQ(envelope.Columns().size(), 5u);
    EXPECT_FALSE(envelope.Columns()[0].any);
    EXPECT_FALSE(envelope.Columns()[2].any);
    float least = 0.0f;
    float greatest = 0.0f;
    ASSERT_TRUE(envelope.Extremes(least, greatest));
    EXPECT_EQ(least, -3.0f);
    EXPECT_EQ(greatest, 5.0f);
    EXPECT_FALSE(Envelope().Extremes(least, greatest));
}

TEST(ReportTicks, AreRoundStepsCoveringTheValues) {
    struct Case {
        double low, high;
        int most;
        double axisLow, axisHigh, step;
        std::vector<std::string> labels;
    };
    // The range 1.2e-6 to 95.25 with a most of 5 expects five steps of 20 and six labels, so most
    // bounds the steps and not the labels.
    const Case cases[] = {
        {0.0, 60.0, 10, 0.0, 60.0, 10.0, {"0", "10", "20", "30", "40", "50", "60"}},
        {1.2e-6, 95.25, 5, 0.0, 100.0, 20.0, {"0", "20", "40", "60", "80", "100"}},
        {-19.7, 19.6, 5, -20.0, 20.0, 10.0, {"-20", "-10", "0", "10", "20"}},
        {89.3, 90.9, 5, 89.0, 91.0, 0.5, {"89.0", "89.5", "90.0", "90.5", "91.0"}},
        {-0.6, 0.1, 5, -0.6, 0.2, 0.2, {"-0.6", "-0.4", "-0.2", "0.0", "0.2"}},
        {748.0, 748.0, 5, 747.0, 749.0, 0.5, {"747.0", "747.5", "748.0", "748.5", "749.0"}},  // a flat line
    };
    for (const Case& c : cases) {
        const AxisTicks ticks = TicksFor(c.low, c.high, c.most);
        EXPECT_NEAR(ticks.low, c.axisLow, 1e-9) << c.low << " " << c.high;
        EXPECT_NEAR(ticks.high, c.axisHigh, 1e-9) << c.low << " " << c.high;
        EXPECT_NEAR(ticks.step, c.step, 1e-12) << c.low << " " << c.high;
        std::vector<std::string> labels;
        for (double value : ticks.Values()) labels.push_back(ticks.Label(value));
        EXPECT_EQ(labels, c.labels) << c.low << " " << c.high;
    }
}

}  // namespace
