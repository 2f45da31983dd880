/*
 * Feeds argument lists to ParseCommandLine and compares what comes back with fixed expectations:
 * an accepted list by the fields it fills, a refused one by the exact text of its error. The
 * refusals are a parameterized suite, so one failing case does not hide the others. How a replay
 * starts is checked in a single loop over a table, where a list that is refused ends the test. The
 * files and ports named in the arguments are not set up by the tests.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandLine, NoOptionsKeepTheDefaults) {
    const CommandLineResult result = ParseCommandLine({});
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.options.port, "COM1");
    EXPECT_EQ(result.options.ticks, -1);
    EXPECT_FALSE(result.options.headless);
    EXPECT_FALSE(result.options.demo);
    EXPECT_FALSE(result.options.reconnect);
}

TEST(CommandLine, TakesEveryOption) {
    // --fast is accepted here because --headless stands beside it, and --video because --replay
    // does; alone they are refused below. The "~" in the work folder and the space in the replay's
    // name must come through unchanged.
    const CommandLineResult result =
        ParseCommandLine({"--headless", "--fast", "--ticks", "120", "--input", "in.txt",
                          "--screenshot", "shot.png", "--port", "/dev/ttyUSB0", "--reconnect",
                          "--replay", "my log.txt", "--list-ports", "--workdir", "~/Tarvane",
                          "--video", "replay.mp4"});
    ASSERT_TRUE(result.ok) << result.error;
    const CommandLine& o = result.options;
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.fast);
    EXPECT_TRUE(o.reconnect);
    EXPECT_TRUE(o.listPorts);
    EXPECT_EQ(o.ticks, 120);
    EXPECT_EQ(o.inputScript, "in.txt");
    EXPECT_EQ(o.screenshot, "shot.png");
    EXPECT_EQ(o.port, "/dev/ttyUSB0");
    EXPECT_EQ(o.replay, "my log.txt");
    EXPECT_EQ(o.workFolder, "~/Tarvane");
    EXPECT_EQ(o.video, "replay.mp4");
}

struct RefusedCase {
    std::vector<std::string> arguments;
    const char* error;
};

class RefusedCommandLine : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedCommandLine, SaysWhy) {
    const CommandLineResult result = ParseCommandLine(GetParam().arguments);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, GetParam().error);
}

// An option at the end of the list and one followed by an empty string both count as lacking a
// value. Numbers must be used up to their last character, so "12x" and "1x" are refused. Where two
// options need --replay, as with --paused and --start, the error names --paused.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedCommandLine,
    testing::Values(RefusedCase{{"--bogus"}, "unknown option '--bogus'"},
                    RefusedCase{{"--ticks"}, "--ticks needs a value"},
                    RefusedCase{{"--ticks", "-3"}, "--ticks needs a whole number of ticks, not '-3'"},
                    RefusedCase{{"--ticks", "12x"}, "--ticks needs a whole number of ticks, not '12x'"},
                    RefusedCase{{"--port", ""}, "--port needs a value"},
                    RefusedCase{{"--workdir"}, "--workdir needs a value"},
                    RefusedCase{{"--fast"}, "--fast needs --headless"},
                    RefusedCase{{"--input", "a.txt"}, "--input needs --headless"},
                    RefusedCase{{"--demo", "--port", "COM2"},
                                "--demo and --port cannot be used together"},
                    RefusedCase{{"--replay", "r.txt", "--speed", "3"},
                                "--speed needs one of 0.25, 0.5, 1, 2, 4 or 8, not '3'"},
                    RefusedCase{{"--replay", "r.txt", "--speed", "1x"},
                                "--speed needs one of 0.25, 0.5, 1, 2, 4 or 8, not '1x'"},
                    RefusedCase{{"--replay", "r.txt", "--start", "-1"},
                                "--start needs a number of seconds, 0 or more, not '-1'"},
                    RefusedCase{{"--replay", "r.txt", "--start", "nan"},
                                "--start needs a number of seconds, 0 or more, not 'nan'"},
                    RefusedCase{{"--speed", "2"}, "--speed needs --replay"},
                    RefusedCase{{"--paused", "--start", "5"}, "--paused needs --replay"},
                    RefusedCase{{"--video", "out.mp4"}, "--video needs --replay"}));

// The speed is a position in the list 0.25, 0.5, 1, 2, 4, 8, not a factor: 0 means 0.25, 2 means 1
// and 5 means 8. The line is the start in seconds times 60, rounded: 1.5 s gives 90 and 0.01 s
// gives 0.6, hence 1. A start too large for the type, such as 1e300, ends at UINT64_MAX instead of
// overflowing.
struct ReplayStartCase {
    std::vector<std::string> arguments;
    int speed;
    std::uint64_t line;
    bool paused;
};

TEST(CommandLine, SaysHowTheReplayStarts) {
    const ReplayStartCase cases[] = {
        {{"--replay", "r.txt"}, 2, 0, false},
        {{"--replay", "r.txt", "--speed", "0.25", "--start", "1.5", "--paused"}, 0, 90, true},
        {{"--speed", "8", "--start", "0.01", "--replay", "r.txt"}, 5, 1, false},  // the nearest line
        {{"--replay", "r.txt", "--speed", "1.0", "--start", "1e300"}, 2, UINT64_MAX, false},
    };
    for (const ReplayStartCase& c : cases) {
        const CommandLineResult result = ParseCommandLine(c.arguments);
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_EQ(result.options.replaySpeed, c.speed) << c.arguments[3];
        EXPECT_EQ(result.options.replayStartLine, c.line);
        EXPECT_EQ(result.options.replayPaused, c.paused);
    }
}

}  // namespace
