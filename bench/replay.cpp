// The replay's steering over an hour's recording (216,000 lines): indexing the whole file with
// its checkpoints (the replay's start and the ticks after it), a seek to the middle and to the
// last line, each landing exactly where a straight replay would be, and one tick of the work
// while End waits for the index. Goals: indexing at most 300 ms, a seek at most 100 ms, a tick
// of that work at most 20 ms.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "app/app_state.h"
#include "headless_program.h"
#include "hour_recording.h"
#include "recording/recording.h"
#include "recording/replay_transport.h"

namespace {

constexpr std::uint64_t kHourLines = 216000;

// The program started once with no port, and the recording written once.
bool Ready(benchmark::State& state, const HourRecording*& recording) {
    static HeadlessProgram program("none");
    static const HourRecording hour;
    if (!program.Error().empty()) {
        state.SkipWithError(program.Error().c_str());
        return false;
    }
    if (hour.Path().empty()) {
        state.SkipWithError("cannot write the recording");
        return false;
    }
    recording = &hour;
    return true;
}

void BM_IndexHour(benchmark::State& state) {
    const HourRecording* recording = nullptr;
    if (!Ready(state, recording)) return;
    for (auto _ : state) {
        StartReplay(recording->Path());
        while (!replayTransport.Index().Complete()) replayTransport.LinesThisTick();
        state.PauseTiming();
        const bool whole = replayTransport.Index().Complete() && replayTransport.Index().Lines() == kHourLines;
        EndReplay();
        state.ResumeTiming();
        if (!whole) {
            state.SkipWithError("the index does not hold the whole hour");
            break;
        }
    }
}
BENCHMARK(BM_IndexHour)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SeekInHour(benchmark::State& state) {
    const HourRecording* recording = nullptr;
    if (!Ready(state, recording)) return;
    StartReplay(recording->Path());
    const auto line = static_cast<std::uint64_t>(state.range(0));
    while (!replayTransport.Index().Complete()) replayTransport.LinesThisTick();
    for (auto _ : state) {
        replayTransport.SeekTo(line);
        while (replayTransport.Seeking()) replayTransport.LinesThisTick();
        if (replayLineNumber != line) {
            state.SkipWithError("the seek did not land on its line");
            break;
        }
        state.PauseTiming();
        replayTransport.SeekTo(0);
        state.ResumeTiming();
    }
    EndReplay();
}
void BM_TickWhileEndWaitsInHour(benchmark::State& state) {
    const HourRecording* recording = nullptr;
    if (!Ready(state, recording)) return;
    for (auto _ : state) {
        state.PauseTiming();
        if (!replayTransport.Seeking()) {
            StartReplay(recording->Path());
            replayTransport.SeekTo(kHourLines + 1);
        }
        state.ResumeTiming();
        replayTransport.LinesThisTick();
    }
    EndReplay();
}
BENCHMARK(BM_TickWhileEndWaitsInHour)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK(BM_SeekInHour)->Arg(kHourLines / 2)->Arg(kHourLines - 1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
