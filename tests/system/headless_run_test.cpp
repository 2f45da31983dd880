// The program as a whole on the headless back end: start-up, the console copy, screenshots.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "support/png_image.h"
#include "support/port_words.h"
#include "support/process.h"

namespace {

// The expected console text ends its configuration line with error 2, the Linux number for a
// missing file, so the tests that use this path need a machine where no such device exists.
const std::string kNoPort = "/dev/no-such-port";

// The process runs inside dir, so relative names such as shot.png or input.txt land there and can
// be read back through dir.File. The argument list is taken by value because the two flags are
// inserted in front of it.
ProcessResult RunTarvane(const TempDir& dir, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"--headless", "--fast"});
    return RunProcess(BuildProgram("tarvane"), arguments, dir.Path());
}

TEST(HeadlessRun, StartsWithoutASensorAndReportsEveryFailedRead) {
    TempDir dir;
    const ProcessResult run = RunTarvane(dir, {"--ticks", "3", "--port", kNoPort});
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    // Three ticks mean three failed reads: the first is printed and the other two are folded into
    // "(repeated 2 times)". The whole list is compared, so an extra line or a changed order fails
    // too.
    const std::vector<std::string> expected = {
        "Tarvane Modelling System",      "Debug Interface",
        kNoPort + " Configuration Error: 2", MissingPortWords(kNoPort),
        "Serial Data Read Error: 9",     "(repeated 2 times)"};
    EXPECT_EQ(ReadLines(dir.File("consoleLog.txt")), expected);
}

TEST(HeadlessRun, ScreenshotShowsTheGreyViewAndTheBlackGraphArea) {
    TempDir dir;
    const ProcessResult run =
        RunTarvane(dir, {"--ticks", "3", "--port", kNoPort, "--screenshot", "shot.png"});
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    PngImage shot;
    std::string error;
    ASSERT_TRUE(ReadPng(dir.File("shot.png"), shot, error)) << error;
    ASSERT_EQ(shot.width, 1280);
    ASSERT_EQ(shot.height, 768);
    EXPECT_EQ(shot.At(100, 600), (Color{100, 100, 100}));   // empty 3D view, above the notices
    EXPECT_EQ(shot.At(900, 400), (Color{0, 0, 0}));         // hidden graphs
    EXPECT_EQ(shot.At(512, 300), (Color{150, 150, 150}));   // the divider
}

TEST(HeadlessRun, MalformedInputScriptStopsBeforeTheFirstTick) {
    TempDir dir;
    WriteWholeFile(dir.File("input.txt"), "# comment\n\n1 key 0x29\n2 jump 3\n");
    const ProcessResult run = RunTarvane(dir, {"--ticks", "3", "--input", "input.txt"});
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_NE(run.output.find("line 4"), std::string::npos) << run.output;
}

TEST(HeadlessRun, ListPortsNamesEachDeviceOnALineOfItsOwn) {
    TempDir dir;
    const ProcessResult run = RunProcess(BuildProgram("tarvane"), {"--list-ports"}, dir.Path());
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    ASSERT_FALSE(run.output.empty());
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
        // Searching backwards from position 0 can match at position 0 alone, so the rfind call is
        // a test for the prefix.
        EXPECT_TRUE(line == "No serial ports found." || line.rfind("/dev/", 0) == 0) << line;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.File("consoleLog.txt"))) << "the listing started the program";
}

TEST(HeadlessRun, ListPortsThatCannotBeWrittenIsAFailure) {
    TempDir dir;
    // The argument after the script becomes $0, so the program's path needs no quoting inside the
    // script. With exec the shell is replaced and the exit status is the program's own. Standard
    // output goes to /dev/full, where writes fail for lack of space, so the text in run.output has
    // come by standard error.
    const ProcessResult run =
        RunProcess("/bin/sh", {"-c", "exec \"$0\" --list-ports >/dev/full", BuildProgram("tarvane")}, dir.Path());
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.output, "tarvane: cannot write the port list: No space left on device\n");
}

TEST(HeadlessRun, BadCommandLineExitsWithStatusTwo) {
    TempDir dir;
    const ProcessResult run = RunProcess(BuildProgram("tarvane"), {"--frobnicate"}, dir.Path());
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_NE(run.output.find("--frobnicate"), std::string::npos) << run.output;
}

}  // namespace
