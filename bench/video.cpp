// A replay rendered to video: the program built beside this benchmark, run as
// `tarvane --headless --fast --port none --replay MINUTE --video OUT.mp4` on four cores, where
// MINUTE is the first minute (3,600 lines) of the sensor at 100 frames per second. Goal: under
// 15 s of wall time, four times real time.
#include <benchmark/benchmark.h>
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "hour_recording.h"

extern char** environ;

namespace {

constexpr long kMinuteLines = 3600;
constexpr int kCores = 4;

std::string ProgramBesideThis() {
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "tarvane").string();
}

// The first minute of the hour, in a file beside it.
std::string MinuteOf(const std::string& hourPath) {
    const std::string minutePath = std::filesystem::path(hourPath).parent_path() / "minute.txt";
    std::ifstream hour(hourPath);
    std::ofstream minute(minutePath);
    std::string line;
    for (long count = 0; count < kMinuteLines && std::getline(hour, line); ++count) minute << line << '\n';
    return minute.good() ? minutePath : std::string();
}

// The first four cores this process may use, for it and the children it starts; false when it
// has fewer.
bool KeepToFourCores() {
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0 || CPU_COUNT(&allowed) < kCores) return false;
    cpu_set_t four;
    CPU_ZERO(&four);
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < kCores; ++cpu) {
        if (!CPU_ISSET(cpu, &allowed)) continue;
        CPU_SET(cpu, &four);
        ++taken;
    }
    return sched_setaffinity(0, sizeof(four), &four) == 0;
}

bool RunToTheEnd(const std::vector<std::string>& arguments, const std::string& folder) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t child = -1;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    return spawned == 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_VideoOfAMinute(benchmark::State& state) {
    static const HourRecording hour;
    static const std::string minute = hour.Path().empty() ? std::string() : MinuteOf(hour.Path());
    if (minute.empty()) {
        state.SkipWithError("cannot write the recording");
        return;
    }
    if (!KeepToFourCores()) {
        state.SkipWithError("fewer than four cores");
        return;
    }
    const std::string folder = std::filesystem::path(minute).parent_path();
    const std::vector<std::string> arguments = {ProgramBesideThis(), "--headless", "--fast", "--port", "none",
                                                "--replay", minute, "--video", folder + "/minute.mp4"};
    for (auto _ : state) {
        if (!RunToTheEnd(arguments, folder)) {
            state.SkipWithError("the program failed");
            break;
        }
    }
    state.counters["ticks_per_second"] = benchmark::Counter(
        static_cast<double>(kMinuteLines) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_VideoOfAMinute)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
