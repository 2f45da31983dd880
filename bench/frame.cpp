// One whole frame of the program, GameDraw() as the main loop calls it, at its busiest: all
// twelve graphs shown, enabled and full (219 values each) and the console shown and full
// (49 lines of 63 characters). Goal: at most 2 ms per frame. The variants leave out the
// graphs or the console, to show what each costs.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "app/app_state.h"
#include "console.h"
#include "headless_program.h"
#include "least_time.h"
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
    for (int i = 0; i < console.maxLines; ++i) console.PrintLine("%s", row.c_str());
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

// The program started once, with everything full.
const std::string& PreparedProgram() {
    static HeadlessProgram program("/dev/no-such-port");
    static const std::string error = [] {
        if (!program.Error().empty()) return program.Error();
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
    for (auto _ : state) {
        HeadlessProgram::DrawFrame();
        benchmark::DoNotOptimize(GameX.Frame());
        benchmark::ClobberMemory();
    }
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

}  // namespace
