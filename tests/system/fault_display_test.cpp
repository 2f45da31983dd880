// Starting the window back end where there is no display.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/port_words.h"
#include "support/process.h"

namespace {

TEST(FaultDisplay, NoDisplayEndsWithAClearMessageThatPointsToHeadless) {
    TempDir dir;
    TempDir runtimeDir;  // empty: no Wayland socket to fall back on
    const ProcessResult run = RunProcess(
        "/usr/bin/env",
        {"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "SDL_VIDEODRIVER", "XDG_RUNTIME_DIR=" + runtimeDir.Path(),
         BuildProgram("tarvane"), "--port", "/dev/no-such-port", "--ticks", "5"},
        dir.Path());
    ASSERT_FALSE(run.timedOut);
    EXPECT_NE(run.exitStatus, 0);
    // On standard error why the port did not open and then the window's line; nothing on
    // standard output.
    const std::string portLine = "tarvane: " + MissingPortWords("/dev/no-such-port") + "\n";
    ASSERT_EQ(run.output.rfind(portLine, 0), 0u) << run.output;
    const std::string windowLine = run.output.substr(portLine.size());
    EXPECT_EQ(windowLine.find('\n'), windowLine.size() - 1) << run.output;
    EXPECT_EQ(windowLine.rfind("tarvane: Cannot open the window", 0), 0u) << run.output;
    EXPECT_NE(windowLine.find("--headless"), std::string::npos) << run.output;
    // Start-up ran as far as the console copy; nothing else was left behind.
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        files.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(files, std::vector<std::string>{"consoleLog.txt"});
}

}  // namespace
