// Files that cannot be written or found: the working directory, the chosen paths, the pictures.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "support/child_process.h"
#include "support/png_image.h"
#include "support/port_words.h"
#include "support/process.h"
#include "support/recording_line.h"
#include "support/sensor_line.h"
#include "support/small_disk.h"

namespace fs = std::filesystem;

namespace {

const char* const kWorkingLog = "accLogFile_do_not_touch.txt";
const std::string kKnownFrameLine = "784.000000, 544.000000, 304.000000, 64.000000, 336.000000, 608.000000";
const std::string kKnownFrameRecord = "1 16 32 48 64 80 96 228 111 \n";

std::string Click(int tick, const char* where) {
    return std::to_string(tick) + " mouse " + where + "\n" + std::to_string(tick) + " down 0\n" +
           std::to_string(tick + 1) + " up 0\n";
}
std::string StartLogAt(int tick) { return Click(tick, "55 738"); }
std::string SaveLogAt(int tick, const std::string& path) {
    return std::to_string(tick) + " dialog " + path + "\n" + Click(tick, "155 738");
}
std::string RunLogAt(int tick, const std::string& path) {
    return std::to_string(tick) + " dialog " + path + "\n" + Click(tick, "255 738");
}

// A fast headless run without a sensor; the script lives in `scriptDir`, outside the working
// directory, which may be one where nothing can be written.
ProcessResult RunScripted(const std::string& workingDir, const TempDir& scriptDir, const std::string& script,
                          int ticks, std::vector<std::string> extra = {},
                          const std::string& program = BuildProgram("tarvane")) {
    WriteWholeFile(scriptDir.File("input.txt"), script);
    std::vector<std::string> arguments = {"--headless", "--fast", "--port", "/dev/no-such-port", "--input",
                                          scriptDir.File("input.txt"), "--ticks", std::to_string(ticks)};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return RunProcess(program, arguments, workingDir);
}

// The read errors of the missing port and the counts of their repeats.
std::vector<std::string> WithoutReadErrors(const std::vector<std::string>& lines) {
    std::vector<std::string> kept;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(kept), [](const std::string& line) {
        return !line.starts_with("Serial Data Read Error") && !line.starts_with("(repeated ");
    });
    return kept;
}

// Where "Start Log" cannot create the working file. Permission bits do not stop root, so root
// gets a disk mounted read-only instead.
enum class Uncreatable { NameTakenByAFolder, ReadOnlyFolderOverAStaleRecording };

std::string UncreatableName(const testing::TestParamInfo<Uncreatable>& place) {
    return place.param == Uncreatable::NameTakenByAFolder ? "NameTakenByAFolder" : "ReadOnlyFolderOverAStaleRecording";
}

class FaultUncreatableWorkingFile : public testing::TestWithParam<Uncreatable> {
protected:
    // The working folder, made so that the working file cannot be created; the reason the
    // program must give.
    std::string Prepare(std::string& reason) {
        if (GetParam() == Uncreatable::NameTakenByAFolder) {
            fs::create_directory(scripts.File(kWorkingLog));  // stops root as well as anyone
            reason = "Is a directory";
            return scripts.Path();
        }
        WriteWholeFile(disk.File(kWorkingLog), kKnownFrameRecord);
        WriteWholeFile(disk.File("consoleLog.txt"), "");
        if (geteuid() != 0) {
            fs::permissions(disk.File(kWorkingLog), fs::perms::owner_read);
            fs::permissions(disk.Path(), fs::perms::owner_read | fs::perms::owner_exec);
            reason = "Permission denied";
            return disk.Path();
        }
        reason = "Read-only file system";
        if (!disk.MakeReadOnly()) reason.clear();
        return disk.Path();
    }

    TempDir scripts;
    SmallDisk disk{64 * 1024};
};

// The state stays Idle and "Save Log" unavailable: no stale file is saved as the recording.
TEST_P(FaultUncreatableWorkingFile, StartLogSaysWhyAndDoesNotRecord) {
    if (GetParam() == Uncreatable::ReadOnlyFolderOverAStaleRecording && geteuid() == 0 && !disk.Mounted()) {
        GTEST_SKIP() << disk.Why();
    }
    std::string reason;
    const std::string workingDir = Prepare(reason);
    ASSERT_FALSE(reason.empty()) << "the small disk did not become read-only";
    const std::string copy = scripts.File("copy.txt");
    const ProcessResult run = RunScripted(workingDir, scripts, StartLogAt(1) + SaveLogAt(3, copy), 6,
                                          {"--screenshot", scripts.File("shot.png")});
    std::error_code ignored;  // lets the folder go again where permission bits closed it
    if (geteuid() != 0) fs::permissions(disk.Path(), fs::perms::owner_all, ignored);
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    // On a read-only disk the console copy cannot be written either; the shot shows it all the same.
    const std::vector<std::string> lines = WithoutReadErrors(ReadLines(workingDir + "/consoleLog.txt"));
    if (reason != "Read-only file system") {
        ASSERT_EQ(lines.size(), 5u);
        EXPECT_EQ(lines[4], std::string("Could not create ") + kWorkingLog + ": " + reason);
    }
    EXPECT_FALSE(fs::exists(copy));
    PngImage shot;
    std::string error;
    ASSERT_TRUE(ReadPng(scripts.File("shot.png"), shot, error)) << error;
    EXPECT_NE(shot.At(12, 618), (Color{100, 100, 100})) << "no notice";
    EXPECT_EQ(shot.At(12, 700), (Color{100, 100, 100})) << "a status line";
}

INSTANTIATE_TEST_SUITE_P(Places, FaultUncreatableWorkingFile,
                         testing::Values(Uncreatable::NameTakenByAFolder, Uncreatable::ReadOnlyFolderOverAStaleRecording),
                         UncreatableName);

// Places where neither the console copy nor the recording can be created. Permission bits do
// not stop root, so the cases block the names themselves or use a file system that takes no
// new files from anyone.
enum class Unwritable { NamesTakenByFolders, ProcFileSystem };

std::string UnwritableName(const testing::TestParamInfo<Unwritable>& place) {
    return place.param == Unwritable::NamesTakenByFolders ? "NamesTakenByFolders" : "ProcFileSystem";
}

class FaultUnwritableDirectory : public testing::TestWithParam<Unwritable> {};

TEST_P(FaultUnwritableDirectory, ProgramRunsOnWithoutItsFiles) {
    TempDir scriptDir;
    TempDir blocked;
    std::string workingDir = "/proc";
    if (GetParam() == Unwritable::NamesTakenByFolders) {
        fs::create_directory(blocked.File("consoleLog.txt"));
        fs::create_directory(blocked.File(kWorkingLog));
        workingDir = blocked.Path();
    }
    const std::string script =
        StartLogAt(1) + SaveLogAt(3, scriptDir.File("copy.txt")) + "5 key 0x29\n";  // and show the console
    const ProcessResult run = RunScripted(workingDir, scriptDir, script, 7, {"--screenshot", scriptDir.File("shot.png")});
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    EXPECT_EQ(run.output, "tarvane: " + MissingPortWords("/dev/no-such-port") + "\n");
    if (GetParam() == Unwritable::NamesTakenByFolders) {
        EXPECT_TRUE(fs::is_directory(blocked.File("consoleLog.txt")) && fs::is_empty(blocked.File("consoleLog.txt")));
        EXPECT_TRUE(fs::is_directory(blocked.File(kWorkingLog)) && fs::is_empty(blocked.File(kWorkingLog)));
    }
    // The console shows its lines without the copy: white text in its first row.
    PngImage shot;
    std::string error;
    ASSERT_TRUE(ReadPng(scriptDir.File("shot.png"), shot, error)) << error;
    int whitePixels = 0;
    for (int y = 20; y < 35; ++y) {
        for (int x = 20; x < 200; ++x) whitePixels += shot.At(x, y) == Color{255, 255, 255} ? 1 : 0;
    }
    EXPECT_GT(whitePixels, 50);
}

INSTANTIATE_TEST_SUITE_P(Places, FaultUnwritableDirectory,
                         testing::Values(Unwritable::NamesTakenByFolders, Unwritable::ProcFileSystem),
                         UnwritableName);

TEST(FaultFiles, PathsWithSpacesAndNonAsciiCharactersWork) {
    TempDir dir;
    const std::string folder = dir.File("Aufnahmen – März 2024");
    fs::create_directory(folder);
    const std::string saved = folder + "/Ärmel ✓ 記録.txt";
    const std::string recorded = folder + "/Übung #1 (ÅÄÖ).txt";
    WriteWholeFile(recorded, kKnownFrameRecord);
    const std::string missingFolder = dir.File("no such folder") + "/x.txt";
    const std::string script = StartLogAt(1) + SaveLogAt(3, missingFolder) + StartLogAt(5) +
                               SaveLogAt(7, saved) + RunLogAt(9, recorded);
    const ProcessResult run = RunScripted(dir.Path(), dir, script, 14);
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    const std::vector<std::string> expected = {
        "Tarvane Modelling System", "Debug Interface", "/dev/no-such-port Configuration Error: 2",
        MissingPortWords("/dev/no-such-port"), std::string("Could not save ") + kWorkingLog + " to " + missingFolder + ": No such file or directory",
        "Saved 0.0 s (0 frames) to " + saved, kKnownFrameLine};
    EXPECT_EQ(WithoutReadErrors(ReadLines(dir.File("consoleLog.txt"))), expected);
    EXPECT_TRUE(fs::is_regular_file(saved));
}

// A folder given as the recording opens like a file and then reads as nothing at all.
TEST(FaultFiles, FolderGivenAsRecordingIsRefusedInClearWords) {
    TempDir dir;
    const std::string folder = dir.File("recordings");
    fs::create_directory(folder);
    const ProcessResult replay = RunScripted(dir.Path(), dir, "", 2, {"--replay", folder});
    ASSERT_EQ(replay.exitStatus, 0) << replay.output;
    const std::vector<std::string> lines = ReadLines(dir.File("consoleLog.txt"));
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Could not open " + folder + ": Is a directory"), 1);

    const ProcessResult exported = RunProcess(BuildProgram("tarvane-export"), {folder, "-o", "out.csv"}, dir.Path());
    EXPECT_EQ(exported.exitStatus, 1);
    EXPECT_EQ(exported.output, "tarvane-export: cannot open " + folder + ": Is a directory\n");
}

// Nothing of Images/ beside the working directory, the program or the program's parent.
TEST(FaultFiles, MissingPicturesShowThePlaceholder) {
    TempDir dir;
    fs::create_directories(dir.File("bin"));
    fs::create_directories(dir.File("run"));
    fs::copy_file(BuildProgram("tarvane"), dir.File("bin/tarvane"));
    const ProcessResult bare = RunScripted(dir.File("run"), dir, "", 2, {"--screenshot", "shot.png"}, dir.File("bin/tarvane"));
    ASSERT_EQ(bare.exitStatus, 0) << bare.output;
    TempDir normalDir;
    const ProcessResult normal = RunScripted(normalDir.Path(), normalDir, "", 2, {"--screenshot", "shot.png"});
    ASSERT_EQ(normal.exitStatus, 0) << normal.output;

    PngImage withoutPictures;
    PngImage withPictures;
    std::string error;
    ASSERT_TRUE(ReadPng(dir.File("run/shot.png"), withoutPictures, error)) << error;
    ASSERT_TRUE(ReadPng(normalDir.File("shot.png"), withPictures, error)) << error;
    // The front of the torso and the face, seen from the start-up camera.
    struct Area {
        const char* name;
        int left, top, right, bottom;
    };
    const Color placeholder{255, 0, 255};
    const Color background{100, 100, 100};
    for (const Area& area : {Area{"torso", 225, 260, 285, 370}, Area{"face", 240, 125, 270, 185}}) {
        int placeholderWithout = 0;
        int placeholderWith = 0;
        int backgroundWithout = 0;
        for (int y = area.top; y < area.bottom; ++y) {
            for (int x = area.left; x < area.right; ++x) {
                placeholderWithout += withoutPictures.At(x, y) == placeholder ? 1 : 0;
                placeholderWith += withPictures.At(x, y) == placeholder ? 1 : 0;
                backgroundWithout += withoutPictures.At(x, y) == background ? 1 : 0;
            }
        }
        EXPECT_GT(placeholderWithout, 100) << area.name;
        EXPECT_EQ(placeholderWith, 0) << area.name;
        EXPECT_EQ(backgroundWithout, 0) << area.name;
    }
}

}  // namespace

namespace {

// "Save Log" onto a disk that takes no new file: the file the user chose to replace stays as
// it was, nothing half-written is left beside it, and the reason is the disk's.
TEST(FaultFiles, SaveOntoAFullDiskLeavesTheTargetAsItWas) {
    SmallDisk disk(64 * 1024, 1);
    if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
    TempDir dir;
    const std::string target = disk.File("keep.txt");
    WriteWholeFile(target, kKnownFrameRecord);
    const ProcessResult run = RunScripted(dir.Path(), dir, StartLogAt(1) + SaveLogAt(3, target), 6);
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    const std::vector<std::string> lines = WithoutReadErrors(ReadLines(dir.File("consoleLog.txt")));
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[4], std::string("Could not save ") + kWorkingLog + " to " + target + ": No space left on device");
    EXPECT_EQ(ReadWholeFile(target), kKnownFrameRecord);
    EXPECT_EQ(std::distance(fs::directory_iterator(disk.Path()), fs::directory_iterator()), 1);
}

}  // namespace

namespace {

// The disk fills while recording: said once and shown until the recording ends; "Save Log"
// then keeps what was stored and says it is incomplete.
TEST(FaultFiles, ARecordingOntoAFullDiskIsSavedAsIncomplete) {
    SmallDisk disk(8 * 1024);
    if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
    TempDir dir;
    fs::create_symlink(disk.File("recording.txt"), dir.File(kWorkingLog));
    const std::string saved = dir.File("saved.txt");
    WriteWholeFile(dir.File("input.txt"), StartLogAt(1) + SaveLogAt(90, saved));
    SensorLine sensor;
    ChildProcess program(BuildProgram("tarvane"),
                         {"--headless", "--port", sensor.SlavePath(), "--input", "input.txt", "--ticks", "100"},
                         dir.Path());
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(disk.File("recording.txt")); }, 10.0)) << program.Output();
    ASSERT_TRUE(sensor.SendAndAwaitRead(FrameBytes(SampleFrames(400)))) << program.Output();  // 3 times the disk
    const ChildExit exit = program.Wait(20.0);
    ASSERT_EQ(exit.exitStatus, 0) << program.Output();

    const std::vector<std::string> lines = ReadLines(dir.File("consoleLog.txt"));
    const auto count = [&](const std::string& line) { return std::count(lines.begin(), lines.end(), line); };
    EXPECT_EQ(count(std::string("Could not write ") + kWorkingLog + ": No space left on device"), 1);
    EXPECT_EQ(count("Saved " + saved +
                    ", but it is incomplete: the recording could not all be written (No space left on device)"),
              1);
    const std::vector<std::string> records = ReadLines(saved);
    ASSERT_GT(records.size(), 5u);  // a busy tick's line is about 1 KB
    EXPECT_LE(fs::file_size(saved), 8u * 1024);
    for (std::size_t i = 0; i + 1 < records.size(); ++i) EXPECT_TRUE(IsRecordingLine(records[i])) << records[i];
}

}  // namespace
