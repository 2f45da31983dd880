// The twelve strip charts' curves and axes as a live frame draws them, at 1280 x 768: each
// curve 219 points of a wave through its plot, scrolled by one sample a frame, so every tile
// a curve reaches moves.
//
// BM_SignCharts is the pass that only signs them. BM_DrawChartsInMovedTiles draws them held
// to the tiles that moved, cut into rectangles as the frame's drawing pass cuts them.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <span>
#include <vector>

#include "engine/draw/frame_redraw.h"
#include "engine/draw/frame_signature.h"
#include "engine/draw/framebuffer.h"
#include "engine/draw/renderer.h"
#include "least_time.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 768;
constexpr int kPoints = 219;

struct Chart {
    int left;  // of the plot, as a graph lays it out
    int top;
    int right;
    int bottom;
};

class Charts {
public:
    Charts() {
        for (int i = 0; i < 12; ++i) {
            const int left = 512 + 256 * (i % 3) + 10;
            const int top = 192 * (i / 3) + 10;
            charts[i] = {left, top, left + 220, top + 170};
            for (int p = 0; p < kPoints + 1; ++p) {
                const double angle = (p + 7 * i) * 0.1;
                waves[i][p] = top + static_cast<int>((0.5 - 0.4 * std::sin(angle)) * 170);
            }
        }
    }

    // The curves one sample on when `shifted`.
    void Draw(bool shifted) {
        for (std::size_t i = 0; i < charts.size(); ++i) {
            const Chart& chart = charts[i];
            draw.DrawLineStrip({0, 255, 0}, chart.left, std::span(waves[i]).subspan(shifted ? 1 : 0, kPoints));
            draw.DrawLine({0, 0, 255}, chart.left, chart.bottom, chart.right, chart.bottom);
            draw.DrawLine({0, 0, 255}, chart.left, chart.top, chart.left, chart.bottom);
        }
    }

    FrameSignature Signed(bool shifted) {
        FrameSignature signature;
        signature.Start(kWidth, kHeight);
        draw.SetSignature(&signature, false);
        Draw(shifted);
        draw.SetSignature(nullptr, false);
        signature.Finish();
        return signature;
    }

    Framebuffer frame{kWidth, kHeight};
    Renderer draw{frame, nullptr};

private:
    std::array<Chart, 12> charts{};
    std::array<std::array<std::int32_t, kPoints + 1>, 12> waves{};
};

void BM_SignCharts(benchmark::State& state) {
    Charts charts;
    FrameSignature signature;
    for (auto _ : state) {
        signature.Start(kWidth, kHeight);
        charts.draw.SetSignature(&signature, false);
        charts.Draw(true);
        charts.draw.SetSignature(nullptr, false);
        signature.Finish();
        benchmark::DoNotOptimize(signature);
    }
}
BENCHMARK(BM_SignCharts)->Unit(benchmark::kMicrosecond)->ComputeStatistics("least", LeastTime);

void BM_DrawChartsInMovedTiles(benchmark::State& state) {
    Charts charts;
    const std::vector<PixelRect> areas = charts.Signed(true).Differences(charts.Signed(false), FrameRedraw::kMostAreas);
    charts.draw.SetDrawAreas(areas);
    for (auto _ : state) {
        charts.Draw(true);
        benchmark::DoNotOptimize(charts.frame.color.data());
        benchmark::ClobberMemory();
    }
    state.counters["areas"] = static_cast<double>(areas.size());
}
BENCHMARK(BM_DrawChartsInMovedTiles)->Unit(benchmark::kMicrosecond)->ComputeStatistics("least", LeastTime);

}  // namespace
