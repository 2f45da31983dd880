// The model's numbers written as CSV while the program runs, replaying or live.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <random>
#include <sstream>
#include <thread>

#include "support/child_process.h"
#include "support/process.h"
#include "support/sensor_line.h"
#include "support/times_told.h"

namespace {

const std::string kNoPort = "/dev/no-such-port";

// Lines of random lengths of frames and stray bytes, with an empty line now and then inside
// a line of spaces, which is data, not the end.
std::string MixedRecording(unsigned seed, int lines) {
    // The C++ standard fixes the sequence of mt19937 for a given seed, and plain remainders are
    // used instead of distributions, whose results differ between libraries. A seed in a failure
    // message therefore names the same recording on any machine.
    std::mt19937 random(seed);
    std::string text;
    for (int line = 0; line < lines; ++line) {
        const int count = static_cast<int>(random() % 24);
        for (int i = 0; i < count; ++i) {
            // One draw in four is forced to 1, the SYNC byte, so that frames start often. The rest
            // cover 0 to 255, which lets a 1 turn up among them as well.
            const unsigned byte = random() % 4 == 0 ? 1 : random() % 256;
            text += std::to_string(byte) + " ";
        }
        // A line without bytes gets a single space, because a bare newline would end the recording
        // early. The bare newline appended after the loop is that end mark.
        text += count == 0 ? " \n" : "\n";
    }
    return text + "\n";
}

ProcessResult RunTarvane(const TempDir& dir, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"--headless", "--fast"});
    return RunProcess(BuildProgram("tarvane"), arguments, dir.Path());
}

// Splits at commas and knows no quoting. An empty field at the end is lost ("1,2," gives two
// fields) and an empty row gives none, so callers that index the result need a row with text in
// it.
std::vector<std::string> Fields(const std::string& row) {
    std::vector<std::string> fields;
    std::istringstream stream(row);
    for (std::string field; std::getline(stream, field, ',');) fields.push_back(field);
    return fields;
}

TEST(LiveCsv, AReplayFromTheStartWritesTheRowsOfTheExport) {
    TempDir dir;
    for (unsigned seed : {1u, 2u}) {
        WriteWholeFile(dir.File("rec.txt"), MixedRecording(seed, 300));
        // A replay plays one line per tick from tick 2, so the 300 lines are through by tick 301
        // and 310 ticks leave a margin. With fewer ticks the live file would be shorter than the
        // export.
        const ProcessResult run =
            RunTarvane(dir, {"--port", kNoPort, "--replay", "rec.txt", "--csv", "live.csv", "--ticks", "310"});
        ASSERT_EQ(run.exitStatus, 0) << run.output;
        const ProcessResult exported =
            RunProcess(BuildProgram("tarvane-export"), {"rec.txt", "-o", "export.csv"}, dir.Path());
        ASSERT_EQ(exported.exitStatus, 0) << exported.output;
        EXPECT_EQ(ReadWholeFile(dir.File("live.csv")), ReadWholeFile(dir.File("export.csv"))) << seed;
    }
}

// Seeks, steps and speeds skip frames and play others again: every row written is the
// export's row of that frame, text for text.
TEST(LiveCsv, AReplaySteeredBySeeksWritesTheExportsRowsOfTheFramesItPlays) {
    TempDir dir;
    // At 60 lines a second, 2000 lines last about 33 seconds, which leaves room for jumps of 5
    // seconds forward within the recording.
    WriteWholeFile(dir.File("rec.txt"), MixedRecording(3, 2000));
    WriteWholeFile(dir.File("input.txt"),
                   "5 key 0xCD\n9 key 0xCD\n12 key 0xCB\n14 key 0x1B\n20 key 0xC7\n60 key 0x1A\n"
                   "61 key 0x1A\n62 key 0x1A\n100 key 0x39\n101 key 0x34\n110 key 0xCD\n120 key 0x39\n");
    const ProcessResult run = RunTarvane(dir, {"--port", "none", "--replay", "rec.txt", "--csv", "live.csv",
                                               "--input", "input.txt", "--ticks", "200"});
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    ASSERT_EQ(RunProcess(BuildProgram("tarvane-export"), {"rec.txt", "-o", "export.csv"}, dir.Path()).exitStatus, 0);
    const std::vector<std::string> exported = ReadLines(dir.File("export.csv"));
    const std::vector<std::string> live = ReadLines(dir.File("live.csv"));
    // Without enough rows the loop below would compare next to nothing and still pass.
    ASSERT_GT(live.size(), 20u);
    EXPECT_EQ(live[0], exported[0]);
    std::size_t backwards = 0;
    long previous = 0;
    for (std::size_t i = 1; i < live.size(); ++i) {
        // The first column is the frame's number, counted from 1. As exported[0] is the header,
        // frame n is exported[n]; the two range checks have to come before that index is used.
        const long frame = std::stol(Fields(live[i])[0]);
        ASSERT_GT(frame, 0);
        ASSERT_LT(static_cast<std::size_t>(frame), exported.size());
        EXPECT_EQ(live[i], exported[static_cast<std::size_t>(frame)]) << "row " << i;
        // A frame number that does not rise means a seek back took place: frames 5, 6, 3, 4 count
        // one. The first row cannot count, since previous starts at 0 and frame is above 0.
        backwards += frame <= previous ? 1 : 0;
        previous = frame;
    }
    EXPECT_GE(backwards, 2u) << "the seeks back did not happen";
}

// Live rows count the frames and ticks of the run; their model columns are those of the same
// frames exported.
TEST(LiveCsv, LiveRowsCarryTheFrameCountAndTheTickOfTheRun) {
    SensorLine sensor;
    TempDir dir;
    const std::vector<SensorReadings> frames = SampleFrames(5);
    ChildProcess program(BuildProgram("tarvane"),
                         {"--headless", "--port", sensor.SlavePath(), "--ticks", "40", "--csv", "live.csv"},
                         dir.Path());
    ASSERT_TRUE(sensor.SendAndAwaitRead(FrameBytes(frames))) << program.Output();
    const ChildExit exit = program.Wait(20.0);
    ASSERT_EQ(exit.exitStatus, 0) << program.Output();

    std::string recording;
    // The bytes sent to the live program are written again as a one-line recording, in decimal
    // with a space after each. Both programs thus work on the same input, and their model columns
    // can be compared as text.
    for (std::uint8_t byte : FrameBytes(frames)) recording += std::to_string(byte) + " ";
    WriteWholeFile(dir.File("rec.txt"), recording + "\n");
    ASSERT_EQ(RunProcess(BuildProgram("tarvane-export"), {"rec.txt", "-o", "export.csv"}, dir.Path()).exitStatus, 0);
    const std::vector<std::string> live = ReadLines(dir.File("live.csv"));
    const std::vector<std::string> exported = ReadLines(dir.File("export.csv"));
    ASSERT_EQ(live.size(), frames.size() + 1);
    ASSERT_EQ(exported.size(), live.size());
    EXPECT_EQ(live[0], exported[0]);
    const std::vector<std::string> header = Fields(live[0]);
    // If the column is missing, find returns the end and time equals header.size(). The assertion
    // after it stops the test before time is used as an index.
    const auto time = static_cast<std::size_t>(std::find(header.begin(), header.end(), "time_s") - header.begin());
    ASSERT_LT(time, header.size());
    long previousTick = 1;
    for (std::size_t row = 1; row < live.size(); ++row) {
        std::vector<std::string> fields = Fields(live[row]);
        std::vector<std::string> expected = Fields(exported[row]);
        ASSERT_EQ(fields.size(), expected.size());
        EXPECT_EQ(fields[0], std::to_string(row));
        const long tick = std::stol(fields[1]);
        // Equal ticks are allowed because several frames can be taken in during one tick; going
        // backwards is not.
        EXPECT_GE(tick, previousTick);
        EXPECT_LE(tick, 40);
        previousTick = tick;
        char seconds[32];
        // Time is counted from tick 1 as zero at 60 ticks a second, so tick 31 must read 0.5. The
        // number is formatted here to nine significant digits because the comparison is made on
        // text.
        std::snprintf(seconds, sizeof(seconds), "%.9g", static_cast<double>(tick - 1) / 60.0);
        EXPECT_EQ(fields[time], seconds);
        // The time column is taken out of both rows, since the live one follows the ticks of this
        // run. Starting at index 2 then leaves out the frame and tick columns, which were dealt
        // with above.
        fields.erase(fields.begin() + static_cast<std::ptrdiff_t>(time));
        expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(time));
        EXPECT_EQ(std::vector<std::string>(fields.begin() + 2, fields.end()),
                  std::vector<std::string>(expected.begin() + 2, expected.end()))
            << "row " << row;
    }
}

TEST(LiveCsv, AFileThatCannotBeCreatedStopsTheStart) {
    TempDir dir;
    const std::string recording = "1 2 3 \n";
    WriteWholeFile(dir.File("rec.txt"), recording);
    // Both files are given contents so that the comparison after the loop can show that no refused
    // start has truncated or changed them.
    WriteWholeFile(dir.File("accLogFile_do_not_touch.txt"), recording);  // an unsaved recording
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    // The "./" spellings show that the program's check does not rest on comparing the names as
    // typed. In the last case consoleLog.txt does not exist yet, as the loop makes sure after each
    // run, so that refusal cannot depend on finding the file.
    const Case cases[] = {
        {{"--csv", "missing/live.csv"}, "tarvane: cannot create missing/live.csv: No such file or directory\n"},
        {{"--replay", "rec.txt", "--csv", "./rec.txt"},
         "tarvane: --csv ./rec.txt is the recording to replay; it was left as it is\n"},
        {{"--csv", "./accLogFile_do_not_touch.txt"},
         "tarvane: --csv ./accLogFile_do_not_touch.txt is the program's own accLogFile_do_not_touch.txt; it was "
         "left as it is\n"},
        {{"--csv", "consoleLog.txt"},
         "tarvane: --csv consoleLog.txt is the program's own consoleLog.txt; it was left as it is\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {"--port", kNoPort, "--ticks", "3"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const ProcessResult run = RunTarvane(dir, arguments);
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_EQ(run.output, c.message);
        // A started run leaves a console log behind. Checking after each case also keeps the
        // directory free of it for the next one.
        EXPECT_FALSE(std::filesystem::exists(dir.File("consoleLog.txt"))) << "the program started";
    }
    EXPECT_EQ(ReadWholeFile(dir.File("rec.txt")), recording);
    EXPECT_EQ(ReadWholeFile(dir.File("accLogFile_do_not_touch.txt")), recording);
}

TEST(LiveCsv, AWriteThatFailsLaterIsSaidOnceAndTheRunGoesOn) {
    TempDir dir;
    WriteWholeFile(dir.File("rec.txt"), MixedRecording(3, 20));
    // /dev/full can be opened but refuses what is written to it, so the start succeeds and the
    // error turns up during the run.
    const ProcessResult run =
        RunTarvane(dir, {"--port", kNoPort, "--replay", "rec.txt", "--csv", "/dev/full", "--ticks", "30"});
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    const std::vector<std::string> lines = ReadLines(dir.File("consoleLog.txt"));
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Could not write /dev/full: No space left on device"), 1);
    // Should the message be missing, failure is the end iterator, the range is empty and the count
    // is 0, so the expectation fails without reading past the list. TimesTold is used because
    // repeated read errors are folded into one line.
    const auto failure = std::find(lines.begin(), lines.end(), "Could not write /dev/full: No space left on device");
    EXPECT_GT(TimesTold({failure, lines.end()}, "Serial Data Read Error: 9"), 0u) << "the ticks went on after the failure";
}

TEST(LiveCsv, AReaderThatGoesAwayIsSaidOnceAndTheRunGoesOn) {
    TempDir dir;
    std::string recording;
    for (int line = 0; line < 20; ++line) recording += "1 236 236 233 236 235 232 174 176 \n";
    WriteWholeFile(dir.File("rec.txt"), recording);
    const std::string rows = dir.File("rows");
    ASSERT_EQ(::mkfifo(rows.c_str(), 0600), 0);
    // A consumer that quits at once, as `head` does once it has read enough.
    std::thread consumer([&rows] {
        const int fd = ::open(rows.c_str(), O_RDONLY);
        if (fd >= 0) ::close(fd);
    });
    // Not --fast: the ticks go on long after the consumer has gone.
    const ProcessResult run =
        RunProcess(BuildProgram("tarvane"),
                   {"--headless", "--port", kNoPort, "--replay", "rec.txt", "--csv", "rows", "--ticks", "30"},
                   dir.Path());
    // Frees the consumer, should the program never have opened the rows.
    const int unblock = ::open(rows.c_str(), O_WRONLY | O_NONBLOCK);
    // With no reader at the FIFO the non-blocking open fails, so a negative descriptor is the
    // usual outcome here and needs no handling.
    if (unblock >= 0) ::close(unblock);
    // The join has to come before the first assertion that can leave the test, because destroying
    // a std::thread that is still joinable terminates the whole test program.
    consumer.join();
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    const std::vector<std::string> lines = ReadLines(dir.File("consoleLog.txt"));
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Could not write rows: Broken pipe"), 1);
    const auto failure = std::find(lines.begin(), lines.end(), "Could not write rows: Broken pipe");
    EXPECT_GT(TimesTold({failure, lines.end()}, "Serial Data Read Error: 9"), 0u) << "the ticks went on after the failure";
}

// A reader of the rows that opens its end and then reads nothing, until Drain.
class StalledReader {
public:
    // The FIFO is made before the thread starts, as the thread opens it by name, and a failure
    // throws while there is no thread to join. The open blocks until a writer comes, so doing it
    // here would hang the test before the program is launched. The thread holds this, which suits
    // a class that can be neither copied nor moved.
    explicit StalledReader(const std::string& fifo) : path(fifo) {
        if (::mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("no FIFO");
        opener = std::thread([this] { fd = ::open(path.c_str(), O_RDONLY); });
    }
    ~StalledReader() {
        const int unblock = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);  // should nobody have opened it
        if (unblock >= 0) ::close(unblock);
        // Joining first ensures that the thread has finished with fd before it is tested and
        // closed. The open above releases a thread still waiting for a writer; without it this
        // join could block for good.
        opener.join();
        if (fd >= 0) ::close(fd);
    }
    // The rows that reached the FIFO, once the writer has gone.
    std::vector<std::string> Drain() {
        std::string text;
        char chunk[4096];
        // The read returns 0 when the FIFO is empty and its last writer has closed, so with a
        // writer still attached this loop would wait. If fd is still -1, nothing is read and no
        // rows are returned.
        for (ssize_t count; fd >= 0 && (count = ::read(fd, chunk, sizeof chunk)) > 0;) text.append(chunk, count);
        std::vector<std::string> rows;
        std::istringstream lines(text);
        for (std::string row; std::getline(lines, row);) rows.push_back(row);
        return rows;
    }

private:
    std::string path;
    // Stays -1 until the open in the opener thread returns, and also if that open fails.
    int fd = -1;
    std::thread opener;
};

// The reader stalls: the tick goes on, the rows that find the queue full are dropped and
// counted, and the program ends when it is told to.
TEST(LiveCsv, AReaderThatStallsHoldsNoTickAndTheDroppedRowsAreCounted) {
    TempDir dir;
    std::string line;
    // A line holds 28 frames and is played in one tick, so 400 lines ask for 11,200 rows, far
    // faster than a reader that takes nothing can accept.
    for (std::uint8_t byte : FrameBytes(SampleFrames(28))) line += std::to_string(byte) + " ";
    constexpr int kLines = 400;
    std::string recording;
    for (int i = 0; i < kLines; ++i) recording += line + "\n";
    WriteWholeFile(dir.File("rec.txt"), recording);
    StalledReader reader(dir.File("rows"));
    const ProcessResult run = RunTarvane(
        dir, {"--port", kNoPort, "--replay", "rec.txt", "--csv", "rows", "--ticks", std::to_string(kLines + 5)});
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    const std::vector<std::string> lines = ReadLines(dir.File("consoleLog.txt"));
    // The console must show all 11,200 frames although the rows are being dropped: the two outputs
    // do not wait for each other.
    EXPECT_EQ(FrameLinesOf(lines).size(), 28u * kLines) << "the console stopped with the rows";
    const auto said = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
        // The count in the middle of the message depends on timing, so the test fixes the words
        // before and after it and leaves the number open.
        return l.starts_with("The reader of rows is not keeping up: ");
    });
    ASSERT_NE(said, lines.end());
    EXPECT_TRUE(said->ends_with(" rows dropped so far, the file is incomplete")) << *said;
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.starts_with("The reader of rows"); }),
              1);
    // The program has exited by now, so its end of the FIFO is closed and Drain comes to an end.
    // The rows it returns are those the FIFO still held.
    const std::vector<std::string> rows = reader.Drain();
    EXPECT_LT(rows.size(), 28u * kLines);
}

// Live, with the rows' reader stalled: the recording and the console keep every tick's lines,
// so that a kill loses nothing the finished ticks took in.
TEST(LiveCsv, AReaderThatStallsHoldsNeitherTheRecordingNorTheConsole) {
    SensorLine sensor;
    TempDir dir;
    // The FIFO has to exist before the program starts, or --csv would create an ordinary file of
    // that name and nothing would stall.
    StalledReader reader(dir.File("rows"));
    // A click on the button that starts recording: pressed in tick 1, released in tick 2, when it
    // takes effect.
    WriteWholeFile(dir.File("input.txt"), "1 mouse 55 738\n1 down 0\n2 up 0\n");
    ChildProcess program(BuildProgram("tarvane"),
                         {"--headless", "--port", sensor.SlavePath(), "--input", "input.txt", "--ticks", "100000",
                          "--csv", "rows"},
                         dir.Path());
    // The working file appears once the click has started the recording. Frames sent before that
    // would be missing from it, and the comparison at the end would fail.
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(dir.File("accLogFile_do_not_touch.txt")); }, 10.0));
    // Far more rows than the FIFO holds.
    const std::vector<SensorReadings> frames = SampleFrames(600);
    // The slices take 100 frames at a time, so the number of frames has to stay a multiple of 100
    // or the last slice would run past the end.
    for (std::size_t at = 0; at < frames.size(); at += 100) {
        ASSERT_TRUE(sensor.SendAndAwaitRead(FrameBytes({frames.begin() + at, frames.begin() + at + 100})));
    }
    // The result is kept and asserted after the kill, so that the program is stopped and waited
    // for even when the lines did not appear in time.
    const bool allShown = AwaitFrameLines(dir.File("consoleLog.txt"), frames.size());
    // SIGKILL cannot be caught, so the program gets no chance to flush or close anything. What the
    // files hold afterwards is what it had already handed to the system.
    program.Signal(SIGKILL);
    program.Wait(10.0);
    ASSERT_TRUE(allShown) << FrameLinesOf(ReadLines(dir.File("consoleLog.txt"))).size() << " of " << frames.size();
    std::string recorded;
    // Where the recording breaks its lines depends on which tick took in which bytes. Each byte
    // carries its own space, so joining the lines without a separator gives back the stream as it
    // was sent.
    for (const std::string& record : ReadLines(dir.File("accLogFile_do_not_touch.txt"))) recorded += record;
    std::string sent;
    for (std::uint8_t byte : FrameBytes(frames)) sent += std::to_string(byte) + " ";
    EXPECT_EQ(recorded, sent);
}

}  // namespace
