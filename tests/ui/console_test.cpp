/*
 * Checks a text panel that wraps and scrolls printed text and keeps an unwrapped copy of it in a
 * file. PrintLine feeds both the screen and the file, while Print feeds the screen only; the last
 * entry of the line list is the current line, still open for text. The file copy is buffered, so a
 * test has to flush or destroy the console before it reads the path. Repeated texts are folded
 * into counts by a clock that the caller sets, and drawing is read back through a DrawCapture.
 */
#include "console.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "support/draw_capture.h"
#include "support/process.h"

namespace {

using Lines = std::vector<std::string>;

// The console of the program: 49 lines of 63 characters.
class ConsoleTest : public ::testing::Test {
protected:
    Lines Shown() const { return Lines(console->lines.begin(), console->lines.end()); }
    std::string FileCopy() const {
        // Without the flush the text would still sit in the stream's buffer, and reading the path
        // would miss it.
        std::fflush(console->file.get());
        return ReadWholeFile(copyPath);
    }

    // The order of these members matters: the path is built from the directory and the console
    // from the path. Destruction runs the other way, so the console is gone before the directory
    // object is.
    TempDir dir;
    std::string copyPath = dir.File("consoleLog.txt");
    std::unique_ptr<Console> console = std::make_unique<Console>(copyPath.c_str(), 10, 10, 502, 758);
};

// A text of `length` characters that shows where each one went.
std::string Letters(std::size_t length) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i) {
        text += static_cast<char>('a' + i % 26);
    }
    return text;
}

TEST_F(ConsoleTest, StartsHiddenWithOneEmptyLineAndAnEmptyFileCopy) {
    // The panel is 748 pixels high and rows are 15 apart, so 748 / 15 gives 49 whole rows.
    EXPECT_EQ(console->maxLines, 49);
    EXPECT_EQ(console->maxChars, 63);
    EXPECT_FALSE(console->visible);
    EXPECT_EQ(Shown(), Lines{""});
    EXPECT_EQ(FileCopy(), "");
}

TEST_F(ConsoleTest, PrintLineShowsTheTextAndCopiesItToTheFile) {
    console->PrintLine("abc");
    EXPECT_EQ(Shown(), (Lines{"abc", ""}));
    EXPECT_EQ(FileCopy(), "abc\n");

    console->PrintLine("%d-%s", 42, "x");
    EXPECT_EQ(Shown(), (Lines{"abc", "42-x", ""}));
    EXPECT_EQ(FileCopy(), "abc\n42-x\n");
}

// A text printed every tick (a port that fails each read) shows once, then at most one count a
// second while it repeats; the first other text tells the repeats still untold.
TEST_F(ConsoleTest, ARepeatedTextIsShownOnceAndCountedAtMostOnceASecond) {
    // Sixty ticks make a second. The text shows at tick 1, ticks 2 to 61 are the first 60 repeats
    // and 62 to 121 the next 60. Ticks 122 to 150 leave 29 untold, which the first "abc" brings
    // out.
    for (std::uint64_t tick = 1; tick <= 150; ++tick) {
        console->SetClock(tick);
        console->PrintLine("Serial Data Read Error: %d", 9);
    }
    console->PrintLine("abc");
    console->PrintLine("abc");
    // A different text within the same tick still brings out the one pending repeat of "abc",
    // before it is shown itself.
    console->PrintLine("Serial Data Read Error: 9");
    const Lines expected = {"Serial Data Read Error: 9", "(repeated 60 times)", "(repeated 60 times)",
                            "(repeated 29 times)",       "abc",                 "(repeated 1 times)",
                            "Serial Data Read Error: 9"};
    Lines shown = Shown();
    shown.pop_back();  // the empty current line
    EXPECT_EQ(shown, expected);
    std::string copy;
    for (const std::string& line : expected) copy += line + "\n";
    EXPECT_EQ(FileCopy(), copy);
}

TEST_F(ConsoleTest, ConstructionEmptiesAnEarlierFileCopy) {
    console->PrintLine("old run");
    // Destroying the first console writes "old run" to disk, so the second one really has
    // something to empty.
    console.reset();
    console = std::make_unique<Console>(copyPath.c_str(), 10, 10, 502, 758);
    EXPECT_EQ(FileCopy(), "");
}

struct WrapCase {
    std::string before;  // already on the current line
    std::size_t length;  // characters printed with PrintLine
    std::vector<std::size_t> lineLengths;
};

TEST_F(ConsoleTest, WrapsByCharacterCountWithoutLosingAny) {
    // The final 0 is the fresh current line. A line filled exactly does not add an empty one: 63
    // characters give {63, 0}, and "abc" plus 60 more fill the same single line.
    const WrapCase cases[] = {
        {"", 150, {63, 63, 24, 0}},
        {"", 63, {63, 0}},
        {"", 64, {63, 1, 0}},
        {"", 126, {63, 63, 0}},
        {"abc", 60, {63, 0}},
        {"abc", 61, {63, 1, 0}},
    };
    for (const WrapCase& c : cases) {
        // The new console opens the file before the assignment destroys the old one. FileCopy has
        // flushed the old stream by then, so no earlier text is written into the new copy.
        console = std::make_unique<Console>(copyPath.c_str(), 10, 10, 502, 758);
        console->Print("%s", c.before.c_str());
        const std::string text = Letters(c.length);
        console->PrintLine("%s", text.c_str());

        std::vector<std::size_t> lengths;
        for (const std::string& line : console->lines) {
            lengths.push_back(line.size());
        }
        EXPECT_EQ(lengths, c.lineLengths) << c.before << " then " << c.length;
        EXPECT_EQ(std::accumulate(console->lines.begin(), console->lines.end(), std::string()), c.before + text);
        // The text in `before` is missing from the file because it went through Print.
        EXPECT_EQ(FileCopy(), text + "\n") << "the file copy is not wrapped";
    }
}

TEST_F(ConsoleTest, NewlinesInTheTextEndLines) {
    console->PrintLine("a\nb");
    EXPECT_EQ(Shown(), (Lines{"a", "b", ""}));
    // The newline in the text ends the line and PrintLine's own newline ends another, which leaves
    // an empty line between "c" and "d".
    console->PrintLine("c\n");
    console->PrintLine("d");
    EXPECT_EQ(Shown(), (Lines{"a", "b", "c", "", "d", ""}));
    EXPECT_EQ(FileCopy(), "a\nb\nc\n\nd\n");
}

TEST_F(ConsoleTest, PrintGoesToTheScreenOnly) {
    console->Print("ab");
    console->Print("c%d", 1);
    EXPECT_EQ(Shown(), Lines{"abc1"});
    console->Print("\n");
    EXPECT_EQ(Shown(), (Lines{"abc1", ""}));
    // Adding an empty text must not open a new line.
    console->AddText("");
    EXPECT_EQ(Shown(), (Lines{"abc1", ""}));
    EXPECT_EQ(FileCopy(), "");
}

TEST_F(ConsoleTest, AFullPanelDropsTheOldestLines) {
    for (int i = 0; i < 60; ++i) {
        console->PrintLine("message %d", i);
    }
    ASSERT_EQ(console->lines.size(), 49u);
    // Sixty messages and the empty current line make 61 lines; keeping 49 drops the first 12,
    // numbers 0 to 11.
    EXPECT_EQ(console->lines.front(), "message 12");
    EXPECT_EQ(console->lines[47], "message 59");
    EXPECT_EQ(console->lines.back(), "");
    EXPECT_EQ(ReadLines(copyPath).size(), 0u) << "still buffered";
    console.reset();
    const Lines copied = ReadLines(copyPath);
    ASSERT_EQ(copied.size(), 60u) << "the file copy keeps everything";
    EXPECT_EQ(copied.front(), "message 0");
}

// As the program holds its console: created on the heap and never destroyed.
[[noreturn]] void PrintOnANeverDestroyedConsoleAndExit(const std::string& path) {
    static Console* neverDestroyed = nullptr;
    neverDestroyed = new Console(path.c_str(), 10, 10, 502, 758);
    neverDestroyed->PrintLine("abc");
    // std::exit does not destroy objects on the heap, so the text reaches the file only because
    // the C library flushes open streams at exit.
    std::exit(0);
}

TEST_F(ConsoleTest, TheFileCopyIsWrittenOutAtExit) {
    const std::string path = dir.File("atExit.txt");
    // The statement runs in a child process, so its exit does not end the test program; the parent
    // then reads the file the child left.
    EXPECT_EXIT(PrintOnANeverDestroyedConsoleAndExit(path), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(ReadWholeFile(path), "abc\n");
}

TEST_F(ConsoleTest, ToggleVisibleFlips) {
    console->ToggleVisible();
    EXPECT_TRUE(console->visible);
    console->ToggleVisible();
    EXPECT_FALSE(console->visible);
}

TEST_F(ConsoleTest, ANarrowPanelPutsEachCharacterOnALine) {
    console = std::make_unique<Console>(copyPath.c_str(), 0, 0, 8, 758);
    EXPECT_EQ(console->maxChars, 1);
    console->PrintLine("abc");
    EXPECT_EQ(Shown(), (Lines{"a", "b", "c", ""}));
}

// Too small for one line or character: the panel still keeps one, so printing ends.
TEST_F(ConsoleTest, ATooSmallPanelStillTakesText) {
    console = std::make_unique<Console>(copyPath.c_str(), 0, 0, 3, 5);
    EXPECT_EQ(console->maxChars, 1);
    EXPECT_EQ(console->maxLines, 1);
    console->Print("xyz");
    // With one line of one character, each new character pushes out the one before, so only "z"
    // remains.
    EXPECT_EQ(Shown(), Lines{"z"});
    console->PrintLine("abc");
    // The newline after "c" opens an empty line, and that drops "c" as well.
    EXPECT_EQ(Shown(), Lines{""});
    EXPECT_EQ(FileCopy(), "abc\n");
}

TEST_F(ConsoleTest, WorksWithoutAFileCopy) {
    // The folder does not exist, so the file cannot be opened and the console has to go on with a
    // null stream.
    console = std::make_unique<Console>(dir.File("no/such/folder/consoleLog.txt").c_str(), 10, 10, 502, 758);
    EXPECT_EQ(console->file, nullptr);
    console->PrintLine("abc");
    EXPECT_EQ(Shown(), (Lines{"abc", ""}));
}

TEST_F(ConsoleTest, AFailingFileCopyLeavesTheScreenWorking) {
    // On Linux this device opens normally but fails writes with "no space left", so the error
    // comes only when the buffer is written out.
    if (!std::filesystem::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full to make writes fail";
    }
    console = std::make_unique<Console>("/dev/full", 10, 10, 502, 758);
    ASSERT_NE(console->file, nullptr);
    // Each line its own, or the repeats would be counted rather than written.
    const std::string text = Letters(55);
    for (int i = 0; i < 2000; ++i) {  // well past the stream's buffer
        console->PrintLine("%s %d", text.c_str(), i);
    }
    std::fflush(console->file.get());
    EXPECT_NE(std::ferror(console->file.get()), 0);
    EXPECT_EQ(console->lines[47], text + " 1999");
    EXPECT_EQ(console->lines.back(), "");
}

// A path from outside can be of any length: the text is cut to the buffer, on the screen and
// in the file copy alike.
TEST_F(ConsoleTest, ATextLongerThanTheBufferIsCutToIt) {
    // 8023 characters is the longest text that comes through whole; the second message is longer
    // and loses its end, the reason included.
    const std::string longest(8023, 'x');
    console->PrintLine("%s", longest.c_str());
    EXPECT_EQ(FileCopy(), longest + "\n");

    const std::string path = "/" + std::string(8100, 'p');
    console->PrintLine("Could not open %s: %s", path.c_str(), "File name too long");
    const std::string cut = ("Could not open " + path).substr(0, 8023);
    EXPECT_EQ(FileCopy(), longest + "\n" + cut + "\n");
    const std::string shown = std::accumulate(console->lines.begin(), console->lines.end(), std::string());
    // Guards the comparison below, which an empty screen would pass. The cut text takes 127 full
    // lines and one of 22, so the panel still holds 47 * 63 + 22 = 2983 characters.
    ASSERT_GT(shown.size(), 1000u);
    EXPECT_EQ(cut.substr(cut.size() - shown.size()), shown) << "the screen ends with the cut text";
}

// The file copy stays bounded: past its limit it moves to "<name>.1", replacing an older one,
// and no line is lost or split between the two.
TEST_F(ConsoleTest, AFullFileCopyMovesAsideAndStartsAnew) {
    WriteWholeFile(copyPath + ".1", "from an older run\n");
    console->fileLimit = 40;
    for (int i = 0; i < 7; ++i) console->PrintLine("line %d, ten", i);  // 12 characters each
    console->Flush();
    EXPECT_EQ(ReadWholeFile(copyPath + ".1"), "line 3, ten\nline 4, ten\nline 5, ten\n");
    EXPECT_EQ(FileCopy(), "line 6, ten\n");
}

TEST_F(ConsoleTest, FlushWritesOutWhatWasCopied) {
    console->PrintLine("abc");
    EXPECT_EQ(ReadWholeFile(copyPath), "") << "still buffered";
    console->Flush();
    EXPECT_EQ(ReadWholeFile(copyPath), "abc\n");
}

TEST_F(ConsoleTest, DrawsNothingWhileHidden) {
    console->PrintLine("abc");
    DrawCapture capture;
    console->Draw();
    EXPECT_TRUE(capture.Calls().empty());
}

TEST_F(ConsoleTest, DrawsAGhostPanelAndOneTextPerLine) {
    for (int i = 0; i < 60; ++i) {
        console->PrintLine("message %d", i);
    }
    // A console starts hidden, and Draw would otherwise record nothing.
    console->ToggleVisible();
    DrawCapture capture;
    console->Draw();

    const std::vector<DrawCall>& calls = capture.Calls();
    // The ghost switch and the panel come first, then one text for each of the 49 lines, the empty
    // current line included.
    ASSERT_EQ(calls.size(), 2u + 49u);
    EXPECT_EQ(calls[0].kind, DrawCall::Kind::Ghost);
    const DrawCall& panel = calls[1];
    EXPECT_EQ(panel.kind, DrawCall::Kind::FillRect);
    EXPECT_TRUE(panel.ghost);
    EXPECT_EQ(panel.color, (Color{185, 223, 251}));
    EXPECT_EQ((std::vector<int>{panel.x1, panel.y1, panel.x2, panel.y2}), (std::vector<int>{10, 10, 502, 758}));
    for (std::size_t i = 0; i < 49; ++i) {
        const DrawCall& row = calls[2 + i];
        ASSERT_EQ(row.kind, DrawCall::Kind::Text);
        EXPECT_FALSE(row.ghost) << "the ghost effect is for the panel only";
        EXPECT_EQ(row.text, console->lines[i]);
        EXPECT_EQ(row.x1, 20);
        EXPECT_EQ(row.y1, 20 + 15 * static_cast<int>(i));
        EXPECT_EQ(row.color, (Color{255, 255, 255}));
    }
    EXPECT_EQ(calls.back().y1, 740);
}

}  // namespace
