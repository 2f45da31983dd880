// Recording and replay driven through scripted clicks and dialog answers.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/process.h"
#include "support/times_told.h"

namespace {

// Centres of the buttons.
constexpr const char* kStartLog = "55 738";
// The coordinates are kept as text because Click pastes them straight into a "mouse" line of the
// script.
constexpr const char* kSaveLog = "155 738";
constexpr const char* kRunLog = "255 738";

const std::string kKnownFrameLine =
    "784.000000, 544.000000, 304.000000, 64.000000, 336.000000, 608.000000";
// SYNC and the eight payload bytes of that frame, as a recording line.
const std::string kKnownFrameRecord = "1 16 32 48 64 80 96 228 111 \n";

// A click: press at `tick`, release at the next tick (the click counts then).
std::string Click(int tick, const char* where) {
    // Click(1, kRunLog) gives "1 mouse 255 738", "1 down 0" and "2 up 0", each on its own line.
    // The pointer is placed before the press so that the press lands on the button.
    return std::to_string(tick) + " mouse " + where + "\n" + std::to_string(tick) + " down 0\n" +
           std::to_string(tick + 1) + " up 0\n";
}

ProcessResult RunScripted(const TempDir& dir, const std::string& script, int ticks,
                          std::vector<std::string> extra = {}) {
    WriteWholeFile(dir.File("input.txt"), script);
    std::vector<std::string> arguments = {"--headless", "--fast",  "--port", "/dev/no-such-port",
                                          "--input",    "input.txt", "--ticks", std::to_string(ticks)};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return RunProcess(BuildProgram("tarvane"), arguments, dir.Path());
}

// Compares whole lines and does not see repeats that the console has folded into "(repeated N
// times)"; for those the tests use TimesTold.
long CountOf(const std::vector<std::string>& lines, const std::string& wanted) {
    return std::count(lines.begin(), lines.end(), wanted);
}

TEST(Recording, ReplayPrintsTheRecordedFramesAndEnds) {
    TempDir dir;
    WriteWholeFile(dir.File("rec.txt"), kKnownFrameRecord + kKnownFrameRecord);
    // The dialog's answer is scripted for tick 1, ahead of the release in tick 2 that opens the
    // dialog, so it is ready when the program asks for a file.
    const ProcessResult run =
        RunScripted(dir, "1 dialog " + dir.File("rec.txt") + "\n" + Click(1, kRunLog), 10);
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    // Two equal frames in a row must give two lines: unlike read errors, frame lines are not
    // folded.
    EXPECT_EQ(CountOf(ReadLines(dir.File("consoleLog.txt")), kKnownFrameLine), 2);
}

TEST(Recording, CommandLineReplayStartsInTheFirstTick) {
    TempDir dir;
    WriteWholeFile(dir.File("rec.txt"), kKnownFrameRecord);
    // The script is empty, so no click can have started the replay and the line must come from the
    // option.
    const ProcessResult run = RunScripted(dir, "", 5, {"--replay", "rec.txt"});
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    EXPECT_EQ(CountOf(ReadLines(dir.File("consoleLog.txt")), kKnownFrameLine), 1);
}

TEST(Recording, CancelledRunLogChangesNothing) {
    TempDir dir;
    const ProcessResult run = RunScripted(dir, "1 dialog cancel\n" + Click(1, kRunLog), 5);
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    const auto lines = ReadLines(dir.File("consoleLog.txt"));
    // Five ticks give five failed reads, printed as one line plus a note of four repeats. That is
    // why the plain count is 1 while TimesTold gives 5.
    EXPECT_EQ(CountOf(lines, "Serial Data Read Error: 9"), 1);
    EXPECT_EQ(TimesTold(lines, "Serial Data Read Error: 9"), 5u) << "the port is still read every tick";
}

TEST(Recording, SaveCopiesTheWorkingFileToTheChosenPath) {
    TempDir dir;
    // Recording starts with the release in tick 2, and the save click is released in tick 4,
    // within the 6 ticks of the run. The space in the file name checks that a dialog answer is not
    // cut at the first blank.
    const std::string script =
        Click(1, kStartLog) + "3 dialog " + dir.File("saved copy.txt") + "\n" + Click(3, kSaveLog);
    const ProcessResult run = RunScripted(dir, script, 6);
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    // The port never opens, so no bytes arrive and both the working file and its copy are empty.
    EXPECT_EQ(ReadWholeFile(dir.File("saved copy.txt")), "");
    EXPECT_EQ(ReadWholeFile(dir.File("accLogFile_do_not_touch.txt")), "");
}

TEST(Recording, QuittingWhileRecordingEndsTheFileWithAnEmptyLine) {
    TempDir dir;
    const ProcessResult run = RunScripted(dir, Click(1, kStartLog) + "5 quit\n", 20);
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    // No bytes came in, so the single newline is the end mark by itself. It is what a recording
    // cut short by quitting must still receive.
    EXPECT_EQ(ReadWholeFile(dir.File("accLogFile_do_not_touch.txt")), "\n");
}

TEST(Recording, RunLogIsIgnoredWhileRecording) {
    TempDir dir;
    WriteWholeFile(dir.File("rec.txt"), kKnownFrameRecord);
    // Recording is on from tick 2, so the click on the run button, released in tick 4, falls
    // inside it. The file named in the dialog is valid, which leaves the recording as the reason
    // why no frame is printed.
    const std::string script =
        Click(1, kStartLog) + "3 dialog " + dir.File("rec.txt") + "\n" + Click(3, kRunLog);
    const ProcessResult run = RunScripted(dir, script, 8);
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    EXPECT_EQ(CountOf(ReadLines(dir.File("consoleLog.txt")), kKnownFrameLine), 0);
}

TEST(Recording, RunLogOfAMissingFileSaysSoAndEnds) {
    TempDir dir;
    const ProcessResult run =
        RunScripted(dir, "1 dialog " + dir.File("missing.txt") + "\n" + Click(1, kRunLog), 5);
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    const auto lines = ReadLines(dir.File("consoleLog.txt"));
    // The message must carry the path just as the dialog gave it, and the run still exits with
    // status 0.
    EXPECT_EQ(CountOf(lines, "Could not open " + dir.File("missing.txt") + ": No such file or directory"), 1);
}

}  // namespace
