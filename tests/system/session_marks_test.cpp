// Marks placed while recording and replaying, kept beside the recording, saved with it, read
// back, steered to, and counted in the CSV's segment column.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <thread>

#include "support/child_process.h"
#include "support/png_image.h"
#include "support/process.h"
#include "support/sensor_line.h"

namespace {

constexpr const char* kStartLog = "55 738";
constexpr const char* kSaveLog = "155 738";
const std::string kFrameRecord = "1 16 32 48 64 80 96 228 111 \n";
const std::string kWorkingMarks = "accLogFile_do_not_touch.txt.marks";
const std::string kHeader =
    "# line label: the recording's line each mark precedes (1 = the first), then its label\n";

std::string Click(int tick, const char* where) {
    return std::to_string(tick) + " mouse " + where + "\n" + std::to_string(tick) + " down 0\n" +
           std::to_string(tick + 1) + " up 0\n";
}

std::string Key(int tick, const char* code) { return std::to_string(tick) + " key " + code + "\n"; }

ProcessResult RunScripted(const TempDir& dir, const std::string& script, int ticks,
                          std::vector<std::string> extra = {}) {
    WriteWholeFile(dir.File("input.txt"), script);
    std::vector<std::string> arguments = {"--headless", "--fast", "--port", "none", "--input", "input.txt",
                                          "--ticks", std::to_string(ticks)};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return RunProcess(BuildProgram("tarvane"), arguments, dir.Path());
}

// The console's lines after its three opening ones, but for the frames.
std::vector<std::string> Said(const TempDir& dir) {
    std::vector<std::string> said;
    const std::vector<std::string> lines = ReadLines(dir.File("consoleLog.txt"));
    for (std::size_t i = 3; i < lines.size(); ++i) {
        if (!IsFrameLine(lines[i])) said.push_back(lines[i]);
    }
    return said;
}

std::string Recording(int lines) {
    std::string text;
    for (int i = 0; i < lines; ++i) text += kFrameRecord;
    return text;
}

// M (0x32) while idle, recording and after a second Start Log; Save Log twice onto one name.
TEST(SessionMarks, PlacedWhileRecordingTheyAreSavedBesideTheCopyAndStartLogStartsWithNone) {
    TempDir dir;
    WriteWholeFile(dir.File("saved.txt.marks"), "5 of the recording saved here before\n");
    const std::string script = Key(1, "0x32") + Click(2, kStartLog) + Key(5, "0x32") + Key(6, "0x32") +
                               "8 dialog " + dir.File("saved.txt") + "\n" + Click(8, kSaveLog) +
                               Click(12, kStartLog) + Key(15, "0x32") + Key(16, "0x32") + "18 dialog " +
                               dir.File("other.txt") + "\n" + Click(18, kSaveLog) + Click(22, kStartLog) +
                               "24 dialog " + dir.File("saved.txt") + "\n" + Click(24, kSaveLog) + Key(27, "0x32");
    const ProcessResult run = RunScripted(dir, script, 30);
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    // Each save says where its take went.
    const std::string savedTo = "Saved 0.1 s (0 frames) to ";
    EXPECT_EQ(Said(dir), (std::vector<std::string>{"Mark 1", "Mark 1 at 00:00.0", "Mark 2 at 00:00.0",
                                                   savedTo + dir.File("saved.txt"), "Mark 1 at 00:00.0",
                                                   "Mark 2 at 00:00.0", savedTo + dir.File("other.txt"),
                                                   "Saved 0.0 s (0 frames) to " + dir.File("saved.txt"), "Mark 1"}));
    EXPECT_EQ(ReadWholeFile(dir.File("other.txt.marks")), kHeader + "1 Mark 1\n1 Mark 2\n");
    // The last recording onto saved.txt had no marks: the first one's went with it.
    EXPECT_FALSE(std::filesystem::exists(dir.File("saved.txt.marks")));
    EXPECT_FALSE(std::filesystem::exists(dir.File(kWorkingMarks))) << "the third Start Log kept old marks";
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        EXPECT_EQ(entry.path().filename().string().find(".partial"), std::string::npos) << entry.path();
    }
}

// Takes kept aside by "Start Log" keep their marks, each take's beside it.
TEST(SessionMarks, TakesKeptAsideKeepTheirMarks) {
    TempDir dir;
    WriteWholeFile(dir.File("accLogFile_do_not_touch.txt"), Recording(3));
    WriteWholeFile(dir.File(kWorkingMarks), "2 of the last take\n");
    WriteWholeFile(dir.File("accLogFile_do_not_touch.txt.1"), Recording(2));
    WriteWholeFile(dir.File("accLogFile_do_not_touch.txt.2"), Recording(1));
    WriteWholeFile(dir.File("accLogFile_do_not_touch.txt.2.marks"), "1 of the oldest take\n");
    const ProcessResult run = RunScripted(dir, Click(1, kStartLog), 4);
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    EXPECT_EQ(ReadWholeFile(dir.File("accLogFile_do_not_touch.txt.1")), Recording(3));
    EXPECT_EQ(ReadWholeFile(dir.File("accLogFile_do_not_touch.txt.1.marks")), "2 of the last take\n");
    EXPECT_FALSE(std::filesystem::exists(dir.File("accLogFile_do_not_touch.txt.2.marks")));
    EXPECT_EQ(ReadWholeFile(dir.File("accLogFile_do_not_touch.txt.3")), Recording(1));
    EXPECT_EQ(ReadWholeFile(dir.File("accLogFile_do_not_touch.txt.3.marks")), "1 of the oldest take\n");
    EXPECT_FALSE(std::filesystem::exists(dir.File(kWorkingMarks)));
}

// The recording's line that a mark precedes, and the export's segments, follow the frames as
// they came: those handled before the mark are in segment 0, the rest in segment 1.
TEST(SessionMarks, AMarkWhileRecordingPrecedesTheNextLineRecorded) {
    SensorLine sensor;
    TempDir dir;
    WriteWholeFile(dir.File("input.txt"), Click(1, kStartLog) + Key(45, "0x32") + "150 dialog " +
                                              dir.File("saved.txt") + "\n" + Click(150, kSaveLog));
    ChildProcess program(BuildProgram("tarvane"),
                         {"--headless", "--port", sensor.SlavePath(), "--input", "input.txt", "--ticks", "160"},
                         dir.Path());
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(dir.File("accLogFile_do_not_touch.txt")); }, 20.0));
    ASSERT_TRUE(sensor.SendAndAwaitRead(FrameBytes(SampleFrames(30)))) << program.Output();
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(dir.File(kWorkingMarks)); }, 20.0));
    ASSERT_TRUE(sensor.SendAndAwaitRead(FrameBytes(SampleFrames(20)))) << program.Output();
    ASSERT_EQ(program.Wait(30.0).exitStatus, 0) << program.Output();

    const std::vector<std::string> console = ReadLines(dir.File("consoleLog.txt"));
    const auto mark = std::find_if(console.begin(), console.end(),
                                   [](const std::string& line) { return line.rfind("Mark 1 at ", 0) == 0; });
    ASSERT_NE(mark, console.end());
    const std::size_t framesBefore = FrameLinesOf(std::vector<std::string>(console.begin(), mark)).size();
    const std::string marks = ReadWholeFile(dir.File("saved.txt.marks"));
    EXPECT_EQ(marks, ReadWholeFile(dir.File(kWorkingMarks)));
    ASSERT_EQ(marks.rfind(kHeader, 0), 0u) << marks;
    const std::uint64_t line = std::stoull(marks.substr(kHeader.size()));
    EXPECT_EQ(marks, kHeader + std::to_string(line) + " Mark 1\n");
    EXPECT_LE(line, ReadLines(dir.File("saved.txt")).size() + 1);

    ASSERT_EQ(RunProcess(BuildProgram("tarvane-export"), {"saved.txt", "-o", "out.csv"}, dir.Path()).exitStatus, 0);
    const std::vector<std::string> rows = ReadLines(dir.File("out.csv"));
    ASSERT_EQ(rows.size(), 51u);
    for (std::size_t row = 1; row < rows.size(); ++row) {
        EXPECT_EQ(rows[row].substr(rows[row].rfind(',') + 1), row <= framesBefore ? "0" : "1") << "row " << row;
    }
    EXPECT_GE(framesBefore, 30u) << "the frames sent before the mark came after it";
    EXPECT_LE(framesBefore, 30u);
}

// A replay reads the marks beside its file once, names the lines that are not marks, seeks to
// them with N (0x31) and B (0x30), and M adds one at the end of the file, keeping the rest.
TEST(SessionMarks, AReplayReadsSeeksToAndAddsMarks) {
    TempDir dir;
    WriteWholeFile(dir.File("rec.txt"), Recording(600));
    const std::string edited = "# lifting\n100 lifted\nnot a mark\n300 pain";
    WriteWholeFile(dir.File("rec.txt.marks"), edited);
    const ProcessResult run = RunScripted(dir, Key(5, "0x31") + Key(6, "0x32") + Key(7, "0xCD") + Key(8, "0x30") +
                                                   Key(9, "0x30") + Key(10, "0x30") + Key(11, "0x31") + Key(12, "0x31"),
                                          20, {"--replay", "rec.txt"});
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    EXPECT_EQ(Said(dir), (std::vector<std::string>{
                             "rec.txt.marks: line 3 is not a line number and a label, so ignored",
                             // N at line 4: to the mark before line 100.
                             "Replay jumped from 00:00.0 to 00:01.6", "Mark 3 at 00:01.6",
                             "Replay jumped from 00:01.6 to 00:06.6",
                             // B three times: to 300, to the new mark, and none half a second
                             // before the one just passed.
                             "Replay jumped from 00:06.7 to 00:04.9", "Replay jumped from 00:05.0 to 00:01.6",
                             // N twice: to 300, and none after it.
                             "Replay jumped from 00:01.7 to 00:04.9"}));
    EXPECT_EQ(ReadWholeFile(dir.File("rec.txt.marks")), edited + "\n101 Mark 3\n");
}

TEST(SessionMarks, AReplaysCsvCountsTheMarksAsTheExportDoes) {
    TempDir dir;
    WriteWholeFile(dir.File("rec.txt"), Recording(90));
    WriteWholeFile(dir.File("rec.txt.marks"), "30 a\n31 b\n60 c\n");
    const ProcessResult run = RunScripted(dir, "", 100, {"--replay", "rec.txt", "--csv", "live.csv"});
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    ASSERT_EQ(RunProcess(BuildProgram("tarvane-export"), {"rec.txt", "-o", "export.csv"}, dir.Path()).exitStatus, 0);
    const std::string exported = ReadWholeFile(dir.File("export.csv"));
    EXPECT_EQ(ReadWholeFile(dir.File("live.csv")), exported);
    EXPECT_NE(exported.find(",3\n"), std::string::npos);
}

TEST(SessionMarks, AMarksFileThatCannotBeReadIsSaidOnceAndTheReplayGoesOn) {
    TempDir dir;
    WriteWholeFile(dir.File("rec.txt"), Recording(20));
    std::filesystem::create_directory(dir.File("rec.txt.marks"));
    const ProcessResult run = RunScripted(dir, Key(5, "0x31") + Key(6, "0x30"), 30, {"--replay", "rec.txt"});
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    EXPECT_EQ(Said(dir), (std::vector<std::string>{"Could not read rec.txt.marks: not a regular file; the replay "
                                                   "shows no marks"}));
}

// Ticks on the track where the marks are, their labels above the pointer on them, and the
// joint-angle panel that G (0x22) shows.
TEST(SessionMarks, TicksLabelsAndTheJointAnglePanelAreDrawn) {
    TempDir dir;
    WriteWholeFile(dir.File("rec.txt"), Recording(600));
    WriteWholeFile(dir.File("rec.txt.marks"), "301 halfway\n");
    const ProcessResult run = RunScripted(dir, Key(2, "0x22") + "3 mouse 73 686\n", 6,
                                          {"--replay", "rec.txt", "--paused", "--screenshot", "shot.png"});
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    PngImage shot;
    std::string error;
    ASSERT_TRUE(ReadPng(dir.File("shot.png"), shot, error)) << error;
    // Track 16-130: 300 of 600 lines is at x 73.
    EXPECT_EQ(shot.At(73, 679), (Color{120, 200, 255}));
    EXPECT_EQ(shot.At(72, 679), (Color{20, 20, 24}));
    // The label's backing above the bar, and the panel's under the readouts.
    EXPECT_EQ(shot.At(75, 660), (Color{20, 20, 24}));
    EXPECT_EQ(shot.At(190, 75), (Color{20, 20, 24}));
}

}  // namespace
