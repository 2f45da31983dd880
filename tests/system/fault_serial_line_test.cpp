// The sensor line failing under the running program: the other side hanging up mid-stream,
// coming back on the same path, and a second program wanting the same line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <memory>
#include <thread>

#include "support/child_process.h"
#include "support/png_image.h"
#include "support/process.h"
#include "support/sensor_line.h"
#include "support/times_told.h"

namespace {

const std::string kReadErrorOfHangUp = "Serial Data Read Error: " + std::to_string(EIO);
const std::string kLineLost = "the sensor's line was lost: Input/output error.";

std::vector<std::string> StartLines(const std::string& port) {
    return {"Tarvane Modelling System", "Debug Interface", port + " Configured Correctly."};
}

std::vector<std::string> FrameLines(const std::vector<SensorReadings>& frames) {
    std::vector<std::string> lines;
    for (const SensorReadings& readings : frames) lines.push_back(FrameConsoleLine(readings));
    return lines;
}

std::vector<std::string> Joined(std::vector<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// A paced run (60 ticks per second) on `port`, as a user has it.
std::unique_ptr<ChildProcess> StartOnPort(const TempDir& dir, const std::string& port,
                                          std::vector<std::string> extra = {}) {
    std::vector<std::string> arguments = {"--headless", "--port", port};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return std::make_unique<ChildProcess>(BuildProgram("tarvane"), arguments, dir.Path());
}

// CPU seconds per wall second that the running child uses over the next `seconds`.
double CpuShare(const ChildProcess& child, double seconds) {
    const double cpuBefore = child.CpuSecondsSoFar();
    const double wallBefore = MonotonicSeconds();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    return (child.CpuSecondsSoFar() - cpuBefore) / (MonotonicSeconds() - wallBefore);
}

TEST(FaultSerialLine, HangUpMidStreamReportsEveryReadAndKeepsTheProgramAlive) {
    SensorLine sensor;
    TempDir dir;
    constexpr int kTicks = 110;
    constexpr int kConsoleKeyTick = 100;
    WriteWholeFile(dir.File("input.txt"), std::to_string(kConsoleKeyTick) + " key 0x29\n");
    auto program = StartOnPort(dir, sensor.SlavePath(),
                               {"--ticks", std::to_string(kTicks), "--input", "input.txt", "--screenshot", "shot.png"});
    const std::vector<SensorReadings> frames = SampleFrames(5);
    std::vector<std::uint8_t> bytes = FrameBytes(frames);
    const std::vector<std::uint8_t> nextFrame = FrameBytes(SampleFrames(1));
    bytes.insert(bytes.end(), nextFrame.begin(), nextFrame.begin() + 4);  // cut off mid-frame
    ASSERT_TRUE(sensor.SendAndAwaitRead(bytes)) << program->Output();
    // Drawing makes most of the cost, and far more under the sanitizers; a loop that spun on
    // the dead line would take nearly a whole CPU.
    const double shareWithLine = CpuShare(*program, 0.4);
    sensor.HangUp();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const double shareWithoutLine = CpuShare(*program, 0.4);
    EXPECT_LT(shareWithoutLine, shareWithLine + 0.3)
        << "CPU share " << shareWithLine << " with the line, " << shareWithoutLine << " without";

    const ChildExit exit = program->Wait(15.0);
    ASSERT_FALSE(exit.timedOut) << "the program hung after the line went away";
    ASSERT_EQ(exit.exitStatus, 0) << program->Output();
    const std::vector<std::string> lines = ReadLines(dir.File("consoleLog.txt"));
    const std::vector<std::string> expectedStart = Joined({StartLines(sensor.SlavePath()), FrameLines(frames)});
    ASSERT_GT(lines.size(), expectedStart.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + expectedStart.size()), expectedStart);
    // A failed read each tick from the hang-up on, so the console key came after it, and after
    // the first once in words what happened and what would help; the repeats are counted.
    const auto errors = std::vector<std::string>(lines.begin() + expectedStart.size(), lines.end());
    ASSERT_GE(errors.size(), 3u);
    EXPECT_EQ(errors[0], kReadErrorOfHangUp);
    EXPECT_EQ(errors[1], kLineLost + " Start with --reconnect to have it reopened when it is back.");
    EXPECT_EQ(errors[2], kReadErrorOfHangUp);
    EXPECT_GT(TimesTold(errors, kReadErrorOfHangUp), std::uint64_t{kTicks - kConsoleKeyTick});
    EXPECT_TRUE(std::all_of(errors.begin() + 3, errors.end(),
                            [](const std::string& line) { return line.starts_with("(repeated "); }))
        << errors.back();

    PngImage shot;
    std::string error;
    ASSERT_TRUE(ReadPng(dir.File("shot.png"), shot, error)) << error;
    // Right of the short error lines the shown console's ghost panel lies over the grey view.
    const Color panel = shot.At(450, 600);
    EXPECT_NEAR(panel.r, (185 + 100) / 2, 2);
    EXPECT_NEAR(panel.g, (223 + 100) / 2, 2);
    EXPECT_NEAR(panel.b, (251 + 100) / 2, 2);
}

// The device node of a pseudo-terminal cannot come back, but a link to the line can be
// pointed at a new one, as udev does for a replugged adapter.
TEST(FaultSerialLine, ReconnectFindsTheLineAgainAtTheSamePath) {
    TempDir dir;
    const std::string link = dir.File("sensor");
    SensorLine firstLine;
    std::filesystem::create_symlink(firstLine.SlavePath(), link);
    auto program = StartOnPort(dir, link, {"--reconnect", "--screenshot", "shot.png"});
    const std::vector<SensorReadings> before = SampleFrames(3);
    ASSERT_TRUE(firstLine.SendAndAwaitRead(FrameBytes(before))) << program->Output();
    firstLine.HangUp();

    SensorLine secondLine;
    std::filesystem::create_symlink(secondLine.SlavePath(), link + ".new");
    std::filesystem::rename(link + ".new", link);
    const std::vector<SensorReadings> after = {{100, 200, 300, 400, 500, 600}, {900, 800, 700, 600, 500, 400}};
    // The program tries again about once a second.
    ASSERT_TRUE(secondLine.SendAndAwaitRead(FrameBytes(after), 8.0)) << program->Output();
    ASSERT_TRUE(AwaitFrameLines(dir.File("consoleLog.txt"), before.size() + after.size())) << program->Output();
    program->Signal(SIGTERM);
    const ChildExit exit = program->Wait(10.0);
    ASSERT_FALSE(exit.timedOut);
    ASSERT_EQ(exit.exitStatus, 0) << program->Output();

    const std::vector<std::string> expected =
        Joined({StartLines(link), FrameLines(before),
                {kReadErrorOfHangUp, kLineLost, link + " lost (error " + std::to_string(EIO) + "), retrying",
                 link + " Configured Correctly."},
                FrameLines(after)});
    EXPECT_EQ(ReadLines(dir.File("consoleLog.txt")), expected);
    // The notice of the lost line went with it: the view is grey where it showed.
    PngImage shot;
    std::string error;
    ASSERT_TRUE(ReadPng(dir.File("shot.png"), shot, error)) << error;
    EXPECT_EQ(shot.At(499, 669), (Color{100, 100, 100}));
}

// What a one-tick run on `port` started now says about the port: its console lines from the
// third on (a failure is explained in the fourth).
std::vector<std::string> PortLinesOfAQuickRun(const std::string& port) {
    TempDir dir;
    const ProcessResult run =
        RunProcess(BuildProgram("tarvane"), {"--headless", "--fast", "--ticks", "1", "--port", port}, dir.Path());
    const std::vector<std::string> lines = ReadLines(dir.File("consoleLog.txt"));
    if (run.exitStatus != 0 || lines.size() < 3) {
        return {"the run failed with status " + std::to_string(run.exitStatus) + ": " + run.output};
    }
    return std::vector<std::string>(lines.begin() + 2, lines.end());
}

TEST(FaultSerialLine, SecondProgramFindsTheLineHeldAndTheFirstKeepsIt) {
    SensorLine sensor;
    TempDir firstDir;
    auto first = StartOnPort(firstDir, sensor.SlavePath());
    const std::vector<SensorReadings> frames = SampleFrames(2);
    ASSERT_TRUE(sensor.SendAndAwaitRead(FrameBytes({frames[0]}))) << first->Output();
    ASSERT_TRUE(sensor.HeldExclusively());

    // Held by another program: busy for a user, locked for root, who may open it anyway.
    const std::vector<std::string> secondLines = PortLinesOfAQuickRun(sensor.SlavePath());
    ASSERT_GE(secondLines.size(), 2u) << secondLines[0];
    const std::string held = sensor.SlavePath() + " Configuration Error: ";
    EXPECT_TRUE(secondLines[0] == held + std::to_string(EBUSY) || secondLines[0] == held + std::to_string(EWOULDBLOCK))
        << secondLines[0];
    EXPECT_EQ(secondLines[1], sensor.SlavePath() + ": in use by PID " + std::to_string(first->Pid()) +
                                  " (tarvane). Close that program, or name another port with --port NAME.");

    EXPECT_TRUE(sensor.HeldExclusively()) << "the failed attempt released the first program's claim";
    ASSERT_TRUE(sensor.SendAndAwaitRead(FrameBytes({frames[1]}))) << "the first program lost the line";
    ASSERT_TRUE(AwaitFrameLines(firstDir.File("consoleLog.txt"), frames.size())) << first->Output();
    first->Signal(SIGINT);
    const ChildExit exit = first->Wait(10.0);
    ASSERT_EQ(exit.exitStatus, 0) << first->Output();
    EXPECT_EQ(ReadLines(firstDir.File("consoleLog.txt")), Joined({StartLines(sensor.SlavePath()), FrameLines(frames)}));

    // Once the first program has gone, the line is free again.
    EXPECT_EQ(PortLinesOfAQuickRun(sensor.SlavePath())[0], sensor.SlavePath() + " Configured Correctly.");
}

}  // namespace
