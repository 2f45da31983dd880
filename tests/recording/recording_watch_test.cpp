// What a replay's watch on its recording makes of changes to the file.
#include "recording/recording_watch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/process.h"

namespace fs = std::filesystem;

namespace {

// A change the watch must see even when it comes within the file system's clock tick.
void MarkWritten(const std::string& path) {
    fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(1));
}

void Append(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::app | std::ios::binary) << text;
    MarkWritten(path);
}

void Overwrite(const std::string& path, std::size_t at, const std::string& text) {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(static_cast<std::streamoff>(at));
    file << text;
    file.close();
    MarkWritten(path);
}

struct WatchCase {
    const char* change;
    void (*make)(const std::string& path);
    RecordingWatch::Change seen;
};

class RecordingWatchSees : public testing::TestWithParam<WatchCase> {};

void PrintTo(const WatchCase& watch, std::ostream* out) { *out << watch.change; }

// A recording of 100 bytes, watched from its start.
struct WatchedTake {
    WatchedTake() {
        WriteWholeFile(path, std::string(100, '7'));
        watch.Begin(path);
    }
    TempDir dir;
    const std::string path = dir.File("take.txt");
    RecordingWatch watch;
};

TEST_P(RecordingWatchSees, TheChangeForWhatItIs) {
    WatchedTake take;
    const std::string& path = take.path;
    RecordingWatch& watch = take.watch;
    EXPECT_EQ(watch.Look(), RecordingWatch::Change::None);
    GetParam().make(path);
    EXPECT_EQ(watch.Look(), GetParam().seen);
    EXPECT_EQ(watch.Size(), fs::file_size(path));
    EXPECT_EQ(watch.Look(), RecordingWatch::Change::None);  // known from now on
}

INSTANTIATE_TEST_SUITE_P(
    Changes, RecordingWatchSees,
    testing::Values(
        WatchCase{"Touched", MarkWritten, RecordingWatch::Change::None},
        WatchCase{"Appended", [](const std::string& path) { Append(path, "8 9 \n"); }, RecordingWatch::Change::Grown},
        WatchCase{"StartRewritten", [](const std::string& path) { Overwrite(path, 0, "1"); },
                  RecordingWatch::Change::Rewritten},
        WatchCase{"Shrunk", [](const std::string& path) { fs::resize_file(path, 50); },
                  RecordingWatch::Change::Rewritten},
        WatchCase{"Replaced",
                  [](const std::string& path) {
                      const std::string other = path + ".new";
                      WriteWholeFile(other, std::string(100, '7'));
                      fs::rename(other, path);
                  },
                  RecordingWatch::Change::Rewritten}),
    [](const testing::TestParamInfo<WatchCase>& param) { return std::string(param.param.change); });

// A file that grew, then had what it grew by rewritten, is seen to have been rewritten.
TEST(RecordingWatchHead, KnowsTheStartItGrewBy) {
    WatchedTake take;
    Append(take.path, std::string(200, '8'));
    EXPECT_EQ(take.watch.Look(), RecordingWatch::Change::Grown);
    Overwrite(take.path, 250, "1");
    EXPECT_EQ(take.watch.Look(), RecordingWatch::Change::Rewritten);
}

}  // namespace
