// Two programs started in one working folder: the second must leave the first's files alone.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>

#include "support/child_process.h"
#include "support/process.h"

namespace {

const char* const kWorkingLog = "accLogFile_do_not_touch.txt";

ProcessResult RunBriefly(const std::string& folder) {
    return RunProcess(BuildProgram("tarvane"),
                      {"--headless", "--fast", "--ticks", "3", "--port", "/dev/no-such-port"}, folder);
}

TEST(FaultFolder, ASecondProgramNamesTheFirstAndLeavesItsFilesAlone) {
    TempDir dir;
    // The first records for as long as the test needs ("Start Log" in the first ticks).
    WriteWholeFile(dir.File("input.txt"), "1 mouse 55 738\n1 down 0\n2 up 0\n");
    ChildProcess first(BuildProgram("tarvane"),
                       {"--headless", "--port", "/dev/no-such-port", "--input", "input.txt", "--ticks", "100000"},
                       dir.Path());
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(dir.File(kWorkingLog)); }, 10.0)) << first.Output();
    const std::string consoleBefore = ReadWholeFile(dir.File("consoleLog.txt"));
    struct stat before {};
    ASSERT_EQ(stat(dir.File(kWorkingLog).c_str(), &before), 0);

    const ProcessResult second = RunBriefly(dir.Path());
    EXPECT_EQ(second.exitStatus, 1);
    EXPECT_NE(second.output.find("in use by tarvane (PID " + std::to_string(first.Pid()) + ")"), std::string::npos)
        << second.output;
    const std::string consoleAfter = ReadWholeFile(dir.File("consoleLog.txt"));
    EXPECT_EQ(consoleAfter.substr(0, consoleBefore.size()), consoleBefore) << "the console copy was emptied";
    struct stat after {};
    ASSERT_EQ(stat(dir.File(kWorkingLog).c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_GE(after.st_size, before.st_size) << "the recording was emptied";

    first.Signal(SIGTERM);
    ASSERT_EQ(first.Wait(10.0).exitStatus, 0) << first.Output();
    EXPECT_EQ(RunBriefly(dir.Path()).exitStatus, 0) << "the folder is free once the first has gone";
}

// Started from the desktop's menu, a second window would say so only on standard error, which
// nobody reads there: the desktop's message box says it too. A headless run keeps to its
// standard error.
TEST(FaultFolder, ASecondWindowSaysWhyInTheDesktopsMessageBox) {
    TempDir dir;
    ChildProcess first(BuildProgram("tarvane"), {"--headless", "--port", "/dev/no-such-port", "--ticks", "100000"},
                       dir.Path());
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(dir.File("consoleLog.txt")); }, 10.0))
        << first.Output();
    TempDir standIns;
    const std::string told = standIns.File("told.txt");
    WriteWholeFile(standIns.File("zenity"), "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '" + told + "'\n");
    ::chmod(standIns.File("zenity").c_str(), 0755);
    // The folder is refused before any display is opened, so the display need not exist.
    const std::vector<std::string> desktop = {"PATH=" + standIns.Path(), "DISPLAY=:99"};

    const ProcessResult headless = RunProcess(BuildProgram("tarvane"), {"--headless", "--ticks", "3"}, dir.Path(), 60.0, desktop);
    EXPECT_EQ(headless.exitStatus, 1);
    EXPECT_FALSE(std::filesystem::exists(told)) << "a headless run showed a message box";

    const ProcessResult window = RunProcess(BuildProgram("tarvane"), {"--ticks", "3"}, dir.Path(), 60.0, desktop);
    EXPECT_EQ(window.exitStatus, 1);
    const std::string because = "this folder is in use by tarvane (PID " + std::to_string(first.Pid()) +
                                "); start tarvane in another folder";
    EXPECT_EQ(ReadLines(told), (std::vector<std::string>{"--error", "--no-markup", "--title=Tarvane",
                                                         "--text=Tarvane could not start: " + because + "."}));
    EXPECT_EQ(window.output, "tarvane: " + because + "\n");
    first.Signal(SIGTERM);
    ASSERT_EQ(first.Wait(10.0).exitStatus, 0) << first.Output();
}

// Nothing can be written there, so there is nothing to protect; the run goes on as before.
TEST(FaultFolder, AReadOnlyFolderStillRuns) {
    TempDir dir;
    const std::string folder = dir.File("read-only");
    std::filesystem::create_directory(folder);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const ProcessResult run = RunBriefly(folder);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    EXPECT_EQ(run.exitStatus, 0) << run.output;
}

}  // namespace
