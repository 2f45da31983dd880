// --screenshot never replaces what the run reads or keeps: refused at start, as --csv is, with
// every file left as it was.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/process.h"

namespace {

// Each case runs the program in a fresh folder with --screenshot aimed at one of five prepared
// files, then compares exit status, message and file contents.
TEST(FaultScreenshot, NamingAFileTheRunReadsOrKeepsIsRefusedAndTouchesNothing) {
    const struct {
        // Empty for the last two cases: the program uses those files without being told to.
        std::vector<std::string> arguments;
        std::string refused;
        std::string what;
    } cases[] = {
        {{"--replay", "rec.txt"}, "rec.txt", "the recording to replay"},
        {{"--input", "input.txt"}, "input.txt", "the input script"},
        {{"--csv", "rows.csv"}, "rows.csv", "the --csv file"},
        {{}, "accLogFile_do_not_touch.txt", "the program's own accLogFile_do_not_touch.txt"},
        {{}, "consoleLog.txt", "the program's own consoleLog.txt"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        for (const char* name : {"rec.txt", "input.txt", "rows.csv", "accLogFile_do_not_touch.txt", "consoleLog.txt"}) {
            // The input script needs a line in script form, so its content differs and is compared
            // separately at the end.
            WriteWholeFile(dir.File(name), std::string(name) == "input.txt" ? "1 key 2\n" : "1 2 3 \n");
        }
        std::vector<std::string> arguments = {"--headless", "--fast", "--ticks", "3", "--port", "none"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        // Through another name of the same file, too.
        arguments.insert(arguments.end(), {"--screenshot", "./" + c.refused});
        const ProcessResult run = RunProcess(BuildProgram("tarvane"), arguments, dir.Path());
        EXPECT_EQ(run.exitStatus, 1) << c.refused << ": " << run.output;
        // The message repeats the path as given, so the first case expects "--screenshot ./rec.txt
        // is the recording to replay; it was left as it is".
        EXPECT_NE(run.output.find("--screenshot ./" + c.refused + " is " + c.what + "; it was left as it is"),
                  std::string::npos)
            << run.output;
        // An unchanged consoleLog.txt also shows that the refusal comes before the run writes its
        // own console lines there.
        for (const char* name : {"rec.txt", "rows.csv", "accLogFile_do_not_touch.txt", "consoleLog.txt"}) {
            EXPECT_EQ(ReadWholeFile(dir.File(name)), "1 2 3 \n") << c.refused << ": " << name;
        }
        EXPECT_EQ(ReadWholeFile(dir.File("input.txt")), "1 key 2\n") << c.refused;
    }
}

}  // namespace
