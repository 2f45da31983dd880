// Signals arriving while a recording runs: a stop signal ends the program normally with the
// recording complete, closed with its empty line; a kill loses at most the tick in progress.
// Either recording replays to the frames the program showed.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <thread>

#include "support/child_process.h"
#include "support/process.h"
#include "support/recording_line.h"
#include "support/sensor_line.h"

namespace {

const char* const kWorkingLog = "accLogFile_do_not_touch.txt";

std::string SignalName(const testing::TestParamInfo<int>& signal) {
    return sigabbrev_np(signal.param);
}

// The program on the sensor line with "Start Log" clicked in its first ticks, running until
// it is stopped.
ChildProcess StartRecording(const SensorLine& sensor, const TempDir& dir) {
    WriteWholeFile(dir.File("input.txt"), "1 mouse 55 738\n1 down 0\n2 up 0\n");
    return ChildProcess(BuildProgram("tarvane"),
                        {"--headless", "--port", sensor.SlavePath(), "--input", "input.txt", "--ticks", "100000"},
                        dir.Path());
}

// Whether the working file appeared: "Start Log" was clicked.
bool RecordingStarted(const TempDir& dir) {
    return WaitUntil([&] { return std::filesystem::exists(dir.File(kWorkingLog)); }, 10.0);
}

// The frames a replay of the working file in `dir` prints, with `records` its line count.
std::vector<std::string> ReplayedFrames(const TempDir& dir, std::size_t records) {
    const ProcessResult replay = RunProcess(
        BuildProgram("tarvane"),
        {"--headless", "--fast", "--port", "/dev/no-such-port", "--replay", kWorkingLog, "--ticks",
         std::to_string(records + 3)},
        dir.Path());
    EXPECT_EQ(replay.exitStatus, 0) << replay.output;
    return FrameLinesOf(ReadLines(dir.File("consoleLog.txt")));
}

class FaultSignal : public testing::TestWithParam<int> {};

TEST_P(FaultSignal, StopWhileRecordingLeavesACompleteRecording) {
    SensorLine sensor;
    TempDir dir;
    ChildProcess program = StartRecording(sensor, dir);
    ASSERT_TRUE(RecordingStarted(dir)) << program.Output();
    std::vector<SensorReadings> sent;
    // Separate bursts give separate record lines; the last frame stops half-way.
    for (int burst = 0; burst < 3; ++burst) {
        const std::vector<SensorReadings> frames = SampleFrames(2 + burst);
        sent.insert(sent.end(), frames.begin(), frames.end());
        ASSERT_TRUE(sensor.SendAndAwaitRead(FrameBytes(frames))) << program.Output();
        ASSERT_TRUE(AwaitFrameLines(dir.File("consoleLog.txt"), sent.size())) << program.Output();
    }
    const std::vector<std::uint8_t> half = FrameBytes({{1, 2, 3, 4, 5, 6}});
    ASSERT_TRUE(sensor.SendAndAwaitRead({half.begin(), half.begin() + 5}));
    ASSERT_TRUE(WaitUntil([&] { return ReadLines(dir.File(kWorkingLog)).size() == 4; }, 10.0))
        << "the half frame's tick wrote no recording line";
    program.Signal(GetParam());
    const ChildExit exit = program.Wait(10.0);
    ASSERT_FALSE(exit.timedOut);
    ASSERT_EQ(exit.exitStatus, 0) << program.Output();

    std::vector<std::string> expectedFrames;
    for (const SensorReadings& readings : sent) expectedFrames.push_back(FrameConsoleLine(readings));
    EXPECT_EQ(FrameLinesOf(ReadLines(dir.File("consoleLog.txt"))), expectedFrames);
    const std::string recording = ReadWholeFile(dir.File(kWorkingLog));
    ASSERT_GE(recording.size(), 2u);
    EXPECT_EQ(recording.substr(recording.size() - 2), "\n\n") << "no closing empty line";
    const std::vector<std::string> records = ReadLines(dir.File(kWorkingLog));
    ASSERT_GE(records.size(), 5u) << recording;
    for (std::size_t i = 0; i + 1 < records.size(); ++i) EXPECT_TRUE(IsRecordingLine(records[i])) << records[i];

    EXPECT_EQ(ReplayedFrames(dir, records.size()), expectedFrames);
}

// A chooser left open does not hold the stop: the program ends within a second, as any stop
// ends it, the recording closed with its empty line.
TEST_P(FaultSignal, AStopWhileAFileChooserIsOpenEndsTheProgramAtOnce) {
    SensorLine sensor;
    TempDir dir;
    WriteWholeFile(dir.File("input.txt"), "1 mouse 55 738\n1 down 0\n2 up 0\n3 mouse 155 738\n3 down 0\n4 up 0\n"
                                          "4 dialog-wait 600000\n4 dialog saved.txt\n");
    ChildProcess program(BuildProgram("tarvane"),
                         {"--headless", "--port", sensor.SlavePath(), "--input", "input.txt", "--ticks", "100000"},
                         dir.Path());
    ASSERT_TRUE(RecordingStarted(dir)) << program.Output();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the dialog opens two ticks after the file
    ASSERT_TRUE(sensor.SendAndAwaitRead(FrameBytes(SampleFrames(3)))) << program.Output();
    const double stopAt = MonotonicSeconds();
    program.Signal(GetParam());
    const ChildExit exit = program.Wait(10.0);
    ASSERT_FALSE(exit.timedOut);
    EXPECT_EQ(exit.exitStatus, 0) << program.Output();
    EXPECT_LT(MonotonicSeconds() - stopAt, 1.0);
    EXPECT_EQ(ReadWholeFile(dir.File(kWorkingLog)), "\n");
    EXPECT_FALSE(std::filesystem::exists(dir.File("saved.txt")));
}

INSTANTIATE_TEST_SUITE_P(StopSignals, FaultSignal, testing::Values(SIGTERM, SIGINT, SIGHUP), SignalName);

// Killed outright, the program writes nothing more: what its finished ticks took in must be in
// the files already. The console copy shows a tick's frames only once the tick is over, so once
// it shows every frame sent, the recording must hold them all.
TEST(FaultKill, EveryFrameOfTheFinishedTicksIsInTheRecording) {
    SensorLine sensor;
    TempDir dir;
    ChildProcess program = StartRecording(sensor, dir);
    ASSERT_TRUE(RecordingStarted(dir)) << program.Output();
    std::vector<std::string> expectedFrames;
    for (int burst = 0; burst < 4; ++burst) {
        const std::vector<SensorReadings> frames = SampleFrames(3 + burst);
        for (const SensorReadings& readings : frames) expectedFrames.push_back(FrameConsoleLine(readings));
        ASSERT_TRUE(sensor.SendAndAwaitRead(FrameBytes(frames))) << program.Output();
    }
    const bool allShown = WaitUntil(
        [&] { return FrameLinesOf(ReadLines(dir.File("consoleLog.txt"))).size() == expectedFrames.size(); }, 10.0);
    program.Signal(SIGKILL);
    program.Wait(10.0);
    ASSERT_TRUE(allShown) << "the console copy holds " << FrameLinesOf(ReadLines(dir.File("consoleLog.txt"))).size()
                          << " of " << expectedFrames.size() << " frames";
    EXPECT_EQ(ReplayedFrames(dir, ReadLines(dir.File(kWorkingLog)).size()), expectedFrames);
}

}  // namespace
