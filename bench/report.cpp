// The session report, the program as a user runs it: tarvane-report over an hour of the sensor
// at 100 frames per second (goal: under 2 s), and over ten recordings of ten minutes each in
// one report (goal: under 5 s), each drawn as PDF with the summary CSV, on this machine's cores.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "hour_recording.h"

extern char** environ;

namespace {

using hour_recording::kFrameRate;

constexpr long kTenMinutes = 600 * kFrameRate;

std::string ReportProgram() {
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "tarvane-report").string();
}

// The exit status of the report run, or -1 when it could not be started.
int RunReport(const std::vector<std::string>& recordings, const std::string& folder) {
    std::vector<std::string> arguments = {ReportProgram()};
    arguments.insert(arguments.end(), recordings.begin(), recordings.end());
    arguments.emplace_back("-o");
    arguments.push_back(folder + "/report.pdf");
    arguments.emplace_back("--summary");
    arguments.push_back(folder + "/summary.csv");
    std::vector<char*> pointers;
    for (std::string& argument : arguments) pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, pointers[0], nullptr, nullptr, pointers.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void Report(benchmark::State& state, const std::vector<const HourRecording*>& recordings) {
    std::vector<std::string> paths;
    for (const HourRecording* recording : recordings) {
        if (recording->Path().empty()) {
            state.SkipWithError("cannot write the recordings");
            return;
        }
        paths.push_back(recording->Path());
    }
    const std::string folder = std::filesystem::path(paths[0]).parent_path().string();
    for (auto _ : state) {
        if (RunReport(paths, folder) != 0) {
            state.SkipWithError("tarvane-report failed");
            break;
        }
    }
}

void BM_ReportHour(benchmark::State& state) {
    static const HourRecording hour;
    Report(state, {&hour});
}

void BM_ReportTenRecordingsOfTenMinutes(benchmark::State& state) {
    static const auto recordings = [] {
        std::vector<std::unique_ptr<HourRecording>> made;
        for (long r = 0; r < 10; ++r) made.push_back(std::make_unique<HourRecording>(kTenMinutes, r * kTenMinutes));
        return made;
    }();
    std::vector<const HourRecording*> all;
    for (const auto& recording : recordings) all.push_back(recording.get());
    Report(state, all);
}

BENCHMARK(BM_ReportHour)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_ReportTenRecordingsOfTenMinutes)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

}  // namespace
