// One whole frame of the program, GameDraw() as the main loop calls it, at its busiest: all
// twelve graphs shown, enabled and full (219 values each) and the console shown and full
// (49 lines of 63 characters).
//
// BM_GameDraw draws it from scratch, the drawing caches off. Goal: at most 2 ms per frame. The
// variants leave out the graphs or the console, to show what each costs.
//
// BM_LiveFrame is the steady frame of a live run, caches on: before each frame (clock
// stopped) two sensor frames come down the program's pseudo-terminal and the ticks take them
// in, so the console scrolls, every graph moves and so does the arm. Beside each frame the
// same run times a plain copy of the frame's 1280 x 768 x 4 bytes; frame_per_copy is the ratio
// of the two. Goal: at most 4.
//
// BM_QuietFrame is a frame marked changed in which nothing moved (the graphs and the console
// hidden, the program as it starts), as after input that changed nothing: it signs the
// frame's drawing, finds nothing changed and draws nothing. Goal: at most 20 us, about a
// thousandth of a tick. BM_QuietTick is a tick with nothing on the line and its frame, which
// nothing marked: no drawing at all.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "console.h"
#include "headless_program.h"
#include "least_time.h"
#include "pty_line.h"
#include "ui/graph.h"

namespace {

// A frame line as the tick prints it, longer than the panel is wide.
constexpr const char* kFrameLine =
    "1000.000000, 748.000000, 812.000000, 700.000000, 900.000000, 748.000000";

// A wave through the middle of the range, steep enough that most segments span several rows.
void FillGraph(Graph& graph, int phase) {
    const float middle = (graph.lowValue + graph.highValue) / 2;
    for (int i = 0; i < graph.capacity; ++i) {
        const double angle = (i + phase) * 0.1;
        graph.Push(middle + 0.4f * graph.valueSpan * static_cast<float>(std::sin(angle)));
    }
    graph.SetEnabled(true);
}

void FillConsole(Console& console) {
    const std::string row = std::string(kFrameLine).substr(0, static_cast<std::size_t>(console.maxChars));
    // Data lines, as the ticks print them: equal ones are not folded into a count.
    for (int i = 0; i < console.maxLines; ++i) console.PrintData(row);
    console.Print("%s", row.c_str());  // the current line full too
    console.visible = true;
}

// What is wrong with the prepared state, or empty.
std::string CheckFull() {
    for (const Graph* graph : GraphsInOrder()) {
        if (!graph->enabled || graph->next != 0 || graph->oldest != 1) return "a graph is not full";
    }
    const Console& console = *debugConsole;
    if (console.lines.size() != static_cast<std::size_t>(console.maxLines)) {
        return "the console is not full";
    }
    for (const std::string& line : console.lines) {
        if (line.size() != static_cast<std::size_t>(console.maxChars)) return "a console line is short";
    }
    return {};
}

PtyLine& SensorLine() {
    static PtyLine line;
    return line;
}

// The program started once on the pseudo-terminal, with everything full.
const std::string& PreparedProgram() {
    static HeadlessProgram program(SensorLine().SlavePath());
    static const std::string error = [] {
        if (!program.Error().empty()) return program.Error();
        if (!serialPort.IsOpen()) return "the program could not open " + SensorLine().SlavePath();
        graphsHidden = false;
        allGraphsEnabled = true;
        int phase = 0;
        for (Graph* graph : GraphsInOrder()) FillGraph(*graph, phase += 7);
        FillConsole(*debugConsole);
        return CheckFull();
    }();
    return error;
}

enum Parts { kEverything, kWithoutConsole, kWithoutGraphs };

void BM_GameDraw(benchmark::State& state) {
    if (const std::string& error = PreparedProgram(); !error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    const auto parts = static_cast<Parts>(state.range(0));
    graphsHidden = parts == kWithoutGraphs;
    debugConsole->visible = parts != kWithoutConsole;
    GameX.Draw().SetCaching(false);
    for (auto _ : state) {
        HeadlessProgram::DrawFrame();
        benchmark::DoNotOptimize(GameX.Frame());
        benchmark::ClobberMemory();
    }
    GameX.Draw().SetCaching(true);
    graphsHidden = false;
    debugConsole->visible = true;
    state.SetLabel(parts == kEverything      ? "graphs and console"
                   : parts == kWithoutGraphs ? "console, no graphs"
                                             : "graphs, no console");
}
BENCHMARK(BM_GameDraw)
    ->Arg(kEverything)
    ->Arg(kWithoutConsole)
    ->Arg(kWithoutGraphs)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("least", LeastTime);

// Sends `count` frames and runs ticks until they are all decoded (the port's reader thread
// takes them off the line on its own time); false if they do not come through.
bool BringFrames(int count, double seconds) {
    if (!SensorLine().Write(WaveFrameBytes(count, seconds))) return false;
    const std::uint64_t wanted = liveFrameNumber + static_cast<std::uint64_t>(count);
    for (int tick = 0; tick < 1000 && liveFrameNumber < wanted; ++tick) GameRun();
    return liveFrameNumber == wanted;
}

using Clock = std::chrono::steady_clock;

void BM_LiveFrame(benchmark::State& state) {
    if (const std::string& error = PreparedProgram(); !error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    const PixelPlane& frame = GameX.Frame().color;
    std::vector<std::uint32_t> copy(frame.size());
    double seconds = 0.0;
    Clock::duration drawing{};
    Clock::duration copying{};
    for (auto _ : state) {
        if (!BringFrames(2, seconds)) {
            state.SkipWithError("the sensor frames did not come through the pseudo-terminal");
            break;
        }
        seconds += 0.02;
        const Clock::time_point start = Clock::now();
        HeadlessProgram::DrawFrame();
        benchmark::ClobberMemory();
        const Clock::time_point drawn = Clock::now();
        // The copy is timed the second time, with both buffers at hand as they are to a copy
        // in a loop of its own.
        std::memcpy(copy.data(), frame.data(), frame.size() * sizeof(frame[0]));
        benchmark::ClobberMemory();
        const Clock::time_point copyStart = Clock::now();
        std::memcpy(copy.data(), frame.data(), frame.size() * sizeof(frame[0]));
        benchmark::ClobberMemory();
        const Clock::time_point copied = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(drawn - start).count());
        drawing += drawn - start;
        copying += copied - copyStart;
    }
    const double iterations = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["copy_us"] = std::chrono::duration<double, std::micro>(copying).count() / iterations;
    state.counters["frame_per_copy"] =
        std::chrono::duration<double>(drawing).count() / std::chrono::duration<double>(copying).count();
}
// The prepared program as it starts, the graphs and the console hidden, its frame drawn once;
// then frames in which nothing moves: each marked (`marked`), as after input that changed
// nothing, a look that finds nothing to draw; or each after a tick with nothing new on the
// line, which marks nothing, so that nothing is drawn at all.
void MeasureQuiet(benchmark::State& state, bool marked) {
    if (const std::string& error = PreparedProgram(); !error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    graphsHidden = true;
    debugConsole->visible = false;
    GameX.MarkChanged();
    HeadlessProgram::DrawFrame();
    for (auto _ : state) {
        if (marked) {
            GameX.MarkChanged();
        } else {
            GameRun();
        }
        HeadlessProgram::DrawFrame();
    }
    graphsHidden = false;
    debugConsole->visible = true;
    GameX.MarkChanged();
}
void BM_QuietFrame(benchmark::State& state) { MeasureQuiet(state, true); }
void BM_QuietTick(benchmark::State& state) { MeasureQuiet(state, false); }
BENCHMARK(BM_QuietFrame)->Unit(benchmark::kMicrosecond)->ComputeStatistics("least", LeastTime);
BENCHMARK(BM_QuietTick)->Unit(benchmark::kMicrosecond)->ComputeStatistics("least", LeastTime);

BENCHMARK(BM_LiveFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("least", LeastTime);

}  // namespace
