// Takes kept aside by "Start Log", and a take whose working file's name has gone, in process.
// GameInit has run once for this test program (replay_transport_test.cpp's environment).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/app_state.h"
#include "engine/platform/headless_platform.h"
#include "recording/recording.h"
#include "recording/take_rotation.h"
#include "support/process.h"
#include "support/program_tick.h"
#include "ui/button.h"

namespace fs = std::filesystem;

namespace {

std::string Kept(int number) { return KeptTakeName(kWorkingLogName, number); }

// `count` recording lines, each naming its take.
std::string TakeText(int take, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += std::to_string(take) + " " + std::to_string(i % 256) + " \n";
    return text;
}

class Takes : public testing::Test {
protected:
    void SetUp() override { notices = Notices(); }
    void TearDown() override {
        recordingFile.Close();
        recordingState = RecordingState::Idle;
        saveLogButton->Disable();
        for (int number = 0; number <= kKeptTakes + 1; ++number) {
            fs::remove_all(number == 0 ? std::string(kWorkingLogName) : Kept(number));
        }
        notices = Notices();
    }
    // This tick's bytes as the record step writes them, and the tick's end.
    static void Record(int take, int lines) {
        for (int i = 0; i < lines; ++i) {
            byteBuffer[0] = static_cast<std::uint8_t>(take);
            byteBuffer[1] = static_cast<std::uint8_t>(i % 256);
            byteCount = 2;
            RecordStep();
        }
        FlushTickOutput();
    }
};

TEST_F(Takes, EachStartLogKeepsThePreviousTakeAsideAndTheTenthOldestGoes) {
    WriteWholeFile(kWorkingLogName, TakeText(0, 74) + "\n");  // an earlier run's, closed at its exit
    StartLogAction();
    const std::string kept = "The previous take (1.2 s) is kept as accLogFile_do_not_touch.txt.1";
    EXPECT_EQ(ConsoleLines().back(), kept);
    EXPECT_EQ(notices.Texts(), std::vector<std::string>{kept});
    EXPECT_EQ(ReadWholeFile(Kept(1)), TakeText(0, 74) + "\n");
    EXPECT_EQ(ReadWholeFile(kWorkingLogName), "");
    EXPECT_EQ(recordingState, RecordingState::Recording);

    for (int take = 1; take <= kKeptTakes + 1; ++take) {
        Record(take, 6 * take);
        StartLogAction();
        EXPECT_EQ(ConsoleLines().back(),
                  "The previous take (" + std::to_string(take / 10) + "." + std::to_string(take % 10) +
                      " s) is kept as accLogFile_do_not_touch.txt.1");
    }
    for (int number = 1; number <= kKeptTakes; ++number) {
        EXPECT_EQ(ReadWholeFile(Kept(number)), TakeText(kKeptTakes + 2 - number, 6 * (kKeptTakes + 2 - number)))
            << Kept(number);
    }
    EXPECT_FALSE(fs::exists(Kept(kKeptTakes + 1)));
    EXPECT_EQ(ReadWholeFile(kWorkingLogName), "");
}

TEST_F(Takes, AWorkingFileWithoutRecordedLinesIsNoTake) {
    for (const char* content : {"", "\n", "\n1 2 \n"}) {
        WriteWholeFile(kWorkingLogName, content);
        StartLogAction();
        EXPECT_FALSE(fs::exists(Kept(1))) << content;
        EXPECT_EQ(notices.Texts(), std::vector<std::string>{}) << content;
    }
    StartLogAction();  // twice in a row with nothing recorded between
    EXPECT_FALSE(fs::exists(Kept(1)));
}

TEST_F(Takes, ATakeThatCannotMoveAsideIsNotEmptiedAndTheRecordingGoesOn) {
    StartLogAction();
    Record(1, 3);
    WriteWholeFile(Kept(kKeptTakes - 1), TakeText(8, 1));
    fs::create_directories(Kept(kKeptTakes) + "/in the way");
    StartLogAction();
    EXPECT_EQ(ConsoleLines().back(),
              "Could not keep the previous take as accLogFile_do_not_touch.txt.1 (Is a directory), so it was not "
              "started over");
    EXPECT_EQ(recordingState, RecordingState::Recording);
    Record(1, 1);
    EXPECT_EQ(ReadWholeFile(kWorkingLogName), TakeText(1, 3) + TakeText(1, 1));
    EXPECT_EQ(ReadWholeFile(Kept(kKeptTakes - 1)), TakeText(8, 1));
}

// This run's take is counted as it was written: one that can no longer be read back (its mode
// changed) is still kept aside with its length, not taken for an empty file and emptied.
TEST_F(Takes, ThisRunsTakeIsKeptAsideWithTheLinesItWasWrittenWith) {
    StartLogAction();
    Record(1, 30);
    fs::permissions(kWorkingLogName, fs::perms::owner_write);
    StartLogAction();
    EXPECT_EQ(ConsoleLines().back(), "The previous take (0.5 s) is kept as accLogFile_do_not_touch.txt.1");
    fs::permissions(Kept(1), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(ReadWholeFile(Kept(1)), TakeText(1, 30));
}

// A working file changed behind this run's back is read for what it holds now.
TEST_F(Takes, AWorkingFileChangedSinceItsTakeIsCountedAsItIsNow) {
    const struct {
        const char* change;
        void (*make)();
        const char* length;
    } cases[] = {{"put in its place",
                  [] {
                      fs::remove(kWorkingLogName);
                      WriteWholeFile(kWorkingLogName, TakeText(2, 42));
                  },
                  "0.7 s"},
                 {"added to",
                  [] {
                      std::ofstream(kWorkingLogName, std::ios::app) << TakeText(2, 60);
                  },
                  "1.5 s"}};
    for (const auto& c : cases) {
        StartLogAction();
        Record(1, 30);
        c.make();
        StartLogAction();
        EXPECT_EQ(ConsoleLines().back(),
                  std::string("The previous take (") + c.length + ") is kept as accLogFile_do_not_touch.txt.1")
            << c.change;
    }
}

TEST(RecordedLines, CountsTheLinesBeforeTheFirstEmptyOne) {
    TempDir dir;
    const struct {
        const char* content;
        std::uint64_t lines;
    } cases[] = {{"", 0},           {"\n", 0},         {"1 \n", 1},           {"1 \n2 \n\n3 \n", 2},
                 {"1 \r\n\r\n2 \n", 1}, {"1 \n2", 2},  {"x \n \n", 2},        {"1 \r\n2 \r\n", 2}};
    for (const auto& c : cases) {
        WriteWholeFile(dir.File("take.txt"), c.content);
        EXPECT_EQ(RecordedLines(dir.File("take.txt")), c.lines) << c.content;
    }
    EXPECT_EQ(RecordedLines(dir.File("missing.txt")), 0u);
    EXPECT_EQ(RecordedLines("/dev/zero"), 0u);
}

// The working file's name gone (its folder deleted, or the file itself): the take lives on in
// the open file, is said to, and "Save Log" saves all of it.
TEST_F(Takes, ATakeWhoseNameHasGoneIsSavedWholeFromTheOpenFile) {
    TempDir elsewhere;
    StartLogAction();
    Record(1, 2);
    fs::remove(kWorkingLogName);
    Record(1, 3);
    WatchWorkingFile();
    const std::string gone =
        "accLogFile_do_not_touch.txt is gone from the working folder: recording goes on, and Save Log saves the "
        "whole take";
    EXPECT_EQ(ConsoleLines().back(), gone);
    EXPECT_EQ(notices.Texts(), std::vector<std::string>{gone});
    StartLogAction();  // no name to keep it aside by: refused, the take goes on
    EXPECT_EQ(ConsoleLines().back(), gone + "; save it before starting a new one");
    EXPECT_EQ(recordingState, RecordingState::Recording);

    InputScript script;
    std::string error;
    ASSERT_TRUE(script.Parse("1 dialog " + elsewhere.File("saved.txt") + "\n", error)) << error;
    HeadlessPlatform answering(script);
    InputState input;
    answering.Poll(1, input);
    Platform* const owner = fileDialog.owner;
    fileDialog.owner = &answering;
    SaveLogAction();
    fileDialog.owner = owner;
    EXPECT_EQ(ReadWholeFile(elsewhere.File("saved.txt")), TakeText(1, 2) + TakeText(1, 3));
    EXPECT_EQ(recordingState, RecordingState::Idle);
    WatchWorkingFile();
    // The take's notice is gone; the save's own one-off says where it went.
    EXPECT_EQ(notices.Texts(), std::vector<std::string>{"Saved 0.0 s (0 frames) to " + elsewhere.File("saved.txt")});
}

}  // namespace
