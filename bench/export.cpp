// Export throughput: ExportRecording over an hour of the sensor at 100 frames per second
// (360,000 frames), recorded as the program records, one line per 1/60 s tick, written to
// /dev/null, with the rows formatted on the default number of workers, and beside it on the
// calling thread alone. Goal: at least 2,000,000 frames per second of wall time on four or more
// cores, in at most 64 MiB (the peak_rss_MiB counter: the whole benchmark's peak).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

#include "export/recording_export.h"
#include "hour_recording.h"

namespace {

using hour_recording::kFrames;

double PeakResidentMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // counted in KiB
}

void ExportHour(benchmark::State& state, const ExportThreads& threads) {
    static const HourRecording recording;
    if (recording.Path().empty()) {
        state.SkipWithError("cannot write the recording");
        return;
    }
    std::FILE* sink = std::fopen("/dev/null", "w");
    if (sink == nullptr) {
        state.SkipWithError("cannot open /dev/null");
        return;
    }
    long frames = 0;
    for (auto _ : state) {
        const ExportResult result = ExportRecording(recording.Path(), sink, {}, threads);
        if (!result.ok || result.frames != kFrames) {
            state.SkipWithError(result.ok ? "not every frame was exported" : result.error.c_str());
            break;
        }
        frames += result.frames;
    }
    std::fclose(sink);
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["peak_rss_MiB"] = PeakResidentMiB();
}

void BM_ExportHour(benchmark::State& state) { ExportHour(state, {}); }
void BM_ExportHourOneThread(benchmark::State& state) { ExportHour(state, {0}); }
BENCHMARK(BM_ExportHour)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_ExportHourOneThread)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

}  // namespace
