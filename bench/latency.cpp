// From a frame's last byte on the line to the frame that shows it. The main loop ticks every
// 1/60 s and draws after its ticks, so a byte waits at most one tick period for the tick that
// takes it; what is measured here is the rest, from the write to the end of that frame: the
// terminal's hand-over to the port's side, the tick (its read, decode, model, pose) and the
// drawing.
// Goal: byte to pixel within one tick and one frame, so the rest stays well under a frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "app/app_state.h"
#include "app/callbacks.h"
#include "headless_program.h"
#include "least_time.h"
#include "pty_line.h"

namespace {


struct LatencySetup {
    PtyLine line;
    HeadlessProgram program{line.SlavePath()};
    std::string error;

    LatencySetup() : error(ReadingError(line, program.Error())) {}
};

LatencySetup& Setup() {
    static LatencySetup setup;
    return setup;
}

// `withTickAndFrame`: on to the end of the frame; otherwise only until the program's next read
// would find the bytes.
void Measure(benchmark::State& state, bool withTickAndFrame) {
    LatencySetup& setup = Setup();
    if (!setup.error.empty()) {
        state.SkipWithError(setup.error.c_str());
        return;
    }
    double seconds = 0.0;
    for (auto _ : state) {
        // One frame of the arm's wave, a little further on each time, so that every one moves it.
        const std::vector<std::uint8_t> bytes = WaveFrameBytes(1, seconds += 0.01);
        if (!setup.line.Deliver(bytes)) {
            state.SkipWithError("the bytes did not reach the port's side of the line");
            break;
        }
        if (!withTickAndFrame) {
            state.PauseTiming();
            GameRun();  // empties the line for the next round
            state.ResumeTiming();
            continue;
        }
        GameRun();
        HeadlessProgram::DrawFrame();
        if (byteCount != bytes.size()) {
            state.SkipWithError("the tick did not take the whole frame");
            break;
        }
    }
}

void BM_LineToPort(benchmark::State& state) { Measure(state, false); }
void BM_LineToEndOfFrame(benchmark::State& state) { Measure(state, true); }

BENCHMARK(BM_LineToPort)->Unit(benchmark::kMicrosecond)->UseRealTime()->ComputeStatistics("least", LeastTime);
BENCHMARK(BM_LineToEndOfFrame)->Unit(benchmark::kMicrosecond)->UseRealTime()->ComputeStatistics("least", LeastTime);

}  // namespace
