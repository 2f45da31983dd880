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
