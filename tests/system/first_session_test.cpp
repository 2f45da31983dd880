// What a first session relies on, from outside: the port chosen in the window is used at the
// next start unless --port names another, a start without settings is the start as it always
// was, and a recording shows that it runs and says where it was saved.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "support/child_process.h"
#include "support/png_image.h"
#include "support/process.h"
#include "support/sensor_line.h"

namespace {

// A run with the settings in `configHome`, on the port the arguments name or the settings give.
ProcessResult RunWithSettings(const TempDir& dir, const std::string& configHome, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"--headless", "--fast", "--ticks", "3"});
    return RunProcess(BuildProgram("tarvane"), arguments, dir.Path(), 60.0, {"XDG_CONFIG_HOME=" + configHome});
}

std::string ThirdConsoleLine(const TempDir& dir) {
    const std::vector<std::string> lines = ReadLines(dir.File("consoleLog.txt"));
    return lines.size() > 2 ? lines[2] : std::string();
}

TEST(FirstSession, TheRememberedPortOpensUnlessAnotherIsNamed) {
    SensorLine sensor;
    TempDir config;
    std::filesystem::create_directories(config.File("tarvane"));
    WriteWholeFile(config.File("tarvane/tarvane.conf"), "port=" + sensor.SlavePath() + "\n");
    struct Case {
        std::vector<std::string> arguments;
        std::string third;
    };
    const Case cases[] = {
        {{}, sensor.SlavePath() + " Configured Correctly."},
        {{"--port", "remembered"}, sensor.SlavePath() + " Configured Correctly."},
        {{"--port", "/dev/no-such-port"}, "/dev/no-such-port Configuration Error: 2"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const ProcessResult run = RunWithSettings(dir, config.Path(), c.arguments);
        ASSERT_EQ(run.exitStatus, 0) << run.output;
        EXPECT_EQ(ThirdConsoleLine(dir), c.third) << run.output;
    }
    EXPECT_EQ(ReadWholeFile(config.File("tarvane/tarvane.conf")), "port=" + sensor.SlavePath() + "\n")
        << "a start only reads the settings";
}

// The tag's amber text under the axes inset.
int TagPixels(const std::string& screenshot) {
    PngImage shot;
    std::string error;
    if (!ReadPng(screenshot, shot, error)) return -1;
    int amber = 0;
    for (int y = 102; y < 120; ++y) {
        for (int x = 380; x < 508; ++x) amber += shot.At(x, y) == Color{255, 220, 110} ? 1 : 0;
    }
    return amber;
}

// Remembered or asked for with --demo, the simulator is the port and the window says so.
TEST(FirstSession, ARememberedSimulatorStartsAsDemoDoesAndIsTaggedSimulated) {
    TempDir config;
    std::filesystem::create_directories(config.File("tarvane"));
    WriteWholeFile(config.File("tarvane/tarvane.conf"), "port=simulated\n");
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{}, std::vector<std::string>{"--demo"}}) {
        TempDir dir;
        std::vector<std::string> withShot = arguments;
        withShot.insert(withShot.end(), {"--screenshot", "shot.png"});
        const ProcessResult run = RunWithSettings(dir, config.Path(), withShot);
        ASSERT_EQ(run.exitStatus, 0) << run.output;
        EXPECT_TRUE(ThirdConsoleLine(dir).starts_with("/dev/pts/")) << ThirdConsoleLine(dir);
        EXPECT_TRUE(ThirdConsoleLine(dir).ends_with(" Configured Correctly.")) << ThirdConsoleLine(dir);
        EXPECT_GT(TagPixels(dir.File("shot.png")), 20) << "no SIMULATED SENSOR tag";
    }
    TempDir dir;
    ASSERT_EQ(RunWithSettings(dir, config.Path(), {"--port", "/dev/no-such-port", "--screenshot", "shot.png"}).exitStatus, 0);
    EXPECT_EQ(TagPixels(dir.File("shot.png")), 0) << "a tag without the simulator";
}

// Without settings (none there, or none readable) the start is the one there always was: COM1,
// whatever the machine has behind it.
TEST(FirstSession, WithoutSettingsTheStartOpensCom1AsAlways) {
    TempDir config;
    TempDir dir;
    ProcessResult run = RunWithSettings(dir, config.Path(), {});
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    const std::vector<std::string> plain = ReadLines(dir.File("consoleLog.txt"));
    ASSERT_GE(plain.size(), 3u);
    EXPECT_TRUE(plain[2].starts_with("COM1 ")) << plain[2];
    EXPECT_FALSE(std::filesystem::exists(config.File("tarvane"))) << "a start writes no settings";

    std::filesystem::create_directories(config.File("tarvane/tarvane.conf"));  // a folder where the file would be
    TempDir unreadable;
    run = RunWithSettings(unreadable, config.Path(), {});
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    const std::string said = "Could not read the settings in " + config.File("tarvane/tarvane.conf") +
                             ": Is a directory; starting without them.";
    std::vector<std::string> lines = ReadLines(unreadable.File("consoleLog.txt"));
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[2], said);
    lines.erase(lines.begin() + 2);
    EXPECT_EQ(lines, plain) << "said once, and the start as without settings";
    EXPECT_NE(run.output.find("tarvane: " + said), std::string::npos) << run.output;
}

// On a pseudo-terminal: five frames come while recording; the save says how long, how many
// frames and where. Start Log acts at tick 3 and Save Log at tick 181, so the take is 178 ticks.
TEST(FirstSession, ASavedRecordingSaysItsTimeFramesAndPlace) {
    SensorLine sensor;
    TempDir dir;
    const std::string saved = dir.File("take one.txt");
    WriteWholeFile(dir.File("input.txt"), "2 mouse 55 738\n2 down 0\n3 up 0\n180 dialog " + saved +
                                              "\n180 mouse 155 738\n180 down 0\n181 up 0\n");
    ChildProcess program(BuildProgram("tarvane"),
                         {"--headless", "--port", sensor.SlavePath(), "--input", "input.txt", "--ticks", "200"},
                         dir.Path());
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(dir.File("accLogFile_do_not_touch.txt")); }, 10.0))
        << program.Output();
    const std::vector<SensorReadings> frames = SampleFrames(5);
    ASSERT_TRUE(sensor.SendAndAwaitRead(FrameBytes(frames)));
    ASSERT_TRUE(AwaitFrameLines(dir.File("consoleLog.txt"), frames.size()));
    const ChildExit exit = program.Wait(20.0);
    ASSERT_EQ(exit.exitStatus, 0) << program.Output();
    const std::vector<std::string> lines = ReadLines(dir.File("consoleLog.txt"));
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Saved 2.9 s (5 frames) to " + saved), 1) << lines.back();
    const std::string copy = ReadWholeFile(saved);
    EXPECT_EQ(std::count(copy.begin(), copy.end(), ' '), std::ptrdiff_t(FrameBytes(frames).size())) << "one space a byte";
}

// While recording, the bar's place shows the red dot and the take's numbers.
TEST(FirstSession, ARecordingInProgressShowsItsBar) {
    TempDir dir;
    WriteWholeFile(dir.File("input.txt"), "2 mouse 55 738\n2 down 0\n3 up 0\n");
    const ProcessResult run =
        RunProcess(BuildProgram("tarvane"),
                   {"--headless", "--fast", "--port", "/dev/no-such-port", "--input", "input.txt", "--ticks", "70",
                    "--screenshot", "shot.png"},
                   dir.Path());
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    PngImage shot;
    std::string error;
    ASSERT_TRUE(ReadPng(dir.File("shot.png"), shot, error)) << error;
    int red = 0;
    int light = 0;
    for (int y = 676; y < 696; ++y) {
        for (int x = 10; x < 502; ++x) {
            const Color c = shot.At(x, y);
            if (c.r > 200 && c.g < 80 && c.b < 80) ++red;
            if (c.r > 180 && c.g > 180 && c.b > 180) ++light;
        }
    }
    EXPECT_GT(red, 40) << "no red dot";
    EXPECT_GT(light, 100) << "no text";
}

}  // namespace
