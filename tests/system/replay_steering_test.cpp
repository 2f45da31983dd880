// A replay steered from the command line and by scripted keys, with no serial port at all.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/process.h"

namespace {

const std::string kFrameLine = "784.000000, 544.000000, 304.000000, 64.000000, 336.000000, 608.000000";
// SYNC and the eight payload bytes of that frame, as a recording line.
const std::string kFrameRecord = "1 16 32 48 64 80 96 228 111 \n";
constexpr int kLines = 600;  // ten seconds

// For each case, frameLines is the number of frames the console must show, and jumps lists the
// jump messages in full and in order.
struct SteeringCase {
    const char* what;
    std::vector<std::string> options;
    std::string script;
    long frameLines;
    std::vector<std::string> jumps;
};

TEST(ReplaySteering, KeysAndOptionsSteerAReplayWithoutAPort) {
    // In the first case ticks 2 and 3 play a line each, the seek acts at the end of tick 3, and
    // tick 4 plays one more before the pause: 3 lines. At x8, 600 lines take 75 of the 120 ticks.
    // A start at 100 s is held to the recording's end at 10 s, where no line is left to play.
    const SteeringCase cases[] = {
        // The replay starts in tick 1 and plays a line from tick 2; keys act at their tick's end.
        {"seek, pause, stop", {}, "3 key 0xCD\n4 key 0x39\n10 key 0x0E\n", 3,
         {"Replay jumped from 00:00.0 to 00:05.0"}},
        {"paused from 5 s, two steps", {"--paused", "--start", "5"}, "3 key 0x34\n6 key 0x34\n", 2,
         {"Replay jumped from 00:00.0 to 00:05.0"}},
        {"x8 to the end", {"--speed", "8"}, "", kLines, {}},
        {"a start past the end", {"--start", "100"}, "", 0, {"Replay jumped from 00:00.0 to 00:10.0"}},
    };
    for (const SteeringCase& c : cases) {
        TempDir dir;
        std::string recording;
        // The records are identical, so counting one console line counts the frames played,
        // wherever in the recording they were.
        for (int i = 0; i < kLines; ++i) recording += kFrameRecord;
        WriteWholeFile(dir.File("rec.txt"), recording);
        WriteWholeFile(dir.File("input.txt"), c.script);
        std::vector<std::string> arguments = {"--headless", "--fast", "--port", "none", "--replay", "rec.txt",
                                              "--input", "input.txt", "--ticks", "120"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const ProcessResult run = RunProcess(BuildProgram("tarvane"), arguments, dir.Path());
        ASSERT_EQ(run.exitStatus, 0) << c.what << run.output;
        const std::vector<std::string> lines = ReadLines(dir.File("consoleLog.txt"));
        // Three start-up lines come first; this check guards the index 2 used next.
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines[2], "No serial port (--port none).") << c.what;
        EXPECT_EQ(std::count(lines.begin(), lines.end(), kFrameLine), c.frameLines) << c.what;
        // Jump messages are collected by their opening words, so one with unexpected times shows
        // up in the comparison and is not passed over.
        std::vector<std::string> jumps;
        std::copy_if(lines.begin(), lines.end(), std::back_inserter(jumps),
                     [](const std::string& line) { return line.rfind("Replay jumped", 0) == 0; });
        EXPECT_EQ(jumps, c.jumps) << c.what;
        // Accounts for the whole console: the first case must have 3 start-up lines, 1 jump and 3
        // frames, 7 in all.
        EXPECT_EQ(lines.size(), 3 + c.jumps.size() + static_cast<std::size_t>(c.frameLines))
            << c.what << ": a line that is neither a frame nor a jump, such as a read error";
    }
}

TEST(ReplaySteering, ABadReplayOptionExitsWithStatusTwo) {
    TempDir dir;
    // No rec.txt is written to the directory, yet the complaint must be about the speed, so the
    // options have to be checked before the recording is opened.
    const ProcessResult run =
        RunProcess(BuildProgram("tarvane"), {"--replay", "rec.txt", "--speed", "3"}, dir.Path());
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_NE(run.output.find("--speed needs one of 0.25, 0.5, 1, 2, 4 or 8, not '3'"), std::string::npos)
        << run.output;
}

}  // namespace
