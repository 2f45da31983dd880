/*
 * Checks the text form of marks (a line number, a space, a label), the messages about lines that
 * do not fit it, and the files that hold it beside a recording. Parsing is tried on strings alone,
 * while the file tests each write, read or move marks in a temporary directory of their own.
 * Parsed marks come back sorted by line, and the segment cases list theirs in that order too. How
 * a read went is told by `found` and `error` together.
 */
#include "analysis/marks.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/process.h"

namespace {

TEST(Marks, AFileEditedByHandReadsInLineOrder) {
    const MarksRead read = ParseMarks(
        "# line label\n"
        "120 Mark 2\n"
        "\n"
        "60 pain when lifting\r\n"
        "   \n"
        "120 the same line again\n"
        "7\n"
        "900 label with  two  spaces and # inside ");
    EXPECT_TRUE(read.badLines.empty());
    // The two marks on 120 keep their order in the file, though 60 and 7 move ahead of them. The
    // carriage return is cut from its label, a trailing space is not, and a bare number is a mark
    // with an empty label.
    const std::vector<Mark> expected = {{7, ""},
                                        {60, "pain when lifting"},
                                        {120, "Mark 2"},
                                        {120, "the same line again"},
                                        {900, "label with  two  spaces and # inside "}};
    EXPECT_EQ(read.marks, expected);
}

TEST(Marks, MalformedLinesAreNamedAndTheRestKept) {
    const MarksRead read = ParseMarks(
        "5 first\n"
        "0 no line zero\n"
        "-3 negative\n"
        " 4 leading space\n"
        "12abc\n"
        "twelve\n"
        "99999999999999999999999 too large\n"
        "8\tafter a tab\n"
        "9 last");
    EXPECT_EQ(read.marks, (std::vector<Mark>{{5, "first"}, {9, "last"}}));
    EXPECT_EQ(read.badLines, (std::vector<std::uint64_t>{2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(BadLinesText("s.txt.marks", read.badLines),
              "s.txt.marks: lines 2, 3, 4, 5, 6, 7 and 8 are not a line number and a label, so ignored");
    EXPECT_EQ(BadLinesText("s.txt.marks", std::vector<std::uint64_t>{3}),
              "s.txt.marks: line 3 is not a line number and a label, so ignored");
    // Twelve bad lines show the cap: ten are listed and the other 2 only counted.
    EXPECT_EQ(BadLinesText("m", std::vector<std::uint64_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}),
              "m: lines 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 and 2 more are not a line number and a label, so ignored");
    EXPECT_EQ(BadLinesText("m", {}), "");
}

TEST(Marks, SegmentsCountTheMarksAtOrBeforeALine) {
    const std::vector<Mark> marks = {{10, "a"}, {20, "b"}, {20, "c"}, {35, "d"}};
    const std::pair<std::uint64_t, std::uint64_t> cases[] = {{1, 0},  {9, 0},  {10, 1}, {19, 1},
                                                              {20, 3}, {34, 3}, {35, 4}, {~0ull, 4}};
    for (const auto& [line, segment] : cases) EXPECT_EQ(SegmentOf(marks, line), segment) << line;
    EXPECT_EQ(SegmentOf({}, 5), 0u);
}

TEST(Marks, WrittenMarksReadBackAndAMissingFileIsNoMarks) {
    TempDir dir;
    const std::string path = MarksPathOf(dir.File("session1.txt"));
    EXPECT_EQ(path, dir.File("session1.txt.marks"));
    const MarksRead missing = ReadMarks(path);
    EXPECT_FALSE(missing.found);
    EXPECT_TRUE(missing.error.empty());
    const std::vector<Mark> marks = {{3, "Mark 1"}, {61, "lifted the cup"}};
    std::string reason;
    ASSERT_TRUE(WriteMarks(path, marks, reason)) << reason;
    const MarksRead read = ReadMarks(path);
    EXPECT_TRUE(read.found);
    EXPECT_EQ(read.marks, marks);
    EXPECT_TRUE(read.badLines.empty());
    // The recording itself is not created here, so the marks file must be the directory's one
    // entry.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1) << "a temporary file was left";
}

TEST(Marks, AMarksFileThatCannotBeReadSaysWhy) {
    TempDir dir;
    std::filesystem::create_directory(dir.File("folder.marks"));
    const MarksRead folder = ReadMarks(dir.File("folder.marks"));
    EXPECT_TRUE(folder.found);
    EXPECT_EQ(folder.error, "not a regular file");
    // Root can read a file whatever its mode bits, so the permission case would fail there.
    if (geteuid() != 0) {
        WriteWholeFile(dir.File("locked.marks"), "1 a\n");
        ASSERT_EQ(chmod(dir.File("locked.marks").c_str(), 0), 0);
        EXPECT_EQ(ReadMarks(dir.File("locked.marks")).error, "Permission denied");
    }
}

TEST(Marks, MarksFollowTheirRecordingWhenItMoves) {
    TempDir dir;
    std::string reason;
    WriteWholeFile(dir.File("take.txt.marks"), "4 kept\n");
    WriteWholeFile(dir.File("take.txt.1.marks"), "9 of an older take\n");
    // This move uses up take.txt.marks, which makes the second call below one for a recording
    // without marks.
    ASSERT_TRUE(MoveMarksWith(dir.File("take.txt"), dir.File("take.txt.1"), reason)) << reason;
    EXPECT_FALSE(std::filesystem::exists(dir.File("take.txt.marks")));
    EXPECT_EQ(ReadWholeFile(dir.File("take.txt.1.marks")), "4 kept\n");
    // A recording without marks takes the old marks of its new name away with it.
    ASSERT_TRUE(MoveMarksWith(dir.File("take.txt"), dir.File("take.txt.1"), reason)) << reason;
    EXPECT_FALSE(std::filesystem::exists(dir.File("take.txt.1.marks")));
}

}  // namespace
