// The tick's live input from a sensor line, in process (after the start-up of tick_test.cpp).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/serial_link.h"
#include "recording/recording.h"
#include "support/process.h"
#include "support/program_tick.h"
#include "support/sensor_line.h"

namespace {

class SensorLinkTest : public testing::Test {
protected:
    // The port start-up opened, if any, gives way to the line, read as the program reads it.
    void SetUp() override {
        serialReader.Stop();
        ASSERT_EQ(serialPort.Open(sensor.SlavePath()), S_OK);
        serialReader.Start(serialPort);
    }
    void TearDown() override {
        serialReader.Stop();
        serialPort.Close();
    }

    SensorLine sensor;
};

// A driver keeps about that much while nobody reads: what follows a replay is what came last,
// not all that came during it.
TEST_F(SensorLinkTest, AReplayLeavesOnlyTheNewestBytesOfTheLineForAfterIt) {
    WriteWholeFile("short replay.txt", "1 2 3 \n");
    StartReplay("short replay.txt");
    Tick();
    ASSERT_EQ(recordingState, RecordingState::Replaying);
    std::vector<std::uint8_t> sent(10000);
    for (std::size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<std::uint8_t>(i % 251);
    ASSERT_TRUE(sensor.SendAndAwaitRead(sent));
    Tick();  // the replay ends
    ASSERT_EQ(recordingState, RecordingState::Idle);
    std::vector<std::uint8_t> after;
    for (Tick(); byteCount > 0; Tick()) {
        EXPECT_LE(byteCount, 255u);
        after.insert(after.end(), byteBuffer, byteBuffer + byteCount);
    }
    EXPECT_EQ(after, std::vector<std::uint8_t>(sent.end() - SerialReader::kKeptWhileHeld, sent.end()));
}

// More than the queue holds arrives while no tick runs (bytes without SYNC, so that draining
// them prints nothing): every byte that found room comes through, then the loss is told.
TEST_F(SensorLinkTest, AFullQueueSaysHowManyBytesItDroppedOnceTheRestIsUsed) {
    constexpr std::size_t kTooMany = 1000;
    ASSERT_TRUE(sensor.SendAndAwaitRead(std::vector<std::uint8_t>(SerialReader::kCapacity + kTooMany, 0)));
    std::size_t taken = 0;
    for (Tick(); byteCount > 0; Tick()) taken += byteCount;
    EXPECT_EQ(taken, SerialReader::kCapacity);
    const std::string told = "Serial input overflow: " + std::to_string(kTooMany) + " bytes dropped";
    EXPECT_EQ(ConsoleLines().back(), told);
    EXPECT_EQ(notices.Texts().back(), told);
    for (int i = 0; i < Notices::kFlashTicks; ++i) notices.Tick();  // gone for the tests after
}

// A port that will not open is told on the console and in a notice, each its own way, from one
// look at the machine's ports.
TEST_F(SensorLinkTest, APortThatWillNotOpenIsWorkedOutOnceForConsoleAndNotice) {
    CloseSensorPort();
    const TempDir dir;
    const std::string missing = dir.File("ttyUSB9");
    int listed = 0;
    OpenSensorPort(missing, [&listed] {
        ++listed;
        return std::vector<PortInfo>{};
    });
    EXPECT_EQ(listed, 1);
    EXPECT_EQ(ConsoleLines().back(),
              missing + ": No such file or directory. Name one with --port NAME; --list-ports describes them. "
                        "Serial ports here: none.");
    EXPECT_EQ(notices.Texts().back(),
              missing + ": No such file or directory. Press P to choose a port. Serial ports here: none.");
    CloseSensorPort();
}

}  // namespace
