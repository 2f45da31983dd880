// Stop signals arriving while a recording runs: the program ends normally and the recording
// is complete, closed with its empty line, and replays to the same frames.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "support/child_process.h"
#include "support/process.h"
#include "support/recording_line.h"
#include "support/sensor_line.h"

namespace {

const char* const kWorkingLog = "accLogFile_do_not_touch.txt";

// A line of six readings as the program prints a frame.
bool IsFrameLine(const std::string& line) {
    double v[6];
    if (std::sscanf(line.c_str(), "%lf, %lf, %lf, %lf, %lf, %lf", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]) != 6) {
        return false;
    }
    char again[256];
    std::snprintf(again, sizeof(again), "%f, %f, %f, %f, %f, %f", v[0], v[1], v[2], v[3], v[4], v[5]);
    return line == again;
}

// The frame lines of a console copy, in order.
std::vector<std::string> FrameLinesOf(const std::vector<std::string>& console) {
    std::vector<std::string> frames;
    for (const std::string& line : console) {
        if (IsFrameLine(line)) frames.push_back(line);
    }
    return frames;
}

std::string SignalName(const testing::TestParamInfo<int>& signal) {
    return sigabbrev_np(signal.param);
}

class FaultSignal : public testing::TestWithParam<int> {};

TEST_P(FaultSignal, StopWhileRecordingLeavesACompleteRecording) {
    SensorLine sensor;
    TempDir dir;
    // "Start Log" clicked in the first ticks; the run lasts until the signal.
    WriteWholeFile(dir.File("input.txt"), "1 mouse 55 738\n1 down 0\n2 up 0\n");
    ChildProcess program(BuildProgram("tarvane"),
                         {"--headless", "--port", sensor.SlavePath(), "--input", "input.txt", "--ticks", "100000"},
                         dir.Path());
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(dir.File(kWorkingLog)); }, 10.0))
        << "the recording did not start: " << program.Output();
    std::vector<SensorReadings> sent;
    // Separate bursts give separate record lines; the last frame stops half-way.
    for (int burst = 0; burst < 3; ++burst) {
        const std::vector<SensorReadings> frames = SampleFrames(2 + burst);
        sent.insert(sent.end(), frames.begin(), frames.end());
        ASSERT_TRUE(sensor.SendAndAwaitRead(FrameBytes(frames))) << program.Output();
    }
    const std::vector<std::uint8_t> half = FrameBytes({{1, 2, 3, 4, 5, 6}});
    ASSERT_TRUE(sensor.SendAndAwaitRead({half.begin(), half.begin() + 5}));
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

    const ProcessResult replay = RunProcess(
        BuildProgram("tarvane"),
        {"--headless", "--fast", "--port", "/dev/no-such-port", "--replay", kWorkingLog, "--ticks",
         std::to_string(records.size() + 3)},
        dir.Path());
    ASSERT_EQ(replay.exitStatus, 0) << replay.output;
    EXPECT_EQ(FrameLinesOf(ReadLines(dir.File("consoleLog.txt"))), expectedFrames);
}

INSTANTIATE_TEST_SUITE_P(StopSignals, FaultSignal, testing::Values(SIGTERM, SIGINT, SIGHUP), SignalName);

}  // namespace
