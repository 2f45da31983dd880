// A user who keeps a file dialog open while the sensor goes on sending: the line's own buffer
// fills within moments, so the program must take the bytes off it meanwhile.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <thread>

#include "support/child_process.h"
#include "support/process.h"
#include "support/sensor_line.h"

namespace {

std::uint8_t PatternByte(std::size_t index) { return static_cast<std::uint8_t>(index % 251); }

// A sender that cannot wait: what the line does not take at once is lost. Sends pattern bytes
// at about 100 KB a second; `sent` counts those taken before the first loss.
struct Flood {
    std::size_t sent = 0;
    std::size_t lost = 0;

    void Run(SensorLine& line, std::size_t total, bool untilLost = false) {
        std::vector<std::uint8_t> chunk(1024);
        for (std::size_t next = 0; next < total && !(untilLost && lost > 0); next += chunk.size()) {
            for (std::size_t i = 0; i < chunk.size(); ++i) chunk[i] = PatternByte(next + i);
            const std::size_t taken = line.SendWhatFits(chunk.data(), chunk.size());
            if (lost == 0) sent += taken;
            lost += chunk.size() - taken;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
};

// How many bytes of such a flood a line that nobody reads holds before it drops some.
std::size_t LineBufferSize() {
    SensorLine line;
    Flood flood;
    flood.Run(line, std::size_t{1} << 24, true);
    return flood.sent;
}

std::vector<std::uint8_t> RecordedBytes(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    std::istringstream text(ReadWholeFile(path));
    unsigned value = 0;
    while (text >> value) bytes.push_back(static_cast<std::uint8_t>(value));
    return bytes;
}

std::string Click(int tick, const char* where) {
    return std::to_string(tick) + " mouse " + where + "\n" + std::to_string(tick) + " down 0\n" +
           std::to_string(tick + 1) + " up 0\n";
}

TEST(FaultDialogFlood, ALongCancelledDialogLosesNothingThatTheSaveThenKeeps) {
    const std::size_t floodSize = 3 * LineBufferSize();
    SensorLine sensor;
    TempDir dir;
    // "Start Log", then "Save Log" whose dialog stays open three seconds and is cancelled; long
    // after, once everything queued is taken, "Save Log" again into saved.txt.
    WriteWholeFile(dir.File("input.txt"), Click(1, "55 738") + Click(3, "155 738") +
                                              "4 dialog-wait 3000\n4 dialog cancel\n" +
                                              Click(800, "155 738") + "801 dialog saved.txt\n");
    ChildProcess program(BuildProgram("tarvane"),
                         {"--headless", "--fast", "--port", sensor.SlavePath(), "--input", "input.txt",
                          "--ticks", "805"},
                         dir.Path());
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(dir.File("accLogFile_do_not_touch.txt")); }, 10.0))
        << program.Output();
    Flood flood;
    flood.Run(sensor, floodSize);
    const ChildExit exit = program.Wait(60.0);
    ASSERT_FALSE(exit.timedOut);
    ASSERT_EQ(exit.exitStatus, 0) << program.Output();

    EXPECT_EQ(flood.lost, 0u) << "the line filled up while the dialog was open";
    const std::vector<std::uint8_t> saved = RecordedBytes(dir.File("saved.txt"));
    ASSERT_EQ(saved.size(), flood.sent);
    for (std::size_t i = 0; i < saved.size(); ++i) ASSERT_EQ(saved[i], PatternByte(i)) << "gap at byte " << i;
}

}  // namespace
