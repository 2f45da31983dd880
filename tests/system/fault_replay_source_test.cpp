// What a replay is given that is no recording: devices, FIFOs, paths too long for the system,
// and a file of gigabytes without a line end. Opening never blocks, nothing crashes, and the
// program still ends at once when asked.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/process.h"

namespace {

// The replay chosen in the "Run Log" dialog at tick 1, in a fast headless run of a few ticks.
ProcessResult ReplayChosenInTheDialog(const TempDir& dir, const std::string& path) {
    WriteWholeFile(dir.File("input.txt"), "1 dialog " + path + "\n1 mouse 255 738\n1 down 0\n2 up 0\n");
    return RunProcess(BuildProgram("tarvane"),
                      {"--headless", "--fast", "--port", "/dev/no-such-port", "--input", "input.txt", "--ticks", "6"},
                      dir.Path(), 20.0);
}

TEST(FaultReplaySource, WhatIsNoRegularFileIsRefusedInClearWords) {
    TempDir dir;
    const std::string fifo = dir.File("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string longPath = dir.File(std::string(8100, 'p'));
    const std::size_t kRoom = 8023 - std::size("Could not open ") - std::size(": File name too long") + 2 - 3;
    std::string missingPath = dir.Path();
    while (missingPath.size() < 1000) missingPath += "/" + std::string(200, 'm');
    struct Case {
        std::string path;
        std::string line;  // on the console
    };
    const Case cases[] = {
        {"/dev/zero", "Could not open /dev/zero: not a regular file"},
        {fifo, "Could not open " + fifo + ": not a regular file"},
        // A path far longer than a line: its middle gives way to the reason, the line as long as
        // the console takes (8,023 characters).
        {longPath, "Could not open " + longPath.substr(0, kRoom - kRoom / 2) + "..." + std::string(kRoom / 2, 'p') +
                       ": File name too long"},
        // One of a thousand characters leaves the line room: it stays whole.
        {missingPath, "Could not open " + missingPath + ": No such file or directory"},
    };
    for (const Case& c : cases) {
        const ProcessResult run = ReplayChosenInTheDialog(dir, c.path);
        ASSERT_FALSE(run.timedOut) << c.path.substr(0, 80);
        ASSERT_EQ(run.exitStatus, 0) << run.output;
        const std::vector<std::string> lines = ReadLines(dir.File("consoleLog.txt"));
        EXPECT_EQ(std::count(lines.begin(), lines.end(), c.line), 1) << c.line.substr(0, 80);
    }
}

// SIGTERM `millisecondsIn` after the first tick ends the program within a second.
void ExpectAPromptStop(ChildProcess& program, const TempDir& dir, int millisecondsIn) {
    // Start-up's lines reach the console copy at the end of the first tick; a loaded machine may
    // take a while to get there, and only the stop below is held to a bound.
    ASSERT_TRUE(WaitUntil([&] { return ReadLines(dir.File("consoleLog.txt")).size() >= 3; }, 30.0))
        << program.Output();
    usleep(static_cast<useconds_t>(millisecondsIn) * 1000);
    const double signalled = MonotonicSeconds();
    program.Signal(SIGTERM);
    const ChildExit exit = program.Wait(20.0);
    ASSERT_FALSE(exit.timedOut);
    EXPECT_EQ(exit.exitStatus, 0) << program.Output();
    EXPECT_LT(MonotonicSeconds() - signalled, 1.0);
}

// 3 GiB that take no disk space, all one line: read a few megabytes a tick, so a stop signal
// ends the program as soon as it would without the replay.
TEST(FaultReplaySource, AHugeLineDoesNotKeepAStopSignalWaiting) {
    TempDir dir;
    const std::string huge = dir.File("huge.txt");
    const int fd = open(huge.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, off_t{3} << 30), 0);
    close(fd);
    ChildProcess program(BuildProgram("tarvane"),
                         {"--headless", "--port", "/dev/no-such-port", "--replay", huge, "--ticks", "100000"},
                         dir.Path());
    ExpectAPromptStop(program, dir, 300);  // well into the line
}

// End on thirty hours of recording (6,480,000 lines) indexes the file a bounded piece a tick
// instead of all at once: a stop signal meanwhile ends the program as soon as ever.
TEST(FaultReplaySource, EndOnTensOfHoursDoesNotKeepAStopSignalWaiting) {
    TempDir dir;
    constexpr std::size_t kLines = 30 * 3600 * 60;
    std::string lines;
    lines.reserve(kLines * 3);
    for (std::size_t i = 0; i < kLines; ++i) lines += "x \n";
    WriteWholeFile(dir.File("long.txt"), lines);
    lines.clear();
    WriteWholeFile(dir.File("input.txt"), "2 key 0xCF\n");  // End
    ChildProcess program(BuildProgram("tarvane"),
                         {"--headless", "--port", "none", "--replay", "long.txt", "--input", "input.txt", "--ticks",
                          "100000"},
                         dir.Path());
    ExpectAPromptStop(program, dir, 500);  // End is under way: all of it would take seconds
    const std::vector<std::string> console = ReadLines(dir.File("consoleLog.txt"));
    EXPECT_EQ(std::count_if(console.begin(), console.end(),
                            [](const std::string& line) { return line.starts_with("Replay jumped"); }),
              0)
        << "End landed already: the file is too short to show the fault";
}

}  // namespace
