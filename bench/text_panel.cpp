// The see-through console's panel composed over the 3D view, as the live frame composes it:
// the program's own view (grey, the figure in the middle) drawn once without the console is
// the under; each composition scrolls the console's 49 full lines by three new frame lines.
//
// BM_ComposeConsole times ComposeTextPanel alone, the new lines' masks included (the under put
// back, clock stopped, before each).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_state.h"
#include "console.h"
#include "engine/draw/framebuffer.h"
#include "engine/text/font.h"
#include "engine/text/text_panel.h"
#include "headless_program.h"
#include "least_time.h"
#include "pty_line.h"

namespace {

using Clock = std::chrono::steady_clock;

// The program's frame as it starts on a quiet sensor line, the console and the graphs hidden:
// the view, the figure, the readouts and the buttons.
const Framebuffer* ViewUnder(std::string& error) {
    static PtyLine line;
    static HeadlessProgram program(line.SlavePath());
    static const Framebuffer* under = [] () -> const Framebuffer* {
        if (!program.Error().empty()) return nullptr;
        graphsHidden = true;
        debugConsole->visible = false;
        GameX.Draw().SetCaching(false);
        HeadlessProgram::DrawFrame();
        GameX.Draw().SetCaching(true);
        static const Framebuffer kept = GameX.Frame();
        return &kept;
    }();
    if (under == nullptr) error = program.Error();
    return under;
}

// A frame line as the tick prints it, its numbers moving with `n`.
std::string FrameLine(int n, std::size_t chars) {
    char line[128];
    std::snprintf(line, sizeof line, "%d.%06d, %d.000000, %d.500000, 700.%06d, 9%02d.000000, 748.000000",
                  1000 + n % 7, n * 37 % 1000000, 740 + n % 50, 812 - n % 90, n * 11 % 1000000, n % 100);
    return std::string(line).substr(0, chars);
}

// Right after the under was drawn, or after as much other drawing as the rest of a live frame
// does (the graphs, the depth buffer), which leaves the under in the outer caches.
enum Warmth { kInCache, kOutOfCache };
constexpr std::size_t kElsewhereWords = 3 * 1280 * 768;

void BM_ComposeConsole(benchmark::State& state) {
    std::string error;
    const Framebuffer* under = ViewUnder(error);
    if (under == nullptr) {
        state.SkipWithError(error.c_str());
        return;
    }
    const Console& console = *debugConsole;
    const TextPanel panel{{console.left, console.top, console.right, console.bottom}, {185, 223, 251},
                          {255, 255, 255}, console.left + Console::kMargin, console.top + Console::kMargin,
                          Console::kLineSpacing};
    const auto chars = static_cast<std::size_t>(console.maxChars);
    std::deque<std::string> texts;
    int next = 0;
    while (texts.size() < static_cast<std::size_t>(console.maxLines)) texts.push_back(FrameLine(next++, chars));
    static Font font;
    if (!font.IsLoaded() && !font.Load(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    Framebuffer frame;
    std::vector<std::uint32_t> elsewhere(kElsewhereWords);
    TextPanelCache cache;
    std::vector<std::string_view> lines;
    for (auto _ : state) {
        for (int i = 0; i < 3; ++i) {
            texts.pop_front();
            texts.push_back(FrameLine(next++, chars));
        }
        lines.assign(texts.begin(), texts.end());
        std::copy(under->color.begin(), under->color.end(), frame.color.begin());
        if (state.range(0) == kOutOfCache) {
            std::fill(elsewhere.begin(), elsewhere.end(), ++next);
            benchmark::ClobberMemory();
        }
        const Clock::time_point start = Clock::now();
        ComposeTextPanel(frame, panel, panel.rect, {0, 0, frame.width, frame.height}, cache.LinesFor(font, lines),
                         MostlyUnder(frame, panel.rect, {&panel.rect, 1}));
        benchmark::ClobberMemory();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}
BENCHMARK(BM_ComposeConsole)
    ->Arg(kInCache)
    ->Arg(kOutOfCache)
    ->UseManualTime()->Unit(benchmark::kMicrosecond)->ComputeStatistics("least", LeastTime);

}  // namespace
