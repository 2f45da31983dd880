/*
 * Runs the sensor simulator as a child process and checks its command line, the recordings it
 * writes and the bytes it streams. Recordings are read back by ReadRecording and live streams by
 * ReadFrames; both pass the bytes through FrameDecoder and turn the frames into Readings for
 * comparison. The live tests put a pseudo-terminal between the simulator and the reader. Expected
 * sizes follow from the line: 9600 baud carry 960 bytes a second, and a frame takes 9 bytes with
 * its sync byte and 8 without.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <csignal>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "sensor/frame_decoder.h"
#include "sensor/serial_port.h"
#include "sensor/simulated_sensor.h"
#include "support/child_process.h"
#include "support/process.h"
#include "support/pseudo_terminal.h"

namespace {

using namespace std::chrono_literals;

const std::string simulator = BuildProgram("tarvane-sensor-sim");

using Readings = std::array<int, 6>;
// What the still motion reads without noise: x, y and z of the first accelerometer, then of the
// second.
const Readings atRest{748, 748, 1000, 748, 748, 1000};

Readings ReadingsOf(const SensorFrame& f) {
    return {static_cast<int>(f.accel1.x), static_cast<int>(f.accel1.y), static_cast<int>(f.accel1.z),
            static_cast<int>(f.accel2.x), static_cast<int>(f.accel2.y), static_cast<int>(f.accel2.z)};
}

// lines keeps the values as they stand in the file, frames what the decoder made of them in
// sequence, and bytes is the total over the lines.
struct Recording {
    std::vector<std::vector<int>> lines;
    std::vector<Readings> frames;
    std::size_t bytes = 0;
};

// Reads a recording file line by line, checking its format, and decodes its bytes.
Recording ReadRecording(const std::string& path) {
    Recording recording;
    // One decoder serves the whole file, since a frame can begin on one line and end on the next:
    // at 450 bytes a second a line holds 7 or 8 of a frame's 9 bytes.
    FrameDecoder decoder;
    SensorFrame frame;
    for (const std::string& line : ReadLines(path)) {
        EXPECT_TRUE(!line.empty() && line.back() == ' ') << "'" << line << "'";
        std::istringstream values(line);
        std::vector<int>& parsed = recording.lines.emplace_back();
        // Reading into an int takes the digits as a number and lets a value above 255 show itself
        // before the conversion to a byte.
        for (int value; values >> value;) {
            EXPECT_TRUE(value >= 0 && value <= 255) << value;
            parsed.push_back(value);
            if (decoder.Feed(static_cast<std::uint8_t>(value), frame)) recording.frames.push_back(ReadingsOf(frame));
        }
        // The loop ends at something that is not a number as well as at the end of the line; eof
        // tells the two apart.
        EXPECT_TRUE(values.eof()) << "'" << line << "'";
        recording.bytes += parsed.size();
    }
    return recording;
}

struct BadCommandLine {
    std::vector<std::string> arguments;
    std::string message;
};

TEST(SensorSimulator, RefusesBadCommandLinesWithStatus2) {
    // The rate limits are 960 / 9 = 106.67, so 106 with the sync byte, and 960 / 8 = 120 without.
    // A year has 31536000 s, so at 0.1 frames/s at most 3153600 frames fit, and the case with one
    // more is refused. Some cases give just a part of the message, since it is searched for
    // anywhere in the output.
    const BadCommandLine cases[] = {
        {{"--pty", "--bogus"}, "unknown option '--bogus'"},
        {{}, "choose an output: --pty, --device PATH or --recording FILE"},
        {{"--pty", "--device", "/dev/null"}, "choose one output"},
        {{"--pty", "--rate", "200"}, "--rate 200 is more than 9600 baud can carry: at most 106 frames/s"},
        {{"--pty", "--rate", "107"}, "at most 106 frames/s"},
        {{"--pty", "--no-sync", "--rate", "121"}, "at most 120 frames/s"},
        {{"--pty", "--rate"}, "--rate needs a value"},
        {{"--pty", "--rate", "fast"},
         "--rate wants a number of frames per second from 0.1 to 106 (120 with --no-sync), not 'fast'"},
        {{"--pty", "--rate", "0"}, "--rate wants a number of frames per second from 0.1"},
        {{"--pty", "--rate", "1e-10"}, "not '1e-10'"},
        {{"--pty", "--rate", "0.09"}, "not '0.09'"},
        {{"--pty", "--rate", "nan"}, "not 'nan'"},
        {{"--pty", "--rate", "inf"}, "not 'inf'"},
        {{"--pty", "--seconds", "-1"}, "--seconds wants a number of seconds above 0 and at most 31536000 (a year), not '-1'"},
        {{"--pty", "--seconds", "0"}, "--seconds wants a number of seconds above 0"},
        {{"--pty", "--seconds", "1e300"}, "not '1e300'"},
        {{"--pty", "--seconds", "31536001"}, "not '31536001'"},
        {{"--pty", "--seconds", "nan"}, "not 'nan'"},
        {{"--pty", "--seconds", "-inf"}, "not '-inf'"},
        {{"--pty", "--frames", "2.5"}, "--frames wants a whole number above 0"},
        {{"--pty", "--frames", "99999999999999999999"}, "--frames wants a whole number above 0 (at most a year of frames)"},
        {{"--pty", "--frames", "3153601", "--rate", "0.1"},
         "--frames 3153601 at 0.1 frames/s last more than a year: at most 3153600 frames"},
        {{"--pty", "--noise", "nan"}, "--noise wants a number of counts from 0 to 1023, not 'nan'"},
        {{"--pty", "--noise", "inf"}, "not 'inf'"},
        {{"--pty", "--seed", "-1"}, "--seed wants a whole number from 0 to 18446744073709551615"},
        {{"--pty", "--seed", "18446744073709551616"}, "not '18446744073709551616'"},
        {{"--pty", "--seconds", "1", "--frames", "3"}, "give --seconds or --frames, not both"},
        {{"--pty", "--motion", "dance"}, "unknown motion 'dance' (choose still or wave)"},
        {{"--pty", "--noise", "-1"}, "--noise wants a number of counts"},
        {{"--pty", "--seed", "x"}, "--seed wants a whole number"},
        {{"--recording", "out.txt"}, "--recording needs --seconds or --frames"},
    };
    TempDir dir;
    for (const BadCommandLine& c : cases) {
        const ProcessResult result = RunProcess(simulator, c.arguments, dir.Path(), 10);
        EXPECT_EQ(result.exitStatus, 2) << c.message;
        EXPECT_NE(result.output.find(c.message), std::string::npos) << result.output;
    }
}

// The accepted side of the limits that the test above probes with 107 and 121.
TEST(SensorSimulator, AcceptsTheFastestRatesTheLineCarries) {
    TempDir dir;
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--rate", "106"}, {"--rate", "120", "--no-sync"}}) {
        std::vector<std::string> all{"--recording", dir.File("r.txt"), "--frames", "3"};
        all.insert(all.end(), arguments.begin(), arguments.end());
        const ProcessResult result = RunProcess(simulator, all, dir.Path(), 10);
        EXPECT_EQ(result.exitStatus, 0) << result.output;
    }
    const ProcessResult help = RunProcess(simulator, {"--help"}, dir.Path(), 10);
    EXPECT_EQ(help.exitStatus, 0);
    EXPECT_NE(help.output.find("Usage: tarvane-sensor-sim"), std::string::npos);
}

TEST(SensorSimulator, WritesARecordingThatDecodesIntoItsFrames) {
    TempDir dir;
    const std::string file = dir.File("wave.txt");
    const ProcessResult result = RunProcess(
        simulator, {"--recording", file, "--seconds", "2", "--rate", "50", "--seed", "5"}, dir.Path(), 30);
    ASSERT_EQ(result.exitStatus, 0) << result.output;
    const Recording recording = ReadRecording(file);
    // 2 s at 50 frames/s make 100 frames, and at 9 bytes each 900 bytes.
    EXPECT_EQ(recording.frames.size(), 100u);
    EXPECT_EQ(recording.bytes, 900u);
    // 450 bytes/s reach every 1/60 s tick: 120 lines of 7 or 8 bytes.
    EXPECT_EQ(recording.lines.size(), 120u);
    for (const std::vector<int>& line : recording.lines) EXPECT_LE(line.size(), 9u);
    for (const Readings& frame : recording.frames) {
        for (const int reading : frame) EXPECT_TRUE(reading >= 400 && reading <= 1100) << reading;
    }
    EXPECT_NE(recording.frames.front(), recording.frames.back()) << "the wave moves the arm";
}

// By default the frames follow each other as closely as 9600 baud allows, so every 1/60 s tick
// takes in bytes and a recording made from the stream has a line for every tick.
TEST(SensorSimulator, SendsAtTheLineRateByDefault) {
    // Both streams fill 3 s with 3 * 960 = 2880 bytes: 320 frames of 9 bytes or 360 of 8.
    const struct {
        std::vector<std::string> extra;
        std::size_t frames;
        std::size_t bytes;
    } cases[] = {{{}, 320, 2880}, {{"--no-sync"}, 360, 2880}};
    for (const auto& c : cases) {
        TempDir dir;
        const std::string file = dir.File("line.txt");
        std::vector<std::string> arguments = {"--recording", file, "--seconds", "3", "--motion", "still"};
        arguments.insert(arguments.end(), c.extra.begin(), c.extra.end());
        const ProcessResult result = RunProcess(simulator, arguments, dir.Path(), 30);
        ASSERT_EQ(result.exitStatus, 0) << result.output;
        const Recording recording = ReadRecording(file);
        EXPECT_EQ(recording.bytes, c.bytes) << c.frames;
        EXPECT_EQ(recording.lines.size(), 180u) << c.frames;
        // 2880 bytes over 180 ticks leave 16 for each line.
        for (const std::vector<int>& line : recording.lines) EXPECT_EQ(line.size(), 16u);
        // For the stream without sync bytes the decoded frames are not counted; its byte total is
        // checked above.
        if (c.extra.empty()) {
            EXPECT_EQ(recording.frames.size(), c.frames);
        }
    }
}

TEST(SensorSimulator, RecordsStillnessWithoutSyncAsRestReadings) {
    TempDir dir;
    const std::string file = dir.File("still.txt");
    const ProcessResult result = RunProcess(
        simulator, {"--recording", file, "--frames", "30", "--motion", "still", "--noise", "0", "--no-sync"},
        dir.Path(), 30);
    ASSERT_EQ(result.exitStatus, 0) << result.output;
    const Recording recording = ReadRecording(file);
    // 30 frames of 8 bytes make 240. Stillness and zero noise leave no variation, so each decoded
    // frame must equal the rest readings exactly.
    EXPECT_EQ(recording.bytes, 240u);
    EXPECT_EQ(recording.frames, std::vector<Readings>(30, atRest));
}

TEST(SensorSimulator, StreamsToADeviceAsRawBytes) {
    PseudoTerminal pty;
    TempDir dir;
    const ProcessResult result = RunProcess(
        simulator, {"--device", pty.SlavePath(), "--frames", "4", "--rate", "100", "--motion", "still", "--noise", "0"},
        dir.Path(), 10);
    ASSERT_EQ(result.exitStatus, 0) << result.output;
    std::vector<std::uint8_t> expected;
    // 748 is 0x2EC and 1000 is 0x3E8, so their high bits are 10 and 11. The first four readings
    // give 10 10 11 10 = 0xAE, the last two 10 11 followed by four zero bits = 0xB0.
    for (int frame = 0; frame < 4; ++frame) {
        // 748, 748, 1000, 748, 748, 1000: low bytes, then the high bits packed in two bytes.
        expected.insert(expected.end(), {FrameDecoder::SYNC, 0xEC, 0xEC, 0xE8, 0xEC, 0xEC, 0xE8, 0xAE, 0xB0});
    }
    EXPECT_EQ(pty.Receive(), expected);
}

TEST(SensorSimulator, StreamsOnlyToACharacterDeviceAndLeavesAnythingElseAlone) {
    TempDir dir;
    WriteWholeFile(dir.File("plain.txt"), "keep me\n");
    std::filesystem::create_directory(dir.File("folder"));
    // An ordinary open of a FIFO for writing waits until a reader comes, and none does here, so a
    // simulator that simply opened it would hang.
    ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
    const std::pair<const char*, const char*> cases[] = {
        {"plain.txt", "plain.txt is a regular file"},
        {"folder", "folder is a folder"},
        {"fifo", "fifo is a FIFO"},
        {"missing", "missing: No such file or directory"},
    };
    for (const auto& [name, reason] : cases) {
        const ProcessResult result =
            RunProcess(simulator, {"--device", dir.File(name), "--frames", "3"}, dir.Path(), 10);
        EXPECT_EQ(result.exitStatus, 2) << name << ": " << result.output;
        EXPECT_NE(result.output.find(reason), std::string::npos) << result.output;
    }
    EXPECT_EQ(ReadWholeFile(dir.File("plain.txt")), "keep me\n");
}

// A signal ends a recording between frames: the file holds whole frames on whole lines.
TEST(SensorSimulator, ARecordingStoppedByASignalIsComplete) {
    for (const int signalNumber : {SIGTERM, SIGINT}) {
        TempDir dir;
        const std::string file = dir.File("year.txt");
        // A recording of a year cannot finish during the test, so it is the signal that has to end
        // it.
        ChildProcess writer(simulator, {"--recording", file, "--seconds", "31536000", "--rate", "100"},
                            dir.Path());
        const auto writing = [&] {
            std::error_code error;
            // On an error file_size returns the largest value, which would pass the comparison, so
            // the error is checked as well; the file may not exist yet at the first calls.
            return std::filesystem::file_size(file, error) > 65536 && !error;
        };
        ASSERT_TRUE(WaitUntil(writing, 10)) << writer.Output();
        writer.Signal(signalNumber);
        const ChildExit end = writer.Wait(5);
        ASSERT_FALSE(end.timedOut) << "signal " << signalNumber;
        EXPECT_EQ(end.exitStatus, 0) << writer.Output();
        const std::string text = ReadWholeFile(file);
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text.back(), '\n');
        const Recording recording = ReadRecording(file);
        // At 9 bytes a frame a remainder would be part of a frame, and the equal count below shows
        // that the decoder accepted each group of 9.
        EXPECT_EQ(recording.bytes % 9, 0u) << "a frame cut short";
        EXPECT_EQ(recording.frames.size(), recording.bytes / 9);
    }
}

// Reads the port until `wanted` frames have come, for at most a few seconds.
std::vector<Readings> ReadFrames(SerialPort& port, std::size_t wanted) {
    std::vector<Readings> frames;
    FrameDecoder decoder;
    SensorFrame frame;
    // The time limit keeps a silent simulator from hanging the test. Fewer frames than wanted may
    // come back, so callers check what they got.
    const auto giveUp = std::chrono::steady_clock::now() + 5s;
    while (frames.size() < wanted && std::chrono::steady_clock::now() < giveUp) {
        std::uint8_t buffer[256];
        std::uint32_t count = 0;
        // A failed read ends the wait early, and the frames gathered so far are returned.
        if (port.Read(buffer, count) != S_OK) break;
        for (std::uint32_t i = 0; i < count; ++i) {
            if (decoder.Feed(buffer[i], frame)) frames.push_back(ReadingsOf(frame));
        }
        std::this_thread::sleep_for(5ms);
    }
    return frames;
}

bool EndsWithin(SimulatedSensor& sensor, std::chrono::milliseconds limit) {
    const auto giveUp = std::chrono::steady_clock::now() + limit;
    // The state is checked before the clock, so a sensor found to have ended counts as ended even
    // when the limit has just passed.
    while (sensor.StillRunning()) {
        if (std::chrono::steady_clock::now() >= giveUp) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

TEST(SensorSimulator, StreamsLiveFramesIntoAPseudoTerminalAndStopsWhenTheReaderLeaves) {
    SimulatedSensor sensor;
    ASSERT_TRUE(sensor.Start(simulator, {"--motion", "still", "--noise", "0", "--rate", "100"}))
        << sensor.ErrorText();
    SerialPort port;
    ASSERT_EQ(port.Open(sensor.DevicePath()), S_OK);
    // One read may bring more frames than asked for on a busy machine; the first five count.
    std::vector<Readings> frames = ReadFrames(port, 5);
    ASSERT_GE(frames.size(), 5u);
    frames.resize(5);
    EXPECT_EQ(frames, std::vector<Readings>(5, atRest));
    // Closing the port is what the simulator must notice: the test does not call Stop before the
    // check, so the program has to end on its own.
    port.Close();
    EXPECT_TRUE(EndsWithin(sensor, 3s));
}

TEST(SensorSimulator, ReadsFailWhenTheSimulatorStops) {
    SimulatedSensor sensor;
    ASSERT_TRUE(sensor.Start(simulator)) << sensor.ErrorText();
    SerialPort port;
    ASSERT_EQ(port.Open(sensor.DevicePath()), S_OK);
    // A frame has to arrive first, so that the failure below comes from stopping and not from a
    // stream that did not start.
    EXPECT_FALSE(ReadFrames(port, 1).empty());
    sensor.Stop();
    std::uint8_t buffer[256];
    std::uint32_t count = 0;
    HResult result = S_OK;
    // The loop drains what was still waiting; the bound of 100 reads keeps it finite if no failure
    // comes.
    for (int read = 0; read < 100 && result == S_OK; ++read) result = port.Read(buffer, count);
    EXPECT_EQ(result, E_FAIL) << "bytes still waiting are delivered first, then the hang-up shows";
}

}  // namespace
