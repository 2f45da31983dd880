// What scripts/start.sh starts the program on, run in a copy of the tree whose installer and
// build do nothing and whose program only lists the ports it is given and keeps its arguments.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/process.h"

namespace {

const char* const kOneAdapter = "/dev/ttyUSB0 (USB: FTDI, FT232R USB UART)\n/dev/ttyS0\n";
const char* const kTwoAdapters = "/dev/ttyUSB0 (USB)\n/dev/ttyUSB1 (USB)\n";
const char* const kNoAdapter = "/dev/ttyS0\n";

void WriteProgram(const std::string& path, const std::string& text) {
    WriteWholeFile(path, text);
    ASSERT_EQ(chmod(path.c_str(), 0755), 0) << path;
}

struct StartCase {
    const char* name;
    const char* ports;         // what --list-ports prints
    const char* settings;      // the settings file, or null for none
    std::vector<std::string> arguments;
    std::vector<std::string> started;  // the program's arguments
    const char* said;                  // the script's line, or empty for none
};

void PrintTo(const StartCase& start, std::ostream* out) { *out << start.name; }

class StartScript : public testing::TestWithParam<StartCase> {};

TEST_P(StartScript, StartsTheProgramOnTheChosenPort) {
    const StartCase& start = GetParam();
    TempDir tree;
    ASSERT_EQ(mkdir(tree.File("scripts").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(tree.File("build").c_str(), 0755), 0);
    WriteProgram(tree.File("scripts/start.sh"), ReadWholeFile(TARVANE_SOURCE_DIR "/scripts/start.sh"));
    WriteProgram(tree.File("scripts/install-deps.sh"), "#!/bin/sh\n");
    WriteProgram(tree.File("scripts/build.sh"), "#!/bin/sh\n");
    WriteProgram(tree.File("build/tarvane"),
                 "#!/bin/sh\n"
                 "here=$(dirname \"$0\")\n"
                 "if [ \"$1\" = --list-ports ]; then cat \"$here/ports.txt\"; exit 0; fi\n"
                 "printf '%s\\n' \"$@\" > \"$here/started.txt\"\n");
    WriteWholeFile(tree.File("build/ports.txt"), start.ports);
    TempDir config;
    if (start.settings != nullptr) {
        ASSERT_EQ(mkdir(config.File("tarvane").c_str(), 0755), 0);
        WriteWholeFile(config.File("tarvane/tarvane.conf"), start.settings);
    }

    const ProcessResult result = RunProcess(tree.File("scripts/start.sh"), start.arguments, tree.Path(), 30.0,
                                            {"XDG_CONFIG_HOME=" + config.Path()});
    ASSERT_EQ(result.exitStatus, 0) << result.output;
    EXPECT_EQ(ReadLines(tree.File("build/started.txt")), start.started);
    if (*start.said == '\0') {
        EXPECT_EQ(result.output.find("start.sh:"), std::string::npos) << result.output;
    } else {
        EXPECT_NE(result.output.find(start.said), std::string::npos) << result.output;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ports, StartScript,
    testing::Values(
        StartCase{"OneAdapter", kOneAdapter, nullptr, {}, {"--port", "auto"},
                  "start.sh: starting on the sensor: /dev/ttyUSB0 (USB: FTDI, FT232R USB UART)"},
        StartCase{"TwoAdapters", kTwoAdapters, nullptr, {"--reconnect"}, {"--demo", "--reconnect"},
                  "start.sh: starting on the simulated sensor (2 USB serial adapters found, not one)"},
        StartCase{"NoAdapter", kNoAdapter, "# nothing chosen yet\nport=\n", {}, {"--demo"},
                  "start.sh: starting on the simulated sensor (0 USB serial adapters found, not one)"},
        // Remembered: the program is asked to open what it remembers, whatever is plugged in.
        StartCase{"RememberedOverTwoAdapters", kTwoAdapters, "port=/dev/ttyUSB1\n", {"--reconnect"},
                  {"--port", "remembered", "--reconnect"},
                  "start.sh: starting on the port chosen last in the window: /dev/ttyUSB1"},
        StartCase{"RememberedOverOneAdapter", kOneAdapter, " port = /dev/ttyS0 \r\n", {},
                  {"--port", "remembered"},
                  "start.sh: starting on the port chosen last in the window: /dev/ttyS0"},
        StartCase{"RememberedSimulator", kNoAdapter, "port=/dev/ttyS1\nport=simulated\n", {},
                  {"--port", "remembered"}, "start.sh: starting on the port chosen last in the window: simulated"},
        StartCase{"ForgottenAgain", kOneAdapter, "port=/dev/ttyS1\nport=\n", {}, {"--port", "auto"},
                  "start.sh: starting on the sensor:"},
        // A port named, or the simulator asked for, is the user's choice over the remembered one.
        StartCase{"PortGiven", kOneAdapter, "port=/dev/ttyS1\n", {"--port", "/dev/ttyS2"},
                  {"--port", "/dev/ttyS2"}, ""},
        StartCase{"DemoGiven", kOneAdapter, "port=/dev/ttyS1\n", {"--demo"}, {"--demo"}, ""}),
    [](const testing::TestParamInfo<StartCase>& param) { return std::string(param.param.name); });

}  // namespace
