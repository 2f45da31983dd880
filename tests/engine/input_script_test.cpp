/*
 * Feeds input scripts to the parser as text and as files, and checks the events or the exact error
 * that come back. Parse and Load both return whether they succeeded and report a failure through
 * the caller's error string; the events are then read from Events(). The parsing tests hand text
 * straight to Parse, while the loading tests build their files in a temporary directory and go
 * through Load. Messages are compared whole, so rewording one in the parser means changing it here
 * too.
 */
#include "engine/platform/input_script.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "support/process.h"

namespace {

using Kind = ScriptEvent::Kind;

TEST(InputScript, ParsesEveryEvent) {
    InputScript script;
    std::string error;
    // Thirteen lines give ten events, since the two comments and the blank line yield none. Tick 3
    // stands before tick 2 to exercise the ordering, and the last line has no newline, so its
    // event must not depend on one.
    ASSERT_TRUE(script.Parse("# a comment\n"
                             "\n"
                             "3 key 0x29\n"
                             "2 key 11\n"
                             "  # indented comment\n"
                             "4 mouse 100 718\r\n"
                             "4 down 1\n"
                             "5 up 2\n"
                             "6 move -5 7 -120\n"
                             "7 dialog /tmp/my recordings/a b.txt\n"
                             "8 dialog cancel\n"
                             "8 dialog-wait 2500\n"
                             "9 quit",
                             error))
        << error;
    const std::vector<ScriptEvent>& events = script.Events();
    // Stops the test on a wrong count, because the checks below index up to events[9].
    ASSERT_EQ(events.size(), 10u);
    EXPECT_EQ(events[0].tick, 2);  // ordered by tick
    EXPECT_EQ(events[0].code, 11);
    EXPECT_EQ(events[1].kind, Kind::Key);
    EXPECT_EQ(events[1].code, 0x29);
    EXPECT_EQ(events[2].kind, Kind::Mouse);
    EXPECT_EQ(events[2].x, 100);
    EXPECT_EQ(events[2].y, 718);  // the CR of a CRLF line is not part of it
    EXPECT_EQ(events[3].kind, Kind::Down);
    EXPECT_EQ(events[3].button, 1);
    EXPECT_EQ(events[4].kind, Kind::Up);
    EXPECT_EQ(events[4].button, 2);
    EXPECT_EQ(events[5].kind, Kind::Move);
    EXPECT_EQ(events[5].x, -5);
    EXPECT_EQ(events[5].y, 7);
    EXPECT_EQ(events[5].wheel, -120);
    EXPECT_EQ(events[6].kind, Kind::Dialog);
    EXPECT_TRUE(events[6].dialogConfirmed);
    // The path runs to the end of its line, spaces included, so it needs no quoting.
    EXPECT_EQ(events[6].dialogPath, "/tmp/my recordings/a b.txt");
    EXPECT_EQ(events[7].kind, Kind::Dialog);
    EXPECT_FALSE(events[7].dialogConfirmed);
    EXPECT_EQ(events[8].kind, Kind::DialogWait);
    EXPECT_EQ(events[8].waitMilliseconds, 2500);
    EXPECT_EQ(events[9].kind, Kind::Quit);
    EXPECT_EQ(events[9].tick, 9);
}

// Ordering by tick has to be stable: a press and a release in one tick mean something else when
// swapped.
TEST(InputScript, EventsOfOneTickKeepTheirOrder) {
    InputScript script;
    std::string error;
    // The tick 1 key moves to the front, which leaves the three tick 5 events at indexes 1 to 3 as
    // written: down, up, down.
    ASSERT_TRUE(script.Parse("5 down 0\n1 key 2\n5 up 0\n5 down 0\n", error)) << error;
    const std::vector<ScriptEvent>& events = script.Events();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[1].kind, Kind::Down);
    EXPECT_EQ(events[2].kind, Kind::Up);
    EXPECT_EQ(events[3].kind, Kind::Down);
}

TEST(InputScript, RejectsMalformedLinesNamingTheLine) {
    struct BadLine {
        const char* line;
        const char* message;
    };
    // A word that is no number is quoted in its message, while a number out of range appears bare
    // and as it was written, so 0x100 is not turned into 256. Hexadecimal is accepted for key
    // codes but not for buttons.
    const BadLine kBadLines[] = {
        {"1 jump", "unknown event 'jump'"},
        {"1", "an event is missing after the tick"},
        {"x key 1", "the tick 'x' is not a number"},
        {"0 key 1", "the tick must be 1 or more"},
        {"-3 key 1", "the tick must be 1 or more"},
        {"1 key", "the key code is missing"},
        {"1 key 256", "the key code 256 is outside 0..255"},
        {"1 key -1", "the key code -1 is outside 0..255"},
        {"1 key 0x100", "the key code 0x100 is outside 0..255"},
        {"1 key 0xZZ", "the key code '0xZZ' is not a number"},
        {"1 key 12a", "the key code '12a' is not a number"},
        {"1 key 1 2", "unexpected '2' at the end"},
        {"1 mouse 10", "the y is missing"},
        {"1 mouse 10 x", "the y 'x' is not a number"},
        {"1 mouse 1 2 3", "unexpected '3' at the end"},
        {"1 down 3", "the button 3 is outside 0..2"},
        {"1 up", "the button is missing"},
        {"1 down 0x1", "the button '0x1' is not a number"},
        {"1 move 1 2", "the wheel is missing"},
        {"1 move 1 2 3 4", "unexpected '4' at the end"},
        {"1 dialog", "dialog needs a path or 'cancel'"},
        {"1 dialog   ", "dialog needs a path or 'cancel'"},
        {"1 quit now", "unexpected 'now' at the end"},
        {"1 dialog-wait", "the wait is missing"},
        {"1 dialog-wait 600001", "the wait 600001 is outside 0..600000"},
        {"1 dialog-wait 5 cancel", "unexpected 'cancel' at the end"},
    };
    for (const BadLine& bad : kBadLines) {
        InputScript script;
        std::string error;
        // The bad line is the fourth because the comment and the blank line count too. A good
        // event stands before it, so the empty list checked below shows that a failed parse keeps
        // nothing of what it had already read.
        const std::string text = "# first line\n1 key 2\n\n" + std::string(bad.line) + "\n5 quit\n";
        EXPECT_FALSE(script.Parse(text, error)) << bad.line;
        EXPECT_EQ(error, std::string("input script line 4: ") + bad.message) << bad.line;
        EXPECT_TRUE(script.Events().empty()) << bad.line;
    }
}

TEST(InputScript, LoadsAFileAndReportsAMissingOne) {
    TempDir dir;
    const std::string path = dir.File("input.txt");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before Load reads it.
    std::ofstream(path) << "1 key 41\n2 quit\n";
    InputScript script;
    std::string error;
    ASSERT_TRUE(script.Load(path, error)) << error;
    EXPECT_EQ(script.Events().size(), 2u);

    const std::string missing = dir.File("missing.txt");
    EXPECT_FALSE(script.Load(missing, error));
    EXPECT_EQ(error, "cannot open input script " + missing + ": No such file or directory");
    // A directory can be opened for reading but not read, hence "cannot read" here and "cannot
    // open" for the missing file.
    EXPECT_FALSE(script.Load(dir.Path(), error));
    EXPECT_EQ(error, "cannot read input script " + dir.Path() + ": Is a directory");
}

TEST(InputScript, LoadsOnlyARegularFileOfAtMost64MiB) {
    TempDir dir;
    const std::string fifo = dir.File("fifo");
    // Opening a fifo for reading normally blocks until a writer comes, and none does here, so a
    // plain open would hang the test instead of failing it.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string large = dir.File("large.txt");
    WriteWholeFile(large, "1 quit\n");
    // One byte over the limit is the smallest size that must be refused.
    std::filesystem::resize_file(large, InputScript::kMaxFileBytes + 1);  // sparse: takes no disk
    const std::string notRegular = ": not a regular file";
    // /dev/zero never reaches an end, so it has to be turned away by its file type and not by
    // reading it through.
    const std::pair<std::string, std::string> kRefused[] = {
        {"/dev/zero", "cannot open input script /dev/zero" + notRegular},
        {fifo, "cannot open input script " + fifo + notRegular},  // without waiting for a writer
        {large, "cannot read input script " + large + ": larger than 64 MiB"},
    };
    for (const auto& [path, message] : kRefused) {
        InputScript script;
        std::string error;
        EXPECT_FALSE(script.Load(path, error)) << path;
        EXPECT_EQ(error, message);
    }
}

}  // namespace
