// Paths far longer than the system takes, wherever the user can give one, and an input
// script that never ends: a clear reason, never a crash.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "support/process.h"

namespace {

const std::string kTooLong = "/tmp/" + std::string(8100, 'p');
const std::string kNameTooLong = std::string(": ") + std::strerror(ENAMETOOLONG);

struct Case {
    std::vector<std::string> arguments;
    int exitStatus;
    std::string consoleEnd;  // the end of a console line that gives the reason; empty: none
    std::string outputPart;  // what standard error says; empty: nothing asked
};

TEST(FaultPaths, EveryPlaceGivesTheReasonAndGoesOn) {
    const std::string save = "1 mouse 55 738\n1 down 0\n2 up 0\n3 mouse 155 738\n3 down 0\n4 up 0\n";
    const Case cases[] = {
        {{"--port", kTooLong}, 0, " Configuration Error: " + std::to_string(ENAMETOOLONG), kNameTooLong},
        {{"--input", kTooLong}, 2, "", kNameTooLong},
        {{"--input", "/dev/zero"}, 2, "", "input script /dev/zero: not a regular file"},
        {{"--screenshot", kTooLong}, 1, "", kNameTooLong},
        {{"--csv", kTooLong}, 1, "", kNameTooLong},
        {{"--replay", kTooLong}, 0, kNameTooLong, ""},
        {{"--input", "save.txt"}, 0, kNameTooLong, ""},  // "Save Log" answered with the path
    };
    for (const Case& c : cases) {
        TempDir dir;
        WriteWholeFile(dir.File("save.txt"), save + "4 dialog " + kTooLong + "\n");
        std::vector<std::string> arguments = {"--headless", "--fast", "--ticks", "6"};
        if (c.arguments[0] != "--port") arguments.insert(arguments.end(), {"--port", "/dev/no-such-port"});
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const ProcessResult run = RunProcess(BuildProgram("tarvane"), arguments, dir.Path());
        const std::string option = c.arguments[0] + " " + c.arguments[1].substr(0, 20);
        EXPECT_EQ(run.exitStatus, c.exitStatus) << option << ": " << run.output.substr(0, 300);
        EXPECT_NE(run.output.find(c.outputPart), std::string::npos) << option << ": " << run.output.substr(0, 300);
        if (!c.consoleEnd.empty()) {
            const std::vector<std::string> lines = ReadLines(dir.File("consoleLog.txt"));
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
                return line.ends_with(c.consoleEnd);
            })) << option;
        }
    }
}

}  // namespace
