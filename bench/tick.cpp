// One GameRun() tick at its busiest: one port read that brings 255 bytes, 28 whole frames
// with SYNC (and the start of a 29th, which the next tick's SYNC drops), each printed on the
// console, run through the arm model and the figure and pushed into the twelve shown graphs.
// The bytes come through a real pseudo-terminal that the program opened as its sensor port;
// they are written, and awaited where the tick reads them, with the clock stopped. Goal: at most 100 microseconds.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "headless_program.h"
#include "least_time.h"
#include "pty_line.h"
#include "ui/graph.h"

namespace {

constexpr int kFramesPerTick = 28;
constexpr std::size_t kBytesPerTick = 255;

// 28 frames of the simulated arm's wave starting at `seconds`, then SYNC and two payload bytes.
std::vector<std::uint8_t> TickBytes(double seconds) {
    std::vector<std::uint8_t> bytes = WaveFrameBytes(kFramesPerTick + 1, seconds);
    bytes.resize(kBytesPerTick);
    return bytes;
}

struct TickSetup {
    PtyLine line;
    HeadlessProgram program{line.SlavePath()};
    std::vector<std::vector<std::uint8_t>> ticks;  // different bytes each tick, as in a run
    std::string error;

    TickSetup() : error(ReadingError(line, program.Error())) {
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
