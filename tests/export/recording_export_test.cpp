/*
 * Checks the CSV export at three levels: single rows through FormatCsvRow, whole recordings
 * through ExportRecording, and the built program through its exit status, output and files. Each
 * test that needs files works in its own TempDir, where the recording is rec.txt and the output
 * usually out.csv. Expected rows are put together from the rest-frame constants, with the frame
 * number, line number and time filled in between. VariedRecording supplies irregular input where
 * comparing two exports matters more than knowing the exact values.
 */
#include "export/recording_export.h"

#include "export/csv_row.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <random>
#include <limits>
#include <cstring>

#include "sensor/frame_decoder.h"
#include "sensor/frame_encoder.h"
#include "support/child_process.h"
#include "support/process.h"

namespace {

// The frame with channels (748, 748, 1000) for both arms: at rest, gravity along +z.
const std::string kRestFrame = "1 236 236 232 236 236 232 174 176 ";

// Worked out from the model's formulas in float32: upper arm phi = theta = 0 at (0, 30, 0);
// lower arm theta = atan2(252, 0), end point 120 further along +y, x = 120 cos(-1.570795);
// shoulder and elbow phi 0 * -1/60 - 1.570795.
const std::string kRestRowMiddle =
    "748,748,1000,748,748,1000,0,0,0,30,0,0,0,252,0,0,0,1.57079637,0,0.000152110908,150,0,"
    "-1.57079506,0,-1.57079506,0,";
// After time_s: the arm straight forward, as the figure's float geometry has it, in segment 0.
const std::string kRestRowEnd = ",1.24894911e-06,89.9999313,0,0,0\n";

// Exports within the test process and returns the CSV text. The output is closed before it is read
// back, because rows may still sit in the stdio buffer until then. The caller checks `result`.
std::string Export(const TempDir& dir, const std::string& recording, ExportResult& result) {
    WriteWholeFile(dir.File("rec.txt"), recording);
    std::FILE* out = std::fopen(dir.File("out.csv").c_str(), "w");
    result = ExportRecording(dir.File("rec.txt"), out);
    std::fclose(out);
    return ReadWholeFile(dir.File("out.csv"));
}

TEST(RecordingExport, WritesTheHeaderAndOneRowPerFrame) {
    TempDir dir;
    ExportResult result;
    const std::string csv = Export(dir, kRestFrame + "\n" + kRestFrame + "\n", result);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.frames, 2);
    EXPECT_EQ(csv, std::string(kCsvHeader) + "1,1," + kRestRowMiddle + "0" + kRestRowEnd + "2,2," + kRestRowMiddle + "0.0166666667" + kRestRowEnd);
}

TEST(RecordingExport, NamesTheLineThatCompletedEachFrameAndStopsAtAnEmptyLine) {
    TempDir dir;
    ExportResult result;
    const std::string csv = Export(
        dir, "1 236 236 232 236 \nno numbers here\n236 232 174 176 \n\n" + kRestFrame + "\n", result);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.records, 3);
    EXPECT_EQ(csv, std::string(kCsvHeader) + "1,3," + kRestRowMiddle + "0.0333333333" + kRestRowEnd);
}

TEST(RecordingExport, AMissingRecordingIsAClearFailure) {
    TempDir dir;
    const ProcessResult run =
        RunProcess(BuildProgram("tarvane-export"), {dir.File("missing.txt")}, dir.Path());
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.output, "tarvane-export: cannot open " + dir.File("missing.txt") +
                              ": No such file or directory\n");
}

// The file names are relative, so this also relies on the program running with the temporary
// folder as its working directory.
TEST(RecordingExport, WritesToTheNamedFile) {
    TempDir dir;
    WriteWholeFile(dir.File("rec.txt"), kRestFrame + "\n");
    const ProcessResult run =
        RunProcess(BuildProgram("tarvane-export"), {"rec.txt", "-o", "out.csv"}, dir.Path());
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    EXPECT_EQ(ReadWholeFile(dir.File("out.csv")), std::string(kCsvHeader) + "1,1," + kRestRowMiddle + "0" + kRestRowEnd);
}

// Frames of wandering readings, split over lines of random lengths, with now and then a
// stray byte, a torn frame or a line that holds no numbers; `seed` picks the recording.
std::string VariedRecording(unsigned seed, int frames) {
    // The generator's sequence is fixed by the C++ standard, so a seed that fails can be run again
    // with the same recording.
    std::mt19937 random(seed);
    std::string text;
    SensorReadings readings = {748, 748, 1000, 748, 748, 1000};
    int onLine = 0;
    // Drawn once per recording, from 1 to 30 bytes a line. Most such lengths do not divide evenly
    // into nine-byte frames, so frames start and end in the middle of lines.
    const int lineLength = 1 + static_cast<int>(random() % 30);
    auto byte = [&](unsigned value) {
        text += std::to_string(value) + " ";
        // The count is never reset, so line ends also ignore frame borders. About one line end in
        // 50 is followed by a line of noise.
        if (++onLine % lineLength == 0) text += random() % 50 == 0 ? "\nnoise\n" : "\n";
    };
    for (int f = 0; f < frames; ++f) {
        // Each reading moves by -30 to 30 from its last value and is held within 0 to 1023.
        for (int& reading : readings) reading = std::clamp(reading + static_cast<int>(random() % 61) - 30, 0, 1023);
        const FramePayload payload = FrameEncoder::Pack(readings);
        byte(FrameDecoder::SYNC);
        // About one frame in 40 is torn: it keeps 0 to 7 of its 8 payload bytes, and the next sync
        // byte follows early.
        const int kept = random() % 40 == 0 ? static_cast<int>(random() % 8) : 8;
        for (int i = 0; i < kept; ++i) byte(payload[static_cast<std::size_t>(i)]);
        if (random() % 60 == 0) byte(random() % 256);
    }
    // The first line end closes a line still open; the empty line after it ends the recording.
    // With no frames the text is just two line ends.
    return text + "\n\n";
}

// Exports into memory. A failure comes back as text too, so a failed comparison shows its reason.
std::string ExportText(const std::string& recording, const ExportThreads& threads) {
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&buffer, &size);
    const ExportResult result = ExportRecording(recording, out, {}, threads);
    // open_memstream settles `buffer` and `size` when the stream is closed or flushed, so the
    // close has to precede their use. The buffer then belongs to the caller and is released with
    // free.
    std::fclose(out);
    std::string text(buffer, size);
    std::free(buffer);
    return result.ok ? text : "failed: " + result.error;
}

TEST(RecordingExport, RowsFormattedOnWorkersEqualThoseOfTheCallingThread) {
    TempDir dir;
    struct Case {
        unsigned seed;
        int frames;
        int workers;
        std::size_t chunkRows;
    };
    // Seed, frames, workers, rows per chunk. They cover an empty recording, a single frame, chunks
    // of one row, chunk sizes that leave a remainder, more workers than a small machine has
    // processors, and a chunk larger than the 2000 frames written.
    const Case cases[] = {{1, 0, 3, 4},    {2, 1, 3, 4},    {3, 500, 1, 1},
                          {4, 500, 3, 7},  {5, 2000, 8, 64}, {6, 2000, 2, 2048}};
    for (const Case& c : cases) {
        WriteWholeFile(dir.File("rec.txt"), VariedRecording(c.seed, c.frames));
        // Zero workers leaves all formatting to the calling thread, which gives the text the other
        // runs are measured against.
        const std::string single = ExportText(dir.File("rec.txt"), {0, c.chunkRows});
        // Without this check, two exports that failed in the same way would compare as equal.
        // Searching backwards from position 0 tests the start of the text alone.
        ASSERT_EQ(single.rfind(kCsvHeader, 0), 0u) << single;
        EXPECT_EQ(ExportText(dir.File("rec.txt"), {c.workers, c.chunkRows}), single)
            << "seed " << c.seed << ", " << c.workers << " workers, chunks of " << c.chunkRows;
    }
}

// 64 MiB of NUL bytes that take no disk space, then a line end and one frame.
TEST(RecordingExport, ReportsProgressWhileReadingALongLineAndReadsOn) {
    TempDir dir;
    const std::string path = dir.File("long.txt");
    constexpr long kLongLine = 64L << 20;
    WriteWholeFile(path, "");
    std::filesystem::resize_file(path, kLongLine);
    {
        // Append mode puts the frame after the NUL bytes; mode "w" would cut the file back to
        // nothing.
        std::FILE* file = std::fopen(path.c_str(), "a");
        std::fputs(("\n" + kRestFrame + "\n").c_str(), file);
        std::fclose(file);
    }
    std::vector<std::pair<long, std::uint64_t>> reports;
    std::FILE* out = std::fopen(dir.File("out.csv").c_str(), "w");
    const ExportResult result = ExportRecording(
        path, out, [&](long frames, std::uint64_t bytesRead) { reports.emplace_back(frames, bytesRead); },
        {2, 64, std::chrono::milliseconds(1)});
    std::fclose(out);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.frames, 1);
    // The line of NUL bytes counts as a record although it holds no frame.
    EXPECT_EQ(result.records, 2);
    ASSERT_FALSE(reports.empty());
    // No frame is complete before the long line ends, so a first report with 0 frames was made
    // before the rest frame was finished.
    EXPECT_EQ(reports.front().first, 0);
    // Pairs compare by frames first and by bytes where the frames are equal, so progress may stand
    // still but not go back.
    EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
    EXPECT_GT(reports.back().second, 0u);
    // After the long line come a line end, the 34 characters of the rest frame and another line
    // end, 36 bytes in all, so the bound leaves 4 to spare.
    EXPECT_LE(reports.back().second, static_cast<std::uint64_t>(kLongLine) + 40);
}

// time_s, the four joint angles and the segment close the row, the doubles as "%.9g".
TEST(RecordingExport, TimeAnglesAndSegmentCloseTheRow) {
    struct Case {
        std::uint64_t record;
        JointAngles angles;
        std::uint64_t segment;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {{1, {}, 0},
                          {2, {90, 45.5, -30.25, 1e-7}, 1},
                          {61, {179.99999999, 0.01, 180, -359.123456789}, 12},
                          {216001, {nan, -nan, 1e300, -1.23456789e-300}, 1ull << 40},
                          {1ull << 40, {}, 3},
                          {~0ull, {-1e300, -1e300, -1e300, -1e300}, ~0ull}};
    for (const Case& c : cases) {
        CsvRow row;
        row.record = c.record;
        row.angles = c.angles;
        row.segment = c.segment;
        char text[kLongestCsvRow];
        const std::string line(text, FormatCsvRow(row, text));
        char expected[256];
        std::snprintf(expected, sizeof(expected), ",%.9g,%.9g,%.9g,%.9g,%.9g,%llu\n",
                      static_cast<double>(c.record - 1) / 60.0, c.angles.elbowFlexion, c.angles.shoulderElevation,
                      c.angles.shoulderPlane, c.angles.forearmRotation, static_cast<unsigned long long>(c.segment));
        // Stops here if the row is too short, as the subtraction below would wrap around to a huge
        // position.
        ASSERT_GT(line.size(), std::strlen(expected));
        EXPECT_EQ(line.substr(line.size() - std::strlen(expected)), expected) << c.record;
        // 33 commas make 34 columns, the same as in the rest row.
        EXPECT_EQ(std::count(line.begin(), line.end(), ','), 33) << line;
    }
}

TEST(RecordingExport, RefusesToWriteOntoTheRecordingItself) {
    TempDir dir;
    const std::string recording = kRestFrame + "\n";
    WriteWholeFile(dir.File("rec.txt"), recording);
    std::filesystem::create_symlink("rec.txt", dir.File("link.csv"));
    ASSERT_EQ(link(dir.File("rec.txt").c_str(), dir.File("hard.csv").c_str()), 0);
    // Four ways to reach one file: its name, another spelling of the path, a symbolic link and a
    // hard link. Comparing path text would miss the last three, and resolving links would still
    // miss the hard one.
    for (const char* output : {"rec.txt", "./rec.txt", "link.csv", "hard.csv"}) {
        const ProcessResult run =
            RunProcess(BuildProgram("tarvane-export"), {"rec.txt", "-o", output}, dir.Path());
        EXPECT_EQ(run.exitStatus, 1) << output;
        EXPECT_NE(run.output.find("is the recording rec.txt itself"), std::string::npos) << run.output;
        EXPECT_EQ(ReadWholeFile(dir.File("rec.txt")), recording) << output;
    }
    // The refusal must also leave the link itself in place, not replaced by a regular file.
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("link.csv")));
}

// Everything in the folder but the recording and the output: what a failed or finished
// export must not leave behind.
std::vector<std::string> Leftovers(const TempDir& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        const std::string name = entry.path().filename().string();
        // target.csv is what out.csv points to in the test that writes through a link, so it
        // counts as output as well.
        if (name != "rec.txt" && name != "out.csv" && name != "target.csv") names.push_back(name);
    }
    return names;
}

// The recording does not exist, so the export fails with an earlier result already at the output's
// name.
TEST(RecordingExport, AFailedExportLeavesTheOldOutputAsItWas) {
    TempDir dir;
    WriteWholeFile(dir.File("out.csv"), "old\n");
    const ProcessResult run =
        RunProcess(BuildProgram("tarvane-export"), {"missing.txt", "-o", "out.csv"}, dir.Path());
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(ReadWholeFile(dir.File("out.csv")), "old\n");
    EXPECT_TRUE(Leftovers(dir).empty());
}

TEST(RecordingExport, AnExportStoppedBySignalLeavesTheOldOutputAndNothingElse) {
    for (const int signalNumber : {SIGINT, SIGTERM}) {
        TempDir dir;
        WriteWholeFile(dir.File("out.csv"), "old\n");
        // One line of 2 GiB without an end (sparse): long enough to be stopped in.
        WriteWholeFile(dir.File("rec.txt"), "");
        // The LL suffix matters: 2 << 30 does not fit in a 32-bit int.
        ASSERT_EQ(truncate(dir.File("rec.txt").c_str(), 2LL << 30), 0);
        ChildProcess exporter(BuildProgram("tarvane-export"), {"rec.txt", "-o", "out.csv"}, dir.Path());
        // The exporter puts a further file into the folder while it works. Waiting for that file
        // makes sure the signal arrives with something to clean up; sent sooner, it could end the
        // process before there was anything to leave behind.
        ASSERT_TRUE(WaitUntil([&dir] { return !Leftovers(dir).empty(); }, 10.0));
        exporter.Signal(signalNumber);
        const ChildExit stopped = exporter.Wait(10.0);
        // The shell's convention for a process ended by a signal: 130 for SIGINT (2) and 143 for
        // SIGTERM (15).
        EXPECT_EQ(stopped.exitStatus, 128 + signalNumber) << exporter.Output();
        EXPECT_EQ(ReadWholeFile(dir.File("out.csv")), "old\n");
        EXPECT_EQ(Leftovers(dir), std::vector<std::string>{}) << signalNumber;
    }
}

TEST(RecordingExport, WritesThroughALinkIntoItsTargetAndKeepsTheTargetsMode) {
    TempDir dir;
    WriteWholeFile(dir.File("rec.txt"), kRestFrame + "\n");
    WriteWholeFile(dir.File("target.csv"), "old\n");
    // Set with chmod because the umask does not affect it. A mode other than the usual 0644 shows
    // whether the old file's mode was kept or a new file's default took its place.
    ASSERT_EQ(chmod(dir.File("target.csv").c_str(), 0640), 0);
    std::filesystem::create_symlink("target.csv", dir.File("out.csv"));
    const ProcessResult run =
        RunProcess(BuildProgram("tarvane-export"), {"rec.txt", "-o", "out.csv"}, dir.Path());
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("out.csv")));
    EXPECT_EQ(ReadWholeFile(dir.File("target.csv")), std::string(kCsvHeader) + "1,1," + kRestRowMiddle + "0" + kRestRowEnd);
    struct stat target {};
    ASSERT_EQ(stat(dir.File("target.csv").c_str(), &target), 0);
    // The mask drops the file type bits, which st_mode holds beside the permissions.
    EXPECT_EQ(target.st_mode & 0777, 0640u);
    EXPECT_TRUE(Leftovers(dir).empty());
}

TEST(RecordingExport, AWriteThatFailsIsReportedWithItsReason) {
    TempDir dir;
    // /dev/full refuses every write with ENOSPC. Thousands of rows are far more than a stdio
    // buffer holds, so writing fails while rows are still coming, not just at the final close.
    WriteWholeFile(dir.File("rec.txt"), VariedRecording(7, 20000));
    const ProcessResult run =
        RunProcess(BuildProgram("tarvane-export"), {"rec.txt", "-o", "/dev/full"}, dir.Path());
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.output, "tarvane-export: cannot write the CSV: No space left on device\n");
}

// The rows' segment column: the marks beside the recording, or those named with --marks.
TEST(RecordingExport, RowsCountTheMarksAtOrBeforeTheirLine) {
    TempDir dir;
    std::string recording;
    for (int line = 0; line < 6; ++line) recording += kRestFrame + "\n";
    WriteWholeFile(dir.File("rec.txt"), recording);
    // Runs the export and joins the last column of every line, header included, behind whatever
    // the program printed. Six rows without marks thus give "segment000000".
    auto segments = [&dir](const std::vector<std::string>& extra) {
        std::vector<std::string> arguments = {"rec.txt", "-o", "out.csv"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        const ProcessResult run = RunProcess(BuildProgram("tarvane-export"), arguments, dir.Path());
        std::string column;
        for (const std::string& row : ReadLines(dir.File("out.csv"))) column += row.substr(row.rfind(',') + 1);
        return run.output + column;
    };
    EXPECT_EQ(segments({}), "segment000000");
    WriteWholeFile(dir.File("rec.txt.marks"), "# edited\n3 lifted\n5 pain\n5 again\n");
    EXPECT_EQ(segments({}), "segment001133");
    WriteWholeFile(dir.File("other.marks"), "2 elsewhere\nnot a mark\n");
    EXPECT_EQ(segments({"--marks", "other.marks"}),
              "tarvane-export: other.marks: line 2 is not a line number and a label, so ignored\nsegment011111");
    // The column is still the previous run's, because the export stops before it replaces out.csv.
    EXPECT_EQ(segments({"--marks", "missing.marks"}),
              "tarvane-export: cannot read the marks missing.marks: No such file or directory\nsegment011111")
        << "a marks file named that is not there stops the export";
    // The file has to go before a directory can take its name. Unlike a missing file named with
    // --marks, unreadable marks beside the recording cost a message but not the export.
    std::filesystem::remove(dir.File("rec.txt.marks"));
    std::filesystem::create_directory(dir.File("rec.txt.marks"));
    EXPECT_EQ(segments({}), "tarvane-export: cannot read the marks rec.txt.marks: not a regular file; the rows count no "
                            "marks\nsegment000000");
}

}  // namespace
