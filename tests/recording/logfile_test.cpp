/*
 * Tests LogFile by writing small recordings to a temporary folder and reading them back one line
 * per record. Reading follows one pattern: OpenRead, then ReadRecord until AtEnd, which turns true
 * only in the call that finds no more data. Replay wraps that loop and ReadOne guards the 256-byte
 * buffer contract, so the tables need only text and expected values. The later tests cover refused
 * files, errors, state kept between calls, and what Close and destruction leave in the file.
 */
#include "recording/logfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "support/process.h"

namespace {

using Record = std::vector<int>;

// Fills the buffer before each read, so that a write to its last byte shows.
constexpr std::uint8_t kUntouched = 0xAA;

class LogFileTest : public ::testing::Test {
protected:
    // Uses the same path each time, so a second call in one test replaces the earlier recording.
    std::string WriteRecording(const std::string& content) {
        const std::string path = dir.File("recording.txt");
        WriteWholeFile(path, content);
        return path;
    }

    // One record as the replay step takes it, in a heap buffer of exactly 256 bytes so that a
    // write past it is caught by the address sanitizer.
    Record ReadOne(LogFile& log) {
        std::vector<std::uint8_t> buffer(256, kUntouched);
        const std::int32_t count = log.ReadRecord(buffer.data());
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns a Record.
        EXPECT_GE(count, 0);
        EXPECT_LE(count, 255);
        EXPECT_EQ(buffer[255], kUntouched) << "the 256th byte is never a value";
        return Record(buffer.begin(), buffer.begin() + count);
    }

    // Every record up to the end of the data, as a whole replay takes them.
    std::vector<Record> Replay(const std::string& content) {
        LogFile log;
        EXPECT_TRUE(log.OpenRead(WriteRecording(content).c_str()));
        std::vector<Record> records;
        // The end is known only after a read has failed to find a line, so AtEnd is tested after
        // each read and that last, empty record is dropped. An empty record without AtEnd is a
        // real line, such as one of only spaces, and is kept.
        for (Record record = ReadOne(log); !log.AtEnd(); record = ReadOne(log)) {
            records.push_back(record);
        }
        return records;
    }

    TempDir dir;
};

// The content is a std::string and not a C string because some cases hold NUL characters.
struct ReplayCase {
    const char* name;
    std::string content;
    std::vector<Record> records;
};

// The rows fit one rule: each space yields a value, parsed from the text after the previous space,
// and the line stops at the first text that is no number. So "1 2 3" without a last space loses
// the 3, and in "1  2 " the second and the third space both yield 2. Values keep their low eight
// bits: 300 - 256 = 44 and -1 gives 255. Numbers too large are first limited to the range of long,
// whose ends give 255 and 0.
const ReplayCase kReplayCases[] = {
    {"three values", "1 200 7 \n", {{1, 200, 7}}},
    {"missing last space", "1 2 3\n", {{1, 2}}},
    {"two spaces", "1  2 \n", {{1, 2, 2}}},
    {"low eight bits", "300 -1 \n", {{44, 255}}},
    {"sign and overflow", "+5 99999999999999999999 -99999999999999999999 \n", {{5, 255, 0}}},
    {"only spaces", "    \n5 \n", {{}, {5}}},
    {"letters", "abc def \n5 \n", {{}, {5}}},
    {"letters after a value", "1 x 2 \n", {{1}}},
    {"empty line ends the data", "1 \n\n2 \n", {{1}}},
    {"last line without newline", "1 2 \n3 4 ", {{1, 2}, {3}}},
    {"last line without newline or space", "1 2 \n34", {{1, 2}, {}}},
    {"empty file", "", {}},
    {"NUL first", std::string("\0 1 2 \n3 \n", 10), {{}, {3}}},
    {"NUL ends the text", std::string("1 2\0 3 \n", 8), {{1}}},
    {"CRLF lines", "1 200 7 \r\n5 \r\n", {{1, 200, 7}, {5}}},
    {"CRLF without last space", "1 2 3\r\n", {{1, 2}}},
    {"CRLF empty line ends the data", "1 \r\n\r\n2 \r\n", {{1}}},
    {"CR inside a line", "1 \r2 \n", {{1, 2}}},
};

TEST_F(LogFileTest, ReplaysLinesByTheRecordingRules) {
    for (const ReplayCase& c : kReplayCases) {
        EXPECT_EQ(Replay(c.content), c.records) << c.name;
    }
}

// A line of values "k % 256 " padded with spaces to `length` characters with its newline.
std::string LineOfLength(std::size_t length, Record& values) {
    // The values run 0, 37, 74 and so on, with 259 wrapping to 3. As 37 is odd, 256 values in a
    // row are all different, so a lost or shifted piece of the line is noticed.
    std::string line;
    for (int k = 0;; ++k) {
        const std::string value = std::to_string(k * 37 % 256) + " ";
        // The extra 1 keeps room for the newline, so the resize below only ever pads and never
        // cuts a value.
        if (line.size() + value.size() + 1 > length) {
            break;
        }
        line += value;
        // The line goes on past 255 values, but the expected record stops there, as the reader's
        // does.
        if (values.size() < 255) {
            values.push_back(k * 37 % 256);
        }
    }
    line.resize(length - 1, ' ');
    return line + "\n";
}

TEST_F(LogFileTest, ReadsLongLinesWholeAndKeepsAtMost255Values) {
    // The lengths around 4096 put the newline just before, at and just after the end of a 4 KiB
    // read chunk. The short line that follows shows that reading resumes at the right character.
    for (const std::size_t length : {128u, 1000u, 4095u, 4096u, 4097u, 100000u}) {
        Record values;
        const std::string line = LineOfLength(length, values);
        ASSERT_EQ(line.size(), length);
        const std::vector<Record> expected = {values, {9}};
        EXPECT_EQ(Replay(line + "9 \n"), expected) << length << " characters";
    }
}

// The 45 values beyond the limit are dropped and must not turn up as a record of their own: the
// next record is the next line.
TEST_F(LogFileTest, KeepsTheFirst255OfA300ValueLine) {
    std::string line;
    Record first255;
    for (int k = 0; k < 300; ++k) {
        line += std::to_string(k % 256) + " ";
        if (k < 255) {
            first255.push_back(k % 256);
        }
    }
    const std::vector<Record> expected = {first255, {1, 2}};
    EXPECT_EQ(Replay(line + "\n1 2 \n"), expected);
}

TEST_F(LogFileTest, AnOverlongLineIsReadThroughToItsEnd) {
    // Longer than the part of a line that is kept. The excess is read and thrown away up to the
    // newline, so the 5 is still found as its own record.
    const std::string garbage(LogFile::kKeptLineLength + 5000, 'x');
    const std::vector<Record> expected = {{7}, {5}};
    EXPECT_EQ(Replay("7 " + garbage + "\n5 \n"), expected);
}

// Within a budget a call reads about that much of a line and the next call goes on:
// the same records come out, only over more calls, and a short line still takes one call.
TEST_F(LogFileTest, ABudgetSpreadsALongLineOverCalls) {
    constexpr std::size_t kBudget = 64 * 1024;
    const std::string garbage(LogFile::kKeptLineLength + 3 * kBudget, 'x');
    LogFile log;
    ASSERT_TRUE(log.OpenRead(WriteRecording("1 2 \n7 " + garbage + "\n5 \n").c_str()));
    std::vector<std::uint8_t> buffer(256);
    std::vector<Record> records;
    int unfinishedCalls = 0;
    while (true) {
        const std::int32_t count = log.ReadRecord(buffer.data(), kBudget);
        // The order of the checks matters. An unfinished call returns 0 just as a blank line does,
        // so without the LineUnfinished test each partial call would add a false empty record.
        if (log.AtEnd()) break;
        if (log.LineUnfinished()) {
            EXPECT_EQ(count, 0);
            ++unfinishedCalls;
            continue;
        }
        records.emplace_back(buffer.begin(), buffer.begin() + count);
    }
    const std::vector<Record> expected = {{1, 2}, {7}, {5}};
    EXPECT_EQ(records, expected);
    // A call may go past its budget by one read chunk (4 KiB), never more.
    EXPECT_GE(unfinishedCalls, static_cast<int>(garbage.size() / (kBudget + 4096)));
    log.Close();
    EXPECT_FALSE(log.LineUnfinished());
}

TEST_F(LogFileTest, OnlyARegularFileOpensForReading) {
    const std::string fifo = dir.File("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);  // opening it would wait for a writer
    struct Case {
        std::string path;
        std::string failure;
    };
    // The expected texts are the system's own error messages, except for paths that open but are
    // no regular file. A name of 300 characters is over the usual limit of 255.
    const Case cases[] = {
        {fifo, "not a regular file"},
        {"/dev/zero", "not a regular file"},  // would never end
        {"/dev/null", "not a regular file"},
        {dir.Path(), "Is a directory"},
        {dir.File("missing.txt"), "No such file or directory"},
        {dir.File(std::string(300, 'n')), "File name too long"},
    };
    for (const Case& c : cases) {
        // A new object for each case, so a failure text cannot be left over from the case before.
        LogFile log;
        EXPECT_FALSE(log.OpenRead(c.path.c_str())) << c.path;
        EXPECT_EQ(log.OpenFailure(), c.failure) << c.path;
        EXPECT_FALSE(log.IsOpen());
    }
}

TEST_F(LogFileTest, RecordsReplayAsTheyWereWritten) {
    const std::string path = dir.File("accLogFile_do_not_touch.txt");
    LogFile log;
    ASSERT_TRUE(log.OpenWrite(path.c_str()));
    // Each value is written with its own trailing space, which the reader needs in order to count
    // the last one.
    for (const unsigned value : {1u, 200u, 7u}) {
        EXPECT_TRUE(log.Write("%d ", value));
    }
    EXPECT_TRUE(log.Write("\n"));
    // Closing explicitly adds nothing to the file, unlike destroying a log that is still open for
    // writing.
    log.Close();
    EXPECT_EQ(ReadWholeFile(path), "1 200 7 \n");

    ASSERT_TRUE(log.OpenRead(path.c_str()));
    EXPECT_EQ(ReadOne(log), (Record{1, 200, 7}));
    EXPECT_FALSE(log.AtEnd());
    EXPECT_EQ(ReadOne(log), Record{});
    EXPECT_TRUE(log.AtEnd());
}

TEST_F(LogFileTest, OpenWriteEmptiesTheFile) {
    const std::string path = WriteRecording("1 2 3 \n");
    LogFile log;
    ASSERT_TRUE(log.OpenWrite(path.c_str()));
    log.Close();
    EXPECT_EQ(ReadWholeFile(path), "");
}

TEST_F(LogFileTest, TheEndStaysUntilOpenReadOrClose) {
    const std::string path = WriteRecording("1 \n");
    LogFile log;
    ASSERT_TRUE(log.OpenRead(path.c_str()));
    EXPECT_EQ(ReadOne(log), Record{1});
    EXPECT_EQ(ReadOne(log), Record{});
    ASSERT_TRUE(log.AtEnd());

    // The first reading stopped after three characters, and "2 " now follows at that place, so a
    // further read would find it.
    WriteWholeFile(path, "1 \n2 \n");  // more data now follows where the reading stopped
    EXPECT_EQ(ReadOne(log), Record{});
    EXPECT_TRUE(log.AtEnd()) << "no read is made once the end was found";

    // Opening again without closing first starts over at the beginning and clears the end.
    ASSERT_TRUE(log.OpenRead(path.c_str()));
    EXPECT_FALSE(log.AtEnd());
    EXPECT_EQ(ReadOne(log), Record{1});

    log.Close();
    EXPECT_FALSE(log.AtEnd());
    EXPECT_FALSE(log.IsOpen());
}

TEST_F(LogFileTest, WithoutAFileReadingEndsAndWritingFails) {
    LogFile log;
    EXPECT_FALSE(log.IsOpen());
    EXPECT_FALSE(log.Write("%d ", 5));
    EXPECT_EQ(ReadOne(log), Record{});
    EXPECT_TRUE(log.AtEnd());

    // The failed open still clears the end found above. With no file open, the next read sets it
    // again, so a replay loop stops even if the result of OpenRead is ignored.
    EXPECT_FALSE(log.OpenRead(dir.File("missing.txt").c_str()));
    EXPECT_FALSE(log.AtEnd());
    EXPECT_EQ(ReadOne(log), Record{});
    EXPECT_TRUE(log.AtEnd());

    EXPECT_FALSE(log.OpenWrite(dir.File("no/such/folder.txt").c_str()));
    EXPECT_FALSE(log.Write("%d ", 5));
}

// An error is treated like the end of the file. Otherwise a replay that waits for AtEnd would
// never finish.
TEST_F(LogFileTest, AReadErrorEndsTheData) {
    LogFile log;
    // Opens, but reading from the start of the address space fails.
    ASSERT_TRUE(log.OpenRead("/proc/self/mem"));
    EXPECT_EQ(ReadOne(log), Record{});
    EXPECT_TRUE(log.AtEnd());
}

TEST_F(LogFileTest, AFolderIsRefusedAsWhatItIs) {
    LogFile log;
    // Cleared first, so the EISDIR below can only come from this OpenRead.
    errno = 0;
    EXPECT_FALSE(log.OpenRead(dir.Path().c_str()));
    EXPECT_EQ(errno, EISDIR);
    EXPECT_FALSE(log.IsOpen());
}

TEST_F(LogFileTest, WritingToAFileOpenForReadingFails) {
    LogFile log;
    ASSERT_TRUE(log.OpenRead(WriteRecording("1 \n").c_str()));
    EXPECT_FALSE(log.Write("%d ", 5));
}

TEST_F(LogFileTest, DestructionEndsAnOpenRecordingWithANewline) {
    const std::string path = dir.File("accLogFile_do_not_touch.txt");
    {
        LogFile log;
        ASSERT_TRUE(log.OpenWrite(path.c_str()));
        log.Write("%d ", 5);
        log.Write("\n");
    }
    EXPECT_EQ(ReadWholeFile(path), "5 \n\n");
    // Replay writes its text to recording.txt, a different file, so the recording under test stays
    // as it is. The 6 behind the empty line is not reached.
    EXPECT_EQ(Replay(ReadWholeFile(path) + "6 \n"), std::vector<Record>{{5}}) << "the empty line ends a replay";
    {
        LogFile log;
        ASSERT_TRUE(log.OpenRead(path.c_str()));
    }
    EXPECT_EQ(ReadWholeFile(path), "5 \n\n") << "a file open for replay is left as it was";
}

TEST_F(LogFileTest, WriteTakesTextsShorterThanItsBuffer) {
    const std::string path = dir.File("recording.txt");
    LogFile log;
    ASSERT_TRUE(log.OpenWrite(path.c_str()));
    // 8023 characters and the terminating NUL just fill the buffer; one more character fails the
    // check in the next test.
    const std::string longest(8023, 'x');
    EXPECT_TRUE(log.Write("%s", longest.c_str()));
    log.Close();
    EXPECT_EQ(ReadWholeFile(path), longest);
}

TEST_F(LogFileTest, WriteOfATooLongTextFailsTheBufferCheck) {
    // In this style the child process runs the test again from its start instead of continuing
    // from a fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    LogFile log;
    ASSERT_TRUE(log.OpenWrite(dir.File("recording.txt").c_str()));
    const std::string tooLong(8024, 'x');
    // The statement runs in the child, so the abort does not end the test program. The parentheses
    // are escaped because the message is matched as a regular expression.
    EXPECT_DEATH(log.Write("%s", tooLong.c_str()), "Assertion failed: nBuf < sizeof\\(szBuffer\\), file logfile");
}

}  // namespace
