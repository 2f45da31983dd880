// Bytes on the line before the program starts reach its first tick, however busy the machine
// and however late its reader thread comes up.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "support/child_process.h"
#include "support/process.h"
#include "support/sensor_line.h"

namespace {

// Every processor kept busy while it lives.
class Load {
public:
    Load() {
        for (unsigned i = 0; i < std::thread::hardware_concurrency(); ++i) {
            burners.emplace_back([this] {
                while (!done.load(std::memory_order_relaxed)) {
                }
            });
        }
    }
    ~Load() {
        done = true;
        for (std::thread& burner : burners) burner.join();
    }

private:
    std::atomic<bool> done{false};
    std::vector<std::thread> burners;
};

TEST(FaultFirstTick, BytesWaitingAtTheStartAreDecodedInTickOne) {
    constexpr int kRuns = 12;  // at once, each with its own line
    const std::vector<SensorReadings> frames = SampleFrames(5);
    std::vector<std::string> expected;
    for (const SensorReadings& readings : frames) expected.push_back(FrameConsoleLine(readings));
    std::vector<std::unique_ptr<SensorLine>> lines;
    std::vector<std::unique_ptr<TempDir>> dirs;
    std::vector<std::unique_ptr<ChildProcess>> programs;
    for (int i = 0; i < kRuns; ++i) {
        lines.push_back(std::make_unique<SensorLine>());
        lines.back()->Send(FrameBytes(frames));
        dirs.push_back(std::make_unique<TempDir>());
    }
    const Load load;
    for (int i = 0; i < kRuns; ++i) {
        programs.push_back(std::make_unique<ChildProcess>(
            BuildProgram("tarvane"), std::vector<std::string>{"--headless", "--fast", "--ticks", "1", "--port",
                                                              lines[i]->SlavePath()},
            dirs[i]->Path()));
    }
    for (int i = 0; i < kRuns; ++i) {
        const ChildExit exit = programs[i]->Wait(30.0);
        ASSERT_EQ(exit.exitStatus, 0) << programs[i]->Output();
        EXPECT_EQ(FrameLinesOf(ReadLines(dirs[i]->File("consoleLog.txt"))), expected) << "run " << i;
    }
}

}  // namespace
