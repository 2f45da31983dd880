/*
 * Turns small recordings into CSV text and compares the whole of it with rows worked out
 * beforehand. Two tests call ExportRecording in process through the Export helper; the other two
 * run the built tarvane-export program, for its exit status, messages and arguments. Both ways
 * work in a temporary folder and share the same expected row, so a change to the model's formulas
 * or to the number format shows up in either.
 */
#include "app/recording_export.h"

#include <gtest/gtest.h>

#include "support/process.h"

namespace {

// The frame with channels (748, 748, 1000) for both arms: at rest, gravity along +z.
const std::string kRestFrame = "1 236 236 232 236 236 232 174 176 ";

// Worked out from the model's formulas in float32: upper arm phi = theta = 0 at (0, 30, 0);
// lower arm theta = atan2(252, 0), end point 120 further along +y, x = 120 cos(-1.570795);
// shoulder and elbow phi 0 * -1/60 - 1.570795.
const std::string kRestRowTail =
    "748,748,1000,748,748,1000,0,0,0,30,0,0,0,252,0,0,0,1.57079637,0,0.000152110908,150,0,"
    "-1.57079506,0,-1.57079506,0\n";

// The output is closed before it is read back, because rows still in the stdio buffer would be
// absent from the file. Success or failure comes back through `result`, which the caller has to
// check.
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
    EXPECT_EQ(csv, std::string(kExportHeader) + "1,1," + kRestRowTail + "2,2," + kRestRowTail);
}

TEST(RecordingExport, NamesTheLineThatCompletedEachFrameAndStopsAtAnEmptyLine) {
    TempDir dir;
    ExportResult result;
    const std::string csv = Export(
        dir, "1 236 236 232 236 \nno numbers here\n236 232 174 176 \n\n" + kRestFrame + "\n", result);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.records, 3);
    EXPECT_EQ(csv, std::string(kExportHeader) + "1,3," + kRestRowTail);
}

TEST(RecordingExport, AMissingRecordingIsAClearFailure) {
    TempDir dir;
    const ProcessResult run =
        RunProcess(BuildProgram("tarvane-export"), {dir.File("missing.txt")}, dir.Path());
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.output, "tarvane-export: cannot open " + dir.File("missing.txt") +
                              ": No such file or directory\n");
}

// Both names are relative and resolve against the temporary folder, which is given to the program
// as its working directory.
TEST(RecordingExport, WritesToTheNamedFile) {
    TempDir dir;
    WriteWholeFile(dir.File("rec.txt"), kRestFrame + "\n");
    const ProcessResult run =
        RunProcess(BuildProgram("tarvane-export"), {"rec.txt", "-o", "out.csv"}, dir.Path());
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    EXPECT_EQ(ReadWholeFile(dir.File("out.csv")), std::string(kExportHeader) + "1,1," + kRestRowTail);
}

}  // namespace
