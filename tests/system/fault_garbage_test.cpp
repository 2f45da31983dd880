// Huge recordings without a line end, replayed by the program and exported: memory stays
// bounded, the garbage counts as one record and what follows it is still read.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "recording/replay_index.h"
#include "support/child_process.h"
#include "support/port_words.h"
#include "support/process.h"

#if defined(__SANITIZE_ADDRESS__)
#define TARVANE_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARVANE_UNDER_ASAN 1
#endif
#endif

namespace {

// The test program is built like the programs it runs, so this tells about them too.
#ifdef TARVANE_UNDER_ASAN
constexpr bool kUnderAsan = true;
#else
constexpr bool kUnderAsan = false;
#endif

constexpr long kMiB = 1024;  // in KiB, as rusage counts
constexpr long kMemoryLimitKiB = 64 * kMiB;
// Beyond what the same program needs for a one-line recording.
constexpr long kGrowthLimitKiB = 32 * kMiB;

const std::string kKnownFrameLine = "784.000000, 544.000000, 304.000000, 64.000000, 336.000000, 608.000000";
const std::string kKnownFrameRecord = "1 16 32 48 64 80 96 228 111 \n";

// The garbage, then a line end and one good record.
enum class Garbage {
    SparseNuls,  // a gigabyte that takes no disk space: NUL bytes end a line's text at once
    SyncValues,  // 160 MiB of "1 ": every value parses, the line never ends
};

std::string GarbageName(const testing::TestParamInfo<Garbage>& garbage) {
    return garbage.param == Garbage::SparseNuls ? "GigabyteOfNuls" : "SyncValuesWithoutLineEnd";
}

void AppendAt(int fd, off_t offset, const std::string& text) {
    ASSERT_EQ(pwrite(fd, text.data(), text.size(), offset), static_cast<ssize_t>(text.size()));
}

void WriteGarbageRecording(const std::string& path, Garbage garbage) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    off_t size = 0;
    if (garbage == Garbage::SparseNuls) {
        size = off_t{1} << 30;
        ASSERT_EQ(ftruncate(fd, size), 0);
    } else {
        std::string chunk;
        for (int i = 0; i < (1 << 19); ++i) chunk += "1 ";  // 1 MiB
        for (int i = 0; i < 160; ++i, size += static_cast<off_t>(chunk.size())) AppendAt(fd, size, chunk);
    }
    AppendAt(fd, size, "\n" + kKnownFrameRecord);
    close(fd);
}

ChildExit RunToEnd(const std::string& program, const std::vector<std::string>& arguments, const TempDir& dir) {
    ChildProcess child(program, arguments, dir.Path());
    const ChildExit exit = child.Wait(30.0);
    EXPECT_FALSE(exit.timedOut) << child.Output();
    EXPECT_EQ(exit.exitStatus, 0) << child.Output();
    return exit;
}

// The ticks of a replay of `recording` to its end and a few more.
ChildExit Replay(const TempDir& dir, const std::string& recording) {
    const auto ticks = 6 + std::filesystem::file_size(dir.File(recording)) / kReplayBytesPerTick;
    return RunToEnd(BuildProgram("tarvane"),
                    {"--headless", "--fast", "--port", "/dev/no-such-port", "--replay", recording, "--ticks",
                     std::to_string(ticks)},
                    dir);
}

ChildExit Export(const TempDir& dir, const std::string& recording) {
    return RunToEnd(BuildProgram("tarvane-export"), {recording, "-o", "out.csv"}, dir);
}

void ExpectBoundedMemory(const ChildExit& run, const ChildExit& baseline, const char* what) {
    EXPECT_LT(run.maxRssKiB - baseline.maxRssKiB, kGrowthLimitKiB) << what;
    // The sanitizers' own bookkeeping takes more than the program does.
    if (!kUnderAsan) {
        EXPECT_LT(run.maxRssKiB, kMemoryLimitKiB) << what;
    }
}

class FaultGarbage : public testing::TestWithParam<Garbage> {};

TEST_P(FaultGarbage, ReplayAndExportStayBoundedAndReadOn) {
    TempDir dir;
    WriteWholeFile(dir.File("small.txt"), kKnownFrameRecord);
    WriteGarbageRecording(dir.File("garbage.txt"), GetParam());

    const ChildExit replayBaseline = Replay(dir, "small.txt");
    const ChildExit replay = Replay(dir, "garbage.txt");
    ExpectBoundedMemory(replay, replayBaseline, "replay");
    // Tick 1 reads the port; then the garbage is read over as many ticks as it takes, the good
    // record replays, the end is found, and the port is read again.
    const std::string readError = "Serial Data Read Error: 9";
    const std::vector<std::string> expected = {"Tarvane Modelling System", "Debug Interface",
                                               "/dev/no-such-port Configuration Error: 2",
                                               MissingPortWords("/dev/no-such-port"), readError, kKnownFrameLine};
    std::vector<std::string> lines = ReadLines(dir.File("consoleLog.txt"));
    ASSERT_GT(lines.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 6), expected);
    EXPECT_EQ(lines[6], readError);
    // The failed reads after it are counted rather than each written.
    EXPECT_TRUE(std::all_of(lines.begin() + 7, lines.end(), [](const std::string& line) { return line.starts_with("(repeated "); }))
        << lines.back();

    const ChildExit exportBaseline = Export(dir, "small.txt");
    const ChildExit exported = Export(dir, "garbage.txt");
    ExpectBoundedMemory(exported, exportBaseline, "export");
    const std::vector<std::string> rows = ReadLines(dir.File("out.csv"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].rfind("1,2,784,544,304,64,336,608,", 0), 0u) << rows[1];
}

INSTANTIATE_TEST_SUITE_P(Recordings, FaultGarbage, testing::Values(Garbage::SparseNuls, Garbage::SyncValues),
                         GarbageName);

}  // namespace
