// One GameRun() tick at its busiest: one port read that brings 255 bytes, 28 whole frames
// with SYNC (and the start of a 29th, which the next tick's SYNC drops), each printed on the
// console, run through the arm model and the figure and pushed into the twelve shown graphs.
// The bytes come through a real pseudo-terminal that the program opened as its sensor port;
// they are written, and awaited, with the clock stopped. Goal: at most 100 microseconds.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "headless_program.h"
#include "least_time.h"
#include "sensor/arm_motion.h"
#include "sensor/frame_decoder.h"
#include "sensor/frame_encoder.h"
#include "ui/graph.h"

namespace {

constexpr int kFramesPerTick = 28;
constexpr std::size_t kBytesPerTick = 255;

// 28 frames of the simulated arm's wave starting at `seconds`, then SYNC and two payload bytes.
std::vector<std::uint8_t> TickBytes(double seconds) {
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i <= kFramesPerTick; ++i) {
        const double t = seconds + i / 100.0;
        const FramePayload payload = FrameEncoder::Pack(
            ArmMotion::ReadingsOf(ArmMotion::AccelerationsAt(ArmMotionKind::Wave, t)));
        bytes.push_back(FrameDecoder::SYNC);
        bytes.insert(bytes.end(), payload.begin(), payload.end());
    }
    bytes.resize(kBytesPerTick);
    return bytes;
}

// The sensor's end of a pseudo-terminal. The slave end stays open here too, so that the line
// never hangs up and the waiting bytes can be counted.
class PtyLine {
public:
    PtyLine() {
        char name[256];
        if (openpty(&master, &slave, name, nullptr, nullptr) == 0) slavePath = name;
    }
    ~PtyLine() {
        if (master >= 0) close(master);
        if (slave >= 0) close(slave);
    }
    PtyLine(const PtyLine&) = delete;
    PtyLine& operator=(const PtyLine&) = delete;

    const std::string& SlavePath() const { return slavePath; }

    // Writes the bytes and waits until all of them are readable at the slave end.
    bool Deliver(const std::vector<std::uint8_t>& bytes) const {
        if (write(master, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) return false;
        for (int attempt = 0; attempt < 1000; ++attempt) {
            int waiting = 0;
            if (ioctl(slave, FIONREAD, &waiting) != 0) return false;
            if (waiting >= static_cast<int>(bytes.size())) return true;
            pollfd readable{slave, POLLIN, 0};
            poll(&readable, 1, 1);
        }
        return false;
    }

private:
    int master = -1;
    int slave = -1;
    std::string slavePath;
};

struct TickSetup {
    PtyLine line;
    HeadlessProgram program{line.SlavePath()};
    std::vector<std::vector<std::uint8_t>> ticks;  // different bytes each tick, as in a run
    std::string error;

    TickSetup() {
        if (line.SlavePath().empty()) {
            error = "no pseudo-terminal";
        } else if (!program.Error().empty()) {
            error = program.Error();
        } else if (!serialPort.IsOpen()) {
            error = "the program could not open " + line.SlavePath();
        }
        graphsHidden = false;
        allGraphsEnabled = true;
        for (Graph* graph : GraphsInOrder()) graph->SetEnabled(true);
        for (int i = 0; i < 100; ++i) ticks.push_back(TickBytes(i * kFramesPerTick / 100.0));
    }
};

TickSetup& Setup() {
    static TickSetup setup;
    return setup;
}

void BM_GameRunTick(benchmark::State& state) {
    TickSetup& setup = Setup();
    if (!setup.error.empty()) {
        state.SkipWithError(setup.error.c_str());
        return;
    }
    std::size_t next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const bool delivered = setup.line.Deliver(setup.ticks[next]);
        next = (next + 1) % setup.ticks.size();
        state.ResumeTiming();
        if (!delivered) {
            state.SkipWithError("the pseudo-terminal did not pass the bytes on");
            break;
        }
        GameRun();
        if (byteCount != kBytesPerTick) {
            state.SkipWithError("the tick did not take in all 255 bytes at once");
            break;
        }
    }
    state.counters["frames_per_tick"] = kFramesPerTick;
}
BENCHMARK(BM_GameRunTick)->Unit(benchmark::kMicrosecond)->ComputeStatistics("least", LeastTime);

}  // namespace
