// A take that must not be lost: the working folder deleted while recording, in a real run.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "support/child_process.h"
#include "support/process.h"
#include "support/sensor_line.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::uint8_t> RecordedBytes(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    std::istringstream text(ReadWholeFile(path));
    for (unsigned value = 0; text >> value;) bytes.push_back(static_cast<std::uint8_t>(value));
    return bytes;
}

std::string Click(int tick, const char* where) {
    return std::to_string(tick) + " mouse " + where + "\n" + std::to_string(tick) + " down 0\n" +
           std::to_string(tick + 1) + " up 0\n";
}

// The folder goes while the take records on: "Save Log" saves every byte of it all the same.
TEST(FaultTakes, AWorkingFolderDeletedWhileRecordingLosesNothingOnSave) {
    SensorLine sensor;
    TempDir base;
    const std::string work = base.File("work");
    fs::create_directory(work);
    const std::string saved = base.File("saved.txt");
    // "Start Log", and "Save Log" a second and a half later.
    WriteWholeFile(base.File("input.txt"), Click(1, "55 738") + Click(90, "155 738") + "90 dialog " + saved + "\n");
    ChildProcess program(BuildProgram("tarvane"),
                         {"--headless", "--port", sensor.SlavePath(), "--input", base.File("input.txt"), "--ticks",
                          "110"},
                         work);
    const std::string working = work + "/accLogFile_do_not_touch.txt";
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(working); }, 10.0)) << program.Output();
    const std::vector<std::uint8_t> before = FrameBytes(SampleFrames(20));
    ASSERT_TRUE(sensor.SendAndAwaitRead(before));
    ASSERT_TRUE(WaitUntil([&] { return RecordedBytes(working).size() == before.size(); }, 10.0));
    fs::remove_all(work);
    const std::vector<std::uint8_t> after = FrameBytes(SampleFrames(30));
    ASSERT_TRUE(sensor.SendAndAwaitRead(after));
    const ChildExit exit = program.Wait(20.0);
    ASSERT_EQ(exit.exitStatus, 0) << program.Output();

    std::vector<std::uint8_t> sent = before;
    sent.insert(sent.end(), after.begin(), after.end());
    EXPECT_EQ(RecordedBytes(saved), sent);
}

}  // namespace
