// Export throughput: ExportRecording over an hour of the sensor at 100 frames per second
// (360,000 frames), recorded as the program records, one line per 1/60 s tick, written to
// /dev/null, with the rows formatted on the default number of workers, and beside it on the
// calling thread alone. Goal: at least 2,000,000 frames per second of wall time on four or more
// cores, in at most 64 MiB (the peak_rss_MiB counter: the whole benchmark's peak).
//
// The same hour as BVH (ExportBvh), one frame per line (216,000): at least 1,000,000 BVH
// frames per second on four cores (the bvh_frames_per_second counter).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "export/bvh_export.h"
#include "export/recording_export.h"
#include "hour_recording.h"

namespace {

using hour_recording::kFrames;

double PeakResidentMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // counted in KiB
}

using Exporter = std::function<ExportResult(const std::string& recording, std::FILE* out)>;

void ExportHour(benchmark::State& state, const Exporter& exporter) {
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
    long lines = 0;  // one BVH frame each
    for (auto _ : state) {
        const ExportResult result = exporter(recording.Path(), sink);
        if (!result.ok || result.frames != kFrames) {
            state.SkipWithError(result.ok ? "not every frame was exported" : result.error.c_str());
            break;
        }
        frames += result.frames;
        lines += result.records;
    }
    std::fclose(sink);
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["bvh_frames_per_second"] =
        benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
    state.counters["peak_rss_MiB"] = PeakResidentMiB();
}

Exporter Csv(const ExportThreads& threads) {
    return [threads](const std::string& recording, std::FILE* out) {
        return ExportRecording(recording, out, {}, threads);
    };
}

// /dev/null takes the count written last like a file.
Exporter Bvh(const ExportThreads& threads) {
    return [threads](const std::string& recording, std::FILE* out) {
        return ExportBvh(recording, out, BvhFrameCount::WrittenLast, {}, threads);
    };
}

void BM_ExportHour(benchmark::State& state) { ExportHour(state, Csv({})); }
void BM_ExportHourOneThread(benchmark::State& state) { ExportHour(state, Csv({0})); }
void BM_BvhExportHour(benchmark::State& state) { ExportHour(state, Bvh({})); }
void BM_BvhExportHourFourCores(benchmark::State& state) { ExportHour(state, Bvh({3})); }
BENCHMARK(BM_ExportHour)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_ExportHourOneThread)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_BvhExportHour)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_BvhExportHourFourCores)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

}  // namespace
