// --workdir: where the program keeps its files when started from a desktop menu.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/process.h"

namespace {

namespace fs = std::filesystem;

// Two ticks are enough to write the files. The port does not exist, and the tests that expect
// status 0 show that this does not stop the program. The screenshot's path is relative on purpose,
// to tell the start folder from the working folder.
ProcessResult RunIn(const TempDir& dir, const std::string& workFolder,
                    const std::vector<std::string>& environment = {}) {
    return RunProcess(BuildProgram("tarvane"),
                      {"--headless", "--fast", "--ticks", "2", "--port", "/dev/no-such-port",
                       "--workdir", workFolder, "--screenshot", "shot.png"},
                      dir.Path(), 30, environment);
}

// Neither runs nor runs/today exists beforehand, so the program has to make both levels.
TEST(WorkFolder, KeepsTheFilesThereAndTheGivenPathsWhereTheyWereMeant) {
    TempDir dir;
    const ProcessResult run = RunIn(dir, "runs/today");
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    EXPECT_TRUE(fs::is_regular_file(dir.File("runs/today/consoleLog.txt")));
    EXPECT_FALSE(fs::exists(dir.File("consoleLog.txt")));
    EXPECT_TRUE(fs::is_regular_file(dir.File("shot.png"))) << "a relative path means the start folder";
}

// HOME points into the temporary folder, which keeps the user's real home out of the test. That
// folder is not there yet either.
TEST(WorkFolder, ALeadingTildeIsTheHomeFolder) {
    TempDir dir;
    const ProcessResult run = RunIn(dir, "~/Tarvane", {"HOME=" + dir.File("home")});
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    EXPECT_TRUE(fs::is_regular_file(dir.File("home/Tarvane/consoleLog.txt")));
}

TEST(WorkFolder, OneThatCannotBeMadeStopsTheStartWithTheReason) {
    TempDir dir;
    // A path below a regular file cannot be made. The missing consoleLog.txt then shows that the
    // program did not fall back on the start folder.
    WriteWholeFile(dir.File("plain"), "x");
    const ProcessResult run = RunIn(dir, "plain/sub");
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_NE(run.output.find("tarvane: cannot use the working folder plain/sub: Not a directory"),
              std::string::npos)
        << run.output;
    EXPECT_FALSE(fs::exists(dir.File("consoleLog.txt")));
}

}  // namespace
